/*
 * Tests for the console line editor's history handler, each edit run in a child process on a
 * pseudo-terminal. RunSteps starts the child, which reports "ready" and then, for each Step,
 * installs its settings, reads one line with H::KeyHandler, prints EditEnd and reports the result;
 * the parent types each step's keys only after the previous report arrives. The screen is split at
 * EditEnd into one part per edit, and DrawnLines pulls each redraw of the line out of a part.
 * History files live in the fixture's fresh folder, under the name File() holds, which the setup
 * functions pass to H::SetParameters.
 */
#include <sorn/history.h>

#include <sorn/console.h>
#include <sorn/cp437.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "support/pty_process.h"
#include "support/temp_dir.h"

namespace C = Sorn::Console;
namespace H = Sorn::Console::History;
using TestSupport::PtyProcess;

namespace {

// Cursor-up and cursor-down escape sequences, the keys that step through the history.
const std::string Up = "\x1b[A", Down = "\x1b[B";
// Printed by the child after every edit; RunSteps splits the screen at it, so no edit may draw it
// itself.
const char* const EditEnd = "<end>\n";

// One edit with the history handler: the settings installed before it (none: as they are), the
// prompt and the keys typed.
struct Step {
  std::string prompt;
  std::string keys;
  // Runs in the child just before this edit; later steps without one keep whatever an earlier step
  // installed.
  void (*setup)() = nullptr;
};

struct Outcome {
  std::vector<std::string> results;  // "accepted:line" or "abandoned:line"
  std::vector<std::string> screens;  // what each edit drew
  std::string errors;
  // Stays -1 when RunSteps gives up early, before the child is waited for.
  int status = -1;
};

// Report 0 is "ready" and edit i ends with report i + 1, so after typing step i it waits for i + 2
// reports: with two steps it waits for 1, then 2, then 3.
Outcome RunSteps(const std::vector<Step>& steps, unsigned short cols = 80, unsigned short rows = 24) {
  Outcome out;
  PtyProcess p(
      [&](PtyProcess& self) {
        C::KeyPressed();
        self.Report("ready");
        for (const Step& s : steps) {
          if (s.setup != nullptr) s.setup();
          std::string line;
          const bool accepted = C::ReadLine(line, s.prompt, H::KeyHandler);
          C::Print(EditEnd);
          self.Report((accepted ? "accepted:" : "abandoned:") + line);
        }
        return 0;
      },
      cols, rows);
  // Returns an Outcome with no results, no screens and status -1, which the callers' checks then
  // fail on.
  if (!p.WaitReports(1)) {
    ADD_FAILURE() << "the child did not start";
    return out;
  }
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Keys are typed only once the previous edit has been reported, so no key can land in the
    // wrong edit.
    p.Type(steps[i].keys);
    if (!p.WaitReports(i + 2)) {
      ADD_FAILURE() << "edit " << i << " did not end";
      return out;
    }
  }
  out.status = p.Wait();
  // Drops the "ready" report, leaving one result per edit.
  out.results.assign(p.Reports().begin() + 1, p.Reports().end());
  const std::string& screen = p.Screen();
  std::size_t start = 0;
  // Text after the last EditEnd is not kept, so there is one screen for each edit that ended.
  for (std::size_t end; (end = screen.find(EditEnd, start)) != std::string::npos; start = end + std::strlen(EditEnd))
    out.screens.push_back(screen.substr(start, end - start));
  out.errors = p.Errors();
  return out;
}

// The lines the editor drew during one edit, in order.
std::vector<std::string> DrawnLines(const std::string& screen, const std::string& prompt) {
  std::vector<std::string> lines;
  // Each redraw is drawn as column 1 ("\x1b[1G"), the prompt, the line, then clear to the end of
  // the screen ("\x1b[0J"). The 4 skips the escape, then the prompt: "\x1b[1G> beta \x1b[0J" with
  // prompt "> " gives "beta ". A redraw with no clear after it ends the scan.
  for (std::size_t at = screen.find("\x1b[1G"); at != std::string::npos; at = screen.find("\x1b[1G", at + 1)) {
    const std::size_t start = at + 4 + prompt.size();
    const std::size_t clear = screen.find("\x1b[0J", start);
    if (clear == std::string::npos) break;
    lines.push_back(screen.substr(start, clear - start));
  }
  return lines;
}

