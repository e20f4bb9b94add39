// Process-wide services of the system library: start-up, sleeping, the millisecond clock, date and
// time of day, and small process queries.
#pragma once

#include <sorn/datetime.h>
#include <sorn/file_system.h>
#include <sorn/thread.h>

#include <cstdint>
#include <string>
#include <vector>

// Start-up of the library: marks the program started and initialises it with default parameters
// (no data directory). Runs once by itself before main; calling it again does nothing.
#if defined(_WIN32)
void Win32Init();
#else
void LinuxInit();
#endif

namespace Sorn::Debug {
class Debugger;
}

namespace Sorn::System {

// Start-up parameters.
struct Params {
  // Files on the PRIMARY file system live under the data directory.
  bool UseDataDirectory = false;
  // The data directory, absolute or relative to the working directory at start-up.
  const char* DataDirectory = "data";
  // Kept with the others; read by nothing.
  bool Reserved = false;
};

// Stores the parameters and configures the file system with them; false, with the file system's
// error, when it cannot take them.
bool Init(const Params& params);
// The current parameters.
Params* GetParams();
// The program has been marked started (by start-up or Go).
bool MainAlreadyStarted();
// This component's debug handle (module SYSTEM, identifier "System"), made at start-up.
const Debug::Debugger& GetDebugger();

using EntryFunction = void (*)();
// Marks the program started and runs entry on a thread "Main", whose object frees itself when entry
// returns; returns at once. The second function is not used.
void Go(EntryFunction entry, EntryFunction unused = nullptr);

// A thread that runs one function.
class Main : public Thread {
 public:
  explicit Main(EntryFunction entry);
  ~Main() override;
  void ThreadBody() override;

 private:
  EntryFunction Entry;
};

// Sleeps ms milliseconds (any 32-bit count), shown as SLEEPING in the thread registry, after the
// console's output waiting has been written.
void Sleep(std::uint32_t ms);
// POSIX: sleep without touching the registry. Windows: Delay(ms) is Sleep(ms), UDelay sleeps 1 ms
// whatever the count, Yield is Sleep(0).
void Delay(std::uint32_t ms);
void UDelay(std::uint32_t microseconds);
// Sleeps one 1 ms tick; the count is not used.
void SleepByTicks(std::uint32_t ticks);
void Yield();
void StopScheduler();
void RestartScheduler();

// POSIX: the allocator's free and used bytes. Windows: the physical memory and page file available,
// and the bytes of the blocks the program's allocation functions hold.
std::uint64_t GetAvailableMemory();
std::uint32_t GetUsedMemory();
int GetCurrentProcessID();
// Full path of the running program in the local set (Sorn::FileSystem::FromSystemName, "?" for a
// character that Windows cannot give in either form), cut to capacity - 1 characters; the buffer is
// left as it was when the path cannot be read. Returns the buffer.
char* GetCurrentProcessPath(char* buffer, std::uint32_t capacity);
// The words of the command line in the local set, the program's name first, as the system gives
// names (Sorn::FileSystem::FromSystemName), so that a name given there means the file the system's
// tools show under it: on POSIX argv, on Windows the system's own UTF-16 command line, whose
// characters the C runtime's argv (in the ANSI code page) may not hold. A Windows word with a
// character that neither the local set nor the ANSI code page holds has "?" for every character
// the local set lacks, those the ANSI code page holds too.
std::vector<std::string> GetArguments(int argc, char** argv);

// The frequency that asks for the default tone (2000 Hz; on Windows the system's simple beep).
constexpr std::uint32_t BEEP = 0;
constexpr std::uint32_t CLOCK_TICK_RATE = 1193180;
// A tone lasts until NoSound; the caller is never held for it.
void Sound(std::uint32_t frequency);
void NoSound();

// Opens the file with the desktop's default application ("xdg-open", started without a shell with
// the path as its one argument; on Windows the shell's "open"). True when the opener reports
// success.
bool ShowDocument(const char* name, FileSystem::FileSystems fs);

// From now on a write to a pipe or socket whose reader has gone fails (EPIPE) like any other write,
// where it would end the process. POSIX: SIGPIPE is ignored, unless the program has a handler of
// its own or ignores it already; the opener of ShowDocument starts with SIGPIPE at the action the
// process started with.
// Windows has no such signal: nothing to do.
void IgnoreBrokenPipes();

// Clock. A mark is opaque: it means something only to ElapsedMilliSecs, and stays good however many
// marks follow. The clock is monotonic (on Windows the performance counter), so setting the date
// and time does not move time-outs.
using TimeMark = std::uint64_t;
TimeMark MarkTime();
// Milliseconds since the mark (wraps every 2^32 ms).
std::uint32_t ElapsedMilliSecs(TimeMark mark);
// POSIX: the wall clock, seconds in the high 32 bits, microseconds in the low 32 bits; 0 when
// unreadable. Windows: the performance counter's raw value.
std::uint64_t GetTimestamp();
Types::Date GetDate();
Types::Time GetTime();
// Setting the clock is not done by this library: both do nothing and answer true.
bool SetDate(const Types::Date& date);
bool SetTime(const Types::Time& time);
bool RealTimeClockOK();
Types::Date GetMinDate();
Types::Date GetMaxDate();
void NoDaylightSavings();

constexpr std::int32_t DEFAULT_TIMEZONE = -3;
// A stored number of hours (0 until set); nothing in the library applies it.
void SetTimeZone(std::int32_t hours);
std::int32_t GetTimeZone();

}  // namespace Sorn::System
