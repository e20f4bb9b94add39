#include <sorn/console.h>

#include <sorn/cp437.h>
#include <sorn/debug.h>
#include <sorn/debug_transports.h>
#include <sorn/error.h>
#include <sorn/system.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/pty_process.h"

namespace C = Sorn::Console;
using TestSupport::PtyProcess;

namespace {

const char* const KeyNames[] = {"REGULAR_KEY", "ENTER",      "PAGE_UP",     "PAGE_DOWN", "ESCAPE", "DELETE",
                                "BACKSPACE",   "TAB",        "ARROW_UP",    "ARROW_DOWN", "ARROW_LEFT",
                                "ARROW_RIGHT", "HOME",       "END",         "INSERT",    "BREAK",
                                "FOREIGN_CHARACTER"};

// A key as the child reports it: its class, and the byte of a regular key in hexadecimal.
std::string Describe(C::KeyClass key, char c) {
  std::string text = KeyNames[key];
  if (key == C::REGULAR_KEY) {
    char hex[8];
    std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(c));
    text += hex;
  }
  return text;
}

// The child enters key-by-key mode before the test types anything.
void Ready(PtyProcess& p) {
  C::KeyPressed();
  p.Report("ready");
}

constexpr tcflag_t KeyModes = ICANON | ECHO | ISIG;

TEST(ConsoleKeys, DecodesKeysAndEscapeSequences) {
  struct Case {
    const char* what;
    std::string typed;  // typed once the keys before it are read
    std::vector<std::string> keys;
  } const cases[] = {
      {"escape alone", {"\x1b"}, {"ESCAPE"}},
      {"escape then a letter", {"\x1bx"}, {"ESCAPE", "REGULAR_KEY 78"}},
      {"arrows", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, {"ARROW_UP", "ARROW_DOWN", "ARROW_RIGHT", "ARROW_LEFT"}},
      {"tilde keys", {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}, {"INSERT", "DELETE", "PAGE_UP", "PAGE_DOWN"}},
      {"home and end", {"\x1bOH\x1bOF"}, {"HOME", "END"}},
      {"escape O then another byte", {"\x1bOxq"}, {"ESCAPE", "REGULAR_KEY 71"}},
      {"tilde missing: sequence dropped", {"\x1b[3xa"}, {"REGULAR_KEY 61"}},
      {"unknown sequence: the rest is a key", {"\x1b[1~"}, {"REGULAR_KEY 7E"}},
      {"control keys", {"\x03\x7f\t\r\n"}, {"BREAK", "BACKSPACE", "TAB", "ENTER", "ENTER"}},
      {"other control bytes ignored", {"\x01\x02z"}, {"REGULAR_KEY 7A"}},
      {"printable bytes", {" ~"}, {"REGULAR_KEY 20", "REGULAR_KEY 7E"}},
      {"UTF-8 letters to the local set", {"\xc3\xa9\xc3\xb1\xc3\x91"}, {"REGULAR_KEY 82", "REGULAR_KEY A4", "REGULAR_KEY A5"}},
      {"a lead byte without continuation", {"\xc3x"}, {"REGULAR_KEY 78"}},
      // Each character the local set lacks is one key of its own, whatever its length in UTF-8:
      // never a "?" or any other character in its place.
      {"characters outside the local set", {"\xe2\x82\xac" "k" "\xc4\x80" "\xf0\x9f\x98\x80" "\xc2\x85"},
       {"FOREIGN_CHARACTER", "REGULAR_KEY 6B", "FOREIGN_CHARACTER", "FOREIGN_CHARACTER", "FOREIGN_CHARACTER"}},
      {"local characters beyond Latin-1", {"\xe2\x94\x82" "\xc6\x92" "\xe2\x96\xa0"},
       {"REGULAR_KEY B3", "REGULAR_KEY 9F", "REGULAR_KEY FE"}},
      {"a stray continuation byte", {"\x80m"}, {"REGULAR_KEY 6D"}},
  };
  std::size_t total = 0;
  for (const Case& c : cases) total += c.keys.size();

  PtyProcess p([total](PtyProcess& self) {
    Ready(self);
    for (std::size_t i = 0; i < total; ++i) {
      char c = '\0';
      const C::KeyClass key = C::GetKey(c);
      self.Report(Describe(key, c));
    }
    return 0;
  });
  ASSERT_TRUE(p.WaitReports(1));
  const termios raw = p.Settings();
  EXPECT_EQ(0u, raw.c_lflag & KeyModes) << "no line input, echo or signal keys";
  EXPECT_EQ(1, raw.c_cc[VMIN]);
  EXPECT_EQ(0, raw.c_cc[VTIME]);

  std::size_t expected = 1;
  for (const Case& c : cases) {
    const std::size_t first = expected;
    p.Type(c.typed);
    expected += c.keys.size();
    ASSERT_TRUE(p.WaitReports(expected)) << c.what;
    const std::vector<std::string> got(p.Reports().begin() + static_cast<long>(first),
                                       p.Reports().begin() + static_cast<long>(expected));
    EXPECT_EQ(c.keys, got) << c.what;
  }
  EXPECT_EQ(0, p.Wait());
  EXPECT_EQ("", p.Screen()) << "typed keys are not echoed";
  EXPECT_EQ(p.Initial().c_lflag & KeyModes, p.Settings().c_lflag & KeyModes) << "restored at exit";
}

