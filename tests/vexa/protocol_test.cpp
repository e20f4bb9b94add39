/*
 * Tests the base communications protocol through Probe, a subclass that adds only a switch for its
 * text trace mode. Scripted drivers from the test support feed reads in slices, collect writes in
 * pieces, or stand in for a silent socket pair. A free function, Record, is installed as the event
 * handler in SetUp and appends every event to a namespace-level vector. Through abortOnIdle, a
 * test can make the next IDLE event abort the protocol from inside a running read. Trace messages
 * of the PROTOCOL module are captured and compared word for word, so a change to any trace text
 * breaks these tests.
 */
#include <vexa/protocol.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <sorn/cp437.h>
#include <sorn/error.h>
#include <sorn/types.h>

#include <vexa/debug_modules.h>
#include <vexa/errno.h>

#include "support/fd_driver.h"
#include "support/memory_drivers.h"
#include "support/printer_peer.h"
#include "support/trace_capture.h"

using Vexa::CommunicationsProtocol;
using TestSupport::ScriptedSource;
using TestSupport::Sink;
using TestSupport::TraceCapture;

namespace {

using Events = CommunicationsProtocol::Events;

// A protocol of the base class alone, with the trace mode reachable.
class Probe : public CommunicationsProtocol {
 public:
  Probe() : CommunicationsProtocol("Probe") {}
  // Sets the base class's protected TextProtocol flag. With it set, traffic is traced one line at
  // a time between separator lines instead of as one "Read:" or "Write:" message.
  void SetTextProtocol(bool on) { TextProtocol = on; }
};

// Lives at namespace scope because Record is a free function with no state of its own. SetUp
// clears it, so each test sees only its own events.
std::vector<Events> events;
// Used once: Record clears it after the first abort, so only the first IDLE event aborts.
CommunicationsProtocol* abortOnIdle = nullptr;

void Record(Events e) {
  events.push_back(e);
  // Aborting from within the handler stands for an abort that arrives while Read waits between
  // slices.
  if (e == CommunicationsProtocol::IDLE && abortOnIdle != nullptr) {
    abortOnIdle->Abort();
    abortOnIdle = nullptr;
  }
}

unsigned Count(Events e) {
  unsigned n = 0;
  // The comparison yields 0 or 1, so n counts the matches.
  for (Events x : events) n += x == e;
  return n;
}

// Checks both the code and the context text of the last error. Either one alone could match a
// stale error.
void ExpectError(Sorn::Error::ErrNo code, const char* context) {
  EXPECT_EQ(Sorn::Error::GetLastError().Error, code);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, context);
}

class ProtocolBase : public ::testing::Test {
 protected:
  // Registers both libraries' error codes once for the suite, so later error lookups resolve.
  static void SetUpTestSuite() {
    Sorn::Error::Init();
    Vexa::Error::Init();
  }
  // The globals outlive each test, so they are reset here before the fresh protocol is pointed at
  // Record.
  void SetUp() override {
    events.clear();
    abortOnIdle = nullptr;
    protocol.SetEventHandler(Record);
  }
  // Declared before protocol, so it is built before the protocol and destroyed after it. Messages
  // and Clear are static and are called without this member.
  TraceCapture traces{Vexa::Debug::PROTOCOL};
  Probe protocol;
};

TEST_F(ProtocolBase, ConfigureRaisesToTheMinimums) {
  struct Case {
    unsigned Retries, Timeout, WantRetries, WantTimeout;
  };
  // Each case is traced through Configure. {0, 0} is raised to {1, 400}. {1, 399} keeps 1 retry
  // and raises the time-out to 400. Values at or above those minimums are kept as given.
  const Case cases[] = {{0, 0, 1, 400}, {3, 60000, 3, 60000}, {1, 399, 1, 400}, {2, 400, 2, 400}};
  // A fresh protocol already holds the minimums.
  EXPECT_EQ(protocol.GetRetries(), 1u);
  EXPECT_EQ(protocol.GetTimeout(), 400u);
  for (const Case& c : cases) {
    protocol.Configure(c.Retries, c.Timeout);
    EXPECT_EQ(protocol.GetRetries(), c.WantRetries) << c.Retries;
    EXPECT_EQ(protocol.GetTimeout(), c.WantTimeout) << c.Timeout;
  }
}

