/*
 * Drives the console line editor in a child process on a pseudo-terminal: the child calls ReadLine
 * and reports each result, while the parent types keys and then parses everything the child wrote
 * to the screen. Frame builds the exact redraw expected after each key. Frames parses redraws back
 * into line and cursor pairs, and Edits cuts the screen into one piece per finished edit at each
 * line feed. RunEdits runs a table of Edit cases in order on one terminal, waiting for each report
 * before typing the next keys. Handler answers keys for the handler tests and records the prompt
 * it was given.
 */
#include <sorn/console.h>

#include <sorn/cp437.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/pty_process.h"

namespace C = Sorn::Console;
using TestSupport::PtyProcess;

namespace {

// Byte sequences a terminal sends for these editing keys; Type writes them to the pseudo-terminal
// unchanged.
const std::string Home = "\x1bOH", End = "\x1bOF", Left = "\x1b[D", Right = "\x1b[C", Insert = "\x1b[2~",
                  Delete = "\x1b[3~", Up = "\x1b[A", Down = "\x1b[B", PageUp = "\x1b[5~", PageDown = "\x1b[6~";

// What the editor draws at every key: the prompt's last line and the line from column 1, the rest
// of the screen cleared, the cursor at the editing position.
std::string Frame(const std::string& prompt, const std::string& line, std::size_t cursor) {
  // The column is 1-based and counts the prompt: prompt "> " with cursor 1 gives a move to column
  // 3.
  return "\x1b[1G" + prompt + line + "\x1b[0J\x1b[" + std::to_string(cursor + prompt.size()) + "G";
}

// One parsed redraw: the line as drawn and the cursor counted from 1 at the line's start.
struct Drawn {
  std::string line;
  std::size_t cursor;
};

// The frames of one edit, as the screen shows them.
std::vector<Drawn> Frames(const std::string& screen, const std::string& prompt) {
  std::vector<Drawn> frames;
  // Each redraw begins with the move to column 1; searching again from at + 1 finds the next one.
  for (std::size_t at = screen.find("\x1b[1G"); at != std::string::npos; at = screen.find("\x1b[1G", at + 1)) {
    // Skips the 4-byte column move and the prompt, so this only works when the redrawn prompt
    // equals the prompt passed in, as with the one-line prompts RunEdits uses.
    const std::size_t start = at + 4 + prompt.size();
    const std::size_t clear = screen.find("\x1b[0J\x1b[", start);
    // clear + 6 skips the 6 bytes of the clear and the opening of the column move, landing on the
    // column digits.
    const std::size_t g = screen.find('G', clear + 6);
    // A redraw cut off at the end of the screen piece ends parsing instead of producing a bad
    // frame.
    if (clear == std::string::npos || g == std::string::npos) break;
    const std::size_t column = std::stoul(screen.substr(clear + 6, g - clear - 6));
    // Column minus prompt width gives the cursor: column 4 after "> " is cursor 2.
    frames.push_back({screen.substr(start, clear - start), column - prompt.size()});
  }
  return frames;
}

// The screen cut at the line end that closes each edit.
std::vector<std::string> Edits(const std::string& screen) {
  std::vector<std::string> edits;
  std::size_t start = 0;
  for (std::size_t end; (end = screen.find('\n', start)) != std::string::npos; start = end + 1)
    edits.push_back(screen.substr(start, end - start));
  return edits;
}

// The form each child report takes, compared against Edit::result.
std::string Result(bool accepted, const std::string& line) { return (accepted ? "accepted:" : "abandoned:") + line; }

struct Edit {
  const char* what;
  std::string initial;
  std::string keys;  // ends the edit
  std::string result;
  // The key that ends an edit draws no new frame, so trailing blanks show here ("ab  ") even
  // though the result is trimmed.
  std::string lastDrawn;  // the line before the last key, as the screen shows it
  std::size_t cursor;     // and the cursor then, counted from 1
};

// Runs every edit on one terminal, one after the other, with the handler given.
void RunEdits(const std::vector<Edit>& edits, const std::string& prompt, C::SpecialKeyHandler handler) {
  PtyProcess p([&](PtyProcess& self) {
    // Called once before "ready", so the parent types nothing until this call has returned.
    C::KeyPressed();
    self.Report("ready");
    for (const Edit& e : edits) {
      // Every edit starts from its own initial text, with the cursor at the start of it.
      std::string line = e.initial;
      const bool accepted = C::ReadLine(line, prompt, handler);
      self.Report(Result(accepted, line));
    }
    return 0;
  });
  // Report 1 is "ready" and edit i reports as i + 2; waiting for it keeps the next keys from
  // reaching the edit still running.
  ASSERT_TRUE(p.WaitReports(1));
  for (std::size_t i = 0; i < edits.size(); ++i) {
    p.Type(edits[i].keys);
    ASSERT_TRUE(p.WaitReports(i + 2)) << edits[i].what;
  }
  ASSERT_EQ(0, p.Wait());
  const std::vector<std::string> screens = Edits(p.Screen());
  ASSERT_EQ(edits.size(), screens.size());
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Edit& e = edits[i];
    // Reports()[0] is "ready", which shifts each edit's result by one.
    EXPECT_EQ(e.result, p.Reports()[i + 1]) << e.what;
    const std::vector<Drawn> frames = Frames(screens[i], prompt);
    ASSERT_FALSE(frames.empty()) << e.what;
    EXPECT_EQ(e.lastDrawn, frames.back().line) << e.what;
    EXPECT_EQ(e.cursor, frames.back().cursor) << e.what;
  }
}