TEST(ConsoleKeys, KeyPressedHoldsTheByteForTheNextKey) {
  PtyProcess p([](PtyProcess& self) {
    Ready(self);
    self.Report(C::KeyPressed() ? "waiting" : "none");
    pollfd in{STDIN_FILENO, POLLIN, 0};
    poll(&in, 1, PtyProcess::WAIT_MS);
    self.Report(C::KeyPressed() ? "waiting" : "none");
    self.Report(C::KeyPressed() ? "waiting" : "none");
    char c = '\0';
    const C::KeyClass key = C::GetKey(c);
    self.Report(Describe(key, c));
    self.Report(C::KeyPressed() ? "waiting" : "none");
    return 0;
  });
  ASSERT_TRUE(p.WaitReports(2));
  p.Type("a");
  EXPECT_EQ(0, p.Wait());
  EXPECT_EQ((std::vector<std::string>{"ready", "none", "waiting", "waiting", "REGULAR_KEY 61", "none"}), p.Reports());
}

// Bytes that stand for no key (stray control bytes, an unknown sequence, a lone UTF-8 lead byte)
// are taken without making a key waiting: a look for Escape never waits for the next real key.
TEST(ConsoleKeys, KeyPressedPassesOverBytesThatAreNoKey) {
  PtyProcess p([](PtyProcess& self) {
    Ready(self);
    for (int i = 0; i < 2; ++i) {
      pollfd in{STDIN_FILENO, POLLIN, 0};
      poll(&in, 1, PtyProcess::WAIT_MS);
      self.Report(C::KeyPressed() ? "waiting" : "none");
    }
    char c = '\0';
    self.Report(Describe(C::GetKey(c), c));
    return 0;
  });
  ASSERT_TRUE(p.WaitReports(1));
  p.Type("\x01\x04\x1b[3x\xc3");
  ASSERT_TRUE(p.WaitReports(2));
  p.Type("\x1b");
  EXPECT_EQ(0, p.Wait());
  EXPECT_EQ((std::vector<std::string>{"ready", "none", "waiting", "ESCAPE"}), p.Reports());
}