// The fixture works in a fresh folder, which the child processes inherit as their working folder.
class HistoryTest : public TestSupport::TempDirTest {
 protected:
  HistoryTest() : TempDirTest("history", true) {}
  void SetUp() override {
    // Stops here if the folder could not be made, before File() points into it.
    ASSERT_NO_FATAL_FAILURE(TempDirTest::SetUp());
    // File() is static so the setup functions, plain function pointers that capture nothing, can
    // reach the path; it is set again for every test.
    File() = dir + "/h.hst";
  }

  // The history file of the settings below.
  static std::string& File() {
    static std::string name;
    return name;
  }
  static void SaveOnFile() {
    H::Parameters p;
    p.SaveHistoryOnFile = true;
    p.HistoryFilename = File();
    H::SetParameters(p);
  }
  static void SaveThreeOnFile() {
    H::Parameters p;
    p.SaveHistoryOnFile = true;
    p.HistoryFilename = File();
    // Limits the file to three entries per prompt; memory keeps them all.
    p.MaxHistoryLinesOnFile = 3;
    H::SetParameters(p);
  }

  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  static bool Exists(const std::string& name) { return ::access(name.c_str(), F_OK) == 0; }
};

// "two" a second time and the empty line leave P's history as two, one. Up Up Up stays on the
// oldest, and Down Down goes back past the newest to the empty line. The first drawn line is the
// empty line before any key.
TEST_F(HistoryTest, RecallsEachPromptsEntriesWithTheArrows) {
  const Outcome o = RunSteps({
      {"P: ", "one\r"},
      {"P: ", "two\r"},
      {"P: ", "two\r"},  // the newest again: not recorded twice
      {"P: ", "\r"},     // empty: not recorded
      {"P: ", Up + Up + Up + Down + Down + "z\r"},
      {"Q: ", Up + "q\r"},  // a prompt of its own
      {"P: ", Up + Up + Up + Up + Up + "\x1b"},
  });
  ASSERT_EQ(0, o.status);
  EXPECT_EQ((std::vector<std::string>{"accepted:one", "accepted:two", "accepted:two", "accepted:", "accepted:z",
                                      "accepted:q", "abandoned:one"}),
            o.results);
  ASSERT_EQ(7u, o.screens.size());
  // The first "" is the initial draw, the last "" is the line after going down past the newest
  // entry, and "z" is the typed key.
  EXPECT_EQ((std::vector<std::string>{"", "two", "one", "one", "two", "", "z"}), DrawnLines(o.screens[4], "P: "));
  EXPECT_EQ((std::vector<std::string>{"", "", "q"}), DrawnLines(o.screens[5], "Q: "));
  // P now holds z, two, one: five Ups stop at "one", and Escape abandons the edit with that line,
  // which is still reported.
  EXPECT_EQ((std::vector<std::string>{"", "z", "two", "one", "one", "one"}), DrawnLines(o.screens[6], "P: "));
  EXPECT_FALSE(Exists(File())) << "no file unless asked for";
}

// Prompts are keys of one object in sorted order, entries newest first, tab indented. The prompt
// made with the _cp437 literal appears in the file in UTF-8.
TEST_F(HistoryTest, WritesEveryPromptToTheFileInPromptOrder) {
  const std::string opcion = "Opción: "_cp437;
  const Outcome o = RunSteps({
      {opcion, "1\r", SaveOnFile},
      {opcion, "3\r"},
      {"Archivo: ", "b.txt\r"},
      {"Archivo: ", "\x1b"},  // abandoned: nothing recorded
  });
  ASSERT_EQ(0, o.status);
  EXPECT_EQ(
      "{\n"
      "\t\"Archivo: \":\n"
      "\t[\n"
      "\t\t\"b.txt\"\n"
      "\t],\n"
      "\t\"Opci\xc3\xb3n: \":\n"
      "\t[\n"
      "\t\t\"3\", \"1\"\n"
      "\t]\n"
      "}",
      Read(File()));
  // The temporary file used for writing is gone once the file is in place.
  EXPECT_FALSE(Exists(File() + ".tmp"));
}

