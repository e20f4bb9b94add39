/*
 * Exercises the debug channel, in which Debugger handles format text and hand each message, as a
 * Packet header plus text, to the Transport installed through Control. The tests read what arrives
 * through Capture, an in-memory transport. The DebugChannel fixture resets module names and
 * switches and installs its Capture before each test, and removes it after, so each test starts
 * from the same state. Cases cover filtering by module and enable flags, length limits, line
 * splitting, hex dumps, names of control bytes, keeping the caller's error, traces sent from
 * inside a transport, concurrent senders, switchboard commands, callback transports, the thread
 * registry and module naming.
 */
#include <sorn/debug.h>
#include <sorn/error.h>
#include <sorn/system.h>
#include <sorn/thread.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace D = Sorn::Debug;
namespace E = Sorn::Error;

namespace {

// One delivered message: the header as received, and the text copied using the header's Length, so
// the sent text need not end in a zero.
struct Message {
  D::Packet Header;
  std::string Text;
};

// Keeps every message it receives.
class Capture : public D::Transport {
 public:
  void End(bool) override {}
  // Copies the packet and exactly Length bytes of text under the lock, then runs OnSend while
  // still holding it. A nested Send on the same thread would lock m again, so the reentrancy test
  // also relies on the channel never reaching Send a second time.
  bool Send(const D::Packet& packet, const char* text) override {
    std::lock_guard<std::mutex> lock(m);
    Messages.push_back({packet, std::string(text, packet.Length)});
    if (OnSend) OnSend();
    return true;
  }
  // On lets a case switch the transport off without removing it from the channel.
  bool Enabled() override { return On; }
  int GetDescriptor() const override { return -1; }

  // Copies only the texts under the lock, so tests can compare them directly with a vector of
  // expected strings.
  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> lock(m);
    std::vector<std::string> texts;
    for (const Message& msg : Messages) texts.push_back(msg.Text);
    return texts;
  }

  // Tests read this directly, without the lock, only when no other thread can be sending, for
  // example after all threads are joined.
  std::vector<Message> Messages;
  bool On = true;
  // Plain function pointer run after each stored message; null means nothing runs.
  void (*OnSend)() = nullptr;

 private:
  std::mutex m;
};

// A leave of the channel's lock before any enter ends the process and says so in "aborts", in the
// working folder, appended to what is there. The folder has a fixed name: on Windows the death
// test runs this test again in a new process up to the statement.
TEST(DebugLockDeathTest, ALeaveBeforeAnyEnterEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "fast");  // no re-execution on POSIX: it cannot run under an emulator
  namespace fs = std::filesystem;
  const char* base = std::getenv("VEXA_TEST_TMP");
  // The folder sits under VEXA_TEST_TMP when that is set, and under the system temp folder
  // otherwise.
  const fs::path dir = (base != nullptr ? fs::path(base) : fs::temp_directory_path()) / "debug-leave-without-enter";
  // create_directories returns true only when it creates the folder, so a folder left by an
  // earlier run must be removed first or the assert fails.
  fs::remove_all(dir);
  ASSERT_TRUE(fs::create_directories(dir));
  // Seeding the file lets the check below prove that the child appends to it rather than writing
  // over it.
  std::FILE* earlier = std::fopen((dir / "aborts").string().c_str(), "wb");
  ASSERT_NE(nullptr, earlier);
  std::fputs("earlier\n", earlier);
  std::fclose(earlier);
  // Only the child process changes its working folder, so the file it writes lands in dir while
  // the parent keeps its own folder; exit code 1 is required and the empty pattern accepts any
  // stderr output.
  EXPECT_EXIT(
      {
        fs::current_path(dir);
        D::Control::TransportMutexLeave();
      },
      ::testing::ExitedWithCode(1), "");
  std::FILE* f = std::fopen((dir / "aborts").string().c_str(), "rb");
  ASSERT_NE(nullptr, f);
  char text[64] = {};
  // Reads at most 63 bytes, which leaves room for the zero already in text; the expected content
  // is far shorter, so n covers all of it.
  const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
#if defined(_WIN32)
  EXPECT_EQ("earlier\nLeave sin Enter\r\n", std::string(text, n));  // a text file of the system's
#else
  EXPECT_EQ("earlier\nLeave sin Enter\n", std::string(text, n));
#endif
  fs::remove_all(dir);
}

