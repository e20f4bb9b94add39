// Answer containers to answer documents, as answers files are written: one line of an answers
// file (command byte, printer status, fiscal status and the answer fields, separated by FS)
// written as XML or JSON by FormatFromPacket. A document reported as written reads back to its
// end, and written once more reads back the same.
//
// Input: one byte choosing XML (odd) or JSON, then the line.
#include "fuzz_support.h"

#include <sorn/ssplit.h>

#include <vexa/trelk_http_protocol.h>
#include <vexa/argentina/bits_comandos_fiscales_RG3561.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>

namespace RG = Vexa::Argentina::RG3561;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Setup();
  std::string_view bytes = Fuzz::Bytes(data, size);
  if (bytes.size() < 2) return 0;
  const bool xml = (bytes[0] & 1) != 0;
  bytes.remove_prefix(1);
  const std::vector<std::string> pieces = Sorn::csplit(bytes, "\x1c");
  if (pieces.size() < 3 || pieces[0].empty()) return 0;

  Vexa::TrelkDataContainer answer(static_cast<Vexa::TrelkDataContainer::Byte>(pieces[0][0]));
  const char* name = RG::ToString(static_cast<RG::Comandos>(answer.Command));
  if (name == nullptr) return 0;
  RG::Estado::Impresora printer;
  RG::Estado::Fiscal fiscal;
  printer.FromString(pieces[1].c_str());
  fiscal.FromString(pieces[2].c_str());
  for (std::size_t i = 3; i < pieces.size(); ++i) answer.AddField("%s", pieces[i].c_str());

  Fuzz::DocumentWriter document(xml);
  Fuzz::GDF::Writer& writer = document.Get();
  static Sorn::Debug::Debugger debugger(Vexa::Debug::PROTOCOL, "format_from_packet");
  const bool written = writer.OpenObject("Respuestas") && writer.OpenObject(name) &&
                       Vexa::FormatFromPacket(&writer, answer, printer, fiscal, &debugger) && writer.CloseObject() &&
                       writer.CloseObject();
  document.Close();
  if (written) Fuzz::CheckReadsBack(document.Text(), xml);
  return 0;
}