// Entries are newest first in the file, so Up Up on P recalls "1". Accepting it prepends it again
// ("1", "3", "1"): only a repeat of the newest is dropped. Q, never used, is written back as it
// was, and the UTF-8 entry is recalled in CP437.
TEST_F(HistoryTest, LoadsAPromptsEntriesAndKeepsTheOtherPrompts) {
  Write(File(), "{\"P: \": [\"3\", \"1\"], \"Q: \": [\"x\"], \"Opci\xc3\xb3n: \": [\"\xc3\xa9\"]}");
  const Outcome o = RunSteps({
      {"P: ", Up + Up + "\r", SaveOnFile},
      {"Opción: "_cp437, Up + "\r"},
  });
  ASSERT_EQ(0, o.status);
  EXPECT_EQ((std::vector<std::string>{"accepted:1", "accepted:" + std::string("é"_cp437)}), o.results);
  EXPECT_EQ(
      "{\n\t\"Opci\xc3\xb3n: \":\n\t[\n\t\t\"\xc3\xa9\"\n\t],"
      "\n\t\"P: \":\n\t[\n\t\t\"1\", \"3\", \"1\"\n\t],"
      "\n\t\"Q: \":\n\t[\n\t\t\"x\"\n\t]\n}",
      Read(File()));
}

// In memory all five lines are kept, so five Ups reach l1. The file holds only the newest three
// after l1 is accepted again.
TEST_F(HistoryTest, KeepsAtMostTheLimitOnFileButAllInMemory) {
  const Outcome o = RunSteps({
      {"P: ", "l1\r", SaveThreeOnFile},
      {"P: ", "l2\r"},
      {"P: ", "l3\r"},
      {"P: ", "l4\r"},
      {"P: ", "l5\r"},
      {"P: ", Up + Up + Up + Up + Up + "\r"},
  });
  ASSERT_EQ(0, o.status);
  EXPECT_EQ("accepted:l1", o.results.back());
  EXPECT_EQ("{\n\t\"P: \":\n\t[\n\t\t\"l1\", \"l5\", \"l4\"\n\t]\n}", Read(File()));
}

// What the history cannot take is reported and passed over; the entries after it are kept too.
TEST_F(HistoryTest, MalformedOrCutFilesKeepWhatCanBeRead) {
  struct Case {
    const char* what;
    const char* file;  // null: no file
    const char* recalled;
    const char* errors;
  } const cases[] = {
      {"no file", nullptr, "accepted:", ""},
      {"a pair at the top", "{\"a\": \"b\", \"P: \": [\"x\"]}", "accepted:x", "Malformed history file.\n"},
      {"an object first", "{\"o\": {}, \"P: \": [\"x\"]}", "accepted:x", "Malformed history file.\n"},
      {"an object among the entries", "{\"P: \": [\"x\", {}]}", "accepted:x", "Malformed history file.\n"},
      {"cut short", "{\"P: \": [\"x\", \"y\"", "accepted:x", ""},
      {"not JSON", "garbage", "accepted:", ""},
  };
  // Each case starts with no file. A cut-off file keeps the entries before the cut and reports
  // nothing, as does text that is not JSON. The malformed cases report one message yet keep "x".
  // With nothing loaded, Up leaves the line empty.
  for (const Case& c : cases) {
    ::unlink(File().c_str());
    if (c.file != nullptr) Write(File(), c.file);
    const Outcome o = RunSteps({{"P: ", Up + "\r", SaveOnFile}});
    ASSERT_EQ(0, o.status) << c.what;
    EXPECT_EQ(std::vector<std::string>{c.recalled}, o.results) << c.what;
    EXPECT_EQ(c.errors, o.errors) << c.what;
  }
}