TEST(ReadLine, EditsTheLineWithTheCursorAndModes) {
  // For example "typing starts before the initial text": the cursor starts at 1, so x gives "xabc"
  // with the cursor at 2; Insert switches to overwrite, so x replaces a.
  RunEdits(
      {
          {"typing starts before the initial text", "abc", "x\r", "accepted:xabc", "xabc", 2},
          {"overwrite replaces", "abc", Insert + "x\r", "accepted:xbc", "xbc", 2},
          {"overwrite at the end appends", "abc", End + Insert + "xy\r", "accepted:abcxy", "abcxy", 6},
          {"backspace at the start, delete at the end", "abc", "\x7f" + End + Delete + "\r", "accepted:abc", "abc", 4},
          {"trailing blanks removed", "", "ab  \r", "accepted:ab", "ab  ", 5},
          {"escape abandons, trimmed too", "", "ab  \x1b", "abandoned:ab", "ab  ", 5},
          {"backspace before the cursor", "abcd", End + Left + Left + "\x7f\r", "accepted:acd", "acd", 2},
          {"arrows stop at both ends", "abc", Right + Right + Right + Right + Right + "x" + Left + Left + Left + Left + Left + Left + "y\r",
           "accepted:yabcx", "yabcx", 2},
          {"home and delete", "abc", End + Home + Delete + "\r", "accepted:bc", "bc", 1},
          {"break abandons", "abc", "\x03", "abandoned:abc", "abc", 1},
          {"keys for a handler do nothing", "", "a\t" + Up + Down + PageUp + PageDown + "\r", "accepted:a", "a", 2},
          {"typed UTF-8 is stored in the local set", "", "\xc3\xa9\r", "accepted:" + std::string("é"_cp437), "\xc3\xa9", 2},
          {"a line of blanks becomes empty", "  ", "\r", "accepted:", "  ", 1},
      },
      "> ", nullptr);
}

TEST(ReadLine, PrintsEarlierPromptLinesOnceAndRedrawsTheLast) {
  struct Case {
    std::string prompt;
    std::string before;  // printed once
    std::string last;    // redrawn
  } const cases[] = {
      {"A\nabc", "A\n", "abc"},
      {"One\nTwo\nP: ", "One\nTwo\n", "P: "},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const std::string prompt = c.prompt;
    // The prompt is captured by value because the lambda runs in the child process.
    PtyProcess p([prompt](PtyProcess& self) {
      C::KeyPressed();
      self.Report("ready");
      std::string line;
      self.Report(Result(C::ReadLine(line, prompt), line));
      return 0;
    });
    ASSERT_TRUE(p.WaitReports(1));
    p.Type("x\r");
    ASSERT_EQ(0, p.Wait());
    EXPECT_EQ("accepted:x", p.Reports().back());
    // Everything up to the last line feed is written once; only the last prompt line is redrawn,
    // first empty with cursor 1, then with x at cursor 2.
    EXPECT_EQ(c.before + Frame(c.last, "", 1) + Frame(c.last, "x", 2) + "\n", p.Screen()) << c.prompt;
  }
}