// A key sequence is read whole by the look that reads its escape: bytes waiting with it belong to
// it, and a rest that is not there (ESC [ is what a terminal sends for Alt+[; a slow link can split
// any sequence) is waited for only until KEY_SEQUENCE_GRACE after the escape was read. Then that
// look decides: ESC O is Escape, ESC [ and ESC [ digit are dropped, and a byte that comes later is
// a key of its own. A look never waits for a key that has not begun.
TEST(ConsoleKeys, LookReadsASequenceWholeWithinItsGrace) {
  // What a look took: a little over the grace period, far under this even on an emulator under load.
  constexpr long LOOK_BOUND_MS = 2000;
  enum Look {
    PRESSED,  // KeyPressed, timed; then GetKey
    GET,      // GetKey alone
  };
  struct Case {
    const char* what;
    Look look;
    std::string typed;
    const char* pressed;  // what KeyPressed says
    std::string later;    // typed after it
    std::vector<std::string> keys;
  } const cases[] = {
      {"ESC O alone", PRESSED, "\x1bO", "waiting", "", {"ESCAPE"}},
      {"ESC O H together", PRESSED, "\x1bOH", "waiting", "", {"HOME"}},
      {"ESC [ 5 ~ together", PRESSED, "\x1b[5~", "waiting", "", {"PAGE_UP"}},
      {"ESC O, H later", PRESSED, "\x1bO", "waiting", "H", {"ESCAPE", "REGULAR_KEY 48"}},
      {"ESC [, A later", PRESSED, "\x1b[", "none", "A", {"REGULAR_KEY 41"}},
      {"ESC [ 5, ~ later", PRESSED, "\x1b[5", "none", "~", {"REGULAR_KEY 7E"}},
      {"ESC [ 2, z later", PRESSED, "\x1b[2", "none", "z", {"REGULAR_KEY 7A"}},
      // The 1 drops the sequence: the ; is a key at once.
      {"ESC [ 1 ;", PRESSED, "\x1b[1;", "waiting", "z", {"REGULAR_KEY 3B", "REGULAR_KEY 7A"}},
      {"ESC O, GetKey alone", GET, "\x1bO", "", "", {"ESCAPE"}},
  };
  for (const Case& c : cases) {
    const Look look = c.look;
    const std::size_t count = c.keys.size();
    PtyProcess p([look, count](PtyProcess& self) {
      Ready(self);
      pollfd in{STDIN_FILENO, POLLIN, 0};
      poll(&in, 1, PtyProcess::WAIT_MS);
      if (look == PRESSED) {
        const auto start = std::chrono::steady_clock::now();
        const bool pressed = C::KeyPressed();
        const auto took = std::chrono::steady_clock::now() - start;
        self.Report(std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
        self.Report(pressed ? "waiting" : "none");
      }
      for (std::size_t i = 0; i < count; ++i) {
        char c = '\0';
        const C::KeyClass key = C::GetKey(c);
        self.Report(Describe(key, c));
      }
      return 0;
    });
    ASSERT_TRUE(p.WaitReports(1)) << c.what;
    p.Type(c.typed);
    std::vector<std::string> expected{"ready"};
    if (look == PRESSED) {
      ASSERT_TRUE(p.WaitReports(3)) << c.what;
      EXPECT_LT(std::stol(p.Reports()[1]), LOOK_BOUND_MS) << c.what;
      expected.push_back(p.Reports()[1]);
      expected.push_back(c.pressed);
      p.Type(c.later);
    }
    expected.insert(expected.end(), c.keys.begin(), c.keys.end());
    EXPECT_EQ(0, p.Wait()) << c.what;
    EXPECT_EQ(expected, p.Reports()) << c.what;
  }
}

// A letter typed as several UTF-8 bytes is read whole as a sequence is (a serial console or a slow
// link may split it): a rest that comes within KEY_SEQUENCE_GRACE of its first byte belongs to it,
// at the line editor and for a look alike; a first byte whose rest has not come by then is dropped,
// and what comes later is keys of its own. Each chunk is typed once the child has read the chunks
// before it, its pause after the chunk before it was typed: the input's own shape.
TEST(ConsoleKeys, LetterSplitAcrossWritesIsReadWholeWithinItsGrace) {
  // Well after the grace: ten times it.
  constexpr int LATE_MS = 10 * static_cast<int>(C::KEY_SEQUENCE_GRACE);
  struct Chunk {
    int pause_ms;
    std::string bytes;
  };
  struct Case {
    const char* what;
    bool look;  // a KeyPressed first, then the line editor
    std::vector<Chunk> chunks;
    const char* pressed;  // what KeyPressed says
    std::string line;     // what the line editor reads, in local bytes
  } const cases[] = {
      {"n tilde, its second byte 1 ms later", false, {{0, "a\xc3"}, {1, "\xb1o.seq\r"}}, "", "a\xA4o.seq"},
      {"n tilde, its second byte 20 ms later", false, {{0, "a\xc3"}, {20, "\xb1o.seq\r"}}, "", "a\xA4o.seq"},
      {"n tilde, its second byte 40 ms later", false, {{0, "a\xc3"}, {40, "\xb1o.seq\r"}}, "", "a\xA4o.seq"},
      {"euro sign byte by byte: refused whole", false, {{0, "a\xe2"}, {15, "\x82"}, {15, "\xac" "o.seq\r"}}, "",
       "ao.seq"},
      {"euro sign, its rest 30 ms later", false, {{0, "a\xe2"}, {30, "\x82\xac" "o.seq\r"}}, "", "ao.seq"},
      {"a look waits for the letter begun", true, {{0, "\xc3"}, {20, "\xb1"}, {0, "o.seq\r"}}, "waiting", "\xA4o.seq"},
      {"a lead byte, then a plain key well after", false, {{0, "a\xc3"}, {LATE_MS, "o.seq\r"}}, "", "ao.seq"},
      {"a lead byte, its continuation well after", false, {{0, "a\xc3"}, {LATE_MS, "\xb1o.seq\r"}}, "", "ao.seq"},
  };
  // Once in a run, whose pauses all came well within the grace when they are meant to; on a loaded
  // machine a pause may overrun it, and that run says nothing of a split letter.
  const auto run = [](const Case& c) {
    const bool look = c.look;
    bool overran = false;
    PtyProcess p([look](PtyProcess& self) {
      Ready(self);
      pollfd in{STDIN_FILENO, POLLIN, 0};
      poll(&in, 1, PtyProcess::WAIT_MS);
      self.Report("input");
      if (look) self.Report(C::KeyPressed() ? "waiting" : "none");
      std::string line;
      self.Report(C::ReadLine(line, "P: ") ? line : "abandoned");
      return 0;
    });
    EXPECT_TRUE(p.WaitReports(1)) << c.what;
    auto typed = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < c.chunks.size(); ++i) {
      if (i == 1) {
        // The first chunk is there once the child has seen input; then it is read.
        EXPECT_TRUE(p.WaitReports(2)) << c.what;
      }
      if (i > 0) {
        EXPECT_TRUE(p.WaitTypedRead()) << c.what;
        std::this_thread::sleep_until(typed + std::chrono::milliseconds(c.chunks[i].pause_ms));
      }
      const auto before = typed;
      typed = std::chrono::steady_clock::now();
      p.Type(c.chunks[i].bytes);
      const auto pause = std::chrono::steady_clock::now() - before;
      if (i > 0 && c.chunks[i].pause_ms < static_cast<int>(C::KEY_SEQUENCE_GRACE) &&
          pause >= std::chrono::milliseconds(C::KEY_SEQUENCE_GRACE))
        overran = true;
    }
    std::vector<std::string> expected{"ready", "input"};
    if (look) expected.push_back(c.pressed);
    expected.push_back(c.line);
    EXPECT_EQ(0, p.Wait()) << c.what;
    if (!overran) {
      EXPECT_EQ(expected, p.Reports()) << c.what;
    }
    return !overran;
  };
  for (const Case& c : cases) {
    int runs = 0;
    while (!run(c)) ASSERT_LT(++runs, 50) << c.what << ": every run's pauses overran the grace";
  }
}

