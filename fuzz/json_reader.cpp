// The JSON tokenizer over any bytes. The tokens, and the failure that ends them, do not depend
// on how the bytes are cut into reads.
#include "fuzz_support.h"

namespace {

std::string Tokens(Fuzz::Pieces pieces, std::size_t size) {
  static constexpr const char* types[] = {"STRING", "INTEGER", "FIXED", "BOOLEAN", "EMPTY"};
  TestSupport::ScriptedSource source(std::move(pieces));
  Sorn::JSON::Reader reader(static_cast<Sorn::Driver::Generic*>(&source));
  Sorn::JSON::Reader::Token token;
  std::string out;
  for (std::size_t n = 0; reader.GetToken(token); ++n) {
    Fuzz::Expect(n <= 2 * size + 16, "the reader gives tokens without end", out);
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
  Fuzz::Same("tokens depend on how the input is cut into reads", Tokens(Fuzz::Whole(bytes), size),
             Tokens(Fuzz::Cut(bytes), size));
  return 0;
}
