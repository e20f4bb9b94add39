// The terminal on POSIX: termios for key-by-key input, ANSI sequences for the cursor, UTF-8 output.
#include <sorn/console.h>

#include <sorn/ascii.h>
#include <sorn/debug.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace Sorn::Console {

namespace {

// One terminal per process; one thread reads keys at a time.
struct Terminal {
  termios initial_settings{};
  termios new_settings{};
  bool keyboard_set = false;
  int peek_character = -1;  // a byte read ahead and not consumed yet
  bool at_end = false;      // standard input has ended: every key is the cancel key
};

Terminal& State() {
  static Terminal t;
  return t;
}

std::atomic<bool> OutputOn{true};

// Exit handler: gives the terminal its settings back. It must not end the process itself (exit
// from an exit handler is undefined), so a failure is only reported.
void RestoreTerminal() {
  Terminal& t = State();
  if (!t.keyboard_set || t.at_end) return;  // a closed terminal has nothing to restore
  if (tcsetattr(STDIN_FILENO, TCSANOW, &t.initial_settings) != 0) std::perror("restore");
}

void SetRawMode() {
  Terminal& t = State();
  if (t.keyboard_set) return;
  if (tcgetattr(STDIN_FILENO, &t.initial_settings) != 0) {
    std::perror("tcgetattr");
    std::exit(1);
  }
  t.new_settings = t.initial_settings;
  t.new_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
  t.new_settings.c_cc[VMIN] = 1;
  t.new_settings.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &t.new_settings) != 0) {
    std::perror("tcsetattr");
    std::exit(1);
  }
  // Set before the handler is registered: an exit while registering still restores.
  t.keyboard_set = true;
  std::atexit(RestoreTerminal);
}

// One byte of standard input, waiting for it; -1 once the input has ended.
int ReadByte() {
  Terminal& t = State();
  if (t.peek_character >= 0) {
    const int c = t.peek_character;
    t.peek_character = -1;
    return c;
  }
  if (t.at_end) return -1;
  for (;;) {
    unsigned char b;
    const ssize_t n = read(STDIN_FILENO, &b, 1);
    if (n == 1) return b;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    t.at_end = true;  // end of input or the terminal is gone
    return -1;
  }
}

// Whether a byte (or the end of input) is waiting; a byte found is held.
bool ByteWaiting() {
  Terminal& t = State();
  if (t.peek_character >= 0 || t.at_end) return true;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  int r;
  do r = poll(&p, 1, 0);
  while (r < 0 && errno == EINTR);
  if (r <= 0) return false;
  if ((p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) return false;
  const int c = ReadByte();
  if (c >= 0) t.peek_character = c;
  return true;
}

// Bytes that follow a UTF-8 lead byte.
unsigned ContinuationCount(unsigned char lead) {
  if (lead >= 0xC0 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF7) return 3;
  return 0;
}

// A typed UTF-8 character as one character of the local set; false when it has none.
bool DecodeUTF8(unsigned char lead, char& c) {
  if (!ByteWaiting()) return false;  // a lone byte: dropped
  Terminal& t = State();
  const unsigned more = ContinuationCount(lead);
  if (more == 1) {
    // A lead byte without its continuation is dropped; the byte after it is a key of its own.
    if (t.peek_character < 0x80 || t.peek_character > 0xBF) return false;
    const int next = ReadByte();
    const char pair[3] = {static_cast<char>(lead), static_cast<char>(next), '\0'};
    char local[4] = {};
    if (ASCII::FromUTF8(pair, local, sizeof local) == 0) return false;
    if (static_cast<unsigned char>(local[0]) < 0x20 || local[0] == 0x7F) return false;
    c = local[0];
    return true;
  }
  // Longer characters are outside the local set: their waiting continuation bytes go with them,
  // so one typed character is one dropped key, not several stray ones.
  for (unsigned i = 0; i < more && ByteWaiting(); ++i) {
    if (t.peek_character < 0x80 || t.peek_character > 0xBF) break;
    ReadByte();
  }
  return false;
}

KeyClass EscapeSequence() {
  if (!ByteWaiting()) return ESCAPE;
  Terminal& t = State();
  if (t.peek_character == 'O') {
    ReadByte();
    switch (ReadByte()) {
      case 'F':
        return END;
      case 'H':
        return HOME;
      default:
        return ESCAPE;
    }
  }
  if (t.peek_character != '[') return ESCAPE;  // the byte stays for the next key
  ReadByte();
  const int c = ReadByte();
  switch (c) {
    case -1:
      return ESCAPE;
    case 'A':
      return ARROW_UP;
    case 'B':
      return ARROW_DOWN;
    case 'C':
      return ARROW_RIGHT;
    case 'D':
      return ARROW_LEFT;
    case '2':
    case '3':
    case '5':
    case '6': {
      const int tilde = ReadByte();
      if (tilde < 0) return ESCAPE;
      if (tilde != '~') return REGULAR_KEY;  // dropped
      return c == '2' ? INSERT : c == '3' ? DELETE : c == '5' ? PAGE_UP : PAGE_DOWN;
    }
    default:
      return REGULAR_KEY;  // dropped
  }
}

// Output

void Ansi(const char* format, ...) SORN_PRINTF(1, 2);
void Ansi(const char* format, ...) {
  if (!OutputOn.load(std::memory_order_relaxed)) return;
  char sequence[64];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(sequence, sizeof sequence, format, args);
  va_end(args);
  if (n <= 0) return;
  std::fputs("\x1b[", stdout);
  std::fputs(sequence, stdout);
  std::fflush(stdout);
}

// Converts local text to UTF-8 and writes it.
void Write(std::FILE* stream, const char* text, std::size_t length) {
  if (length == 0) return;
  const std::size_t size = 2 * length + 1;
  // Formatted prints fit the thread's buffer; longer texts take one of their own.
  thread_local char converted[2 * PRINT_BUFFER_SIZE + 1];
  char* out = size <= sizeof converted ? converted : static_cast<char*>(std::malloc(size));
  if (out == nullptr) return;
  const unsigned n = ASCII::ToUTF8(text, out, static_cast<unsigned>(size));
  std::fwrite(out, 1, n, stream);
  if (out != converted) std::free(out);
}

void vPrintTo(std::FILE* stream, const char* format, va_list args) {
  if (!OutputOn.load(std::memory_order_relaxed) || format == nullptr) return;
  thread_local char buffer[PRINT_BUFFER_SIZE];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (n <= 0) return;
  const std::size_t length = static_cast<unsigned>(n) < sizeof buffer ? static_cast<unsigned>(n) : sizeof buffer - 1;
  Write(stream, buffer, length);
}

void PrintTo(std::FILE* stream, const std::string& text) {
  if (!OutputOn.load(std::memory_order_relaxed)) return;
  Write(stream, text.c_str(), std::strlen(text.c_str()));
}

}  // namespace

