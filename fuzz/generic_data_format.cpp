// The generic data format over XML and JSON, read as request files are read. The tokens do not
// depend on how the bytes are cut into reads, and a whole document written again by our writers
// reads back to its end and to the same tokens.
#include "fuzz_support.h"

namespace {

// Reported, not yet mended: the XML writer checks a name in the local set, then writes it in
// ISO-8859-1, where a character the set lacks becomes "+" or "-", and the name is no name any
// more. Until it is mended such documents are not checked.
bool NameOutsideASCII(const Fuzz::Tokens& tokens) {
  for (const Fuzz::Token& t : tokens.List)
    for (unsigned char c : t.Name)
      if (c >= 0x80) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Setup();
  const std::string_view bytes = Fuzz::Bytes(data, size);
  const bool xml = Fuzz::LooksLikeXML(bytes);
  Fuzz::SameWholeOrCut([&](bool cut) { return Fuzz::ToString(Fuzz::ReadAll(bytes, xml, cut)); });
  const Fuzz::Tokens whole = Fuzz::ReadAll(bytes, xml, false);
  std::string written;
  // A document without tokens leaves our writers nothing to write.
  if (whole.Whole && !whole.List.empty() && !(xml && NameOutsideASCII(whole)) &&
      Fuzz::WriteAll(whole.List, xml, written))
    Fuzz::CheckReadsBack(written, xml);
  return 0;
}
