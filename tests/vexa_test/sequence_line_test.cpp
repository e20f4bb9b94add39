// Parsing the lines of a sequence file: each kind of line, its argument, its line number, and the
// message of a line that cannot run.
#include <vexa_test/sequence_line.h>

#include <string>

#include <gtest/gtest.h>

#include <sorn/cp437.h>

namespace {

using VexaTest::SequenceLine;

const std::string S(1, '\x1c');

TEST(SequenceLine, EveryKindOfLineInOneFile) {
  // The lines of one file, parsed in order: line numbers and open loops carry over.
  const struct {
    std::string Line;
    bool Ok;
    SequenceLine::Kinds Kind;
    unsigned Code;       // COMMAND
    std::string Text;    // COMMAND: the line; INCLUDE: the name; ERROR: the message
    std::uint32_t Count; // SLEEP, END_LOOP
  } lines[] = {
      {"", true, SequenceLine::COMMENT, 0, "", 0},
      {"// a comment", true, SequenceLine::COMMENT, 0, "", 0},
      {"\r", true, SequenceLine::COMMENT, 0, "", 0},
      {"*", true, SequenceLine::COMMAND, 0x2A, "*", 0},
      {"*" + S + "a" + S + "\r\n", true, SequenceLine::COMMAND, 0x2A, "*" + S + "a" + S, 0},
      // Leading blanks are not skipped.
      {" //x", true, SequenceLine::COMMAND, 0x20, " //x", 0},
      {S + "a", true, SequenceLine::COMMAND, 0, S + "a", 0},
      {"\xa1", true, SequenceLine::COMMAND, 0xA1, "\xa1", 0},
      {"..Include d/t", true, SequenceLine::INCLUDE, 0, "d/t", 0},
      // An include name is read as a person writes it: UTF-8 of local characters, as an editor
      // writes it, as such; a name that is no UTF-8 (local bytes, Latin-1) keeps its bytes. What
      // else each system does is the file system's (Sorn::FileSystem::NameAsWritten).
      {"..include a\xC3\xB1o.seq", true, SequenceLine::INCLUDE, 0, "a\xA4o.seq", 0},
      {"..include a\xA4o.seq", true, SequenceLine::INCLUDE, 0, "a\xA4o.seq", 0},
      {"..include lat\xF1.seq", true, SequenceLine::INCLUDE, 0, "lat\xF1.seq", 0},
      {"..include a b", false, SequenceLine::ERROR, 0, "Inclusión en archivo de secuencia sin nombre de archivo."_cp437, 0},
      {"..include", false, SequenceLine::ERROR, 0, "Inclusión en archivo de secuencia sin nombre de archivo."_cp437, 0},
      {"..ABORT now", true, SequenceLine::ABORT, 0, "", 0},
      {"..sleep 250", true, SequenceLine::SLEEP, 0, "", 250},
      {"..sleep 4294967295", true, SequenceLine::SLEEP, 0, "", 4294967295u},
      {"..sleep", false, SequenceLine::ERROR, 0, "Comando \"sleep\" sin tiempo de espera.", 0},
      {"..sleep 1 2", false, SequenceLine::ERROR, 0, "Comando \"sleep\" sin tiempo de espera.", 0},
      {"..sleep -1", false, SequenceLine::ERROR, 0, "Comando \"sleep\" con tiempo de espera inválido: -1."_cp437, 0},
      {"..sleep 250ms", true, SequenceLine::SLEEP, 0, "", 250},
      {"..pause", true, SequenceLine::PAUSE, 0, "", 0},
      {"..endloop", false, SequenceLine::ERROR, 0, "Comando no reconocido: endloop.", 0},
      {"..beginloop", true, SequenceLine::BEGIN_LOOP, 0, "", 0},
      {"..\tbeginloop  ", true, SequenceLine::BEGIN_LOOP, 0, "", 0},
      {"..ENDLOOP 3", true, SequenceLine::END_LOOP, 0, "", 3},
      // Two arguments count as none.
      {"..endloop 3 4", true, SequenceLine::END_LOOP, 0, "", 1},
      {"..endloop", false, SequenceLine::ERROR, 0, "Comando no reconocido: endloop.", 0},
      {"..", false, SequenceLine::ERROR, 0, "Comando no reconocido: .", 0},
      {"..  ", false, SequenceLine::ERROR, 0, "Comando no reconocido:   .", 0},
      {"..jump  far", false, SequenceLine::ERROR, 0, "Comando no reconocido: jump  far.", 0},
  };
  VexaTest::SequenceParser parser;
  SequenceLine parsed;
  std::uint32_t number = 0;
  for (const auto& l : lines) {
    SCOPED_TRACE(l.Line);
    EXPECT_EQ(l.Ok, VexaTest::ParseSequenceLine(l.Line, parser, parsed));
    EXPECT_EQ(++number, parsed.Number);
    EXPECT_EQ(l.Kind, parsed.Kind);
    EXPECT_EQ(l.Code, parsed.Code);
    EXPECT_EQ(l.Text, parsed.Text);
    EXPECT_EQ(l.Count, parsed.Count);
  }
  EXPECT_EQ(number, parser.LineNumber);
  EXPECT_EQ(0u, parser.OpenLoops);
}

// The time of a sleep is read as the C library reads a number, as sequences written for the
// program have always been read: its leading digits, none for 0 ms, saturating at 32 bits. A minus
// sign, which that reading wraps into a wait of weeks, is refused.
TEST(SequenceLine, SleepReadsTheLeadingDigitsOfItsTime) {
  const struct {
    const char* Time;
    bool Ok;
    std::uint32_t Ms;
  } cases[] = {
      {"250", true, 250},
      {"250ms", true, 250},
      {"abc", true, 0},
      {"0", true, 0},
      {"+5", true, 5},
      {"007", true, 7},
      {"1.5", true, 1},
      {"1e3", true, 1},
      {"4294967295", true, 4294967295u},
      {"4294967296", true, 4294967295u},
      {"99999999999999999999", true, 4294967295u},
      {"-1", false, 0},
      {"-", false, 0},
      {"-abc", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Time);
    VexaTest::SequenceParser parser;
    SequenceLine parsed;
    EXPECT_EQ(c.Ok, VexaTest::ParseSequenceLine(std::string("..sleep ") + c.Time, parser, parsed));
    if (c.Ok) {
      EXPECT_EQ(SequenceLine::SLEEP, parsed.Kind);
      EXPECT_EQ(c.Ms, parsed.Count);
    } else {
      EXPECT_EQ(SequenceLine::ERROR, parsed.Kind);
      EXPECT_EQ(std::string("Comando \"sleep\" con tiempo de espera inválido: "_cp437) + c.Time + ".", parsed.Text);
    }
  }
}

TEST(SequenceLine, NestedLoopsCloseInnermostFirst) {
  VexaTest::SequenceParser parser;
  SequenceLine parsed;
  for (const char* line : {"..beginloop", "..beginloop", "*", "..endloop 2", "..endloop 2"})
    EXPECT_TRUE(VexaTest::ParseSequenceLine(line, parser, parsed)) << line;
  EXPECT_EQ(0u, parser.OpenLoops);
  EXPECT_FALSE(VexaTest::ParseSequenceLine("..endloop", parser, parsed));
}

}  // namespace