bool KeyPressed() {
  SetRawMode();
  return ByteWaiting();
}

KeyClass GetKey(char& c) {
  SetRawMode();
  for (;;) {
    const int b = ReadByte();
    switch (b) {
      case -1:
        return ESCAPE;  // the terminal is gone: cancel
      case 127:
        return BACKSPACE;
      case 3:
        return BREAK;
      case 9:
        return TAB;
      case 10:
      case 13:
        return ENTER;
      case 27: {
        const KeyClass k = EscapeSequence();
        if (k != REGULAR_KEY) return k;
        continue;  // an unknown sequence is dropped
      }
      default:
        break;
    }
    if (b < 32) continue;
    if (b < 127) {
      c = static_cast<char>(b);
      return REGULAR_KEY;
    }
    if (DecodeUTF8(static_cast<unsigned char>(b), c)) return REGULAR_KEY;
  }
}

void WaitAnyKey() {
  char c;
  GetKey(c);
}

void ClearEOL() { Ansi("0J"); }

void GotoCol(unsigned col) { Ansi("%uG", col); }

void GotoXY(unsigned x, unsigned y) { Ansi("%u;%uH", y, x); }

void ClearScreen() {
  Ansi("2J");
  GotoXY(1, 1);
}

void Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vPrintTo(stdout, format, args);
  va_end(args);
}

void vPrint(const char* format, va_list args) { vPrintTo(stdout, format, args); }

void Print(const std::string& text) { PrintTo(stdout, text); }

void ErrorPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vPrintTo(stderr, format, args);
  va_end(args);
}

void vErrorPrint(const char* format, va_list args) { vPrintTo(stderr, format, args); }

void ErrorPrint(const std::string& text) { PrintTo(stderr, text); }

std::string GetEncodedString(const std::string& text) {
  const char* src = text.c_str();
  const std::size_t length = std::strlen(src);
  std::string out(2 * length + 1, '\0');
  out.resize(ASCII::ToUTF8(src, out.data(), static_cast<unsigned>(out.size())));
  return out;
}

void FlushOutput() {
  if (!OutputOn.load(std::memory_order_relaxed)) return;
  std::fflush(stdout);
  std::fflush(stderr);
}

bool GetConsoleSize(unsigned& width, unsigned& height) {
  winsize w{};
  if (ioctl(STDIN_FILENO, TIOCGWINSZ, &w) != 0) return false;
  width = w.ws_col;
  height = w.ws_row;
  return true;
}

void Enable(bool on) { OutputOn.store(on, std::memory_order_relaxed); }

}  // namespace Sorn::Console

namespace Sorn::Debug {

void Debugger::OnScreen(const char* format, ...) const {
  va_list args;
  va_start(args, format);
  vOnScreen(format, args);
  va_end(args);
}

void Debugger::vOnScreen(const char* format, va_list args) const {
  Console::vPrint(format, args);
  Console::Print("\n");
}

}  // namespace Sorn::Debug
