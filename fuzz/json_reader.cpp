// The JSON tokenizer over any bytes, as the HTTP protocol reads answer documents. The tokens,
// and the failure that ends them, do not depend on how the bytes are cut into reads.
#include "fuzz_support.h"

namespace {

std::string Tokens(std::string_view bytes, bool cut) {
  static constexpr const char* types[] = {"STRING", "INTEGER", "FIXED", "BOOLEAN", "EMPTY"};
  TestSupport::ScriptedSource source(Fuzz::Split(bytes, cut));
  Sorn::JSON::Reader reader(static_cast<Sorn::Driver::Generic*>(&source));
  Sorn::JSON::Reader::Token token;
  std::string out;
  for (std::size_t n = 0; reader.GetToken(token); ++n) {
    Fuzz::Bounded(n, bytes.size());
    out += std::to_string(token.Type) + " " + token.Name;
    if (token.Type == Sorn::JSON::Reader::PAIR || token.Type == Sorn::JSON::Reader::ELEMENT)
      out += "=" + std::string(token.Value) + " " + types[token.ValueType];
    out += "\n";
  }
  return out + Fuzz::LastError() + (reader.IsComplete() ? " complete" : "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Setup();
  const std::string_view bytes = Fuzz::Bytes(data, size);
  Fuzz::SameWholeOrCut([&](bool cut) { return Tokens(bytes, cut); });
  return 0;
}
