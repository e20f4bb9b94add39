// The error registry at the end of a process on POSIX: Abort and the exit handlers, watched from
// a child process.
#include <sorn/error.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "support/child_process.h"

namespace E = Sorn::Error;

namespace {

// A code this file registers from a static initialiser, before main and before Init.
constexpr E::ErrNo EarlyCode = 30000;

// What the exit handler registered before main does when it runs: nothing in this process, a
// check of the current error (and of the registry) in a child that asks for it.
enum class AtExit { Nothing, Check, Abort };
std::atomic<AtExit> at_exit_mode{AtExit::Nothing};

void LateExitHandler() {
  const AtExit mode = at_exit_mode;
  if (mode == AtExit::Nothing) return;
  E::SetWithContext(E::IO_CLOSE_ERROR, "late %d", 1);
  const E::ErrInfo& first = E::GetLastError();
  E::SetAddingContext(E::IO_CLOSE_ERROR, "late %d", 2);
  if (&E::GetLastError() != &first) std::_Exit(2);  // a second record: the key was lost
  if (mode == AtExit::Abort) E::AbortLastError();
  std::printf("%s: %s\n", first.Description, first.Context);
}

// Registered before main: its handler and destructor run after every static destructor of the
// library has run.
struct EarlyRegistration {
  EarlyRegistration() {
    E::RegisterErrNo("TEST", 900, EarlyCode, "TEST_EARLY", "Registrado temprano");
    E::SetWithContext(EarlyCode, "before main");
    std::atexit(LateExitHandler);
  }
  ~EarlyRegistration() {
    if (at_exit_mode == AtExit::Check) std::printf("%s\n", E::ToString(E::IO_SEEK_ERROR));
  }
} early_registration;

using TestSupport::ChildResult;
using TestSupport::ExitedWith;
using TestSupport::RunInChild;

class Registered : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool done = (E::Init(), true);
    (void)done;
  }
};

TEST_F(Registered, AbortPrintsTheMessageAndEndsWithStatusOne) {
  struct Case {
    const char* name;
    std::function<void()> body;
    std::string out;
  } const cases[] = {
      {"Abort", [] { E::Abort("Falla %s %d", "x", 5); }, "Falla x 5\n"},
      {"exit handlers run and buffers flush",
       [] {
         std::atexit([] { std::printf("handler\n"); });
         E::Abort("first");
       },
       "first\nhandler\n"},
      {"AbortLastError",
       [] {
         E::SetWithContext(E::IO_OPEN_ERROR, "COM%u", 3u);
         E::AbortLastError();
       },
       "Error de apertura: COM3\n"},
      {"abort again while exiting",
       [] {
         struct AbortsAgain {
           ~AbortsAgain() { E::Abort("second"); }
         };
         static AbortsAgain object;
         E::Abort("first");
       },
       "first\nsecond\n"},
      {"abort from an exit handler",
       [] {
         std::atexit([] { E::Abort("from handler"); });
         std::exit(0);
       },
       "from handler\n"},
  };
  for (const Case& c : cases) {
    const ChildResult r = RunInChild(c.body);
    EXPECT_TRUE(ExitedWith(r.Status, 1)) << c.name << " status " << r.Status;
    EXPECT_EQ(c.out, r.Out) << c.name;
  }
}

// The handler and the destructor registered before main run after every static destructor of the
// library: the current error and the registry still work there.
TEST_F(Registered, ErrorsStillWorkAtExit) {
  ChildResult r = RunInChild([] { at_exit_mode = AtExit::Check; });
  EXPECT_TRUE(ExitedWith(r.Status, 0)) << r.Status;
  EXPECT_EQ("Error de posicionamiento\nError de cierre: late 2 [late 1]\n", r.Out);

  r = RunInChild([] { at_exit_mode = AtExit::Abort; });
  EXPECT_TRUE(ExitedWith(r.Status, 1)) << r.Status;
  EXPECT_EQ("Error de cierre: late 2 [late 1]\n", r.Out);
}

}  // namespace