class DebugChannel : public ::testing::Test {
 protected:
  // Both Init calls run before the transport goes in; per the first case below, INIT is on and
  // SYSTEM off afterwards.
  void SetUp() override {
    D::Init();
    D::Control::Init();
    D::Control::SetCurrentTransport(&capture);
  }
  // The transport is removed before capture, a member, is destroyed, so no later trace reaches it;
  // Init again restores the default switches.
  void TearDown() override {
    D::Control::SetCurrentTransport(nullptr);
    D::Control::Init();
  }
  Capture capture;
};

TEST_F(DebugChannel, DeliversOnlyWhenHandleModuleAndTransportAreOn) {
  struct Case {
    const char* what;
    unsigned module;
    bool handleOn;
    bool transportOn;
    bool installed;
    bool delivered;
  } const cases[] = {
      {"INIT after Init", D::INIT, true, true, true, true},
      {"SYSTEM after Init", D::SYSTEM, true, true, true, false},
      {"handle disabled", D::INIT, false, true, true, false},
      {"transport disabled", D::INIT, true, false, true, false},
      {"no transport", D::INIT, true, true, false, false},
      {"module 255", 255, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    capture.Messages.clear();
    capture.On = c.transportOn;
    // Installed again in every case, since the "no transport" case leaves none behind.
    D::Control::SetCurrentTransport(c.installed ? &capture : nullptr);
    D::Debugger handle(c.module, "Handle");
    if (!c.handleOn) handle.Disable();
    // IsEnabled must agree with delivery, so it checks the handle, module and transport conditions
    // together.
    EXPECT_EQ(c.delivered, handle.IsEnabled());
    handle.Print("hello %d", 7);
    if (c.delivered) {
      ASSERT_EQ(1u, capture.Messages.size());
      EXPECT_EQ("hello 7", capture.Messages[0].Text);
    } else {
      EXPECT_TRUE(capture.Messages.empty());
    }
  }
}

TEST_F(DebugChannel, PacketCarriesModuleIdentifierThreadDateAndTime) {
  // Module 200 is off after Control::Init, so this test turns it on.
  D::Control::EnableModule(200);
  D::Debugger handle(200, "");
  // SetID formats like printf: "Trelk" plus "PacketProtocol" gives the ID checked below.
  handle.SetID("Trelk%s", "PacketProtocol");
  // Sampling the date on both sides of Print lets the test pass even if the day changes in
  // between.
  const Sorn::Types::Date before = Sorn::System::GetDate();
  handle.Print("abc");
  const Sorn::Types::Date after = Sorn::System::GetDate();
  ASSERT_EQ(1u, capture.Messages.size());
  const D::Packet& p = capture.Messages[0].Header;
  EXPECT_EQ(200u, p.Module);
  EXPECT_STREQ("TrelkPacketProtocol", p.ID);
  EXPECT_EQ(3u, p.Length);
  EXPECT_EQ(static_cast<std::uint32_t>(Sorn::Thread::GetCurrentThreadID()), p.ThreadID);
  EXPECT_TRUE(p.Date == before.GetBinaryRepresentation() || p.Date == after.GetBinaryRepresentation());
  // Only the validity of the time is checked, since its exact value cannot be predicted.
  EXPECT_FALSE(Sorn::Types::Time(static_cast<unsigned>(p.Time)).IsInvalid());
}

TEST_F(DebugChannel, IdentifiersAndMessagesAreCutToTheirLimits) {
  const std::string forty(40, 'i');
  // A 40-character ID is cut to its first 30.
  D::Debugger handle(D::INIT, forty.c_str());
  EXPECT_EQ(forty.substr(0, 30), handle.GetID());

  const std::string long_text(3000, 'x');
  // 3000 bytes of text are cut to 2047, and Length reports the size after the cut.
  handle.Print("%s", long_text.c_str());
  ASSERT_EQ(1u, capture.Messages.size());
  EXPECT_EQ(2047u, capture.Messages[0].Header.Length);
  EXPECT_EQ(long_text.substr(0, 2047), capture.Messages[0].Text);

  capture.Messages.clear();
  // The function name stands in for the ID of this one message, cut to 30 characters like any ID,
  // and the handle's own ID stays as it was.
  handle.PrintWithFunctionID("virtual unsigned int Sorn::StreamSocket::Read()", "in %s", "function");
  ASSERT_EQ(1u, capture.Messages.size());
  EXPECT_STREQ("virtual unsigned int Sorn::Str", capture.Messages[0].Header.ID);
  EXPECT_EQ("in function", capture.Messages[0].Text);
  EXPECT_EQ(forty.substr(0, 30), handle.GetID());
}

TEST_F(DebugChannel, MultipleLinesSplitAtEveryLineEnd) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } const cases[] = {
      {"a\r\nb\nc", {"a", "b", "c"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\n\rb\r\n", {"a", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"single", {"single"}},
      {"", {}},
  };
  D::Debugger handle(D::INIT, "Lines");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    capture.Messages.clear();
    // A CR LF or LF CR pair counts as one line end and a lone CR or LF as one each; a line end at
    // the very end adds no empty line, and empty text sends nothing.
    handle.PrintMultipleLines(c.text);
    EXPECT_EQ(c.lines, capture.Texts());
  }
}

