// The packet protocol's receive side: what a printer sends after a command (acknowledgements,
// busy and paper signals, answer frames, noise, silences), served from memory. The result of a
// command does not depend on how those bytes are cut into reads.
//
// Input: one byte of options, the command byte, the event on which the operator aborts, then
// the printer's bytes, where 0xFF 0xFF stands for 0xFF and 0xFF before any other byte for a
// silent read (a time-out).
#include "fuzz_support.h"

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
  TestSupport::ScriptedSource printer(std::move(pieces));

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
  unsigned length = 0;
  const unsigned char* fields = protocol.GetAnswer().GetData().GetBinary(length);
  std::string outcome =
      std::to_string(ok) + " " + error + "\nanswer " + std::to_string(protocol.GetAnswer().Command) + " [" +
      std::string(reinterpret_cast<const char*>(fields), fields != nullptr ? length : 0) + "] status " +
      std::to_string(protocol.GetPrinterStatusWord()) + " " + std::to_string(protocol.GetFiscalStatusWord()) +
      " sequence " + std::to_string(protocol.GetReceivedSequence()) + " " + std::to_string(protocol.GetNextSequence()) +
      " busy " + std::to_string(protocol.IsBusy()) + " DC2 " + std::to_string(protocol.GetDC2Count()) + "\nevents " +
      Events + "\nwritten " + printer.Written;

  // A second command meets what is left: a late answer, or the end of a waiting state.
  if (o.Again) {
    const Vexa::TrelkDataContainer next(protocol.IsBusy() ? Vexa::TrelkPacketProtocol::CMD_QUERY_BUSY_STATE
                                                          : o.Command);
    protocol.SendCommand(next);
  }
  Current = nullptr;
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Setup();
  std::string_view bytes = Fuzz::Bytes(data, size);
  const Options options(bytes);
  const std::vector<std::string> stretches = Stretches(bytes);
  Fuzz::SameWholeOrCut([&](bool cut) { return Run(options, stretches, cut); });
  return 0;
}