// The terminal gets its settings back however the program ends, and the exit handler never ends
// the process itself.
TEST(ConsoleExit, RestoresTheTerminalOnEveryWayOut) {
  struct Case {
    const char* what;
    int (*body)(PtyProcess&);
    int status;
    const char* screen;
    const char* errors;
    bool restored;
  } const cases[] = {
      {"normal return",
       [](PtyProcess& p) {
         Ready(p);
         C::WaitAnyKey();
         return 0;
       },
       0, "", "", true},
      {"Abort",
       [](PtyProcess& p) -> int {
         Ready(p);
         C::WaitAnyKey();
         Sorn::Error::Abort("fatal %d", 7);
       },
       1, "fatal 7\n", "", true},
      {"terminal unusable at exit: reported, status kept",
       [](PtyProcess& p) {
         Ready(p);
         C::WaitAnyKey();
         const int null = open("/dev/null", O_RDONLY);
         dup2(null, STDIN_FILENO);
         return 0;
       },
       0, "", "restore: ", false},
  };
  for (const Case& c : cases) {
    PtyProcess p(c.body);
    ASSERT_TRUE(p.WaitReports(1)) << c.what;
    EXPECT_EQ(0u, p.Settings().c_lflag & KeyModes) << c.what;
    p.Type("k");
    EXPECT_EQ(c.status, p.Wait()) << c.what;
    EXPECT_EQ(c.screen, p.Screen()) << c.what;
    EXPECT_EQ(c.errors, p.Errors().substr(0, std::string(c.errors).size())) << c.what;
    const tcflag_t modes = p.Settings().c_lflag & KeyModes;
    if (c.restored)
      EXPECT_EQ(p.Initial().c_lflag & KeyModes, modes) << c.what;
    else
      EXPECT_EQ(0u, modes) << c.what;
  }
}