TEST_F(ProtocolBase, WithoutDriverEveryTransferFails) {
  Vexa::CommunicationsProtocol::Byte b[4] = {};
  struct Case {
    const char* Name;
    bool (*Run)(Probe&, Vexa::CommunicationsProtocol::Byte*);
    const char* Context;
  };
  // Each lambda returns true when the transfer succeeds. WriteChar and BytesAhead report the
  // "Write" context, and ReadChar reports "Read".
  const Case cases[] = {
      {"Read", [](Probe& p, Vexa::CommunicationsProtocol::Byte* x) { return p.Read(x, 4, 10) != 0; }, "Read"},
      {"ReadChar", [](Probe& p, Vexa::CommunicationsProtocol::Byte*) { return p.ReadChar(10) != '\0'; }, "Read"},
      {"Write", [](Probe& p, Vexa::CommunicationsProtocol::Byte* x) { return p.Write(x, 4); }, "Write"},
      {"WriteChar", [](Probe& p, Vexa::CommunicationsProtocol::Byte*) { return p.Write(Sorn::ASCII::ACK); }, "Write"},
      {"BytesAhead", [](Probe& p, Vexa::CommunicationsProtocol::Byte*) { return p.BytesAhead(); }, "Write"},
      {"NewTransaction", [](Probe& p, Vexa::CommunicationsProtocol::Byte*) { return p.NewTransaction(); },
       "NewTransaction"},
  };
  for (const Case& c : cases) {
    // Clears the last error, so an error left by the previous case cannot satisfy the checks.
    Sorn::Error::OK();
    EXPECT_FALSE(c.Run(protocol, b)) << c.Name;
    EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::PROTOCOL_NO_TRANSPORT) << c.Name;
    EXPECT_STREQ(Sorn::Error::GetLastError().Context, c.Context) << c.Name;
  }
  protocol.Abort();  // only traced
  EXPECT_EQ(TraceCapture::Messages(), std::vector<std::string>{"A cancelar..."});
  EXPECT_TRUE(events.empty());
}

TEST_F(ProtocolBase, WrapperIsNamedAfterItsTargetAndNeverDestroysIt) {
  // The second argument is the text the wrapper's ToString returns.
  ScriptedSource first({"x"}, "COM3");
  ScriptedSource second({"y"}, "10.0.0.1:20000");
  EXPECT_EQ(protocol.GetDriver(), nullptr);
  EXPECT_TRUE(protocol.SetDriver(&first));
  ASSERT_NE(protocol.GetDriver(), nullptr);
  EXPECT_STREQ(protocol.GetDriver()->ToString(), "COM3");
  EXPECT_TRUE(protocol.SetDriver(&second));
  EXPECT_STREQ(protocol.GetDriver()->ToString(), "10.0.0.1:20000");
  // After SetDriver replaces the target, reads come from the new one.
  EXPECT_EQ(protocol.ReadChar(100), 'y');
  protocol.RemoveDriver();
  EXPECT_EQ(protocol.GetDriver(), nullptr);
  // Both targets live on; the protocol's destruction touches neither (they are on the stack).
  EXPECT_TRUE(first.OK());
  EXPECT_TRUE(protocol.SetDriver(&first));
}

TEST_F(ProtocolBase, EmptySlicesFireIdleUntilBytesArrive) {
  // The first two slices are empty. Each empty slice makes Read fire IDLE and ask again, so the
  // read takes 3 driver reads and fires 2 IDLE events.
  ScriptedSource source({"", "", "abc"});
  protocol.SetDriver(&source);
  Vexa::CommunicationsProtocol::Byte buffer[3];
  EXPECT_EQ(protocol.Read(buffer, 3, 1000), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "abc");
  EXPECT_EQ(source.Reads, 3u);
  EXPECT_EQ(events, (std::vector<Events>{CommunicationsProtocol::IDLE, CommunicationsProtocol::IDLE}));
  EXPECT_EQ(TraceCapture::Messages(), std::vector<std::string>{"Read: abc"});

  // A one-byte read is not traced.
  TraceCapture::Clear();
  ScriptedSource one({"z"});
  protocol.SetDriver(&one);
  EXPECT_EQ(protocol.ReadChar(100), 'z');
  EXPECT_TRUE(TraceCapture::Messages().empty());
}

