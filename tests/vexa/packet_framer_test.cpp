/*
 * Tests PacketFramer, which takes a stream one byte at a time and reports control bytes, whole
 * frames, bad checksums, overflows and stray bytes as events. Feed plays a stream, turns the
 * events into a line of words, and checks that each byte is counted exactly once, either by an
 * event or as held in an unfinished packet. A frame's body goes into a buffer the caller supplies,
 * followed by a NUL, and its number and command come with the event. ChecksumOK is also tested on
 * its own against the digit texts it accepts.
 */
#include <vexa/packet_framer.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/printer_peer.h"

using namespace TestSupport;
using Vexa::PacketFramer;

namespace {

using Byte = PacketFramer::Byte;

constexpr Byte STATUS = 0x2A;
constexpr Byte WAITING = 0xA1;

// The events a stream gives, one word each: the kind, the bytes it accounts for, and for a frame
// its number and command ("FRAME:20@32/2a"); a byte held in a packet gives no word.
struct Fed {
  // Events joined by single spaces, e.g. "ACK STRAY:1".
  std::string Events;
  // Bytes of a packet still open when the stream ends.
  unsigned Held = 0;
  std::string Body;  // of the last frame
};

Fed Feed(const std::string& stream, bool busyState = true, unsigned room = 4096) {
  // Indexed by Event::Kind, so its order must follow the framer's kinds.
  static const char* const names[] = {"NONE", "ACK", "NAK", "DC2", "DC4", "FRAME", "BAD_CHECKSUM", "OVERFLOW", "STRAY"};
  // The framer's body buffer; the framer also writes a NUL after the body in it.
  std::vector<Byte> body(room);
  PacketFramer framer(body.data(), room, busyState);
  Fed fed;
  unsigned accounted = 0;
  for (char c : stream) {
    const PacketFramer::Event e = framer.Feed(static_cast<Byte>(c));
    if (e.Kind == PacketFramer::NONE) {
      EXPECT_EQ(e.Bytes, 0u);
      continue;
    }
    accounted += e.Bytes;
    if (!fed.Events.empty()) fed.Events += ' ';
    fed.Events += names[e.Kind];
    // A count of 1 is left out except for STRAY and FRAME, giving "ACK" but "STRAY:1".
    if (e.Bytes != 1 || e.Kind == PacketFramer::STRAY || e.Kind == PacketFramer::FRAME)
      fed.Events += ":" + std::to_string(e.Bytes);
    if (e.Kind == PacketFramer::FRAME) {
      char tail[16];
      std::snprintf(tail, sizeof tail, "@%u/%02x", static_cast<unsigned>(e.Number), static_cast<unsigned>(e.Command));
      fed.Events += tail;
      fed.Body.assign(reinterpret_cast<const char*>(framer.Body()), framer.BodySize());
      EXPECT_EQ(framer.Body()[framer.BodySize()], 0) << "the body ends with a NUL";
    }
  }
  fed.Held = framer.Held();
  // InPacket must agree with Held: a framer holding bytes is inside a packet.
  EXPECT_EQ(framer.InPacket(), fed.Held != 0);
  // Every byte is accounted for once: by an event, or held in the packet in progress.
  EXPECT_EQ(accounted + fed.Held, stream.size()) << Visible(stream);
  return fed;
}

std::string Times(const std::string& s, unsigned n) {
  std::string out;
  for (unsigned i = 0; i < n; ++i) out += s;
  return out;
}

// Two status words and one field, used as a typical answer.
const std::vector<std::string> OK_FIELDS = {"0080", "0600", "X"};

// The words for one frame.
std::string Frame(const std::string& packet, const char* numberAndCommand) {
  // A frame accounts for every byte of its packet; in these tests that is the body plus six.
  return "FRAME:" + std::to_string(packet.size()) + "@" + numberAndCommand;
}

// Each case pairs a stream with the words it must give. A checksum cut short by an ETX gives one
// STRAY of size−2 bytes: the size−3 bytes before the cut, plus the ETX. An STX inside a packet
// abandons it, and the seven bytes before the next STX form one STRAY. Control bytes inside a
// packet are reported, but the frame stays whole.
TEST(PacketFramer, TurnsByteStreamsIntoEvents) {
  const std::string answer = AnswerFrame(32, STATUS, OK_FIELDS);
  const std::string old = AnswerFrame(31, STATUS, {"0000", "0000", "old"});
  const std::string anomaly = AnswerFrame(127, WAITING, {"0000", "0000"});
  const std::string plain = AnswerFrame(40, 0x5A, OK_FIELDS, false);
  const std::string shortBody = Packet(std::string{'\x21', ESC});
  const std::string A = Frame(answer, "32/2a");
  const std::string OLD = Frame(old, "31/2a");
  const std::string ack(1, ACK);
  const std::string noise = "xyz";
  const std::string size = std::to_string(answer.size());
  struct Case {
    const char* Name;
    std::string Stream;
    std::string Events;
    unsigned Held = 0;
    bool Busy = true;
  };
  const Case cases[] = {
      {"control bytes", std::string{ACK, NAK, DC2, DC4}, "ACK NAK DC2 DC4"},
      {"an answer", answer, A},
      {"its checksum in upper-case digits", Packet(Body(32, STATUS, OK_FIELDS), true), A},
      {"a wrong checksum", BadChecksum(answer), "BAD_CHECKSUM:" + size},
      {"the checksum cut short by an ETX", answer.substr(0, answer.size() - 3) + ETX,
       "STRAY:" + std::to_string(answer.size() - 2)},
      {"the plain variant: the command follows the number", plain, Frame(plain, "40/5a"), 0, false},
      {"a body too short for its command", shortBody, Frame(shortBody, "33/00")},
      {"an empty body", Packet(""), Frame(Packet(""), "0/00")},
      {"bytes outside a packet", noise + ETX, "STRAY:1 STRAY:1 STRAY:1 STRAY:1"},
      {"an STX inside a packet starts a new one", std::string{STX, '\x20', ESC} + "junk" + answer, "STRAY:7 " + A},
      {"two STX in a row", std::string(1, STX) + answer, "STRAY:1 " + A},
      {"control bytes inside a packet leave it whole",
       answer.substr(0, 6) + std::string{ACK, DC2} + answer.substr(6, 10) + std::string{NAK, DC4} + answer.substr(16),
       "ACK DC2 NAK DC4 " + A},
      {"a packet in progress is held", answer.substr(0, 12), "", 12},
      // The streams the protocol's tests play.
      {"stray bytes before the ACK", noise + ack + answer, "STRAY:1 STRAY:1 STRAY:1 ACK " + A},
      {"a replayed answer before the ACK of the next command", ack + old + ack + answer, "ACK " + OLD + " ACK " + A},
      {"a lost answer instead of the ACK", old + ack + answer, OLD + " ACK " + A},
      {"an anomaly answer", ack + anomaly, "ACK " + Frame(anomaly, "127/a1")},
      {"a bad checksum and the packet again", BadChecksum(answer) + answer, "BAD_CHECKSUM:" + size + " " + A},
      {"busy between ACK and answer", ack + std::string{DC2, DC4, DC2} + answer, "ACK DC2 DC4 DC2 " + A},
      {"a burst of stray bytes", std::string(5000, 'n') + ack, Times("STRAY:1 ", 5000) + "ACK"},
  };
  for (const Case& c : cases) {
    const Fed fed = Feed(c.Stream, c.Busy);
    EXPECT_EQ(fed.Events, c.Events) << c.Name;
    EXPECT_EQ(fed.Held, c.Held) << c.Name;
  }
  // The body of an answer is what lies between STX and ETX.
  EXPECT_EQ(Visible(Feed(answer).Body), Visible(Body(32, STATUS, OK_FIELDS)));
}

TEST(PacketFramer, BodiesFillTheirBufferAndNoMore) {
  // With 16 bytes of room, a 15-byte body fits with its NUL and gives a frame of 15 + 6 = 21. A
  // 16th byte overflows after STX + 16 = 17 bytes, and the ETX and four checksum digits then
  // arrive as five strays.
  const unsigned room = 16;
  // 15 bytes fit, with the NUL; the 16th is an overflow, and what follows belongs to nothing.
  const std::string fits(15, 'b');
  EXPECT_EQ(Feed(Packet(fits), true, room).Events, "FRAME:21@98/62");
  const std::string over(16, 'b');
  EXPECT_EQ(Feed(Packet(over), true, room).Events, "OVERFLOW:17 STRAY:1 STRAY:1 STRAY:1 STRAY:1 STRAY:1");
  // At the protocol's size: 4096 body bytes without ETX are one overflow.
  EXPECT_EQ(Feed(std::string(1, STX) + std::string(4096, 'a')).Events, "OVERFLOW:4097");
  // Body adds 14 bytes around the fields here, so 4081 'q' bring it to exactly 4095, the most that
  // fits in 4096 with the NUL; 4095 + 6 gives the 4101-byte frame.
  const std::string longest = Body(32, STATUS, {"0000", "0000", std::string(4095 - 14, 'q')});
  ASSERT_EQ(longest.size(), 4095u);
  const Fed fed = Feed(Packet(longest));
  EXPECT_EQ(fed.Events, "FRAME:4101@32/2a");
  EXPECT_EQ(fed.Body, longest);
}

// Four hexadecimal digits of either case, nothing else; shorter texts are never read past.
TEST(PacketFramer, ChecksumDigits) {
  // ChecksumOK gets the body alone, while the digits are computed over STX, body and ETX, so
  // ChecksumOK counts the two delimiters itself.
  const std::string body = Body(32, STATUS, OK_FIELDS);
  const auto* b = reinterpret_cast<const Byte*>(body.data());
  const auto n = static_cast<unsigned>(body.size());
  const std::string sum = Checksum(std::string(1, STX) + body + ETX);
  EXPECT_TRUE(PacketFramer::ChecksumOK(b, n, sum.c_str()));
  EXPECT_TRUE(PacketFramer::ChecksumOK(b, n, Checksum(std::string(1, STX) + body + ETX, true).c_str()));
  // Each of these must fail: empty, three digits, a NUL among the digits, a wrong value, a sign, a
  // leading space and a "0x" prefix.
  const std::string wrongs[] = {"", sum.substr(0, 3), sum.substr(0, 2) + '\0' + sum[3], "0000", "-" + sum.substr(1),
                                "+" + sum.substr(1), " " + sum.substr(1), "0x" + sum.substr(2)};
  for (const std::string& wrong : wrongs)
    EXPECT_FALSE(PacketFramer::ChecksumOK(b, n, wrong.c_str())) << Visible(wrong);
  EXPECT_FALSE(PacketFramer::ChecksumOK(b, n, nullptr));
  // The sum wraps at 16 bits.
  const std::string wide(300, '\xff');
  EXPECT_TRUE(PacketFramer::ChecksumOK(reinterpret_cast<const Byte*>(wide.data()), 300,
                                       Checksum(std::string(1, STX) + wide + ETX).c_str()));
}

}  // namespace
