// The generic data format over XML and JSON, read as request files are read. The tokens do not
// depend on how the bytes are cut into reads, and a whole document written again by our writers
// reads back to its end and to the same tokens.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Setup();
  const std::string_view bytes = Fuzz::Bytes(data, size);
  const bool xml = Fuzz::LooksLikeXML(bytes);
  Fuzz::SameWholeOrCut([&](bool cut) { return Fuzz::ToString(Fuzz::ReadAll(bytes, xml, cut)); });
  const Fuzz::Tokens whole = Fuzz::ReadAll(bytes, xml, false);
  std::string written;
  // A document without tokens leaves our writers nothing to write.
  if (whole.Whole && !whole.List.empty() && Fuzz::WriteAll(whole.List, xml, written))
    Fuzz::CheckReadsBack(written, xml);
  return 0;
}
