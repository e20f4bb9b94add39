// Sequence files, read as the program reads them: the input split into lines at LF, each line
// parsed in order with one parser, so that line numbers and open loops carry over. Beyond the
// sanitizers: the numbers and the loops still open are counted right and an "endloop" never closes
// a loop that is not open; a line fails exactly when it is an error; a command line keeps its text
// and code; the directives do not depend on the case of their letters; and a command line read
// into a container and written again by the line writer parses to the same command.
//
// Input: the sequence file.
#include "fuzz_support.h"

#include <sorn/ascii_case.h>

#include <vexa_test/line_format.h>
#include <vexa_test/sequence_line.h>

namespace {

using VexaTest::SequenceLine;
using VexaTest::SequenceParser;

// The command line of what the line reader makes of line.
std::string Rewritten(std::string_view line) {
  Vexa::TrelkDataContainer container(0);
  VexaTest::FromString(line, container);
  return VexaTest::ToString(container);
}

std::string Shown(const SequenceLine& l) {
  return std::to_string(l.Kind) + " #" + std::to_string(l.Number) + " code " + std::to_string(l.Code) + " count " +
         std::to_string(l.Count) + " [" + l.Text + "]";
}

void CommandRewritten(const SequenceLine& parsed) {
  const std::string again = Rewritten(parsed.Text);
  Fuzz::Same("a rewritten command line is written differently again", again, Rewritten(again));
  SequenceParser state;
  SequenceLine back;
  const bool ok = VexaTest::ParseSequenceLine(again, state, back);
  Fuzz::Expect(ok && back.Kind == SequenceLine::COMMAND && back.Code == parsed.Code && back.Text == again,
               "a rewritten command line parses to another command", Shown(parsed), Shown(back));
}

// The same directive with its letters in upper case: the same kind, count and loops, and a text
// (a file name, a message that quotes the line) that differs only in case.
void CaseBlind(std::string_view line, SequenceParser before, const SequenceParser& after,
               const SequenceLine& parsed) {
  std::string upper(line);
  for (char& c : upper) c = Sorn::ASCII::UpperCase(c);
  SequenceLine shouted;
  VexaTest::ParseSequenceLine(upper, before, shouted);
  Fuzz::Expect(shouted.Kind == parsed.Kind && shouted.Count == parsed.Count && before.OpenLoops == after.OpenLoops &&
                   Sorn::ASCII::EqualIgnoringCase(shouted.Text, parsed.Text),
               "a directive depends on the case of its letters", Shown(parsed), Shown(shouted));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Setup();
  std::string_view rest = Fuzz::Bytes(data, size);
  SequenceParser state;
  SequenceLine parsed;
  std::uint32_t number = 0;
  std::uint32_t open = 0;
  while (!rest.empty()) {
    const std::size_t lf = rest.find('\n');
    const std::string_view line = rest.substr(0, lf);
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);

    const SequenceParser before = state;
    const bool ok = VexaTest::ParseSequenceLine(line, state, parsed);
    const std::string_view cut = line.substr(0, line.find('\r'));
    Fuzz::Expect(parsed.Number == ++number && state.LineNumber == number, "a line has a wrong number", Shown(parsed));
    Fuzz::Expect(ok == (parsed.Kind != SequenceLine::ERROR), "a line fails without being an error", Shown(parsed));
    switch (parsed.Kind) {
      case SequenceLine::BEGIN_LOOP: ++open; break;
      case SequenceLine::END_LOOP:
        Fuzz::Expect(open > 0, "an endloop closes a loop that is not open", Shown(parsed));
        --open;
        break;
      case SequenceLine::COMMENT:
        Fuzz::Expect(cut.empty() || cut.starts_with("//"), "a line that is no comment is taken for one",
                     std::string(line));
        break;
      case SequenceLine::COMMAND:
        Fuzz::Expect(parsed.Text == cut && parsed.Code == VexaTest::CommandCode(cut), "a command line changed",
                     std::string(line), Shown(parsed));
        CommandRewritten(parsed);
        break;
      default: break;
    }
    Fuzz::Expect(state.OpenLoops == open, "the open loops are miscounted", Shown(parsed));
    if (cut.starts_with("..")) CaseBlind(line, before, state, parsed);
  }
  return 0;
}