TEST_F(HistoryTest, AFailedWriteLeavesTheOldFileWhole) {
  const std::string before = "{\n\t\"P: \":\n\t[\n\t\t\"old\"\n\t],\n\t\"Q: \":\n\t[\n\t\t\"other\"\n\t]\n}";
  Write(File(), before);
  // The temporary file cannot be created while a folder holds its name.
  ASSERT_EQ(0, ::mkdir((File() + ".tmp").c_str(), 0777));
  // The write fails because of the folder, and the edit still succeeds.
  Outcome o = RunSteps({{"P: ", "new\r", SaveOnFile}});
  ASSERT_EQ(0, o.status);
  // The history is not replaced when its temporary file cannot be made.
  EXPECT_EQ(before, Read(File()));

  ASSERT_EQ(0, ::rmdir((File() + ".tmp").c_str()));
  // With the folder gone the same run writes: "new" before "old", and Q carried over.
  o = RunSteps({{"P: ", "new\r", SaveOnFile}});
  ASSERT_EQ(0, o.status);
  EXPECT_EQ("{\n\t\"P: \":\n\t[\n\t\t\"new\", \"old\"\n\t],\n\t\"Q: \":\n\t[\n\t\t\"other\"\n\t]\n}", Read(File()));
  EXPECT_FALSE(Exists(File() + ".tmp"));
}

