/*
 * Tests the splitting helpers. trim strips a set of characters from both ends. ssplit treats a run
 * of delimiters as one and can cap the number of pieces. csplit splits at every single delimiter
 * and keeps empty pieces. qsplit also honours quotes, blanks and backslash-escaped quotes.
 */
#include <sorn/ssplit.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

TEST(Trim, DropsCharactersOfTheSetAtBothEnds) {
  EXPECT_EQ("", Sorn::trim(" \t \t", Sorn::split_space));
  EXPECT_EQ("a b", Sorn::trim("\r\n a b \f"));
  EXPECT_EQ("abc", Sorn::trim("xxabcxx", "x"));
  EXPECT_EQ("", Sorn::trim(""));
}

TEST(SSplit, RunsOfDelimitersAndALimit) {
  struct Case {
    std::string text;
    unsigned max;
    std::string delimiters;
    Pieces pieces;
  } const cases[] = {
      {" a  b c ", 2, " ", {"a", "b c"}},
      {" a  b c ", 0, " ", {"a", "b", "c"}},
      {" a  b c ", 3, " ", {"a", "b", "c"}},
      {" a  b c ", 9, " ", {"a", "b", "c"}},
      {" a  b c ", 1, " ", {"a  b c"}},
      {"host:9100", 0, ":", {"host", "9100"}},
      {"::a::b::", 0, ":", {"a", "b"}},
      {"", 0, " ", {}},
      {"   ", 2, " ", {}},
      {"a\tb\nc", 0, std::string(Sorn::split_space), {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    // A max of 0 means no limit; with a limit, the last piece holds the rest untouched, so ' a  b
    // c ' with 2 gives 'a' and 'b c'. Both argument orders must give the same pieces.
    EXPECT_EQ(c.pieces, Sorn::ssplit(c.text, c.max, c.delimiters)) << "[" << c.text << "] " << c.max;
    EXPECT_EQ(c.pieces, Sorn::ssplit(c.text, c.delimiters, c.max)) << "[" << c.text << "] " << c.max;
  }
  EXPECT_EQ((Pieces{"a", "b"}), Sorn::ssplit(" a\tb\r\n"));
}

TEST(CSplit, SingleDelimitersKeepEmptyPieces) {
  struct Case {
    std::string text;
    bool trim;
    Pieces pieces;
  } const cases[] = {
      {" a , b", true, {"a", "b"}},
      {" a , b", false, {" a ", " b"}},
      {"a,,b", false, {"a", "", "b"}},
      {"a,", false, {"a", ""}},
      {",", false, {"", ""}},
      {"", false, {}},
      {"abc", false, {"abc"}},
      {" \t , ", true, {"", ""}},
  };
  // A lone ',' gives two empty pieces and an empty text gives none; with trim on, blanks are
  // stripped from each piece, down to empty pieces.
  for (const Case& c : cases) EXPECT_EQ(c.pieces, Sorn::csplit(c.text, ",", c.trim)) << "[" << c.text << "]";
  EXPECT_EQ((Pieces{"1", "", "x"}), Sorn::csplit("1\x1C\x1Cx", "\x1C"));
}

TEST(QSplit, QuotesBlanksAndDelimiters) {
  struct Case {
    std::string text;
    Pieces pieces;
  } const cases[] = {
      {"a, \"b c\" ,,d\\\"e", {"a", "b c", "", "d\"e"}},
      {"one two", {"one", "two"}},
      {"\"a,b\"", {"a,b"}},
      {"x\"y z\"", {"x", "y z"}},
      {"\"a\"b", {"a", "b"}},
      {"a\\b", {"a\\b"}},
      {",", {""}},
      {"a,", {"a"}},
      {"", {}},
      {"  ", {}},
      {"\"open", {"open"}},
  };
  // Blanks separate as commas do, a quoted run keeps its commas and blanks, an unclosed quote runs
  // to the end, and a backslash is kept unless it precedes a quote; a lone comma gives one empty
  // piece, but a trailing comma after a piece adds none.
  for (const Case& c : cases) EXPECT_EQ(c.pieces, Sorn::qsplit(c.text, ",")) << "[" << c.text << "]";
}

}  // namespace
