// The XML tokenizer over any bytes, as the HTTP protocol reads answer documents. The tokens,
// and the failure that ends them, do not depend on how the bytes are cut into reads; the leaf
// fields of the same bytes read without fault.
#include "fuzz_support.h"

namespace {

std::string Tokens(std::string_view bytes, bool cut) {
  TestSupport::ScriptedSource source(Fuzz::Split(bytes, cut));
  Sorn::XML::Reader reader(static_cast<Sorn::Driver::Generic*>(&source));
  Sorn::XML::Reader::Token token;
  std::string out;
  for (std::size_t n = 0; reader.GetToken(token); ++n) {
    Fuzz::Bounded(n, bytes.size());
    out += std::string(Sorn::XML::ToString(token.Type)) + " " + token.Text;
    for (const Sorn::XML::Attribute* a = token.Attributes; a != nullptr && a->Name != nullptr; ++a)
      out += " " + std::string(a->Name) + "=" + a->Value;
    out += "\n";
  }
  return out + Fuzz::LastError() + " depth " + std::to_string(reader.GetDepth());
}

void Fields(std::string_view bytes) {
  TestSupport::ScriptedSource source(Fuzz::Whole(bytes));
  Sorn::XML::Reader reader(static_cast<Sorn::Driver::Generic*>(&source));
  const char* name;
  const char* value;
  for (std::size_t n = 0; reader.GetField(name, value); ++n) Fuzz::Bounded(n, bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Setup();
  const std::string_view bytes = Fuzz::Bytes(data, size);
  Fuzz::SameWholeOrCut([&](bool cut) { return Tokens(bytes, cut); });
  Fields(bytes);
  return 0;
}
