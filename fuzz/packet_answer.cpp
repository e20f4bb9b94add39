// The packet protocol's receive side: what a printer sends after a command (acknowledgements,
// busy and paper signals, answer frames, noise, silences), served from memory. The framer alone
// accounts for every byte once and gives only frames that frame again alike; through the send
// loop, the result of a command does not depend on how those bytes are cut into reads, and no
// command is done on an answer that began before its frame first went out under its number.
//
// Input: one byte of options, the command byte, the event on which the operator aborts, then
// the printer's bytes, where 0xFF 0xFF stands for 0xFF and 0xFF before any other byte for a
// silent read (a time-out).
#include "fuzz_support.h"

#include <algorithm>
#include <cstring>
#include <map>

#include <vexa/packet_framer.h>
#include <vexa/trelk_packet_protocol.h>

namespace {

constexpr char ESCAPE = '\xFF';
constexpr Sorn::ASCII::Charsets CHARSETS[] = {Sorn::ASCII::CP437, Sorn::ASCII::UTF8, Sorn::ASCII::LATIN1,
                                              Sorn::ASCII::NO_CHARSET};

// The protocol with no floor under its answer time-out: a silence costs no time.
class Protocol : public Vexa::TrelkPacketProtocol {
 public:
  using TrelkPacketProtocol::TrelkPacketProtocol;
  unsigned GetMinTimeout() const override { return 0; }
};

Protocol* Current = nullptr;
std::string Events;
std::size_t AbortOn = 0;  // the operator aborts on this event (counted from 1); 0: never

void OnEvent(Vexa::CommunicationsProtocol::Events event) {
  Events += static_cast<char>('0' + event);
  if (Events.size() == AbortOn) Current->Abort();
}

struct Options {
  explicit Options(std::string_view& bytes) {
    const unsigned char o = bytes.size() > 0 ? bytes[0] : 0;
    Busy = (o & 1) != 0;
    Anomaly = (o & 2) != 0;
    Charset = CHARSETS[(o >> 2) & 3];
    Retries = 1 + ((o >> 4) & 3);
    Again = (o & 0x80) != 0;
    Command = bytes.size() > 1 ? bytes[1] : 0x2A;
    AbortOn = (o & 0x40) != 0 && bytes.size() > 2 ? static_cast<unsigned char>(bytes[2]) : 0;
    bytes.remove_prefix(bytes.size() < 3 ? bytes.size() : 3);
  }
  bool Busy, Anomaly, Again;
  Sorn::ASCII::Charsets Charset;
  unsigned Retries;
  Vexa::TrelkPacketProtocol::Byte Command;
  std::size_t AbortOn;
};

// The printer's bytes between silences.
std::vector<std::string> Stretches(std::string_view bytes) {
  std::vector<std::string> stretches(1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != ESCAPE || i + 1 == bytes.size()) {
      stretches.back() += bytes[i];
    } else if (bytes[++i] == ESCAPE) {
      stretches.back() += ESCAPE;
    } else {
      stretches.emplace_back();
    }
  }
  return stretches;
}

using Vexa::PacketFramer;

// The events of the framer over the bytes: each byte accounted for once, every frame checked and
// framed again alike.
void Frames(const std::string& bytes, bool busy) {
  constexpr unsigned ROOM = Vexa::CommunicationsProtocol::MAX_BUFFER;
  std::vector<PacketFramer::Byte> body(ROOM);
  PacketFramer framer(body.data(), ROOM, busy);
  std::size_t accounted = 0;
  for (char c : bytes) {
    const PacketFramer::Event e = framer.Feed(static_cast<PacketFramer::Byte>(c));
    accounted += e.Bytes;
    Fuzz::Expect((e.Kind == PacketFramer::NONE) == (e.Bytes == 0), "an event accounts for no byte");
    if (e.Kind == PacketFramer::OVERFLOW) Fuzz::Expect(e.Bytes == ROOM + 1, "an overflow of another size");
    if (e.Kind == PacketFramer::BAD_CHECKSUM)
      Fuzz::Expect(e.Bytes == framer.BodySize() + 6, "a packet of another size");
    if (e.Kind != PacketFramer::FRAME) continue;
    const std::string text(reinterpret_cast<const char*>(framer.Body()), framer.BodySize());
    Fuzz::Expect(e.Bytes == text.size() + 6, "a frame of another size", text);
    static const std::string framing("\x02\x03\x06\x15\x12\x14", 6);
    Fuzz::Expect(text.size() < ROOM && text.find_first_of(framing) == std::string::npos,
                 "a frame body holding a framing byte", text);
    const unsigned at = busy ? 2 : 1;
    Fuzz::Expect(e.Number == (text.empty() ? 0 : static_cast<unsigned char>(text[0])) &&
                     e.Command == (text.size() > at ? static_cast<unsigned char>(text[at]) : 0),
                 "a frame's number or command misread", text);
    // The body framed again gives the same frame, and nothing else.
    std::string again = "\x02" + text + "\x03";
    PacketFramer::Byte digits[4];
    Vexa::TrelkPacketProtocol::GetChecksum(reinterpret_cast<const PacketFramer::Byte*>(again.data()),
                                          static_cast<unsigned>(again.size()), digits);
    again.append(reinterpret_cast<const char*>(digits), 4);
    std::vector<PacketFramer::Byte> other(ROOM);
    PacketFramer check(other.data(), ROOM, busy);
    std::string kinds;
    for (char a : again) kinds += static_cast<char>('0' + check.Feed(static_cast<PacketFramer::Byte>(a)).Kind);
    Fuzz::Same("a frame framed again differs", std::string(again.size() - 1, '0') + char('0' + PacketFramer::FRAME),
               kinds);
    Fuzz::Same("a frame framed again differs", text,
               std::string(reinterpret_cast<const char*>(check.Body()), check.BodySize()));
  }
  Fuzz::Expect(accounted + framer.Held() == bytes.size(), "bytes accounted for twice or never");
}