TEST_F(DebugChannel, DumpShowsSixteenBytesPerMessage) {
  unsigned char bytes[20];
  for (unsigned i = 0; i < 20; ++i) bytes[i] = static_cast<unsigned char>('A' + i);
  bytes[1] = 0x02;
  bytes[2] = 0xA0;  // a local accented letter is printable
  bytes[3] = 0xFE;
  D::Debugger handle(D::INIT, "Dump");
  // Each message shows up to 16 bytes as characters, with 0x02 and 0xFE shown as dots, followed by
  // their hex; the four-byte last row pads its character column to 16 so the hex lines up.
  handle.Dump(bytes, sizeof bytes);
  const std::vector<std::string> expected = {
      "A.\xA0.EFGHIJKLMNOP 41 02 A0 FE 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50",
      "QRST             51 52 53 54",
  };
  EXPECT_EQ(expected, capture.Texts());
  // Length matches the text, so the last row has no padding after its hex.
  EXPECT_EQ(expected[1].size(), capture.Messages[1].Header.Length);
}

TEST_F(DebugChannel, EscPrintNamesControlBytes) {
  struct Case {
    std::vector<unsigned char> bytes;
    const char* text;
  } const cases[] = {
      {{0x02, 0x41, 0x1C, 0xFE}, "Write: [STX]A[FS][FEh]"},
      {{0x7F, 0x00, 0x1B, 0x1F}, "Write: [DEL][NUL][ESC][US]"},
      {{0xA4, 0x80, 'z'}, "Write: \xA4[80h]z"},
      {{}, "Write: "},
  };
  D::Debugger handle(D::INIT, "Esc");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    capture.Messages.clear();
    // Prefix and bytes are joined by one space; control bytes get bracketed names, other
    // unprintable bytes their hex with an "h", and empty data leaves only the prefix and the
    // space.
    handle.EscPrint("Write:", c.bytes.data(), static_cast<unsigned>(c.bytes.size()));
    EXPECT_EQ(std::vector<std::string>{c.text}, capture.Texts());
  }
  // Longer than one message buffer, still sent whole.
  std::vector<unsigned char> many(1000, 0x03);
  capture.Messages.clear();
  handle.EscPrint("X", many.data(), static_cast<unsigned>(many.size()));
  ASSERT_EQ(1u, capture.Messages.size());
  // Two for "X " plus five per byte, since each 0x03 becomes a five-character bracketed name; the
  // whole text still goes out as one message.
  EXPECT_EQ(2u + 5u * 1000u, capture.Messages[0].Header.Length);
  capture.Messages.clear();
  // This overload takes zero-terminated text instead of a byte count.
  handle.EscPrint("R", "\x06ok");
  EXPECT_EQ(std::vector<std::string>{"R [ACK]ok"}, capture.Texts());

  char buffer[8];
  // GetASCII writes the bracketed name into buffer and returns its length, 5 here.
  EXPECT_EQ(5u, D::GetASCII(buffer, '\x15'));
  EXPECT_STREQ("[NAK]", buffer);
}

TEST_F(DebugChannel, TracingKeepsTheCallersError) {
  D::Debugger on(D::INIT, "On");
  D::Debugger off(D::SYSTEM, "Off");
  // Ten saved errors: a trace must neither fail to save nor restore the wrong one.
  for (unsigned i = 0; i < 10; ++i) {
    E::SetWithContext(E::IO_READ_ERROR, "saved %u", i);
    ASSERT_TRUE(E::Push());
  }
  E::SetWithContext(E::IO_TIMEOUT_ERROR, "caller's %s", "context");
  // Every output path of an enabled handle, and one of a disabled handle, runs between setting the
  // error and checking it.
  on.Print("%s", "enabled");
  on.PrintMultipleLines("a\nb");
  on.Dump("xyz", 3);
  on.EscPrint("p", "q");
  on.PrintWithFunctionID("f", "g");
  off.Print("%s", "disabled");
  // One message per call except two for the two-line text; the disabled handle sends none.
  EXPECT_EQ(6u, capture.Messages.size());
  EXPECT_EQ(E::IO_TIMEOUT_ERROR, E::GetLastError().Error);
  EXPECT_STREQ("caller's context", E::GetLastError().Context);
  // Pops run in the reverse order of the pushes, so each restored error must carry its own index.
  for (unsigned i = 10; i-- > 0;) {
    E::Pop();
    EXPECT_EQ(E::IO_READ_ERROR, E::GetLastError().Error);
    EXPECT_EQ("saved " + std::to_string(i), E::GetLastError().Context);
  }
  // One pop beyond the ten pushed leaves error code 0.
  E::Pop();
  EXPECT_EQ(0u, E::GetLastError().Error);
}

