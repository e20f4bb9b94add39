// Request documents (XML or JSON) to command containers, as request files are converted: every
// object met is offered to FormatToPacket. A conversion that fails leaves no field and the
// sequence untouched; one that succeeds gives a known command; and the containers do not depend
// on how the document is cut into reads.
#include "fuzz_support.h"

#include <sorn/debug.h>

#include <vexa/trelk_http_protocol.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>

namespace {

std::string Convert(std::string_view bytes, bool xml, bool cut) {
  static Sorn::Debug::Debugger debugger(Vexa::Debug::PROTOCOL, "format_to_packet");
  Fuzz::Document document(Fuzz::Split(bytes, cut), xml);
  Fuzz::GDF::Reader& reader = document.Get();
  std::string out;
  Fuzz::GDF::Token token;
  for (std::size_t n = 0; reader.PeekToken(token); ++n) {
    Fuzz::Bounded(n, bytes.size());
    if (token.Type != Fuzz::GDF::OPEN_OBJECT) {
      reader.GetToken(token);
      continue;
    }
    Vexa::TrelkDataContainer container(0);
    unsigned sequence = 1000;
    if (!Vexa::FormatToPacket(&reader, container, sequence, (n & 1) != 0 ? &debugger : nullptr)) {
      Fuzz::Expect(container.GetNumberOfFields() == 0 && sequence == 1000,
                   "a failed conversion leaves fields or a sequence", out);
      out += Fuzz::LastError() + "\n";
      continue;
    }
    namespace RG = Vexa::Argentina::RG3561;
    Fuzz::Expect(RG::ToString(static_cast<RG::Comandos>(container.Command)) != nullptr,
                 "a conversion gives an unknown command", out);
    out += std::to_string(container.Command) + " " + std::to_string(sequence);
    for (unsigned i = 0; i < container.GetNumberOfFields(); ++i) out += "|" + std::string(container.GetField(i));
    out += "\n";
  }
  return out + Fuzz::LastError();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Setup();
  const std::string_view bytes = Fuzz::Bytes(data, size);
  const bool xml = Fuzz::LooksLikeXML(bytes);
  Fuzz::SameWholeOrCut([&](bool cut) { return Convert(bytes, xml, cut); });
  return 0;
}
