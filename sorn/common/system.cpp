#include <sorn/system.h>

#include <sorn/file_system.h>
#include <sorn/thread.h>

#include <fcntl.h>
#include <linux/kd.h>
#include <malloc.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

extern char** environ;

namespace Sorn::System {

namespace {

// Constant-initialised, so start-up may run from any static initialiser.
std::atomic<bool> Started{false};
std::atomic<std::int32_t> TimeZone{0};

Params& CurrentParams() {
  static Params* p = new Params;  // never destroyed: read until the process ends
  return *p;
}

// Sleeps the whole count, resuming after signals.
void SleepFor(std::uint64_t microseconds) {
  timespec left{};
  left.tv_sec = static_cast<time_t>(microseconds / 1000000u);
  left.tv_nsec = static_cast<long>(microseconds % 1000000u) * 1000L;
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

std::uint64_t MonotonicMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000000u;
}

tm LocalNow() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

void Init(const Params& params) {
  CurrentParams() = params;
  FileSystem::Init(params.UseDataDirectory, params.DataDirectory);
}

Params* GetParams() { return &CurrentParams(); }

bool MainAlreadyStarted() { return Started.load(); }

Main::Main(EntryFunction entry) : Thread("Main", 10, 0), Entry(entry) {}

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
  ThreadState::SetState(ThreadState::SLEEPING, nullptr, ms);
  SleepFor(static_cast<std::uint64_t>(ms) * 1000u);
  ThreadState::SetState(ThreadState::RUNNING, nullptr, 0);
}

void Delay(std::uint32_t ms) { SleepFor(static_cast<std::uint64_t>(ms) * 1000u); }

void UDelay(std::uint32_t microseconds) { SleepFor(microseconds); }

void SleepByTicks(std::uint32_t) {
  ThreadState::SetState(ThreadState::SLEEPING, nullptr, 1);
  SleepFor(1000);
  ThreadState::SetState(ThreadState::RUNNING, nullptr, 0);
}

void Yield() { sched_yield(); }

void StopScheduler() {}

void RestartScheduler() {}

std::uint32_t GetAvailableMemory() { return static_cast<std::uint32_t>(mallinfo2().fordblks); }

std::uint32_t GetUsedMemory() { return static_cast<std::uint32_t>(mallinfo2().uordblks); }

int GetCurrentProcessID() { return static_cast<int>(getpid()); }

char* GetCurrentProcessPath(char* buffer, std::uint32_t capacity) {
  if (buffer == nullptr || capacity == 0) return buffer;
  char link[32];
  std::snprintf(link, sizeof link, "/proc/%d/exe", static_cast<int>(getpid()));
  const ssize_t n = readlink(link, buffer, capacity);
  if (n < 0) return buffer;
  buffer[static_cast<std::uint32_t>(n) < capacity ? n : capacity - 1] = '\0';
  return buffer;
}

namespace {
void ConsoleTone(unsigned long divisor) {
  const int fd = open("/dev/console", O_WRONLY);
  if (fd < 0) return;
  ioctl(fd, KIOCSOUND, divisor);
  close(fd);
}
}  // namespace

void Sound(std::uint32_t frequency) { ConsoleTone(CLOCK_TICK_RATE / (frequency == BEEP ? 2000 : frequency)); }

void NoSound() { ConsoleTone(0); }

bool ShowDocument(const char* name, FileSystem::FileSystems fs) {
  const char* path = FileSystem::get_actual_filename(name, fs);
  if (path == nullptr) return false;
  // No shell: the path is one argument, whatever characters it holds.
  char program[] = "xdg-open";
  char* argv[] = {program, const_cast<char*>(path), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Clock

TimeMark MarkTime() { return MonotonicMilliseconds(); }

std::uint32_t ElapsedMilliSecs(TimeMark mark) {
  return static_cast<std::uint32_t>(MonotonicMilliseconds() - mark);
}

std::uint64_t GetTimestamp() {
  timeval tv{};
  if (gettimeofday(&tv, nullptr) != 0) return 0;
  return (static_cast<std::uint64_t>(tv.tv_sec) << 32) | static_cast<std::uint32_t>(tv.tv_usec);
}

Types::Date GetDate() {
  const tm t = LocalNow();
  return Types::Date(static_cast<unsigned>(t.tm_year + 1900), static_cast<unsigned>(t.tm_mon + 1),
                     static_cast<unsigned>(t.tm_mday));
}

Types::Time GetTime() {
  const tm t = LocalNow();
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
  constexpr unsigned platform = sizeof(time_t) >= 8 ? 9999 : 2037;
  return Types::Date(platform < Types::Date::MAX_YEAR ? platform : Types::Date::MAX_YEAR, 12, 31);
}

void NoDaylightSavings() {}

void SetTimeZone(std::int32_t hours) { TimeZone.store(hours); }

std::int32_t GetTimeZone() { return TimeZone.load(); }

}  // namespace Sorn::System

void LinuxInit() {
  static const bool done = [] {
    Sorn::System::Started.store(true);
    Sorn::System::Params params;
    params.UseDataDirectory = false;
    Sorn::System::Init(params);
    return true;
  }();
  (void)done;
}

namespace {
// Start-up before main. Everything it touches is created on first use, so the order of static
// initialisers across files does not matter.
[[maybe_unused]] const bool StartedBeforeMain = (LinuxInit(), true);
}  // namespace