TEST_F(ProtocolBase, SilentTargetTimesOutInSlices) {
  // The printer end is held by Channel and never written to. Reads on the host end can therefore
  // only time out.
  TestSupport::Endpoints ends = TestSupport::MakeSocketPair();
  TestSupport::Channel printer(ends.Printer);
  TestSupport::FdDriver host(ends.Host, "pair");
  protocol.SetDriver(&host);
  Vexa::CommunicationsProtocol::Byte b;
  const auto start = std::chrono::steady_clock::now();
  // 1000 ms are waited in slices of at most 200 ms, with IDLE fired between slices. If every slice
  // returns on time there are 5 slices and 4 IDLE events.
  EXPECT_EQ(protocol.Read(&b, 1, 1000), 0u);
  // The whole time is waited (its whole milliseconds), however late each slice returns.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(999));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_TIMEOUT_ERROR);
  // In slices of at most 200 ms, the first a whole one: how many depends on how late each returns.
  ASSERT_GE(host.ReadTimeouts.size(), 2u);
  EXPECT_EQ(host.ReadTimeouts.front(), 200u);
  for (unsigned t : host.ReadTimeouts) EXPECT_LE(t, 200u);
  EXPECT_EQ(Count(CommunicationsProtocol::IDLE), host.ReadTimeouts.size() - 1);
  EXPECT_EQ(TraceCapture::Messages(), std::vector<std::string>{"Tiempo de espera agotado (1000ms)"});

  // A read gives up once its whole time has passed, never spinning on through its last
  // millisecond: with 0 it only polls, one read of the target and no IDLE event.
  events.clear();
  for (int i = 0; i < 20; ++i) {
    host.ReadTimeouts.clear();
    // With a time-out of 0, Read polls once with a 0 ms slice and fires no IDLE.
    EXPECT_EQ(protocol.Read(&b, 1, 0), 0u);
    EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_TIMEOUT_ERROR);
    EXPECT_EQ(host.ReadTimeouts, std::vector<unsigned>{0});
  }
  EXPECT_TRUE(events.empty());
}

TEST_F(ProtocolBase, OtherTargetErrorsEndTheReadAtOnce) {
  // An empty script ends the stream at the first read. The driver's error and its "script" context
  // pass through with no retry and no trace.
  ScriptedSource source(std::deque<std::string>{});  // end of stream at the first read
  protocol.SetDriver(&source);
  Vexa::CommunicationsProtocol::Byte b;
  EXPECT_EQ(protocol.Read(&b, 1, 5000), 0u);
  ExpectError(Sorn::Error::IO_EOF_REACHED, "script");
  EXPECT_EQ(source.Reads, 1u);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(TraceCapture::Messages().empty());
}

TEST_F(ProtocolBase, AbortStopsTheReadEvenWhenTheLastSliceBroughtAByte) {
  // The empty first slice fires IDLE, and Record aborts there. The "x" that the next slice brings
  // is not returned, and Read reports 0 bytes.
  ScriptedSource source({"", "x", "y", "z"});
  protocol.SetDriver(&source);
  abortOnIdle = &protocol;
  Vexa::CommunicationsProtocol::Byte b = 0;
  EXPECT_EQ(protocol.Read(&b, 1, 1000), 0u);
  ExpectError(Vexa::Error::PROTOCOL_ABORTED, "Lectura de 1 bytes");
  EXPECT_EQ(TraceCapture::Messages(),
            (std::vector<std::string>{"A cancelar...", "Cancelación en progreso"_cp437}));
  // The mark stays until the next transaction clears it.
  EXPECT_EQ(protocol.ReadChar(100), '\0');
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Vexa::Error::PROTOCOL_ABORTED);
  EXPECT_TRUE(protocol.NewTransaction());
  EXPECT_EQ(protocol.ReadChar(100), 'z');
}

