// The terminal: single keys decoded into key classes, ANSI cursor and clearing sequences, printing
// converted from the local character set to the terminal's, the screen size, and a line editor.
//
// On POSIX everything works on the process's standard input, output and error. The first key
// operation (or InitKeyboard) switches the terminal to key-by-key input without echo and without
// signal keys (Ctrl-C reads as BREAK); the settings found then are restored when the process exits.
// When standard input ends or the terminal hangs up (SIGHUP no longer ends the process) every key
// read is ESCAPE, the cancel key; on SIGHUP the terminal, if still there, gets its settings back at
// once.
//
// On Windows keys come from the console's input buffer and the cursor and clearing act on its
// screen buffer; texts pass unchanged (the console shows the local set when its code page is the
// local one). The first key operation switches the console to single keys without echo, and its
// mode is restored when the process exits. Without a console on standard input KeyPressed answers
// false and every key read is BREAK; ClearEOL clears up to, not into, the last column.
//
// Standard output is buffered, so that a program that prints a lot writes in large blocks: what
// waits is written when a key is waited for (GetKey, WaitAnyKey, ReadLine), before a sleep
// (Sorn::System::Sleep), by FlushOutput, when the buffer is full, at exit and when the process is
// ended from outside (on POSIX SIGTERM, SIGINT and SIGQUIT, unless the program handles or ignores
// them; on Windows Ctrl-C, Ctrl-Break and closing the window), and otherwise at most
// FLUSH_INTERVAL ms late: with the first print after that time, or at KeyPressed. Standard error is
// written at once, after what standard output has waiting. A text ends at its first NUL.
//
// One thread reads keys at a time.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include <sorn/printf_format.h>

