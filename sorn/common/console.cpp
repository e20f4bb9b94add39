// The console: printing, its buffer and its switch, the part that is the same on every platform.
// Keys, the cursor, the terminal's character set and the writing itself are the operating
// system's (posix/console.inc, windows/console.inc).
#include <sorn/console.h>

#include <sorn/ascii.h>
#include <sorn/debug.h>
#include <sorn/file_system.h>
#include <sorn/system.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Sorn::Console {

namespace {

std::atomic<bool> OutputOn{true};

enum Stream { STANDARD_OUTPUT = 1, STANDARD_ERROR = 2 };

// Bytes of terminal text that one local character can become (two in UTF-8).
constexpr std::size_t EXPANSION = 2;

// Operating-system part.
// The local text in the terminal's character set into out, which has room for EXPANSION bytes
// per character; returns the bytes written.
std::size_t Encode(const char* text, std::size_t length, char* out);
// Writes the bytes whole, as far as the stream takes them.
void WriteOut(Stream stream, const char* bytes, std::size_t length);
// Called once, when the buffer is first used: whatever the system needs so that the output
// waiting is still written when the process is ended from outside.
void CatchEnd();
// Holds back (true) or lets through again (false) the ends that CatchEnd catches, so that none
// comes in the middle of a write of the buffer.
void HoldEnds(bool hold);
// Whether a text of length characters printed from the first column has moved the cursor to the
// start of the next row already, with the console's own wrap.
bool WrappedAfter(std::size_t length);

// Removes the file, named in the system's form; safe in the handler of an end.
void RemoveForEnd(const FileSystem::SystemChar* path);

// The files that an end removes, read by its handler without a lock or an allocation: fixed
// slots, each published by its state. A slot is written only while it is WRITING, and the handler
// takes a SET one for itself before reading it.
enum EndFileStates { END_FILE_FREE, END_FILE_WRITING, END_FILE_SET, END_FILE_REMOVING };
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");
struct EndFile {
  std::atomic<int> State{END_FILE_FREE};
  char Path[FileSystem::MAX_PATH_LENGTH];
};
EndFile EndFiles[END_FILES];

// Whether this is the first end from outside. An end cleans up once: one that comes while the
// first cleans up (a supervisor repeating its signal, a kill to the process and then to its
// group), on whichever thread, leaves the ending to the first.
std::atomic<bool> Ending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");
bool FirstEnd() { return !Ending.exchange(true); }

// For the handler of an end.
void RemoveEndFiles() {
  for (EndFile& f : EndFiles) {
    int set = END_FILE_SET;
    if (f.State.compare_exchange_strong(set, END_FILE_REMOVING)) RemoveForEnd(FileSystem::SystemName(f.Path).c_str());
  }
}

// Calls put(piece, n) for each piece of the text, of at most most characters.
template <class Put>
void InPieces(const char* text, std::size_t length, std::size_t most, Put put) {
  for (std::size_t done = 0; done < length; done += most) put(text + done, length - done < most ? length - done : most);
}

// Standard output waits here, already in the terminal's character set (see console.h for when it
// is written). Writing it also marks the time from which FLUSH_INTERVAL counts.
class Output {
 public:
  static constexpr std::size_t CAPACITY = 32768;
  // Texts go in in pieces that an empty buffer always takes; a formatted text on standard error
  // is written in one piece.
  static constexpr std::size_t PIECE = CAPACITY / EXPANSION;
  static constexpr std::size_t ERROR_PIECE = PRINT_BUFFER_SIZE;

  // Never destroyed: exit handlers and static destructors may still print. The ends are caught
  // once it is whole: an end caught while it is being made finds no output yet.
  static Output& Get() {
    static Output& output = []() -> Output& {
      Output* o = new Output;
      Built.store(o, std::memory_order_release);
      CatchEnd();
      return *o;
    }();
    return output;
  }

  // For the handler of an end, which must not make it: null before it is whole.
  static Output* Current() { return Built.load(std::memory_order_acquire); }

  void Put(Stream stream, const char* text, std::size_t length) {
    // A text ends at its first NUL.
    if (const void* nul = std::memchr(text, '\0', length)) length = static_cast<const char*>(nul) - text;
    std::lock_guard<std::mutex> hold(Lock);
    if (stream == STANDARD_ERROR) {
      WriteWaiting();
      InPieces(text, length, ERROR_PIECE,
               [&](const char* piece, std::size_t n) { WriteOut(stream, Converted, Encode(piece, n, Converted)); });
      return;
    }
    InPieces(text, length, PIECE, [&](const char* piece, std::size_t n) {
      if (Waiting() + n * EXPANSION > CAPACITY) WriteWaiting();
      Length.store(Waiting() + Encode(piece, n, Data + Waiting()), std::memory_order_release);
    });
    if (Direct || System::ElapsedMilliSecs(LastWritten) >= FLUSH_INTERVAL) WriteWaiting();
  }

  void Flush() {
    std::lock_guard<std::mutex> hold(Lock);
    WriteWaiting();
  }

