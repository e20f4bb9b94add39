// One line of a sequence file, parsed without running anything: a comment, a command line, or a
// directive (include, abort, sleep, pause, beginloop, endloop) with its argument; or the message
// that says why the line cannot run.
//
// A file is parsed line by line with one SequenceParser, which counts the lines and the loops
// still open, so an "endloop" without its "beginloop" is found here. Running the lines is the
// program's business.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace VexaTest {

struct SequenceLine {
  enum Kinds { COMMENT, COMMAND, INCLUDE, ABORT, SLEEP, PAUSE, BEGIN_LOOP, END_LOOP, ERROR };

  Kinds Kind = COMMENT;
  // Physical line number, from 1, comments and empty lines counted.
  std::uint32_t Number = 0;
  // COMMAND: the command code. Its fields are those of Text, read with FromString when the
  // command runs: a container per stored line would hold a buffer of its own for every line.
  unsigned char Code = 0;
  // COMMAND: the line; INCLUDE: the file name in the local set, read as a person writes it
  // (Sorn::FileSystem::NameAsWritten); ERROR: the message, without the file and line.
  std::string Text;
  // SLEEP: milliseconds; END_LOOP: the passes the loop makes.
  std::uint32_t Count = 0;
};

// What parsing carries from one line of a file to the next.
struct SequenceParser {
  std::uint32_t LineNumber = 0;  // lines parsed so far
  std::uint32_t OpenLoops = 0;   // "beginloop" lines not closed yet
};

// Parses the next line of the file (anything from its first LF, then its first CR, is dropped)
// into parsed. False for a line that cannot run: parsed is then an ERROR with its message.
bool ParseSequenceLine(std::string_view line, SequenceParser& state, SequenceLine& parsed);

}  // namespace VexaTest