namespace Sorn::Console {

enum KeyClass {
  REGULAR_KEY = 0,
  ENTER = 1,
  PAGE_UP = 2,
  PAGE_DOWN = 3,
  ESCAPE = 4,
  DELETE = 5,
  BACKSPACE = 6,
  TAB = 7,
  ARROW_UP = 8,
  ARROW_DOWN = 9,
  ARROW_LEFT = 10,
  ARROW_RIGHT = 11,
  HOME = 12,
  END = 13,
  INSERT = 14,
  BREAK = 15,
  // A typed character that the local set lacks, or one cut short (POSIX only): no character
  // stands in for it, and the line editor refuses it.
  FOREIGN_CHARACTER = 16,
};

// Longest formatted text of Print and ErrorPrint (the text-object forms are not limited).
constexpr unsigned PRINT_BUFFER_SIZE = 8192;
// Longest time, in milliseconds, that output waits while the program goes on printing or polling
// keys.
constexpr unsigned FLUSH_INTERVAL = 50;
// On POSIX a key may come as a sequence of bytes (ESC [ A), which a slow link can split. The look
// that reads its escape reads the key whole: bytes waiting by then belong to it, whatever the
// time; a rest not there yet is waited for until this many milliseconds after the escape was read,
// and no longer (KeyPressed and GetKey alike). A rest that has not come by then counts as any
// other byte would (ESC O is Escape, ESC [ and ESC [ digit are dropped); bytes that come after it
// are keys of their own. A lone escape is Escape at once. A letter typed as several UTF-8 bytes is
// read the same way from its first byte: a first byte none of whose rest has come by then is
// dropped, and one with only part of its rest gives FOREIGN_CHARACTER (the line editor rings).
constexpr unsigned KEY_SEQUENCE_GRACE = 50;

// Takes the keyboard now, as the first key operation would, so that a program without one learns
// it before it starts anything. False when there is none: on POSIX standard input is no terminal,
// and the system's error text has been printed after "tcgetattr" or "tcsetattr". A platform whose
// keyboard may be absent (Windows without a console) answers true.
bool InitKeyboard();
// Whether a key is waiting. It never waits for a key that has not begun; only when it has read the
// start of a key sequence or of a letter whose rest is not there yet does it wait for that rest, up
// to KEY_SEQUENCE_GRACE after its first byte. A key found is held for the next GetKey; bytes that
// stand for no key are dropped. Output waiting longer than FLUSH_INTERVAL is written first.
bool KeyPressed();
// Waits for the next key, after writing the output waiting; c is set for REGULAR_KEY only, to a
// character of the local set.
KeyClass GetKey(char& c);
void WaitAnyKey();

// ANSI output; columns and rows count from 1. Nothing is written while output is disabled.
void ClearEOL();  // from the cursor to the end of the screen
void GotoCol(unsigned col);
void GotoXY(unsigned x, unsigned y);
void ClearScreen();  // and the cursor to 1, 1

// Formatted text (cut to PRINT_BUFFER_SIZE - 1 characters) converted to the terminal's set, on
// standard output or standard error.
void Print(const char* format, ...) SORN_PRINTF(1, 2);
void vPrint(const char* format, va_list args) SORN_PRINTF(1, 0);
void Print(const std::string& text);
// Prints text as a line that starts in the first column, and ends the line, so that it takes the
// rows it fills and no more. A console that wraps as soon as the last column is written (a Windows
// console) has already started the next row after a text that filled its last one: it gets no line
// end then. A terminal that wraps only at the next character (ANSI) always gets one.
void PrintLine(const std::string& text);
void ErrorPrint(const char* format, ...) SORN_PRINTF(1, 2);
void vErrorPrint(const char* format, va_list args) SORN_PRINTF(1, 0);
void ErrorPrint(const std::string& text);
// The text as Print would write it.
std::string GetEncodedString(const std::string& text);
// Text from outside the program (a printer's answer, its error texts) made safe to print: each
// control character (0x00-0x1F and 0x7F) becomes the four characters \xNN (upper-case hexadecimal),
// so that none can clear the screen, move the cursor or otherwise drive the terminal. With
// keepTabs a tab stays as it is.
std::string Visible(std::string_view text, bool keepTabs = false);
// Writes the output waiting now.
void FlushOutput();

// Files that an end from outside (the signals and events above) removes before the process ends,
// so that it leaves no temporary file behind: at most END_FILES at once, each path as
// FileSystem::get_actual_filename gives it, shorter than FileSystem::MAX_PATH_LENGTH. The process then ends as the signal
// would end it (on Windows with the status 0xC000013A, STATUS_CONTROL_C_EXIT); a further end that
// comes meanwhile, on any thread, waits for that. RemoveAtEnd is false, with nothing
// kept, when there is no room; ForgetAtEnd drops one naming of the path and leaves the file. One
// thread names the files.
constexpr unsigned END_FILES = 8;
bool RemoveAtEnd(const char* path);
void ForgetAtEnd(const char* path);

// Columns and rows of the terminal on standard input; false, both unchanged, when it cannot be
// asked. A terminal that knows no size answers 0 and 0.
bool GetConsoleSize(unsigned& width, unsigned& height);

// Switches all output (prints, ANSI sequences, flushing) on or off; keys are not affected. Output
// printed while it was on is written when it goes off.
void Enable(bool on);

// ---------------------------------------------------------------------------------------------
// Line editor

// What a key handler answers.
enum RetValues {
  Unchanged = 0,  // the editor handles the key
  Changed = 1,    // the handler changed the line: the cursor goes to its end
  Abort = 2,      // the edit ends; ReadLine returns false
  Success = 3,    // the edit ends; ReadLine returns true
  Discard = 4,    // the key is dropped
};

// Sees every key before the editor but FOREIGN_CHARACTER, which the editor refuses with a bell;
// may change the line.
using SpecialKeyHandler = RetValues (*)(KeyClass key, char c, const std::string& prompt,
                                        std::string& line);

// Edits line (its text on entry is the starting text) after the prompt, which may hold several
// lines. True when the line was accepted (ENTER or the handler's Success), false when abandoned
// (ESCAPE, BREAK or the handler's Abort). Either way the line comes back without trailing blanks.
bool ReadLine(std::string& line, const std::string& prompt, SpecialKeyHandler handler = nullptr);

}  // namespace Sorn::Console