// No two different frames go out under one number, whatever became of the first: the printer
// would take the second for a repeat of the first and answer it without running it.
void OneFramePerNumber(const std::vector<std::string>& writes) {
  std::map<char, std::string> frames;
  for (const std::string& frame : writes) {
    if (frame.size() < 2) continue;  // an ACK or a NAK
    const auto [kept, fresh] = frames.emplace(frame[1], frame);
    Fuzz::Expect(fresh || kept->second == frame, "two frames under one number", kept->second, frame);
  }
}

// The printer's stretches, each cut into reads or whole, with a silent read between two. Once a
// read has brought bytes of a stretch, the rest of it has come too (the line tells of it), however
// it is cut into reads. It keeps what it delivered, and how much of it before each write.
class Printer : public TestSupport::ScriptedSource {
 public:
  using ScriptedSource::ScriptedSource;
  std::string Delivered;
  std::vector<std::size_t> DeliveredAtWrite;

 protected:
  unsigned ReadBufferImplementation(Sorn::Byte* data, unsigned count, unsigned timeout) override {
    const unsigned n = ScriptedSource::ReadBufferImplementation(data, count, timeout);
    Delivered.append(reinterpret_cast<const char*>(data), n);
    Begun = n != 0;
    return n;
  }
  unsigned WriteBufferImplementation(const Sorn::Byte* data, unsigned count, unsigned timeout) override {
    DeliveredAtWrite.push_back(Delivered.size());
    return ScriptedSource::WriteBufferImplementation(data, count, timeout);
  }
  unsigned PeekImplementation() override {
    unsigned n = 0;
    for (std::size_t i = 0; Begun && i < Pieces.size() && !Pieces[i].empty(); ++i)
      n += static_cast<unsigned>(Pieces[i].size());
    return n;
  }

 private:
  bool Begun = false;  // the last read brought bytes of the stretch now read
};

// A command done took an answer that began after its frame first went out under the answer's
// number: nothing that came before is its answer, whatever the number it carries.
void AnsweredAfterItsFrame(const Printer& printer, unsigned number, bool busy) {
  const std::vector<std::string>& writes = printer.Writes;
  std::size_t last = writes.size();
  for (std::size_t i = 0; i < writes.size(); ++i)
    if (writes[i].size() > 2 && static_cast<unsigned char>(writes[i][1]) == number) last = i;
  Fuzz::Expect(last != writes.size(), "a command done with no frame under its answer's number", printer.Written);
  std::size_t first = last;
  for (std::size_t i = 0; i < last; ++i)
    if (writes[i] == writes[last]) first = std::min(first, i);
  constexpr unsigned ROOM = Vexa::CommunicationsProtocol::MAX_BUFFER;
  std::vector<PacketFramer::Byte> body(ROOM);
  PacketFramer framer(body.data(), ROOM, busy);
  for (std::size_t i = 0; i < printer.Delivered.size(); ++i) {
    const PacketFramer::Event e = framer.Feed(static_cast<PacketFramer::Byte>(printer.Delivered[i]));
    if (e.Kind == PacketFramer::FRAME && e.Number == number && i + 1 - e.Bytes >= printer.DeliveredAtWrite[first]) return;
  }
  Fuzz::Fail("a command done on an answer that came before its frame", printer.Delivered, printer.Written);
}

