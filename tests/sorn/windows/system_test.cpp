#include <sorn/system.h>
#include <sorn/thread.h>

#include <gtest/gtest.h>

#include <process.h>

#include <cctype>
#include <chrono>
#include <ctime>
#include <future>
#include <string>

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
  const S::TimeMark mark = S::MarkTime();
  EXPECT_LT(S::ElapsedMilliSecs(mark), 5u);
  const std::uint64_t before = S::GetTimestamp();
  S::Sleep(20);
  const std::uint32_t elapsed = S::ElapsedMilliSecs(mark);
  EXPECT_GE(elapsed, 20u);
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

TEST(Sleeping, EveryFormSleepsAndLeavesTheThreadRunning) {
  S::Sleep(0);
  const Sorn::ThreadState::ThreadInfo* r = Sorn::ThreadState::GetThreadInfo();
  ASSERT_NE(nullptr, r);
  const S::TimeMark mark = S::MarkTime();
  S::UDelay(0);
  S::UDelay(1500);
  EXPECT_GE(S::ElapsedMilliSecs(mark), 1u);  // never shorter than asked
  S::Delay(2);
  S::SleepByTicks(100);
  S::Yield();
  EXPECT_EQ(Sorn::ThreadState::RUNNING, r->State);
  EXPECT_EQ(0u, r->Parameter);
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
  EXPECT_GT(S::GetAvailableMemory(), 0u);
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
