// Request and answers files, converted as the program converts them, in memory.
//
// Request: a document read with the XML or JSON reader into sequence lines. The lines, the root
// name and the failure do not depend on how the document is cut into reads; every line stays one
// line of the sequence file and the sequence parser reads it back as what it was written for: a
// command line as that command, which the line writer writes the same again, a ".." line as a
// directive or its error.
// Answers: the lines of an answers file (split at LF) written as an XML or JSON answers document,
// up to the first line that fails as the program stops there. A document reported as written reads
// back to its end, again the same, with one object in its list for every line; read as answers
// documents are, a JSON one keeps \u0000 in a value, where a request refuses it.
//
// Input: one byte, then the document or the answers lines. Bit 0 of the byte chooses the answers
// (set) or the request; bit 1 chooses XML (set) or JSON.
#include "fuzz_support.h"

#include <vexa/argentina/comandos_fiscales_RG3561.h>
#include <vexa_test/line_format.h>
#include <vexa_test/request_document.h>
#include <vexa_test/sequence_line.h>

namespace {

using VexaTest::SequenceLine;

struct Converted {
  bool Ok = false;
  std::string Root;
  std::vector<std::string> Lines;

  std::string Shown() const {
    std::string out = (Ok ? "ok " : Fuzz::LastError() + " ") + Root + "\n";
    for (const std::string& line : Lines) out += line + "\n";
    return out;
  }
};

Converted Convert(std::string_view bytes, bool xml, bool cut) {
  Fuzz::Document document(Fuzz::Split(bytes, cut), xml);
  Converted c;
  c.Ok = VexaTest::RequestToLines(document.Get(), "request", c.Root, [&c, &bytes](std::string_view line) {
    c.Lines.emplace_back(line);
    Fuzz::Bounded(c.Lines.size(), bytes.size());
    return true;
  });
  return c;
}

// Each line parsed on its own, as the first line of a sequence file.
void ReadsBackAsWritten(const Converted& c) {
  for (const std::string& line : c.Lines) {
    Fuzz::Expect(line.find_first_of("\r\n") == std::string::npos, "a converted line holds a line end", line);
    VexaTest::SequenceParser state;
    SequenceLine parsed;
    VexaTest::ParseSequenceLine(line, state, parsed);
    if (line.starts_with("..")) {
      Fuzz::Expect(parsed.Kind != SequenceLine::COMMENT && parsed.Kind != SequenceLine::COMMAND,
                   "a converted directive reads back as no directive", line);
      continue;
    }
    namespace RG = Vexa::Argentina::RG3561;
    Fuzz::Expect(parsed.Kind == SequenceLine::COMMAND && parsed.Text == line &&
                     RG::ToString(static_cast<RG::Comandos>(parsed.Code)) != nullptr,
                 "a converted command reads back as another line", line, parsed.Text);
    Vexa::TrelkDataContainer container(0);
    VexaTest::FromString(line, container);
    Fuzz::Same("a converted command is written differently again", line, VexaTest::ToString(container));
  }
}

void Request(std::string_view bytes, bool xml) {
  Fuzz::SameWholeOrCut([&](bool cut) { return Convert(bytes, xml, cut).Shown(); });
  ReadsBackAsWritten(Convert(bytes, xml, false));
}

// The objects inside the list inside the root.
std::size_t Answers(const Fuzz::Tokens& tokens) {
  std::size_t depth = 0;
  std::size_t answers = 0;
  for (const Fuzz::Token& t : tokens.List) {
    if (t.Type == Fuzz::GDF::OPEN_OBJECT) answers += depth == 2;
    if (t.Type == Fuzz::GDF::OPEN_OBJECT || t.Type == Fuzz::GDF::OPEN_ARRAY) ++depth;
    if ((t.Type == Fuzz::GDF::CLOSE_OBJECT || t.Type == Fuzz::GDF::CLOSE_ARRAY) && depth > 0) --depth;
  }
  return answers;
}

void AnswersFile(std::string_view rest, bool xml) {
  Fuzz::DocumentWriter document(xml);
  Fuzz::GDF::Writer& writer = document.Get();
  bool written = VexaTest::BeginAnswers(writer, "Pedido");
  std::size_t lines = 0;
  while (written && !rest.empty()) {
    const std::size_t lf = rest.find('\n');
    written = VexaTest::WriteAnswer(writer, rest.substr(0, lf)) == VexaTest::ANSWER_WRITTEN;
    lines += written;
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
  }
  written = written && VexaTest::EndAnswers(writer);
  document.Close();
  if (!written) return;
  // An answer field may hold a NUL byte, which JSON writes as \u0000.
  const Fuzz::Tokens tokens = Fuzz::CheckReadsBack(document.Text(), xml, true);
  Fuzz::Expect(Answers(tokens) == lines, "the answers document holds another number of answers", document.Text(),
               Fuzz::ToString(tokens));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Setup();
  std::string_view bytes = Fuzz::Bytes(data, size);
  if (bytes.empty()) return 0;
  const bool answers = (bytes[0] & 1) != 0;
  const bool xml = (bytes[0] & 2) != 0;
  bytes.remove_prefix(1);
  if (answers)
    AnswersFile(bytes, xml);
  else
    Request(bytes, xml);
  return 0;
}