// One command against the printer's bytes, each stretch cut or whole; then the printer falls
// silent for longer than every try can wait. The outcome of the first command, and what the
// protocol wrote during it.
std::string Run(const Options& o, const std::vector<std::string>& stretches, bool cut) {
  Fuzz::Pieces pieces;
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    if (i != 0) pieces.emplace_back();
    for (std::string& p : Fuzz::Split(stretches[i], cut)) pieces.push_back(std::move(p));
  }
  for (unsigned i = 0; i < 2 * o.Retries + 2; ++i) pieces.emplace_back();
  Printer printer(std::move(pieces));

  Protocol protocol(o.Busy);
  protocol.SetDriver(&printer, false);
  protocol.Configure(o.Retries, 0);
  protocol.CheckCommAnomalyBug(o.Anomaly);
  protocol.SetEventHandler(OnEvent);
  Current = &protocol;
  Events.clear();
  AbortOn = o.AbortOn;

  Vexa::TrelkDataContainer command(o.Command);
  command.SetEncoding(o.Charset);
  command.AddField("%s", "1");
  const bool ok = protocol.SendCommand(command);
  const std::string error = Fuzz::LastError();
  if (ok) AnsweredAfterItsFrame(printer, protocol.GetReceivedSequence(), o.Busy);
  unsigned length = 0;
  const unsigned char* fields = protocol.GetAnswer().GetData().GetBinary(length);
  std::string outcome =
      std::to_string(ok) + " " + (ok ? "" : error) + "\nanswer " + std::to_string(protocol.GetAnswer().Command) + " [" +
      std::string(reinterpret_cast<const char*>(fields), fields != nullptr ? length : 0) + "] status " +
      std::to_string(protocol.GetPrinterStatusWord()) + " " + std::to_string(protocol.GetFiscalStatusWord()) +
      " sequence " + std::to_string(protocol.GetReceivedSequence()) + " " + std::to_string(protocol.GetNextSequence()) +
      " busy " + std::to_string(protocol.IsBusy()) + " DC2 " + std::to_string(protocol.GetDC2Count()) + "\nevents " +
      Events + "\nwritten " + printer.Written;

  // A second command meets what is left: a late answer, or the end of a waiting state. After a
  // failure it is the same command again, whose frame's late answer may be its answer; otherwise
  // another frame.
  if (o.Again) {
    Vexa::TrelkDataContainer next(protocol.IsBusy() ? Vexa::TrelkPacketProtocol::CMD_QUERY_BUSY_STATE : o.Command);
    if (!ok && !protocol.IsBusy()) {
      next.SetEncoding(o.Charset);
      next.AddField("%s", "1");
    }
    if (protocol.SendCommand(next)) AnsweredAfterItsFrame(printer, protocol.GetReceivedSequence(), o.Busy);
    OneFramePerNumber(printer.Writes);
  }
  Current = nullptr;
  return outcome;
}

// The printer's bytes, all waiting before the command (Peek counts them), then silence.
class WaitingSource : public Sorn::Driver::Generic {
 public:
  explicit WaitingSource(std::string bytes) : Generic("waiting"), Bytes(std::move(bytes)) {}
  bool OK() const override { return true; }
  std::string Written;

 protected:
  unsigned WriteBufferImplementation(const Sorn::Byte* data, unsigned count, unsigned) override {
    Written.append(reinterpret_cast<const char*>(data), count);
    return count;
  }
  unsigned ReadBufferImplementation(Sorn::Byte* data, unsigned count, unsigned) override {
    const unsigned n = std::min(count, PeekImplementation());
    if (n == 0) Sorn::Error::SetWithContext(Sorn::Error::IO_TIMEOUT_ERROR, "waiting");
    std::memcpy(data, Bytes.data() + At, n);
    At += n;
    return n;
  }
  unsigned PeekImplementation() override { return static_cast<unsigned>(Bytes.size() - At); }

 private:
  std::string Bytes;
  std::size_t At = 0;
};

// Nothing that came before a frame went out ever completes its command: with the bytes waiting
// before it and silence after it, a fresh command fails.
void NeverAnsweredBefore(const Options& o, const std::string& waiting) {
  WaitingSource printer(waiting);
  Protocol protocol(o.Busy);
  protocol.SetDriver(&printer, false);
  protocol.Configure(o.Retries, 0);
  protocol.CheckCommAnomalyBug(o.Anomaly);
  Vexa::TrelkDataContainer command(o.Command);
  command.SetEncoding(o.Charset);
  command.AddField("%s", "1");
  Fuzz::Expect(!protocol.SendCommand(command), "a command done on bytes that came before its frame",
               printer.Written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Setup();
  std::string_view bytes = Fuzz::Bytes(data, size);
  const Options options(bytes);
  const std::vector<std::string> stretches = Stretches(bytes);
  std::string all;
  for (const std::string& s : stretches) all += s;
  Frames(all, options.Busy);
  Fuzz::SameWholeOrCut([&](bool cut) { return Run(options, stretches, cut); });
  NeverAnsweredBefore(options, stretches.front());
  return 0;
}
