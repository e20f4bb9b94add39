// Thread-local slots on POSIX at the limits of the process: no key left, and at exit, watched
// from a child process.
#include <sorn/thread_local_pointer.h>
#include <sorn/thread_local_storage.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/child_process.h"
#include "sorn/thread_local_test_util.h"

namespace {

using TestSupport::ChildResult;
using TestSupport::ExitedWith;
using TestSupport::RunInChild;

using ThreadLocalTest::Counted;
using ThreadLocalTest::LocalData;

TEST(ThreadLocalStorage, RunningOutOfKeysAbortsWithThePlatformError) {
  const ChildResult r = RunInChild([] {
    static Sorn::ThreadLocalStorage* kept[4096];  // reachable, so no leak is reported
    for (auto& k : kept) k = new Sorn::ThreadLocalStorage(nullptr);
  });
  EXPECT_TRUE(ExitedWith(r.Status, 1)) << r.Status;
  EXPECT_EQ("Falla pthread_key_create errno " + std::to_string(EAGAIN) + "\n", r.Out);
}

void UseAtExit() {
  Counted<3>* first = LocalData<3>.GetPointer();
  first->Value = 42;
  if (LocalData<3>.GetPointer() != first) std::_Exit(2);
  std::printf("%d\n", LocalData<3>.GetPointer()->Value);
}

TEST(ThreadLocalPointer, StillWorksInExitHandlersAndStaticDestructors) {
  const ChildResult r = RunInChild([] {
    struct AtStaticDestruction {
      ~AtStaticDestruction() { UseAtExit(); }
    };
    static AtStaticDestruction object;
    LocalData<3>.GetPointer();
    std::atexit(UseAtExit);
  });
  EXPECT_TRUE(ExitedWith(r.Status, 0)) << r.Status;
  EXPECT_EQ("42\n42\n", r.Out);
}

}  // namespace
