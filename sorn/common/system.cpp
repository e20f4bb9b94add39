// Start-up and system services: the part that is the same on every platform. Sleeping, the clock
// and the process queries are the operating system's (posix/system.inc, windows/system.inc).
#include <sorn/system.h>

#include <sorn/console.h>
#include <sorn/debug.h>
#include <sorn/file_system.h>
#include <sorn/thread.h>

#include <atomic>
#include <cstdio>
#include <ctime>

namespace Sorn::System {

namespace {

// Constant-initialised, so start-up may run from any static initialiser.
std::atomic<bool> Started{false};
std::atomic<std::int32_t> TimeZone{0};

Params& CurrentParams() {
  static Params* p = new Params;  // never destroyed: read until the process ends
  return *p;
}

// Operating-system part: sleeps the whole count; the local date and time of day now; the running
// program's path as the system names it, false when it cannot be read.
void SleepFor(std::uint64_t microseconds);
std::tm LocalNow();
bool ProgramPath(FileSystem::SystemChar (&path)[FileSystem::MAX_PATH_LENGTH]);

// The start-up before main: marks the program started and initialises the library with default
// parameters, without a data directory.
bool StartUp() {
  ThreadState::Prepare();
  Started.store(true);
  Params params;
  params.UseDataDirectory = false;
  Init(params);
  GetDebugger();
  return true;
}

}  // namespace

const Debug::Debugger& GetDebugger() {
  static const Debug::Debugger d(Debug::SYSTEM, "System");
  return d;
}

bool Init(const Params& params) {
  CurrentParams() = params;
  return FileSystem::Init(params.UseDataDirectory, params.DataDirectory);
}

Params* GetParams() { return &CurrentParams(); }

char* GetCurrentProcessPath(char* buffer, std::uint32_t capacity) {
  FileSystem::SystemChar path[FileSystem::MAX_PATH_LENGTH];
  if (buffer == nullptr || capacity == 0 || !ProgramPath(path)) return buffer;
  // Three bytes a character at most, in an ANSI code page.
  char local[FileSystem::MAX_PATH_LENGTH * 3];
  if (!FileSystem::FromSystemName(path, local, sizeof local, '?')) return buffer;
  std::snprintf(buffer, capacity, "%s", local);
  return buffer;
}

bool MainAlreadyStarted() { return Started.load(); }

Main::Main(EntryFunction entry) : Thread("Main", 10, 0), Entry(entry) {}

Main::~Main() { WaitForEnd(); }

void Main::ThreadBody() {
  if (Entry != nullptr) Entry();
}

void Go(EntryFunction entry, EntryFunction) {
  Started.store(true);
  // Lives as long as its thread: freed by it when the entry function returns.
  Main* main = new Main(entry);
  main->DeleteWhenDone();
  if (!main->Run()) delete main;
}

void Sleep(std::uint32_t ms) {
  // What the program printed shows while it sleeps.
  Console::FlushOutput();
  ThreadState::SetState(ThreadState::SLEEPING, nullptr, ms);
  SleepFor(static_cast<std::uint64_t>(ms) * 1000u);
  ThreadState::SetState(ThreadState::RUNNING, nullptr, 0);
}

void SleepByTicks(std::uint32_t) {
  ThreadState::SetState(ThreadState::SLEEPING, nullptr, 1);
  SleepFor(1000);
  ThreadState::SetState(ThreadState::RUNNING, nullptr, 0);
}

void StopScheduler() {}

void RestartScheduler() {}

// Calendar

Types::Date GetDate() {
  const std::tm t = LocalNow();
  return Types::Date(static_cast<unsigned>(t.tm_year + 1900), static_cast<unsigned>(t.tm_mon + 1),
                     static_cast<unsigned>(t.tm_mday));
}

Types::Time GetTime() {
  const std::tm t = LocalNow();
  return Types::Time(static_cast<unsigned>(t.tm_hour), static_cast<unsigned>(t.tm_min), static_cast<unsigned>(t.tm_sec));
}

bool SetDate(const Types::Date&) { return true; }

bool SetTime(const Types::Time&) { return true; }

bool RealTimeClockOK() { return true; }

Types::Date GetMinDate() {
  constexpr unsigned epoch = 1970;
  return Types::Date(epoch > Types::Date::MIN_YEAR ? epoch : Types::Date::MIN_YEAR, 1, 1);
}

Types::Date GetMaxDate() {
  constexpr unsigned platform = sizeof(std::time_t) >= 8 ? 9999 : 2037;
  return Types::Date(platform < Types::Date::MAX_YEAR ? platform : Types::Date::MAX_YEAR, 12, 31);
}

void NoDaylightSavings() {}

void SetTimeZone(std::int32_t hours) { TimeZone.store(hours); }

std::int32_t GetTimeZone() { return TimeZone.load(); }

}  // namespace Sorn::System

#if defined(_WIN32)
#include "../windows/system.inc"
#else
#include "../posix/system.inc"
#endif