// Written by Handler inside ReadLine and read after it returns, in the same child process.
std::string SeenPrompt;

// Sees every key first: TAB makes the line "help", q is dropped, z abandons, y accepts.
C::RetValues Handler(C::KeyClass key, char c, const std::string& prompt, std::string& line) {
  SeenPrompt = prompt;
  if (key == C::TAB) {
    line = "help";
    return C::Changed;
  }
  if (key == C::REGULAR_KEY && c == 'q') return C::Discard;
  if (key == C::REGULAR_KEY && c == 'z') return C::Abort;
  if (key == C::REGULAR_KEY && c == 'y') return C::Success;
  // A value outside the named answers: the "unknown answers" case shows the editor then handles
  // '?' as typed text.
  if (key == C::REGULAR_KEY && c == '?') return static_cast<C::RetValues>(9);  // unknown: the editor's
  return C::Unchanged;
}

TEST(ReadLine, FollowsTheKeyHandlersAnswers) {
  // Changed puts the cursor at the end: TAB gives "help", Home and ! give "!help" with the cursor
  // at 2. Abort and Success end the edit without a carriage return, and their key is not inserted.
  RunEdits(
      {
          {"changed: the cursor goes to the end", "ab", "\t" + Home + "!\r", "accepted:!help", "!help", 2},
          {"changed then typing", "", "\t!\r", "accepted:help!", "help!", 6},
          {"discard keeps the key out", "", "aqb\r", "accepted:ab", "ab", 3},
          {"abort", "", "abz", "abandoned:ab", "ab", 3},
          {"success, the key not inserted", "", "aby", "accepted:ab", "ab", 3},
          {"unknown answers are the editor's", "", "a?\r", "accepted:a?", "a?", 3},
      },
      "P: ", Handler);
}

// A typed character the local set lacks is never entered as another ("?" names a file of its own):
// it is refused with a bell, with a key handler or without, and the edit goes on.
TEST(ReadLine, RefusesACharacterTheLocalSetLacksWithABell) {
  // Runs once without a handler and once with Handler, which answers Unchanged for these keys.
  for (const C::SpecialKeyHandler handler : {static_cast<C::SpecialKeyHandler>(nullptr), Handler}) {
    PtyProcess p([handler](PtyProcess& self) {
      C::KeyPressed();
      self.Report("ready");
      std::string line;
      self.Report(Result(C::ReadLine(line, "P: ", handler), line));
      return 0;
    });
    ASSERT_TRUE(p.WaitReports(1));
    // ASCII mixed with multibyte UTF-8 sequences; the expected report keeps exactly one of them,
    // converted by _cp437, and the three bells mark the three that are refused.
    p.Type("caf\xe2\x82\xac\xce\xa9\xf0\x9f\x98\x80\xc3\xb1.dat\r");
    ASSERT_EQ(0, p.Wait());
    EXPECT_EQ("accepted:caf" + std::string("ñ"_cp437) + ".dat", p.Reports().back());
    EXPECT_EQ(3, std::count(p.Screen().begin(), p.Screen().end(), '\a')) << p.Screen();
  }
}

TEST(ReadLine, HandlerSeesTheWholePrompt) {
  PtyProcess p([](PtyProcess& self) {
    C::KeyPressed();
    self.Report("ready");
    std::string line;
    C::ReadLine(line, "Two\nP: ", Handler);
    // On a mismatch the report carries the prompt the handler got, so the failure shows what it
    // was given.
    self.Report(SeenPrompt == "Two\nP: " ? "whole" : "cut: " + SeenPrompt);
    return 0;
  });
  ASSERT_TRUE(p.WaitReports(1));
  p.Type("a\r");
  ASSERT_EQ(0, p.Wait());
  EXPECT_EQ("whole", p.Reports().back());
}

}  // namespace