// A transport that traces while it delivers: the nested message is dropped and the message being
// delivered stays whole.
D::Debugger* nested = nullptr;
// Runs inside Capture::Send through OnSend; if it were delivered, Send would lock m again on the
// same thread.
void TraceFromTransport() { nested->Print("%s", "nested message overwriting the buffer"); }

TEST_F(DebugChannel, TraceFromInsideATransportIsDropped) {
  D::Debugger outer(D::INIT, "Outer");
  D::Debugger inner(D::INIT, "Inner");
  nested = &inner;
  capture.OnSend = TraceFromTransport;
  // A single message and each line of a multi-line one must both survive the nested call.
  outer.Print("%s", "first");
  outer.PrintMultipleLines("one\ntwo");
  capture.OnSend = nullptr;
  EXPECT_EQ((std::vector<std::string>{"first", "one", "two"}), capture.Texts());
}

TEST_F(DebugChannel, ConcurrentMessagesArriveWhole) {
  constexpr int kThreads = 4;
  constexpr int kMessages = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      D::Debugger handle(D::INIT, "Thread");
      // Each message carries its thread, its index and 100 copies of a per-thread letter, so a
      // message mixed with another shows a wrong tail.
      for (int i = 0; i < kMessages; ++i) handle.Print("thread %d message %d %s", t, i, std::string(100, 'a' + t).c_str());
    });
  }
  for (std::thread& th : threads) th.join();
  // Messages is read without the lock only after every thread has joined.
  ASSERT_EQ(static_cast<size_t>(kThreads * kMessages), capture.Messages.size());
  std::vector<int> next(kThreads, 0);
  for (const Message& m : capture.Messages) {
    int t = -1, i = -1;
    ASSERT_EQ(2, std::sscanf(m.Text.c_str(), "thread %d message %d", &t, &i)) << m.Text;
    ASSERT_TRUE(t >= 0 && t < kThreads);
    // Within each thread the indices must arrive as 0, 1, 2 and so on, though threads interleave.
    EXPECT_EQ(next[t]++, i);
    EXPECT_EQ(std::string(100, 'a' + t), m.Text.substr(m.Text.size() - 100));
  }
}

TEST_F(DebugChannel, SwitchboardCommands) {
  struct Case {
    D::Control::Command command;
    std::vector<unsigned> on;  // modules expected on among 0, 1, 2, 200, 254, 255
  } const cases[] = {
      {{0, 200}, {1, 200}},
      {{1, 1}, {}},
      {{0, 255}, {1}},
      {{1, 255}, {1}},
      {{2, 0}, {0, 1, 2, 200, 254}},
      {{3, 0}, {}},
      {{9, 2}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.command.Type) << "," << int(c.command.Module));
    D::Control::Init();
    // Per the cases, type 0 turns one module on and type 1 turns one off; type 2 turns on every
    // module but 255, type 3 turns all off, type 9 changes nothing, and module 255 ignores types 0
    // and 1.
    D::Control::ProcessCommand(c.command);
    std::vector<unsigned> on;
    for (unsigned m : {0u, 1u, 2u, 200u, 254u, 255u})
      if (D::Control::Enabled(m)) on.push_back(m);
    EXPECT_EQ(c.on, on);
  }
  // Processing commands leaves the installed transport in place.
  EXPECT_TRUE(D::Control::TransportAvailable());
  EXPECT_EQ(&capture, D::Control::GetCurrentTransport());
}

std::vector<std::string> custom_calls;
void Collect(const Sorn::Types::Date& date, const Sorn::Types::Time& time, unsigned module, const char* id,
             const char* text) {
  // Date and time are reduced to valid or bad so the expected lines stay fixed; snprintf cuts
  // anything past 199 characters.
  char line[200];
  std::snprintf(line, sizeof line, "%s|%s|%u|%s|%s", date.IsInvalid() ? "bad" : "date",
                time.IsInvalid() ? "bad" : "time", module, id, text);
  custom_calls.push_back(line);
}

