// The console side of the Windows console test: run by console_test.py under Wine on a
// pseudo-terminal, it reports what the console operations see in words the driver waits for
// (no blanks inside a word: the terminal may draw a blank as a cursor move).
//   keys      single keys, KeyPressed and what it leaves for GetKey
//   screen    clearing, cursor placement, printing and the window's size
//   detached  standard input not a console
//   end       files removed when Ctrl-C ends the process
#include <sorn/console.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace C = Sorn::Console;

namespace {

HANDLE Input() { return GetStdHandle(STD_INPUT_HANDLE); }

// Waits until the console holds at least n input events, at most 20 s.
bool WaitForEvents(DWORD n) {
  for (int i = 0; i < 20000; ++i) {
    DWORD pending = 0;
    if (GetNumberOfConsoleInputEvents(Input(), &pending) && pending >= n) return true;
    Sleep(1);
  }
  return false;
}

DWORD Pending() {
  DWORD pending = 0;
  GetNumberOfConsoleInputEvents(Input(), &pending);
  return pending;
}

// The step's word shows before the child waits for the driver's keys (printing is buffered).
void Step(const char* name) {
  C::Print("%s\n", name);
  C::FlushOutput();
}

void Key() {
  char c = 0;
  const C::KeyClass k = C::GetKey(c);
  C::Print("KEY=%d:%u\n", static_cast<int>(k), static_cast<unsigned char>(c));
}

int Keys() {
  // The first look switches the console to single keys; nothing is typed yet.
  C::Print("PRESSED=%d\n", C::KeyPressed() ? 1 : 0);
  // A function key and a control letter alone: nothing GetKey would return, all taken away.
  Step("STEP1");
  if (!WaitForEvents(4)) return 2;
  C::Print("PRESSED=%d\n", C::KeyPressed() ? 1 : 0);
  C::Print("LEFT=%lu\n", Pending());
  // Followed by a letter: KeyPressed answers for the letter, which stays first in line.
  Step("STEP2");
  if (!WaitForEvents(4)) return 2;
  C::Print("PRESSED=%d\n", C::KeyPressed() ? 1 : 0);
  INPUT_RECORD head{};
  DWORD n = 0;
  PeekConsoleInputA(Input(), &head, 1, &n);
  C::Print("HEAD=%u\n", n == 1 && head.EventType == KEY_EVENT ? static_cast<unsigned char>(head.Event.KeyEvent.uChar.AsciiChar) : 0u);
  Key();
  // GetKey passes over what is not a key.
  Step("STEP3");
  Key();
  // The keys known by their code, a letter beyond ASCII and a character outside the code page.
  Step("STEP4");
  for (int i = 0; i < 13; ++i) Key();
  Step("END");
  return 0;
}

int Screen() {
  C::ClearScreen();
  C::Print("top");
  C::GotoXY(5, 3);
  C::Print("X");
  C::GotoCol(1);
  C::Print("L");
  C::GotoXY(10, 5);
  C::Print("0123456789abc");
  C::GotoCol(12);
  C::ClearEOL();
  // On the last column: nothing to clear, and the cursor stays for the next letter.
  C::GotoXY(80, 9);
  C::ClearEOL();
  C::Print("Z");
  C::Enable(false);
  C::Print("hidden");
  C::ClearScreen();
  C::Enable(true);
  unsigned width = 0, height = 0;
  const bool sized = C::GetConsoleSize(width, height);
  C::GotoXY(1, 7);
  C::Print("SIZE=%d:%ux%u", sized ? 1 : 0, width, height);
  C::GotoXY(1, 8);
  C::Print("END");
  // A line as wide as the console takes its row and no more; a shorter one gets its line end.
  C::GotoXY(1, 10);
  C::PrintLine(std::string(width, 'W'));
  C::PrintLine("short");
  C::PrintLine("");
  C::Print("NEXT");
  C::FlushOutput();
  return 0;
}

// Two files named for the end, one forgotten again, one with a local name (its Unicode name on the
// disk); then the child waits for Ctrl-C, which ends it.
int End() {
  for (const wchar_t* name : {L"end-removed\u00F1", L"end-kept"}) std::fclose(_wfopen(name, L"w"));
  C::RemoveAtEnd("end-removed\xA4");
  C::RemoveAtEnd("end-kept");
  C::ForgetAtEnd("end-kept");
  Step("READY");
  Sleep(60000);
  return 3;
}

int Detached() {
  char c = 'x';
  const bool pressed = C::KeyPressed();
  const C::KeyClass k = C::GetKey(c);
  unsigned width = 0, height = 0;
  const bool sized = C::GetConsoleSize(width, height);
  C::ClearScreen();
  C::Print("PRESSED=%d KEY=%d:%c SIZE=%d\n", pressed ? 1 : 0, static_cast<int>(k), c, sized ? 1 : 0);
  // No console to wrap: every line gets its end.
  C::PrintLine(std::string(80, 'W'));
  C::PrintLine("NEXT");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "keys") == 0) return Keys();
  if (std::strcmp(mode, "screen") == 0) return Screen();
  if (std::strcmp(mode, "detached") == 0) return Detached();
  if (std::strcmp(mode, "end") == 0) return End();
  std::fprintf(stderr, "usage: console_child keys|screen|detached|end\n");
  return 1;
}
