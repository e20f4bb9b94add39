// The writer of a named pipe for the console tests: makes \\.\pipe\NAME with one connection, says
// "ready", waits for a reader, says "connected" (or "no reader") and then holds the pipe without
// writing until its standard input ends. Exit status 0 once a reader came.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pipe_writer NAME\n");
    return 2;
  }
  const std::string name = std::string("\\\\.\\pipe\\") + argv[1];
  const HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                                       PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "CreateNamedPipe: %lu\n", GetLastError());
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  // A reader is waited for as long as any wait of the tests: ten minutes at most.
  OVERLAPPED connecting{};
  connecting.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  bool connected = ConnectNamedPipe(pipe, &connecting) || GetLastError() == ERROR_PIPE_CONNECTED;
  if (!connected && GetLastError() == ERROR_IO_PENDING) {
    DWORD n = 0;
    connected = WaitForSingleObject(connecting.hEvent, 600000) == WAIT_OBJECT_0 &&
                GetOverlappedResult(pipe, &connecting, &n, FALSE);
    if (!connected && CancelIo(pipe)) GetOverlappedResult(pipe, &connecting, &n, TRUE);
  }
  std::printf(connected ? "connected\n" : "no reader\n");
  std::fflush(stdout);
  for (char c; std::fread(&c, 1, 1, stdin) == 1;) {
  }
  CloseHandle(pipe);
  return connected ? 0 : 1;
}
