// The history file on every platform: what the writer writes the reader takes back, and a part the
// reader cannot take costs only itself.
#include <sorn/history.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "file_test_util.h"

namespace C = Sorn::Console;
namespace H = Sorn::Console::History;

namespace {

class HistoryFile : public FileTestUtil::FileTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FileTest::SetUp());
    H::Parameters p;
    p.SaveHistoryOnFile = true;
    p.HistoryFilename = "h.hst";
    H::SetParameters(p);
  }
  void TearDown() override { H::SetParameters(H::Parameters()); }

  static void Enter(const std::string& prompt, std::string line) {
    EXPECT_EQ(C::Success, H::KeyHandler(C::ENTER, 0, prompt, line));
  }
  static std::string Recall(const std::string& prompt) {
    std::string line;
    H::KeyHandler(C::ARROW_UP, 0, prompt, line);
    H::KeyHandler(C::ESCAPE, 0, prompt, line);
    return line;
  }
  // The file as the writer lays it out: each prompt's entries, newest first.
  static std::string Layout(const std::vector<std::pair<std::string, std::vector<std::string>>>& prompts) {
    std::string out = "{";
    for (const auto& [prompt, entries] : prompts) {
      out += (out.size() > 1 ? ",\n\t\"" : "\n\t\"") + prompt + "\":\n\t[\n\t\t";
      for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? ", \"" : "\"") + entries[i] + "\"";
      out += "\n\t]";
    }
    return out + "\n}";
  }
};

// A prompt longer than a JSON name may be keeps its entries for the run, and never costs the
// prompts that sort after it.
TEST_F(HistoryFile, ALongPromptCostsNoOtherPrompt) {
  const std::string lengthy = "B" + std::string(110, 'x') + ": ";  // 113 characters, between B and C
  Enter("C: ", "c1");
  Enter("B: ", "b1");
  Enter(lengthy, "l1");
  Enter("B: ", "b2");
  EXPECT_EQ(Layout({{"B: ", {"b2", "b1"}}, {"C: ", {"c1"}}}), Read("h.hst"));
  EXPECT_EQ("l1", Recall(lengthy));
  // A prompt of exactly 100 characters is written and read back.
  const std::string hundred = "D" + std::string(97, 'y') + ": ";
  Enter(hundred, "h1");
  Enter("C: ", "c2");
  EXPECT_EQ(Layout({{"B: ", {"b2", "b1"}}, {"C: ", {"c2", "c1"}}, {hundred, {"h1"}}}), Read("h.hst"));
}

// A file holding one part the history cannot take (as an older program or a hand wrote it) keeps
// every other entry when the next line is saved.
TEST_F(HistoryFile, ABadPartCostsOnlyItself) {
  struct Case {
    const char* what;
    std::string bad;
    std::vector<std::pair<std::string, std::vector<std::string>>> kept;  // besides A and Z
  } const cases[] = {
      {"a name over 100 characters", "\"B" + std::string(112, 'x') + "\": [\"l\"]", {}},
      {"a name over 200 characters", "\"B" + std::string(250, 'x') + "\": [\"l\", \"m\"]", {}},
      {"a long name of a pair", "\"B" + std::string(150, 'x') + "\": \"v\"", {}},
      {"a pair", "\"p\": \"v\"", {}},
      {"an object", "\"o\": {\"x\": [\"y\"], \"z\": {}}", {}},
      {"an array inside an entry", "\"M: \": [\"m1\", [\"n\", {}], \"m2\"]", {{"M: ", {"m1", "m2"}}}},
      {"a character outside the set", "\"E: \": [\"e1\", \"\\u20ac\", \"e2\"]", {{"E: ", {"e1"}}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("h.hst", "{\"A: \": [\"a2\", \"a1\"], " + c.bad + ", \"Z: \": [\"z\"]}");
    const std::string prompt = "N" + std::to_string(++n) + ": ";
    Enter(prompt, "new");
    auto kept = c.kept;
    kept.insert(kept.begin(), {"A: ", {"a2", "a1"}});
    kept.push_back({prompt, {"new"}});
    kept.push_back({"Z: ", {"z"}});
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Layout(kept), Read("h.hst"));
  }
}

}  // namespace
