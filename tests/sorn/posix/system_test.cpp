// The system services on POSIX: the clocks behind the marks, the start-up of this platform, the
// process queries and the desktop's opener.
#include <sorn/system.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace S = Sorn::System;

namespace {

std::uint64_t MonotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000000u;
}

TEST(Clock, MarksFollowTheMonotonicClock) {
  // Setting the date and time moves the wall clock, never this one: a time-out cannot end early
  // or stretch because of it.
  const std::uint64_t before = MonotonicMs();
  const S::TimeMark mark = S::MarkTime();
  const std::uint64_t after = MonotonicMs();
  EXPECT_LE(before, mark);
  EXPECT_LE(mark, after);
  EXPECT_LT(S::ElapsedMilliSecs(S::MarkTime()), 1000u);
}

TEST(Clock, ElapsedCountsInThirtyTwoBitsAcrossTheWrap) {
  const S::TimeMark now = S::MarkTime();
  struct Case {
    S::TimeMark mark;
    std::uint32_t atLeast;
  } const cases[] = {
      {now - 250, 250},
      // A mark whose 32-bit count lies just before a wrap of the count since then.
      {now - 0xFFFFFFFFull - 1 - 40, 40},
  };
  for (const Case& c : cases) {
    const std::uint32_t elapsed = S::ElapsedMilliSecs(c.mark);
    EXPECT_GE(elapsed, c.atLeast);
    EXPECT_LT(elapsed, c.atLeast + 60000u);
  }
  const S::TimeMark mark = S::MarkTime();
  S::Sleep(20);
  EXPECT_GE(S::ElapsedMilliSecs(mark), 20u);
}

TEST(Clock, TimestampAndCalendarFollowTheWallClock) {
  timeval before{}, after{};
  gettimeofday(&before, nullptr);
  const std::uint64_t stamp = S::GetTimestamp();
  gettimeofday(&after, nullptr);
  const std::uint64_t seconds = stamp >> 32;
  EXPECT_GE(seconds, static_cast<std::uint64_t>(before.tv_sec));
  EXPECT_LE(seconds, static_cast<std::uint64_t>(after.tv_sec));
  EXPECT_LT(stamp & 0xFFFFFFFFu, 1000000u);

  for (int attempt = 0; attempt < 3; ++attempt) {
    const time_t t0 = time(nullptr);
    const Sorn::Types::Date d = S::GetDate();
    const Sorn::Types::Time t = S::GetTime();
    if (time(nullptr) != t0) continue;  // a second boundary in between: try again
    tm local{};
    localtime_r(&t0, &local);
    EXPECT_EQ(Sorn::Types::Date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), d);
    EXPECT_EQ(Sorn::Types::Time(local.tm_hour, local.tm_min, local.tm_sec), t);
    break;
  }
}

TEST(StartUp, LibraryIsStartedBeforeMain) {
  EXPECT_TRUE(S::MainAlreadyStarted());
  const S::Params* p = S::GetParams();
  ASSERT_NE(nullptr, p);
  EXPECT_FALSE(p->UseDataDirectory);
  EXPECT_STREQ("data", p->DataDirectory);
  EXPECT_FALSE(p->Reserved);
  // No data directory: names are used unchanged.
  EXPECT_STREQ("a/b", Sorn::FileSystem::get_actual_filename("a/b", Sorn::FileSystem::PRIMARY));
  LinuxInit();  // again: nothing changes
  EXPECT_STREQ("a/b", Sorn::FileSystem::get_actual_filename("a/b", Sorn::FileSystem::PRIMARY));
}

TEST(Process, IdentityAndPath) {
  EXPECT_EQ(static_cast<int>(getpid()), S::GetCurrentProcessID());
  char full[4096];
  const ssize_t n = readlink("/proc/self/exe", full, sizeof full - 1);
  ASSERT_GT(n, 5);
  full[n] = '\0';
  struct Case {
    std::uint32_t capacity;
    std::string expected;
  } const cases[] = {
      {sizeof full, full},
      {1, ""},
      {5, std::string(full, 4)},
  };
  for (const Case& c : cases) {
    char buffer[4096];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(buffer, S::GetCurrentProcessPath(buffer, c.capacity));
    EXPECT_EQ(c.expected, buffer) << c.capacity;
  }
  char untouched[4] = "abc";
  EXPECT_STREQ("abc", S::GetCurrentProcessPath(untouched, 0));
}

// The command line's words in the local set as the system gives names: UTF-8 of local characters
// read as such, any other word as its bytes, never with a stand-in that could name another file.
TEST(Process, ArgumentsAreLocalText) {
  char program[] = "/bin/t\xC3\xA9st";
  char utf8[] = "caf\xC3\xA9 \xC3\xB1.seq";
  char local[] = "a\xA4o";
  char euro[] = "\xE2\x82\xAC.seq";
  char latin1[] = "lat\xF1";
  char empty[] = "";
  char* argv[] = {program, utf8, local, euro, latin1, empty, nullptr};
  EXPECT_EQ((std::vector<std::string>{"/bin/t\x82st", "caf\x82 \xA4.seq", "a\xA4o", "\xE2\x82\xAC.seq", "lat\xF1", ""}),
            S::GetArguments(6, argv));
}