TEST_F(DebugChannel, CallbackTransportHandsOverEveryMessage) {
  D::TransportCustom custom;
  EXPECT_FALSE(custom.Enabled());  // no callback yet
  D::Control::SetCurrentTransport(&custom);
  D::Debugger handle(D::INIT, "Custom");
  // Without a callback this message is lost, and setting one later does not bring it back.
  handle.Print("dropped");
  custom.SetCallback(Collect);
  handle.Print("kept %u", 1u);
  custom.Enable(false);
  handle.Print("dropped");
  custom.Enable(true);
  handle.EscPrint("raw", "\x02");
  EXPECT_EQ((std::vector<std::string>{"date|time|1|Custom|kept 1", "date|time|1|Custom|raw [STX]"}), custom_calls);
  EXPECT_EQ(-1, custom.GetDescriptor());
}

TEST_F(DebugChannel, ThreadRegistryIsPrintedOnCommand) {
  D::Control::EnableModule(D::STATE);
  std::mutex m;
  std::condition_variable cv;
  bool ready = false, done = false;
  // The peer names itself, records a waiting state and then blocks until the registry has been
  // printed, so its record still exists while the command runs.
  std::thread peer([&] {
    Sorn::ThreadState::SetName("peer");
    Sorn::ThreadState::SetState(Sorn::ThreadState::WAITING, "sem", 1234);
    std::unique_lock<std::mutex> lock(m);
    ready = true;
    cv.notify_all();
    cv.wait(lock, [&] { return done; });
  });
  {
    std::unique_lock<std::mutex> lock(m);
    // The ten-second limit keeps a peer that never gets ready from hanging the test.
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return ready; }));
  }
  // Type 4 prints the thread registry, which goes out through the STATE module turned on above.
  D::Control::ProcessCommand({4, 0});
  {
    std::lock_guard<std::mutex> lock(m);
    done = true;
    cv.notify_all();
  }
  peer.join();
  const std::vector<std::string> texts = capture.Texts();
  ASSERT_FALSE(texts.empty());
  // The printout ends with an empty message.
  EXPECT_EQ("", texts.back());
  bool found = false;
  for (const std::string& t : texts) {
    const std::size_t bar = t.find('|');
    // Only the part from the first bar onward is compared, since what comes before it is not
    // fixed.
    if (bar != std::string::npos && t.substr(bar) == "|10|peer|1|sem|1234") found = true;
  }
  EXPECT_TRUE(found);
}

TEST(DebugModules, RegistryNamesModules) {
  D::Init();
  // Init resets the registry; then module 200 is added with a name and a description.
  D::RegisterModule(200, "PROTOCOL", "Protocolo");
  struct Case {
    unsigned id;
    const char* name;
  } const cases[] = {{1, "INIT"}, {2, "SYSTEM"}, {3, "IO"}, {4, "STATE"}, {5, "HTTP"}, {6, "CRYPTOGRAPHY"},
                     {7, "SMTP"}, {200, "PROTOCOL"}, {8, "Unknown ID"}, {100000, "Unknown ID"}};
  // Ids with no registration, including 100000, give "Unknown ID".
  for (const Case& c : cases) EXPECT_STREQ(c.name, D::ToString(c.id)) << c.id;
  EXPECT_STREQ("Unknown", D::GetDescription(9));
  EXPECT_STREQ("M\xA2" "dulos de entrada/salida", D::GetDescription(D::IO));

  unsigned id = 0;
  // The lookup ignores case but needs the whole name; when it fails, id keeps its old value.
  EXPECT_TRUE(D::FromString("protocol", id));
  EXPECT_EQ(200u, id);
  EXPECT_TRUE(D::FromString("System", id));
  EXPECT_EQ(2u, id);
  id = 77;
  EXPECT_FALSE(D::FromString("PROTO", id));
  EXPECT_EQ(77u, id);

  // Sized for every possible id; n says how many were written, with built-in modules 1 to 7 first
  // and 200 last here.
  unsigned ids[D::MAX_MODULE_ID + 1];
  const unsigned n = D::FillModules(ids);
  ASSERT_GE(n, 8u);
  EXPECT_EQ((std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7}), std::vector<unsigned>(ids, ids + 7));
  EXPECT_EQ(200u, ids[n - 1]);
}

}  // namespace
