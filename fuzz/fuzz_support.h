// What the fuzz targets share: start-up as the program does it, findings beyond the sanitizers,
// the same bytes cut into reads in ways drawn from the bytes themselves, and documents read and
// written the way request and answers files are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include <sorn/debug.h>
#include <sorn/debug_modules.h>
#include <sorn/error.h>
#include <sorn/errno.h>
#include <sorn/generic_data_format.h>

#include <vexa/debug_modules.h>
#include <vexa/errno.h>

#include "support/memory_documents.h"

namespace Fuzz {

namespace GDF = Sorn::GenericDataFormat;
using Pieces = std::deque<std::string>;

// A transport that drops every message unread. Reading its time stamp would put the time of day
// into comparisons that steer the mutations, and a run from a fixed seed would not repeat.
class DropTraces : public Sorn::Debug::Transport {
 public:
  void End(bool) override {}
  bool Send(const Sorn::Debug::Packet&, const char*) override { return true; }
  bool Enabled() override { return true; }
  int GetDescriptor() const override { return -1; }
};

// Registers the codes and modules as the program does, and sends every trace to a transport
// that drops it, so that tracing runs over the fuzzed bytes too. Once per process.
inline void Setup() {
  static const bool done = [] {
    Sorn::Error::Init();
    Vexa::Error::Init();
    Sorn::Debug::Init();
    Vexa::Debug::Init();
    static DropTraces drop;
    Sorn::Debug::Control::SetCurrentTransport(&drop);
    Sorn::Debug::Control::EnableAllModules();
    return true;
  }();
  (void)done;
}

// A finding: says what broke and stops, so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what, const std::string& a = {}, const std::string& b = {}) {
  std::fprintf(stderr, "FINDING: %s\n--- first\n%s\n--- second\n%s\n", what, a.c_str(), b.c_str());
  std::abort();
}

inline void Expect(bool ok, const char* what, const std::string& a = {}, const std::string& b = {}) {
  if (!ok) Fail(what, a, b);
}

inline void Same(const char* what, const std::string& a, const std::string& b) { Expect(a == b, what, a, b); }

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The failure that ended a reading: "! code context".
inline std::string LastError() {
  const Sorn::Error::ErrInfo& e = Sorn::Error::GetLastError();
  return "! " + std::to_string(e.Error) + " " + e.Context;
}

// The bytes in one piece, or none for no bytes (an empty piece would read as a silent slice).
inline Pieces Whole(std::string_view bytes) { return bytes.empty() ? Pieces{} : Pieces{std::string(bytes)}; }

// The bytes cut into pieces of 1 to 1024 bytes, mostly small; the cuts follow the bytes' own
// hash, so that a run replays alike.
inline Pieces Cut(std::string_view bytes) {
  std::uint64_t state = 1469598103934665603u;
  for (unsigned char c : bytes) state = (state ^ c) * 1099511628211u;
  Pieces pieces;
  for (std::size_t at = 0; at < bytes.size();) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    const std::size_t n = 1 + (state >> 20) % (std::size_t{1} << (state % 11));
    pieces.emplace_back(bytes.substr(at, n));
    at += n;
  }
  return pieces;
}

inline Pieces Split(std::string_view bytes, bool cut) { return cut ? Cut(bytes) : Whole(bytes); }

// What a reading gives (read(false) of the bytes whole, read(true) of them cut into reads) does
// not depend on the cuts.
template <class Read>
void SameWholeOrCut(Read read) {
  Same("the result depends on how the input is cut into reads", read(false), read(true));
}

// A reader that gives more tokens than its input has bytes (and a few) would never end.
inline void Bounded(std::size_t tokens, std::size_t bytes) {
  Expect(tokens <= 2 * bytes + 16, "the reader gives tokens without end");
}

// An XML document starts with "<" after blanks, a byte-order mark aside; anything else is JSON.
inline bool LooksLikeXML(std::string_view bytes) {
  for (unsigned char c : bytes)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != 0xEF && c != 0xBB && c != 0xBF) return c == '<';
  return false;
}

using TestSupport::Document;
using TestSupport::DocumentWriter;

// A token of the generic format, held in no more room than its texts take.
struct Token {
  GDF::Types Type;
  std::string Name;
  std::string Value;
};

struct Tokens {
  std::vector<Token> List;
  std::string End;     // the failure that ended the reading
  bool Whole = false;  // it ended where a whole document ends
};

inline std::string ToString(const Tokens& tokens) {
  static constexpr const char* marks[] = {"{ ", "} ", "[ ", "] ", "", "- "};
  std::string out;
  for (const Token& t : tokens.List) {
    out += marks[t.Type] + t.Name;
    if (t.Type == GDF::NAME_VALUE || t.Type == GDF::ARRAY_ELEMENT) out += "=" + t.Value;
    out += "\n";
  }
  return out + tokens.End;
}

// Every token up to the failure that ends the reading.
inline Tokens ReadAll(GDF::Reader& reader, std::size_t size, bool xml) {
  Tokens tokens;
  GDF::Token token;
  while (reader.GetToken(token)) {
    tokens.List.push_back({token.Type, token.Name, std::string(token.Value, token.ValueLength())});
    Bounded(tokens.List.size(), size);
  }
  const Sorn::Error::ErrNo end = Sorn::Error::GetLastError().Error;
  tokens.Whole = end == (xml ? Sorn::Error::XML_EMPTY : Sorn::Error::IO_EOF_REACHED);
  tokens.End = LastError();
  return tokens;
}

inline Tokens ReadAll(std::string_view bytes, bool xml, bool cut, bool keepNul = false) {
  Document document(Split(bytes, cut), xml, keepNul);
  return ReadAll(document.Get(), bytes.size(), xml);
}

// The tokens written again by our writers. False when a writer refused one of them.
inline bool WriteAll(const std::vector<Token>& tokens, bool xml, std::string& out) {
  DocumentWriter document(xml);
  GDF::Writer& writer = document.Get();
  bool ok = true;
  for (const Token& t : tokens) {
    switch (t.Type) {
      case GDF::OPEN_OBJECT: ok = writer.OpenObject(t.Name.c_str()); break;
      case GDF::CLOSE_OBJECT: ok = writer.CloseObject(); break;
      case GDF::OPEN_ARRAY: ok = writer.OpenArray(t.Name.c_str()); break;
      case GDF::CLOSE_ARRAY: ok = writer.CloseArray(); break;
      case GDF::NAME_VALUE: ok = writer.NameValue(t.Name.c_str(), std::string_view(t.Value)); break;
      case GDF::ARRAY_ELEMENT: ok = writer.ArrayElement(t.Value.c_str()); break;
    }
    if (!ok) break;
  }
  document.Close();
  out = document.Text();
  return ok;
}

// A document that our writers reported as written reads back to its end, and, written and read
// once more, to the very same tokens: one pass may lose what the target set cannot carry, the
// next loses nothing. keepNul as for Document. Gives the tokens of the first reading.
inline Tokens CheckReadsBack(const std::string& written, bool xml, bool keepNul = false) {
  const Tokens first = ReadAll(written, xml, false, keepNul);
  Expect(first.Whole, "a written document does not read back to its end", written, ToString(first));
  std::string again;
  Expect(WriteAll(first.List, xml, again), "tokens read back from our writer are refused by it", written,
         ToString(first));
  const Tokens second = ReadAll(again, xml, false, keepNul);
  Same("a document written twice reads back differently", ToString(first), ToString(second));
  return first;
}

}  // namespace Fuzz