TEST(ConsoleExit, EndOfInputReadsAsEscapeWithoutWaiting) {
  PtyProcess p([](PtyProcess& self) {
    Ready(self);
    char c = '\0';
    self.Report(Describe(C::GetKey(c), c));
    self.Report(Describe(C::GetKey(c), c));
    self.Report(C::KeyPressed() ? "waiting" : "none");
    std::string line = "abc";
    self.Report(C::ReadLine(line, "P: ") ? "accepted" : "abandoned");
    return 3;
  });
  ASSERT_TRUE(p.WaitReports(1));
  p.CloseTerminal();
  EXPECT_EQ(3, p.Wait());
  EXPECT_EQ((std::vector<std::string>{"ready", "ESCAPE", "ESCAPE", "waiting", "abandoned"}), p.Reports());
  EXPECT_EQ("", p.Errors()) << "a closed terminal has nothing to restore";
}

// A hang-up sends SIGHUP, which would end the process: the reads end instead, as on Escape, and
// the waiting read returns.
TEST(ConsoleExit, HangUpReadsAsEscapeAndTheProgramGoesOn) {
  PtyProcess p([](PtyProcess& self) {
    Ready(self);
    char c = '\0';
    self.Report(Describe(C::GetKey(c), c));
    self.Report(C::KeyPressed() ? "waiting" : "none");
    return 3;
  });
  ASSERT_TRUE(p.WaitReports(1));
  p.HangUp();
  EXPECT_EQ(3, p.Wait());
  EXPECT_EQ((std::vector<std::string>{"ready", "ESCAPE", "waiting"}), p.Reports());
  EXPECT_EQ("", p.Errors()) << "a hung-up terminal has nothing to restore";
}

// InitKeyboard takes the terminal at once; without one it says so and the program decides.
TEST(ConsoleKeyboard, InitKeyboardTellsWhetherThereIsATerminal) {
  for (const bool terminal : {true, false}) {
    PtyProcess p([terminal](PtyProcess& self) {
      if (!terminal) dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
      self.Report(C::InitKeyboard() ? "taken" : "none");
      if (terminal) C::WaitAnyKey();
      return 0;
    });
    ASSERT_TRUE(p.WaitReports(1));
    EXPECT_EQ(terminal ? "taken" : "none", p.Reports()[0]);
    if (terminal) {
      EXPECT_EQ(0u, p.Settings().c_lflag & KeyModes);
      p.Type("k");
    }
    EXPECT_EQ(0, p.Wait());
    if (terminal) {
      EXPECT_EQ("", p.Errors());
    } else {
      EXPECT_EQ("tcgetattr: ", p.Errors().substr(0, 11));
    }
  }
}