// A FIFO as the history or as its temporary file, with nobody at its other end or with someone
// there, never holds a line: the entries work for the run, the FIFO is left as it was (nothing read
// from it or written to it, never removed or put in the history's place), and the history kept.
TEST_F(HistoryTest, AFifoAsTheFileOrItsTemporaryIsLeftAlone) {
  const std::string before = "{\n\t\"P: \":\n\t[\n\t\t\"old\"\n\t]\n}";
  const std::string piped = "{\"P: \": [\"piped\"]}";
  enum End { NOBODY, WRITER, READER };
  const struct {
    const char* what;
    const char* fifo;  // added to the history's name
    End end;
  } cases[] = {
      {"history, nobody writes", "", NOBODY},
      {"history, a writer holds it", "", WRITER},
      {"temporary, nobody reads", ".tmp", NOBODY},
      {"temporary, a reader holds it", ".tmp", READER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(File().c_str());
    ::unlink((File() + ".tmp").c_str());
    const std::string fifo = File() + c.fifo;
    // Only the temporary-file cases give the history a file of its own to check afterwards.
    const bool kept = fifo != File();  // the history is a file of its own
    if (kept) Write(File(), before);
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    // Both ends, for a writer that stays: what it wrote is still there after.
    const int end = c.end == NOBODY ? -1 : ::open(fifo.c_str(), (c.end == WRITER ? O_RDWR : O_RDONLY) | O_NONBLOCK);
    if (c.end == WRITER) {
      // The FIFO's contents before the run; reading the same bytes back afterwards shows the run
      // consumed none.
      ASSERT_EQ(static_cast<ssize_t>(piped.size()), ::write(end, piped.data(), piped.size()));
    }
    // Recalling "one" with two Ups shows the entries work in memory even though no file takes
    // them.
    const Outcome o = RunSteps({{"P: ", "one\r", SaveOnFile}, {"P: ", "two\r"}, {"P: ", Up + Up + "\r"}});
    std::string left(4096, '\0');
    // Non-blocking read: 0 when no end was opened, -1 or 0 when nothing is waiting, either of
    // which leaves left empty.
    const ssize_t n = end >= 0 ? ::read(end, left.data(), left.size()) : 0;
    left.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    if (end >= 0) ::close(end);
    ASSERT_EQ(0, o.status);
    EXPECT_EQ((std::vector<std::string>{"accepted:one", "accepted:two", "accepted:one"}), o.results);
    EXPECT_EQ("", o.errors);
    struct stat st {};
    EXPECT_TRUE(::stat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_EQ(c.end == WRITER ? piped : "", left);
    // The history as it was, or no temporary file left beside the FIFO.
    EXPECT_TRUE(kept ? Read(File()) == before : !Exists(File() + ".tmp"));
  }
}

// The quote, the backslash and the line end are written as JSON escapes, and reading them back
// finds the same prompt with no error.
TEST_F(HistoryTest, PromptsWithQuotesAndLineEndsSurviveTheFile) {
  const std::string prompt = "Say \"hi\" \\ now\nP: ";
  Outcome o = RunSteps({{prompt, "first\r", SaveOnFile}});
  ASSERT_EQ(0, o.status);
  EXPECT_EQ("{\n\t\"Say \\\"hi\\\" \\\\ now\\nP: \":\n\t[\n\t\t\"first\"\n\t]\n}", Read(File()));
  o = RunSteps({{prompt, Up + "\r", SaveOnFile}});
  ASSERT_EQ(0, o.status);
  EXPECT_EQ(std::vector<std::string>{"accepted:first"}, o.results);
  EXPECT_EQ("", o.errors);
}

// Completion from a fixed list of candidates.
std::list<std::string>& Candidates() {
  static std::list<std::string> c;
  return c;
}
// Ignores the settings and the words and returns the whole list; the cases show the editor keeping
// only the names that match the last word.
std::list<std::string> FromList(const H::Parameters&, const std::vector<std::string>&) { return Candidates(); }

void ListCompletion() {
  H::Parameters p;
  p.ArgumentCompletion = FromList;
  H::SetParameters(p);
}

// A listing opens with a blank line and puts a space after each name. Names of 5 plus a space take
// 6 columns: 20 columns fit 3 per row with a line break, while 18 columns are filled exactly and
// left to the screen to wrap. When the last row is full only one line end follows. A name wider
// than the screen gets a row of its own. The line is completed to the common prefix, and names
// stay in the given order.
TEST_F(HistoryTest, ListsSeveralMatchesInColumnsOfTheScreen) {
  struct Case {
    const char* what;
    unsigned short cols;
    std::list<std::string> names;
    std::string typed;
    std::string listing;
    std::string result;
  } const cases[] = {
      {"one row", 80, {"alpha", "alpine", "altar", "beta"}, "al", "\n\nalpha alpine altar \n\n", "accepted:al"},
      {"rows broken by the program", 20, {"abcd1", "abcd2", "abcd3", "abcd4", "abcd5"}, "ab",
       "\n\nabcd1 abcd2 abcd3 \nabcd4 abcd5 \n\n", "accepted:abcd"},
      {"rows wrapped by the screen", 18, {"abcd1", "abcd2", "abcd3", "abcd4", "abcd5"}, "ab",
       "\n\nabcd1 abcd2 abcd3 abcd4 abcd5 \n\n", "accepted:abcd"},
      {"full rows", 18, {"abcd1", "abcd2", "abcd3", "abcd4", "abcd5", "abcd6"}, "ab",
       "\n\nabcd1 abcd2 abcd3 abcd4 abcd5 abcd6 \n", "accepted:abcd"},
      {"names wider than the screen", 10, {"abcdefghij1", "abcdefghij2"}, "a",
       "\n\nabcdefghij1 \nabcdefghij2 \n\n", "accepted:abcdefghij"},
      {"a screen of size 0 counts as 80 columns", 0, {"abcd1", "abcd2", "abcd3", "abcd4", "abcd5"}, "ab",
       "\n\nabcd1 abcd2 abcd3 abcd4 abcd5 \n\n", "accepted:abcd"},
      {"an empty word matches everything", 80, {"b", "a"}, "", "\n\nb a \n\n", "accepted:"},
  };
  for (const Case& c : cases) {
    Candidates() = c.names;
    // A screen of 0 columns is given 0 rows too.
    const Outcome o = RunSteps({{"> ", c.typed + "\t\r", ListCompletion}}, c.cols, c.cols == 0 ? 0 : 24);
    ASSERT_EQ(0, o.status) << c.what;
    EXPECT_EQ(std::vector<std::string>{c.result}, o.results) << c.what;
    ASSERT_EQ(1u, o.screens.size()) << c.what;
    const std::string& screen = o.screens[0];
    const std::size_t at = screen.find(c.listing);
    EXPECT_NE(std::string::npos, at) << c.what << ": " << screen;
    // Nothing else is listed: the next thing drawn is the line again.
    if (at != std::string::npos) {
      // The next four bytes are the column-1 escape that starts the redraw of the line.
      EXPECT_EQ(0, screen.compare(at + c.listing.size(), 4, "\x1b[1G")) << c.what;
    }
  }
}

void NoSeparator() {
  H::Parameters p;
  p.ArgumentCompletion = FromList;
  p.AddSeparatorAfterMatch = false;
  H::SetParameters(p);
}
void CaseSensitive() {
  H::Parameters p;
  p.ArgumentCompletion = FromList;
  p.CaseInsensitive = false;
  H::SetParameters(p);
}
void NoCompletion() {
  H::Parameters p;
  p.ArgumentCompletion = nullptr;
  H::SetParameters(p);
}
void Cycling() {
  H::Parameters p;
  p.ArgumentCompletion = FromList;
  p.PrintPartialMatches = false;
  H::SetParameters(p);
}

// drawn starts with the empty line before any key. With PrintPartialMatches off, each TAB puts the
// next match in place: alpha, alps, then alpha again. After another key, TAB completes the new
// last word "!", which matches nothing.
TEST_F(HistoryTest, CompletesTheLastWord) {
  struct Case {
    const char* what;
    void (*setup)();
    std::string keys;
    std::vector<std::string> drawn;  // the line at every key
    const char* result;
  } const cases[] = {
      {"one match, with the separator", ListCompletion, "b\t\r", {"", "b", "beta "}, "accepted:beta"},
      {"the last of several words", ListCompletion, "x b\t\r", {"", "x", "x ", "x b", "x beta "}, "accepted:x beta"},
      {"without separator", NoSeparator, "b\t\r", {"", "b", "beta"}, "accepted:beta"},
      {"case ignored", ListCompletion, "B\t\r", {"", "B", "beta "}, "accepted:beta"},
      {"case kept", CaseSensitive, "B\t\r", {"", "B", "B"}, "accepted:B"},
      {"no match", ListCompletion, "z\t\r", {"", "z", "z"}, "accepted:z"},
      {"no completion function", NoCompletion, "b\t\r", {"", "b", "b"}, "accepted:b"},
      {"cycling through the matches", Cycling, "al\t\t\t\r", {"", "a", "al", "alpha ", "alps ", "alpha "}, "accepted:alpha"},
      {"other keys end the cycle", Cycling, "al\t!\t\r", {"", "a", "al", "alpha ", "alpha !", "alpha !"}, "accepted:alpha !"},
  };
  Candidates() = {"alpha", "alps", "beta"};
  for (const Case& c : cases) {
    const Outcome o = RunSteps({{"> ", c.keys, c.setup}});
    ASSERT_EQ(0, o.status) << c.what;
    EXPECT_EQ(std::vector<std::string>{c.result}, o.results) << c.what;
    ASSERT_EQ(1u, o.screens.size()) << c.what;
    EXPECT_EQ(c.drawn, DrawnLines(o.screens[0], "> ")) << c.what;
  }
}

// Folder order is not fixed, so results are sorted before comparing.
std::vector<std::string> Sorted(const std::list<std::string>& names) {
  std::vector<std::string> v(names.begin(), names.end());
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(HistoryTest, CompletesFileNames) {
  ASSERT_EQ(0, ::mkdir("docs", 0777));
  ASSERT_EQ(0, ::mkdir("docs/sub", 0777));
  for (const char* name : {"dot.txt", "DATA.BIN", "note.TXT", "docs/a.txt"}) Write(name, "");

  H::Parameters all;
  H::Parameters txt;
  txt.FilenameWildcard = "*.txt";
  H::Parameters txtExact = txt;
  txtExact.CaseInsensitive = false;
  struct Case {
    const char* what;
    const H::Parameters& settings;
    std::vector<std::string> words;
    std::vector<std::string> candidates;  // sorted
  } const cases[] = {
      {"every entry of the folder", all, {"do"}, {"DATA.BIN", "docs/", "dot.txt", "note.TXT"}},
      {"no words", all, {}, {"DATA.BIN", "docs/", "dot.txt", "note.TXT"}},
      {"the wildcard, ignoring case", txt, {"x", ""}, {"docs/", "dot.txt", "note.TXT"}},
      {"the wildcard, exact case", txtExact, {"x"}, {"docs/", "dot.txt"}},
      {"inside a folder", all, {"docs/a"}, {"docs/a.txt", "docs/sub/"}},
      {"a folder that is not there", all, {"none/a"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.candidates, Sorted(H::Parameters::AutocompleteFiles(c.settings, c.words))) << c.what;

  // Through the terminal, in a folder holding only docs and dot.txt.
  ASSERT_EQ(0, ::chdir("docs"));
  // The folder now holds only docs and dot.txt once a.txt and sub are removed below.
  ASSERT_EQ(0, ::mkdir("docs", 0777));
  Write("dot.txt", "");
  ASSERT_EQ(0, ::unlink("a.txt"));
  ASSERT_EQ(0, ::rmdir("sub"));
  const Outcome o = RunSteps({{"Archivo: ", "do\t\r", [] { H::SetParameters(H::Parameters()); }},
                              {"Archivo: ", "doc\t\r"},
                              {"Archivo: ", "docs/\t\r"}});
  ASSERT_EQ(0, o.status);
  // "do" matches both and stays; "doc" becomes "docs/", drawn with the separator but accepted
  // without it; in the empty inner folder nothing is added.
  EXPECT_EQ((std::vector<std::string>{"accepted:do", "accepted:docs/", "accepted:docs/"}), o.results);
  ASSERT_EQ(3u, o.screens.size());
  // Either order, since the folder's order is not fixed.
  EXPECT_TRUE(o.screens[0].find("\n\ndocs/ dot.txt \n\n") != std::string::npos ||
              o.screens[0].find("\n\ndot.txt docs/ \n\n") != std::string::npos)
      << o.screens[0];
  EXPECT_EQ("docs/ ", DrawnLines(o.screens[1], "Archivo: ").back());
  EXPECT_EQ("docs/", DrawnLines(o.screens[2], "Archivo: ").back()) << "an empty folder offers nothing";
}

// TAB in a folder that two folders answer to (named in UTF-8 and in other bytes) completes nothing
// and rings the bell, as the editor does for a key it refuses; in a folder that is not there it
// completes nothing, silently.
TEST_F(HistoryTest, CompletionInAFolderTwoFoldersAnswerToRingsTheBell) {
  ASSERT_EQ(0, ::mkdir("d\xC3\xB1", 0777));
  ASSERT_EQ(0, ::mkdir("d\xA4", 0777));
  Write("d\xC3\xB1/a.txt", "");
  Write("d\xA4/b.txt", "");
  const Outcome o = RunSteps({{"Archivo: ", "d\xC3\xB1/\t\r", [] { H::SetParameters(H::Parameters()); }},
                              {"Archivo: ", "none/\t\r"}});
  ASSERT_EQ(0, o.status);
  // The typed UTF-8 folder comes back as the other folder's bytes, with nothing completed after
  // it.
  EXPECT_EQ((std::vector<std::string>{"accepted:d\xA4/", "accepted:none/"}), o.results);
  ASSERT_EQ(2u, o.screens.size());
  // Exactly one bell for the folder two folders answer to, and none below for the missing one.
  EXPECT_EQ(1, std::count(o.screens[0].begin(), o.screens[0].end(), '\a')) << o.screens[0];
  EXPECT_EQ(0, std::count(o.screens[1].begin(), o.screens[1].end(), '\a')) << o.screens[1];
}

TEST(HistoryParameters, DefaultsAndCopies) {
  const H::Parameters d;
  EXPECT_EQ(&H::Parameters::AutocompleteFiles, d.ArgumentCompletion);
  EXPECT_TRUE(d.CaseInsensitive);
  EXPECT_TRUE(d.PrintPartialMatches);
  EXPECT_TRUE(d.AddSeparatorAfterMatch);
  EXPECT_FALSE(d.SaveHistoryOnFile);
  EXPECT_EQ(100u, d.MaxHistoryLinesOnFile);
  EXPECT_EQ("history", d.HistoryFilename);
  EXPECT_EQ("*", d.FilenameWildcard);
  EXPECT_EQ(" ", d.Separator);

  H::Parameters changed;
  changed.Separator = ",";
  changed.HistoryFilename = "other";
  // The settings are copied: changing the Separator afterwards leaves the installed one at ",".
  H::SetParameters(changed);
  changed.Separator = ";";
  EXPECT_EQ(",", H::GetParameters().Separator);
  EXPECT_EQ("other", H::GetParameters().HistoryFilename);
  // This test runs in the test process itself, so the defaults are put back for the tests after
  // it.
  H::SetParameters(H::Parameters());
}

}  // namespace
