#include <sorn/system.h>
#include <sorn/thread.h>

#include <gtest/gtest.h>

#include <process.h>
#include <windows.h>
#undef Yield

#include <atomic>
#include <cctype>
#include <chrono>
#include <ctime>
#include <future>
#include <string>
#include <thread>

namespace S = Sorn::System;

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST(Clock, AMarkMeasuresFromItsOwnMomentHoweverManyMarksFollow) {
  const S::TimeMark first = S::MarkTime();
  S::Sleep(30);
  // More marks than a ring of samples would hold: none of them may move the first one.
  for (int i = 0; i < 120; ++i) S::MarkTime();
  const S::TimeMark late = S::MarkTime();
  EXPECT_GE(S::ElapsedMilliSecs(first), 30u);
  EXPECT_LT(S::ElapsedMilliSecs(late), S::ElapsedMilliSecs(first));
}

TEST(Clock, CountsWholeMillisecondsOnTheCounter) {
  // Never more than the standard clock saw around it, however long the test was held up: a count
  // of counter ticks or microseconds would be far more.
  const auto start = std::chrono::steady_clock::now();
  const S::TimeMark mark = S::MarkTime();
  const auto seen = [&start] {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count() + 1);
  };
  const std::uint32_t first = S::ElapsedMilliSecs(mark);
  EXPECT_LE(first, seen());
  const std::uint64_t before = S::GetTimestamp();
  S::Sleep(20);
  const std::uint32_t elapsed = S::ElapsedMilliSecs(mark);
  EXPECT_GE(elapsed, 20u);
  EXPECT_LE(elapsed, seen());
  EXPECT_GT(S::GetTimestamp(), before);
  // A mark from the future (not one MarkTime gave) measures nothing rather than wrapping.
  EXPECT_EQ(0u, S::ElapsedMilliSecs(S::MarkTime() + 1000000000u));
}

TEST(Clock, DateAndTimeAreTheLocalOnes) {
  const std::time_t now = std::time(nullptr);
  const std::tm local = *std::localtime(&now);
  const Sorn::Types::Date d = S::GetDate();
  const Sorn::Types::Time t = S::GetTime();
  EXPECT_EQ(static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(d.Year));
  EXPECT_EQ(static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(d.Mon));
  EXPECT_EQ(static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(t.Hour));
}

// Every form of sleeping goes through Sleep: the thread shows as sleeping meanwhile, with the
// milliseconds asked for (1 for UDelay and SleepByTicks, whatever their count), and as running,
// with no text and parameter 0, afterwards.
TEST(Sleeping, EveryFormShowsInTheThreadRegistry) {
  namespace TS = Sorn::ThreadState;
  const struct {
    const char* name;
    void (*sleep)();
    unsigned parameter;
  } forms[] = {
      {"Delay", [] { S::Delay(20); }, 20},         {"UDelay 0", [] { S::UDelay(0); }, 1},
      {"UDelay 5000", [] { S::UDelay(5000); }, 1}, {"SleepByTicks", [] { S::SleepByTicks(100); }, 1},
      {"Yield", [] { S::Yield(); }, 0},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    std::atomic<bool> stop{false};
    std::atomic<const TS::ThreadInfo*> record{nullptr};
    std::thread sleeper([&] {
      TS::SetName(form.name);
      const TS::ThreadInfo* r = TS::GetThreadInfo();
      TS::SetState(TS::WAITING, "before", 77);
      form.sleep();
      record = r;
      while (!stop) form.sleep();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (record.load() == nullptr && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    const TS::ThreadInfo* r = record.load();
    bool asleep = false;
    while (r != nullptr && !asleep && std::chrono::steady_clock::now() < deadline)
      asleep = r->State == TS::SLEEPING && r->Parameter == form.parameter;
    stop = true;
    sleeper.join();
    ASSERT_NE(nullptr, r);
    EXPECT_TRUE(asleep);
    EXPECT_EQ(TS::RUNNING, r->State);
    EXPECT_STREQ("", r->Text);
    EXPECT_EQ(0u, r->Parameter);
  }
}

TEST(StartUp, RanBeforeMainAndOnlyOnce) {
  EXPECT_TRUE(S::MainAlreadyStarted());
  EXPECT_FALSE(S::GetParams()->UseDataDirectory);
  Win32Init();  // again: nothing changes
  EXPECT_FALSE(S::GetParams()->UseDataDirectory);
}

TEST(Process, PathAndIdentity) {
  char path[1024] = "untouched";
  ASSERT_EQ(path, S::GetCurrentProcessPath(path, sizeof path));
  const std::string full = Lower(path);
  EXPECT_NE(std::string::npos, full.rfind("sorn_windows_system_test.exe")) << path;
  EXPECT_EQ(full.size() - std::string("sorn_windows_system_test.exe").size(), full.rfind("sorn_windows_system_test.exe"));

  char small[5];
  S::GetCurrentProcessPath(small, sizeof small);
  EXPECT_EQ(std::string(path, 4), small);
  char one[1] = {'x'};
  S::GetCurrentProcessPath(one, sizeof one);
  EXPECT_EQ('\0', one[0]);

  EXPECT_EQ(_getpid(), S::GetCurrentProcessID());
}

// The memory and page file the system has available, in 64 bits: more than 4 GiB is not cut.
TEST(Process, AvailableMemoryIsTheSystems) {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  const double system = static_cast<double>(status.ullAvailPhys + status.ullAvailPageFile);
  const double ours = static_cast<double>(S::GetAvailableMemory());
  EXPECT_GT(ours, system * 0.9);
  EXPECT_LT(ours, system * 1.1);
}

TEST(Process, ShowDocumentOfAMissingFileFails) {
  EXPECT_FALSE(S::ShowDocument("no such document.txt", Sorn::FileSystem::PRIMARY));
}

// A tone lasts until NoSound without holding the caller; the beep of BEEP is the system's.
TEST(Beeper, NeverHoldsItsCaller) {
  auto played = std::async(std::launch::async, [] {
    S::Sound(S::BEEP);
    S::Sound(440);
    S::Sound(880);  // another tone while one plays
    S::NoSound();
    S::NoSound();
  });
  EXPECT_EQ(std::future_status::ready, played.wait_for(std::chrono::seconds(10)));
}

}  // namespace
