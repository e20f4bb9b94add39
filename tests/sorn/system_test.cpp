/*
 * Tests Sorn::System on this platform: the range of dates it accepts, clock and time-zone
 * settings, sleep calls and how they show in the thread registry, the debug handle made at
 * start-up, and how Init reports whether the file system accepted its parameters.
 */
#include <sorn/system.h>

#include <sorn/debug.h>
#include <sorn/error.h>
#include <sorn/file_system.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace S = Sorn::System;

namespace {

TEST(Clock, LimitsAndSettingsOfThisPlatform) {
  EXPECT_EQ(Sorn::Types::Date(1970, 1, 1), S::GetMinDate());
  // The upper date depends on the width of time_t: 2100-12-31 when it has eight bytes or more,
  // 2037-12-31 otherwise.
  EXPECT_EQ(sizeof(time_t) >= 8 ? Sorn::Types::Date(2100, 12, 31) : Sorn::Types::Date(2037, 12, 31), S::GetMaxDate());
  const Sorn::Types::Date d(2001, 2, 3);
  const Sorn::Types::Time t(4, 5, 6);
  EXPECT_TRUE(S::SetDate(d));
  EXPECT_TRUE(S::SetTime(t));
  EXPECT_TRUE(S::RealTimeClockOK());
  EXPECT_NE(d, S::GetDate());
  EXPECT_EQ(0, S::GetTimeZone());
  S::SetTimeZone(S::DEFAULT_TIMEZONE);
  // The final SetTimeZone(0) puts back the zone of 0 that the test found, so later tests start
  // from it.
  EXPECT_EQ(-3, S::GetTimeZone());
  S::SetTimeZone(0);
}

TEST(StartUp, SleepShowsInTheRegistry) {
  S::Sleep(0);
  const Sorn::ThreadState::ThreadInfo* r = Sorn::ThreadState::GetThreadInfo();
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(Sorn::ThreadState::RUNNING, r->State);
  EXPECT_EQ(0u, r->Parameter);
  S::SleepByTicks(5);
  S::Delay(1);
  S::UDelay(10);
  S::Yield();
  EXPECT_EQ(Sorn::ThreadState::RUNNING, r->State);
}

// Start-up made the component's debug handle: module SYSTEM, identifier "System", one for the
// process.
TEST(StartUp, TheComponentsDebugHandle) {
  const Sorn::Debug::Debugger& d = S::GetDebugger();
  EXPECT_EQ(Sorn::Debug::SYSTEM, d.GetModule());
  EXPECT_STREQ("System", d.GetID());
  EXPECT_EQ(&d, &S::GetDebugger());
}

// Init tells whether the file system took the parameters.
TEST(StartUp, InitReportsWhatTheFileSystemSays) {
  // A data directory of MAX_PATH_LENGTH characters is refused with IO_FS_ERROR. Init with default
  // Params then succeeds and leaves UseDataDirectory false, after which the name 'a' maps to
  // itself for PRIMARY.
  const std::string tooLong(Sorn::FileSystem::MAX_PATH_LENGTH, 'd');
  S::Params params;
  params.UseDataDirectory = true;
  params.DataDirectory = tooLong.c_str();
  EXPECT_FALSE(S::Init(params));
  EXPECT_EQ(Sorn::Error::IO_FS_ERROR, Sorn::Error::GetLastError().Error);
  EXPECT_TRUE(S::Init(S::Params{}));
  EXPECT_FALSE(S::GetParams()->UseDataDirectory);
  EXPECT_STREQ("a", Sorn::FileSystem::get_actual_filename("a", Sorn::FileSystem::PRIMARY));
}

}  // namespace