  // The time-bound writing, for a program that is busy without printing.
  void FlushIfDue() {
    std::lock_guard<std::mutex> hold(Lock);
    if (System::ElapsedMilliSecs(LastWritten) >= FLUSH_INTERVAL) WriteWaiting();
  }

  // For an end caught on another thread: false, with nothing written, while the buffer is busy.
  bool TryFlush() {
    std::unique_lock<std::mutex> hold(Lock, std::try_to_lock);
    if (!hold.owns_lock()) return false;
    WriteWaiting();
    return true;
  }

  // Exit handler: what waits goes out, and whatever is printed later (static destructors, other
  // exit handlers) goes out at once.
  static void AtExit() {
    Output& o = Get();
    std::lock_guard<std::mutex> hold(o.Lock);
    o.WriteWaiting();
    o.Direct = true;
  }

  // For an end caught in a signal handler, which cannot take the lock: the bytes waiting.
  const char* WaitingData() const { return Data; }
  std::size_t Waiting() const { return Length.load(std::memory_order_acquire); }

 private:
  Output() : LastWritten(System::MarkTime()) { std::atexit(AtExit); }

  void WriteWaiting() {
    LastWritten = System::MarkTime();
    if (Waiting() == 0) return;
    HoldEnds(true);
    WriteOut(STANDARD_OUTPUT, Data, Waiting());
    Length.store(0, std::memory_order_release);
    HoldEnds(false);
  }

  std::mutex Lock;
  char Data[CAPACITY];
  char Converted[ERROR_PIECE * EXPANSION];  // standard error's text on its way
  std::atomic<std::size_t> Length{0};
  System::TimeMark LastWritten;
  bool Direct = false;
  static inline std::atomic<Output*> Built{nullptr};
};

void vPrintTo(Stream stream, const char* format, va_list args) {
  if (!OutputOn.load(std::memory_order_relaxed) || format == nullptr) return;
  thread_local char buffer[PRINT_BUFFER_SIZE];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (n <= 0) return;
  const std::size_t length = static_cast<unsigned>(n) < sizeof buffer ? static_cast<unsigned>(n) : sizeof buffer - 1;
  Output::Get().Put(stream, buffer, length);
}

void PrintTo(Stream stream, const std::string& text) {
  if (!OutputOn.load(std::memory_order_relaxed)) return;
  Output::Get().Put(stream, text.data(), text.size());
}

// Terminal bytes (ANSI sequences, padding), in order with the text printed.
void PutRaw(const char* bytes, std::size_t length) { Output::Get().Put(STANDARD_OUTPUT, bytes, length); }

}  // namespace

void WaitAnyKey() {
  char c;
  GetKey(c);
}

void Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vPrintTo(STANDARD_OUTPUT, format, args);
  va_end(args);
}

void vPrint(const char* format, va_list args) { vPrintTo(STANDARD_OUTPUT, format, args); }

void Print(const std::string& text) { PrintTo(STANDARD_OUTPUT, text); }

void PrintLine(const std::string& text) {
  PrintTo(STANDARD_OUTPUT, text);
  if (!WrappedAfter(text.size())) PrintTo(STANDARD_OUTPUT, "\n");
}

void ErrorPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vPrintTo(STANDARD_ERROR, format, args);
  va_end(args);
}

void vErrorPrint(const char* format, va_list args) { vPrintTo(STANDARD_ERROR, format, args); }

void ErrorPrint(const std::string& text) { PrintTo(STANDARD_ERROR, text); }

std::string Visible(std::string_view text, bool keepTabs) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 0x20 && b != 0x7F) || (keepTabs && c == '\t')) {
      out += c;
    } else {
      const char escaped[] = {'\\', 'x', ASCII::HexDigit(b >> 4), ASCII::HexDigit(b)};
      out.append(escaped, sizeof escaped);
    }
  }
  return out;
}

void FlushOutput() {
  if (!OutputOn.load(std::memory_order_relaxed)) return;
  Output::Get().Flush();
}

bool RemoveAtEnd(const char* path) {
  Output::Get();  // the ends are caught from here on
  const std::size_t length = std::strlen(path);
  if (length >= FileSystem::MAX_PATH_LENGTH) return false;
  for (EndFile& f : EndFiles) {
    int free = END_FILE_FREE;
    if (!f.State.compare_exchange_strong(free, END_FILE_WRITING)) continue;
    std::memcpy(f.Path, path, length + 1);
    f.State.store(END_FILE_SET);
    return true;
  }
  return false;
}

void ForgetAtEnd(const char* path) {
  for (EndFile& f : EndFiles) {
    int set = END_FILE_SET;
    if (f.State.load() == END_FILE_SET && std::strcmp(f.Path, path) == 0 &&
        f.State.compare_exchange_strong(set, END_FILE_FREE))
      return;
  }
}

void Enable(bool on) {
  // What was printed while output was on still goes out.
  if (!on) FlushOutput();
  OutputOn.store(on, std::memory_order_relaxed);
}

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

#if defined(_WIN32)
#include "../windows/console.inc"
#else
#include "../posix/console.inc"
#endif
