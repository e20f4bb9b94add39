#include <vexa_test/sequence_line.h>

#include <vector>

#include <sorn/ascii.h>
#include <sorn/ascii_case.h>
#include <sorn/cp437.h>
#include <sorn/file_system.h>
#include <sorn/ssplit.h>

#include <vexa_test/line_format.h>

namespace VexaTest {

namespace {

bool Fail(SequenceLine& parsed, std::string message) {
  parsed.Kind = SequenceLine::ERROR;
  parsed.Text = std::move(message);
  return false;
}

bool Directive(std::string_view text, SequenceParser& state, SequenceLine& parsed) {
  const std::vector<std::string> words = Sorn::ssplit(text);
  const std::string unrecognised = "Comando no reconocido: " + std::string(text) + ".";
  if (words.empty()) return Fail(parsed, unrecognised);
  const std::string word = Sorn::ASCII::LowerCase(words[0]);
  if (word == "include") {
    if (words.size() != 2) return Fail(parsed, "Inclusión en archivo de secuencia sin nombre de archivo."_cp437);
    parsed.Kind = SequenceLine::INCLUDE;
    parsed.Text = Sorn::FileSystem::NameAsWritten(words[1]);
  } else if (word == "abort") {
    parsed.Kind = SequenceLine::ABORT;
  } else if (word == "sleep") {
    if (words.size() != 2) return Fail(parsed, "Comando \"sleep\" sin tiempo de espera.");
    // Read as the C library reads a number, as sequences have always been read: its leading digits
    // (none is 0 ms, "250ms" is 250), saturating at 32 bits. Only a minus sign is refused: that
    // reading would wrap it into a wait of weeks.
    if (words[1][0] == '-')
      return Fail(parsed, "Comando \"sleep\" con tiempo de espera inválido: "_cp437 + words[1] + ".");
    parsed.Count = Sorn::ASCII::FromDecimalUnsigned(words[1].c_str());
    parsed.Kind = SequenceLine::SLEEP;
  } else if (word == "pause") {
    parsed.Kind = SequenceLine::PAUSE;
  } else if (word == "beginloop") {
    parsed.Kind = SequenceLine::BEGIN_LOOP;
    ++state.OpenLoops;
  } else if (word == "endloop") {
    if (state.OpenLoops == 0) return Fail(parsed, unrecognised);
    parsed.Kind = SequenceLine::END_LOOP;
    // Two or more arguments count as none.
    parsed.Count = words.size() == 2 ? Sorn::ASCII::FromDecimalUnsigned(words[1].c_str()) : 1;
    --state.OpenLoops;
  } else {
    return Fail(parsed, unrecognised);
  }
  return true;
}

}  // namespace

bool ParseSequenceLine(std::string_view line, SequenceParser& state, SequenceLine& parsed) {
  line = line.substr(0, line.find('\n'));
  line = line.substr(0, line.find('\r'));
  parsed.Kind = SequenceLine::COMMENT;
  parsed.Number = ++state.LineNumber;
  parsed.Code = 0;
  parsed.Text.clear();
  parsed.Count = 0;
  if (line.empty() || line.starts_with("//")) return true;
  if (line.starts_with("..")) return Directive(line.substr(2), state, parsed);
  // Leading blanks are not skipped: " //" is a command line of code 0x20.
  parsed.Kind = SequenceLine::COMMAND;
  parsed.Code = CommandCode(line);
  parsed.Text = line;
  return true;
}

}  // namespace VexaTest