// A stand-in for the desktop's opener, first on PATH: it records its arguments and exits with
// the status named in the environment.
class ShowDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = TestSupport::MakeTempDir("show");
    ASSERT_FALSE(dir.empty());
    record = dir + "/arguments";
    const std::string opener = dir + "/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\n"
                             "printf '%s\\n' \"$#\" \"$@\" > \"$SHOW_RECORD\"\n"
                             "exit \"$SHOW_STATUS\"\n";
    chmod(opener.c_str(), 0755);
    const char* path = std::getenv("PATH");
    savedPath = path != nullptr ? path : "";
    setenv("PATH", (dir + ":" + savedPath).c_str(), 1);
    setenv("SHOW_RECORD", record.c_str(), 1);
    setenv("SHOW_STATUS", "0", 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath.c_str(), 1);
    unsetenv("SHOW_RECORD");
    unsetenv("SHOW_STATUS");
    TestSupport::RemoveTree(dir);
  }
  std::string Recorded() {
    std::ifstream in(record);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  std::string dir, record, savedPath;
};

TEST_F(ShowDocumentTest, ThePathIsOneArgumentAndNeverACommand) {
  const std::string planted = dir + "/planted";
  const std::string names[] = {
      dir + "/report.pdf",
      dir + "/a b; touch " + planted + " $(touch " + planted + ") `touch " + planted + "` 'q' \"d\"",
      dir + "/" + std::string(300, 'n') + ".txt",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::remove(record.c_str());
    EXPECT_TRUE(S::ShowDocument(name.c_str(), Sorn::FileSystem::ROOT));
    EXPECT_EQ("1\n" + name + "\n", Recorded());
    EXPECT_NE(0, access(planted.c_str(), F_OK)) << "the name ran a command";
  }
}

// A local name reaches the opener as the system names the file, in UTF-8.
TEST_F(ShowDocumentTest, TheOpenerGetsTheSystemsName) {
  EXPECT_TRUE(S::ShowDocument((dir + "/informe \xA4.pdf").c_str(), Sorn::FileSystem::ROOT));
  EXPECT_EQ("1\n" + dir + "/informe \xC3\xB1.pdf\n", Recorded());
}

TEST_F(ShowDocumentTest, FailureOfTheOpenerIsReported) {
  setenv("SHOW_STATUS", "3", 1);
  EXPECT_FALSE(S::ShowDocument("doc.pdf", Sorn::FileSystem::ROOT));
  setenv("SHOW_STATUS", "0", 1);
  EXPECT_FALSE(S::ShowDocument("doc.pdf", Sorn::FileSystem::USB));
  setenv("PATH", "/nonexistent", 1);
  EXPECT_FALSE(S::ShowDocument("doc.pdf", Sorn::FileSystem::ROOT));
}

// An opener that started with SIGPIPE ignored would carry the ignore into everything it runs: it
// gets the action the process started with, default or ignored.
TEST_F(ShowDocumentTest, TheOpenerGetsTheBrokenPipeActionTheProcessStartedWith) {
  std::ofstream(dir + "/xdg-open") << "#!/bin/sh\n"
                                      "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status > \"$SHOW_RECORD\"\n";
  const struct {
    const char* what;
    void (*start)(int);
    bool ignored;
  } cases[] = {{"default", SIG_DFL, false}, {"ignored", SIG_IGN, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(record.c_str());
    const TestSupport::ChildResult r = TestSupport::RunInChild([&] {
      std::signal(SIGPIPE, c.start);
      S::IgnoreBrokenPipes();
      if (!S::ShowDocument("doc.pdf", Sorn::FileSystem::ROOT)) std::exit(2);
    });
    ASSERT_TRUE(TestSupport::ExitedWith(r.Status, 0)) << r.Err;
    const unsigned long long ignoredSignals = std::strtoull(Recorded().c_str(), nullptr, 16);
    EXPECT_EQ(c.ignored, (ignoredSignals >> (SIGPIPE - 1) & 1) != 0) << Recorded();
  }
}

// Once broken pipes are ignored, a write to a pipe whose reader has gone fails with EPIPE and the
// process goes on; a handler the program set itself stays, and hears it.
TEST(BrokenPipes, AWriteWithoutReaderFailsAndTheProcessGoesOn) {
  static volatile std::sig_atomic_t heard = 0;
  const struct {
    const char* what;
    void (*start)(int);
    const char* said;
  } cases[] = {
      {"default action", SIG_DFL, "-1 EPIPE, heard 0\n"},
      {"the program's handler", [](int) { heard = 1; }, "-1 EPIPE, heard 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TestSupport::ChildResult r = TestSupport::RunInChild([&] {
      std::signal(SIGPIPE, c.start);
      S::IgnoreBrokenPipes();
      int ends[2];
      if (pipe(ends) != 0) std::exit(2);
      close(ends[0]);
      const ssize_t n = write(ends[1], "x", 1);
      std::printf("%zd %s, heard %d\n", n, errno == EPIPE ? "EPIPE" : std::strerror(errno), static_cast<int>(heard));
    });
    EXPECT_TRUE(TestSupport::ExitedWith(r.Status, 0)) << "status " << r.Status;
    EXPECT_EQ(c.said, r.Out);
  }
}

TEST(StartUp, GoRunsTheEntryOnItsOwnThread) {
  static std::atomic<bool> ran{false};
  static std::atomic<bool> gone{false};
  static std::atomic<unsigned long> where{0};
  S::Go([] {
    // Destroyed as the thread exits, after the launcher has freed its own object: waiting for
    // it keeps the test from ending while that object is still alive.
    thread_local struct Gone {
      ~Gone() { gone = true; }
    } marker;
    (void)&marker;
    where = Sorn::Thread::GetCurrentThreadID();
    ran = true;
  });
  for (int i = 0; i < 10000 && !gone.load(); ++i) usleep(1000);
  EXPECT_TRUE(ran.load());
  EXPECT_TRUE(gone.load());
  EXPECT_NE(Sorn::Thread::GetCurrentThreadID(), where.load());
  EXPECT_TRUE(S::MainAlreadyStarted());
}

}  // namespace