TEST(ConsoleExit, NoTerminalEndsTheProgramOnTheFirstKey) {
  struct Case {
    const char* what;
    bool poll;
  } const cases[] = {{"KeyPressed", true}, {"GetKey", false}};
  for (const Case& c : cases) {
    const bool poll = c.poll;
    PtyProcess p([poll](PtyProcess& self) {
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, STDIN_FILENO);
      C::Print("printing needs no terminal\n");
      self.Report("printed");
      char key;
      if (poll)
        C::KeyPressed();
      else
        C::GetKey(key);
      self.Report("went on");
      return 0;
    });
    EXPECT_EQ(1, p.Wait()) << c.what;
    EXPECT_EQ(std::vector<std::string>{"printed"}, p.Reports()) << c.what;
    EXPECT_EQ("printing needs no terminal\n", p.Screen()) << c.what;
    EXPECT_EQ("tcgetattr: ", p.Errors().substr(0, 11)) << c.what;
  }
}

TEST(ConsoleScreen, WritesSequencesAndConvertsTextToUTF8) {
  PtyProcess p([](PtyProcess&) {
    C::Print("%s|", "Opción"_cp437);
    C::GotoXY(10, 3);
    C::GotoCol(7);
    C::ClearEOL();
    C::ClearScreen();
    C::Print(std::string("ñ"_cp437) + "%d|");
    C::Enable(false);
    C::Print("hidden");
    C::GotoXY(1, 1);
    C::ClearScreen();
    C::ClearEOL();
    C::ErrorPrint("hidden");
    C::Enable(true);
    C::ErrorPrint("%s", "Sí"_cp437);
    C::ErrorPrint(std::string("%"));
    C::Print(C::GetEncodedString("é"_cp437) == "\xc3\xa9" ? "encoded|" : "not encoded|");
    Sorn::Debug::Debugger d(1, "Screen");
    d.OnScreen("value %d", 5);
    C::FlushOutput();
    return 0;
  });
  EXPECT_EQ(0, p.Wait());
  EXPECT_EQ("Opci\xc3\xb3n|\x1b[3;10H\x1b[7G\x1b[0J\x1b[2J\x1b[1;1H\xc3\xb1%d|encoded|value 5\n", p.Screen());
  EXPECT_EQ("S\xc3\xad%", p.Errors());
}

TEST(ConsoleScreen, LongTextsAreCutOnlyInTheFormattedForm) {
  PtyProcess p([](PtyProcess&) {
    const std::string long_text(9000, 'x');
    C::Print("%s", long_text.c_str());
    C::Print("|");
    C::Print(long_text);
    C::FlushOutput();
    return 0;
  });
  EXPECT_EQ(0, p.Wait());
  EXPECT_EQ(std::string(C::PRINT_BUFFER_SIZE - 1, 'x') + "|" + std::string(9000, 'x'), p.Screen());
}

// Standard output waits in a buffer, and still reaches the screen: at exit (with what exit handlers
// print after it), when the process is ended by a signal, and while the program sleeps or polls
// keys without printing.
TEST(ConsoleOutput, WaitingTextReachesTheScreen) {
  struct Case {
    const char* what;
    int (*body)(PtyProcess&);
    bool whileRunning;  // on the screen before the child is ended
    int signal;         // that ends the child; 0: a key ends it
    int status;
    const char* screen;
  } const cases[] = {
      {"at exit, and what exit handlers print later",
       [](PtyProcess&) {
         std::atexit([] { C::Print("late\n"); });
         C::Print("early\n");
         return 0;
       },
       false, 0, 0, "early\nlate\n"},
      {"ended by SIGTERM",
       [](PtyProcess& self) {
         C::KeyPressed();  // the keyboard taken: the signal gives the terminal back
         C::Print("pending\n");
         self.Report("printed");
         poll(nullptr, 0, PtyProcess::WAIT_MS);
         return 0;
       },
       false, SIGTERM, 128 + SIGTERM, "pending\n"},
      {"asleep",
       [](PtyProcess&) {
         C::Print("asleep\n");
         Sorn::System::Sleep(PtyProcess::WAIT_MS);
         return 0;
       },
       true, SIGKILL, 128 + SIGKILL, "asleep\n"},
      {"polling keys",
       [](PtyProcess&) {
         C::Print("busy\n");
         while (!C::KeyPressed()) {
         }
         return 0;
       },
       true, 0, 0, "busy\n"},
  };
  for (const Case& c : cases) {
    PtyProcess p(c.body);
    if (c.whileRunning) {
      ASSERT_TRUE(p.WaitScreen(c.screen)) << c.what;
    } else if (c.signal != 0) {
      ASSERT_TRUE(p.WaitReports(1)) << c.what;
    }
    if (c.signal != 0)
      p.Signal(c.signal);
    else if (c.whileRunning)
      p.Type("k");
    EXPECT_EQ(c.status, p.Wait()) << c.what;
    EXPECT_EQ(c.screen, p.Screen()) << c.what;
    if (c.signal == SIGTERM) {
      EXPECT_EQ(p.Initial().c_lflag & KeyModes, p.Settings().c_lflag & KeyModes) << c.what;
    }
  }
}