TEST_F(ProtocolBase, WritesGoOutWholeInTheTargetsPieces) {
  Sink sink;
  // With at most 4 bytes per write, 10 bytes go out as 4, 4 and 2. Each piece is traced with the
  // data still to go and fires one IDLE event.
  sink.MaxPerWrite = 4;
  protocol.SetDriver(&sink);
  const std::string data = "0123456789";
  EXPECT_TRUE(protocol.Write(reinterpret_cast<const Vexa::CommunicationsProtocol::Byte*>(data.data()), 10));
  EXPECT_EQ(sink.Data, data);
  EXPECT_EQ(sink.Sizes, (std::vector<unsigned>{4, 4, 2}));
  for (unsigned t : sink.Timeouts) EXPECT_EQ(t, Sorn::Constants::WAIT_FOREVER);
  EXPECT_EQ(Count(CommunicationsProtocol::IDLE), 3u);
  EXPECT_EQ(TraceCapture::Messages(),
            (std::vector<std::string>{"Write: 0123456789", "(4 bytes written)", "Write: 456789", "(4 bytes written)",
                                      "Write: 89", "(2 bytes written)"}));

  // A target that takes nothing fails the write.
  TraceCapture::Clear();
  Sink full;
  // Capacity 0 takes nothing, which fails the write with IO_WRITE_ERROR and traces "Write: Fail".
  full.Capacity = 0;
  protocol.SetDriver(&full);
  EXPECT_FALSE(protocol.Write(Sorn::ASCII::NAK));
  ExpectError(Sorn::Error::IO_WRITE_ERROR, "sink full");
  EXPECT_EQ(TraceCapture::Messages(), (std::vector<std::string>{"Write: [NAK]", "Write: Fail"}));
}

TEST_F(ProtocolBase, TextTrafficIsTracedLineByLine) {
  protocol.SetTextProtocol(true);
  Sink sink;
  protocol.SetDriver(&sink);
  const std::string request = "POST /fiscal.json HTTP/1.1\nHost: x\n";
  // The request is 35 bytes: 27 in the request line with its LF, 8 in the header line with its LF.
  EXPECT_TRUE(protocol.Write(reinterpret_cast<const Vexa::CommunicationsProtocol::Byte*>(request.data()),
                             static_cast<unsigned>(request.size())));
  EXPECT_EQ(TraceCapture::Messages(),
            (std::vector<std::string>{"--------------", "POST /fiscal.json HTTP/1.1", "Host: x", "--------------",
                                      "(35 chars written)"}));

  TraceCapture::Clear();
  ScriptedSource source({"HTTP/1.1 200 OK\r\n{}"});
  protocol.SetDriver(&source);
  Vexa::CommunicationsProtocol::Byte buffer[64];
  // "HTTP/1.1 200 OK", CR LF and "{}" make 19 chars. The CR LF splits them into two traced lines.
  EXPECT_EQ(protocol.Read(buffer, sizeof buffer, 100), 19u);
  EXPECT_EQ(TraceCapture::Messages(), (std::vector<std::string>{"19 chars read: ", "--------------",
                                                                "HTTP/1.1 200 OK", "{}", "--------------"}));
}

TEST_F(ProtocolBase, FlushDropsWhatIsWaiting) {
  ScriptedSource source({"abc"});
  protocol.SetDriver(&source);
  // Discards the 3 waiting bytes and traces their count. The trace shows no message when nothing
  // is waiting.
  protocol.Flush();
  EXPECT_EQ(TraceCapture::Messages(), std::vector<std::string>{"3 bytes descartados"});
  EXPECT_EQ(source.Reads, 4u);

  TraceCapture::Clear();
  protocol.Flush();  // nothing waiting: nothing traced
  EXPECT_TRUE(TraceCapture::Messages().empty());
}

TEST_F(ProtocolBase, EventsReachOnlyAnInstalledHandler) {
  // BUSY reaches Record. Once the handler is removed, RETRYING is dropped, and GetEventHandler
  // reports null.
  protocol.FireEvent(CommunicationsProtocol::BUSY);
  protocol.SetEventHandler(nullptr);
  protocol.FireEvent(CommunicationsProtocol::RETRYING);
  EXPECT_EQ(protocol.GetEventHandler(), nullptr);
  EXPECT_EQ(events, std::vector<Events>{CommunicationsProtocol::BUSY});
}

}  // namespace