// The files named for the end go when one of the end signals ends the process; a file forgotten
// again stays, and a name past the room is refused (its slot taken again once one is free). The
// names are local (an n with tilde), the files' names on the disk UTF-8.
TEST(ConsoleExit, EndSignalsRemoveTheFilesNamedForThem) {
  char pattern[] = "/tmp/sorn-end-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string dir = pattern;
  const auto path = [&dir](unsigned i) { return dir + "/f\xA4" + std::to_string(i); };
  const auto onDisk = [&dir](unsigned i) { return dir + "/f\xC3\xB1" + std::to_string(i); };
  for (const int signal : {SIGTERM, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(signal);
    for (unsigned i = 0; i <= C::END_FILES; ++i) std::fclose(std::fopen(onDisk(i).c_str(), "w"));
    PtyProcess p([&](PtyProcess& self) {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      for (unsigned i = 0; i < C::END_FILES; ++i) self.Report(C::RemoveAtEnd(path(i).c_str()) ? "named" : "refused");
      self.Report(C::RemoveAtEnd(path(C::END_FILES).c_str()) ? "named" : "refused");
      C::ForgetAtEnd(path(0).c_str());
      self.Report(C::RemoveAtEnd(path(C::END_FILES).c_str()) ? "named" : "refused");
      poll(nullptr, 0, PtyProcess::WAIT_MS);
      return 0;
    });
    ASSERT_TRUE(p.WaitReports(C::END_FILES + 2));
    p.Signal(signal);
    EXPECT_EQ(128 + signal, p.Wait());
    EXPECT_EQ("refused", p.Reports()[C::END_FILES]);
    EXPECT_EQ("named", p.Reports()[C::END_FILES + 1]);
    EXPECT_EQ(0, access(onDisk(0).c_str(), F_OK)) << "forgotten";
    for (unsigned i = 1; i <= C::END_FILES; ++i) EXPECT_NE(0, access(onDisk(i).c_str(), F_OK)) << i;
  }
  std::system(("rm -rf '" + dir + "'").c_str());
}

// A program that takes the keyboard before it prints anything: an end signal still gives the
// terminal back, since the end is caught before the terminal changes.
TEST(ConsoleExit, EndSignalBeforeAnyOutputRestoresTheTerminal) {
  PtyProcess p([](PtyProcess& self) {
    if (!C::InitKeyboard()) return 2;
    self.Report("ready");
    poll(nullptr, 0, PtyProcess::WAIT_MS);
    return 0;
  });
  ASSERT_TRUE(p.WaitReports(1));
  EXPECT_EQ(0u, p.Settings().c_lflag & KeyModes);
  p.Signal(SIGTERM);
  EXPECT_EQ(128 + SIGTERM, p.Wait());
  EXPECT_EQ(p.Initial().c_lflag & KeyModes, p.Settings().c_lflag & KeyModes);
}

// Two end signals back to back in a process of two threads (a supervisor repeating its signal, a
// kill to the process and then to its group): the first cleans up and ends the process as the
// signal would; the second, landing on the other thread while the first cleans up, never ends it
// half way, with files left and the terminal raw. The second follows the first by up to 200 us,
// drawn with a fixed seed.
TEST(ConsoleExit, RepeatedEndSignalsOnAnyThreadCleanUpWhole) {
  char pattern[] = "/tmp/sorn-ends-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string dir = pattern;
  const auto path = [&dir](unsigned i) { return dir + "/f" + std::to_string(i); };
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> gaps(0, 200);
  for (const int signal : {SIGTERM, SIGINT}) {
    for (int run = 0; run < 25; ++run) {
      const std::chrono::microseconds gap(gaps(random));
      SCOPED_TRACE(std::to_string(signal) + ", " + std::to_string(gap.count()) + " us apart");
      for (unsigned i = 0; i < C::END_FILES; ++i) std::fclose(std::fopen(path(i).c_str(), "w"));
      PtyProcess p([&](PtyProcess& self) {
        C::KeyPressed();  // the keyboard taken
        for (unsigned i = 0; i < C::END_FILES; ++i) C::RemoveAtEnd(path(i).c_str());
        C::Print("waiting\n");
        // A second thread, busy, so that a signal may land on either.
        std::thread([] {
          for (volatile bool busy = true; busy;) {
          }
        }).detach();
        self.Report("ready");
        poll(nullptr, 0, PtyProcess::WAIT_MS);
        return 0;
      });
      ASSERT_TRUE(p.WaitReports(1));
      p.Signal(signal);
      // Too short to sleep for.
      for (const auto second = std::chrono::steady_clock::now() + gap; std::chrono::steady_clock::now() < second;) {
      }
      kill(-p.Pid(), signal);
      const int status = p.Wait();
      if (PtyProcess::EMULATED) {
        // qemu-user takes a signal's action on one thread without a lock against another thread
        // changing it: a repeat landing on the busy thread just as the first handler sets the
        // default action back may be run as a handler at address 0, and the process ends with
        // SIGSEGV. That comes only after the clean-up, which is still checked whole below.
        EXPECT_TRUE(status == 128 + signal || status == 128 + SIGSEGV) << status;
      } else {
        EXPECT_EQ(128 + signal, status);
      }
      EXPECT_EQ("waiting\n", p.Screen());
      EXPECT_EQ(p.Initial().c_lflag & KeyModes, p.Settings().c_lflag & KeyModes);
      for (unsigned i = 0; i < C::END_FILES; ++i) EXPECT_NE(0, access(path(i).c_str(), F_OK)) << i;
    }
  }
  std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(ConsoleScreen, ReportsTheTerminalSize) {
  struct Case {
    unsigned short cols, rows;
    bool terminal;
    const char* size;
  } const cases[] = {
      {100, 30, true, "true 100 30"},
      {0, 0, true, "true 0 0"},
      {100, 30, false, "false 7 9"},
  };
  for (const Case& c : cases) {
    const bool terminal = c.terminal;
    PtyProcess p(
        [terminal](PtyProcess& self) {
          if (!terminal) dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
          unsigned width = 7, height = 9;
          const bool ok = C::GetConsoleSize(width, height);
          self.Report((ok ? "true " : "false ") + std::to_string(width) + " " + std::to_string(height));
          return 0;
        },
        c.cols, c.rows);
    EXPECT_EQ(0, p.Wait());
    EXPECT_EQ(std::vector<std::string>{c.size}, p.Reports());
  }
}

TEST(ConsoleScreen, ConsoleTransportPrintsIdentifierAndText) {
  PtyProcess p([](PtyProcess&) {
    Sorn::Debug::TransportPrintF console;
    Sorn::Debug::Packet packet;
    std::snprintf(packet.ID, sizeof packet.ID, "%s", "TrelkPacketProtocol");
    const std::string text = "Write: [STX]"_cp437 + std::string("á"_cp437);
    packet.Length = static_cast<std::uint32_t>(text.size());
    console.Send(packet, text.c_str());
    C::FlushOutput();
    return console.Enabled() && console.GetDescriptor() == 1 ? 0 : 1;
  });
  EXPECT_EQ(0, p.Wait());
  EXPECT_EQ("TrelkPacketProtocol: Write: [STX]\xc3\xa1\n", p.Screen());
}

}  // namespace
