#include <sorn/debug.h>
#include <sorn/error.h>
#include <sorn/log.h>
#include <sorn/system.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace E = Sorn::Error;
namespace L = Sorn::Log;
namespace fs = std::filesystem;

namespace {

// Every test runs in a fresh folder, with the log named "log" there and the default size limit.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = TestSupport::MakeTempDir("log");
    ASSERT_FALSE(dir.empty());
    saved = fs::current_path();
    fs::current_path(dir);
    L::SetFilename("log");
    L::SetMaxSize(L::DEFAULT_MAX_LOG_SIZE);
  }
  void TearDown() override {
    L::SetFilename("log");  // closes the current file
    L::SetMaxSize(L::DEFAULT_MAX_LOG_SIZE);
    fs::current_path(saved);
    fs::remove_all(dir);
  }

  static std::string Read(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  static void Put(const char* name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }
  // Moves a file's modification time to `seconds` before the moment `now`.
  static void Age(const char* name, int seconds, fs::file_time_type now = fs::file_time_type::clock::now()) {
    fs::last_write_time(name, now - std::chrono::seconds(seconds));
  }
  // A line as the log writes it, with a 19-character stamp: 21 bytes more than the message.
  static std::string Message(char c, unsigned length) { return std::string(length, c); }
  // The messages of the lines in a file, each line checked for its whole shape.
  static std::vector<std::string> Messages(const std::string& text) {
    static const std::regex line("(\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d: )([^\r\n]*)\r\n");
    std::vector<std::string> out;
    auto begin = std::sregex_iterator(text.begin(), text.end(), line);
    std::size_t covered = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
      EXPECT_EQ(covered, static_cast<std::size_t>(it->position())) << "a torn or foreign line in: " << text;
      covered = it->position() + it->length();
      out.push_back((*it)[2]);
    }
    EXPECT_EQ(text.size(), covered) << "a torn line at the end of: " << text;
    return out;
  }

  fs::path dir, saved;
};

TEST_F(LogTest, LineShape) {
  struct Case {
    const char* module;
    const char* expected;  // the line after its stamp
  };
  const Case cases[] = {
      {nullptr, "hola 5\r\n"},
      {"IO", "[IO] hola 5\r\n"},
      {"", "[] hola 5\r\n"},
  };
  const Sorn::Types::Date today = Sorn::System::GetDate();
  std::string expected;
  for (const Case& c : cases) {
    if (c.module == nullptr)
      L::Write("hola %d", 5);
    else
      L::WriteWithModule(c.module, "hola %d", 5);
    expected += c.expected;
  }
  EXPECT_TRUE(fs::exists("log1.log"));
  EXPECT_FALSE(fs::exists("log2.log"));
  const std::string text = Read("log1.log");
  const std::regex stamp("\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d: ");
  EXPECT_EQ(expected, std::regex_replace(text, stamp, "")) << text;

  // Today's date in the day/month/two-digit-year form starts the line (unless midnight passed).
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%02u/%02u/%02u ", static_cast<unsigned>(today.Day),
                static_cast<unsigned>(today.Mon), static_cast<unsigned>(today.Year % 100));
  const std::string last = text.substr(text.rfind("\r\n", text.size() - 3) + 2);
  if (Sorn::System::GetDate() == today) {
    EXPECT_EQ(0u, last.find(prefix)) << last;
  }
}

TEST_F(LogTest, LongMessagesAreCut) {
  const std::string long_text(2000, 'x');
  L::Write("%s", long_text.c_str());
  L::WriteWithModule(std::string(400, 'm').c_str(), "%s", "y");
  const std::vector<std::string> lines = Messages(Read("log1.log"));
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(std::string(L::MAX_MESSAGE, 'x'), lines[0]);
  EXPECT_EQ("[" + std::string(L::MAX_MODULE, 'm') + "] y", lines[1]);
}

TEST_F(LogTest, AlternatesBetweenTwoBoundedFiles) {
  L::SetMaxSize(100);
  // Each line is 21 bytes longer than its message.
  struct Step {
    std::string message;
    std::vector<std::string> one, two;  // messages in each file afterwards
  };
  const std::string a = Message('a', 19), b = Message('b', 19), c = Message('c', 19), d = Message('d', 19),
                    e = Message('e', 19), f = Message('f', 79), g = Message('g', 200), h = Message('h', 5);
  const Step steps[] = {
      {a, {a}, {}},          // 40 bytes
      {b, {a, b}, {}},       // 80
      {c, {a, b}, {c}},      // 120 would pass 100: file 2 emptied and current
      {d, {a, b}, {c, d}},   // 80
      {e, {e}, {c, d}},      // back to file 1, emptied
      {f, {e}, {f}},         // exactly 100 bytes fit
      {g, {g}, {f}},         // a line longer than the limit still goes whole into an emptied file
      {h, {g}, {h}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.message);
    L::Write("%s", step.message.c_str());
    const std::string one = Read("log1.log"), two = Read("log2.log");
    EXPECT_EQ(step.one, Messages(one));
    EXPECT_EQ(step.two, Messages(two));
    for (const std::string* text : {&one, &two}) {
      if (Messages(*text).size() > 1) {
        EXPECT_LE(text->size(), 100u);
      }
    }
  }
}

TEST_F(LogTest, ResumesInTheFileWithTheNewestLines) {
  const std::string line1 = "01/01/24 10:00:00: one\r\n", line2 = "01/01/24 11:00:00: two\r\n";
  struct Case {
    const char* name;
    unsigned size1, size2;  // 0: absent
    int age1, age2;         // seconds before now
    unsigned expected;      // the file that takes the next line
  };
  const Case cases[] = {
      {"file 2 newer and smaller", 100, 40, 20, 10, 2},
      {"file 1 newer and smaller", 40, 100, 10, 20, 1},
      {"file 1 newer but larger", 90, 60, 10, 20, 1},
      {"file 2 newer but larger", 60, 90, 20, 10, 2},
      {"same time: the smaller", 100, 40, 10, 10, 2},
      {"file 2 missing", 100, 0, 10, 0, 1},
      {"file 1 missing", 0, 100, 0, 10, 2},
      {"both missing", 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    L::SetFilename("log");  // closes the last case's file: an open file cannot be removed everywhere
    fs::remove("log1.log");
    fs::remove("log2.log");
    std::string content1, content2;
    while (content1.size() < c.size1) content1 += line1;
    while (content2.size() < c.size2) content2 += line2;
    if (c.size1 > 0) Put("log1.log", content1);
    if (c.size2 > 0) Put("log2.log", content2);
    const auto now = fs::file_time_type::clock::now();
    if (c.size1 > 0) Age("log1.log", c.age1, now);
    if (c.size2 > 0) Age("log2.log", c.age2, now);

    L::SetFilename("log");  // as after a restart
    L::Write("resumed");
    const std::string one = Read("log1.log"), two = Read("log2.log");
    const std::string& grown = c.expected == 1 ? one : two;
    const std::string& kept = c.expected == 1 ? two : one;
    const std::string& grown_before = c.expected == 1 ? content1 : content2;
    const std::string& kept_before = c.expected == 1 ? content2 : content1;
    EXPECT_EQ(0u, grown.find(grown_before));  // nothing lost, the new line appended
    EXPECT_EQ("resumed", Messages(grown).back());
    EXPECT_EQ(kept_before, kept);
  }
}

TEST_F(LogTest, RestartKeepsEveryLineAcrossRotations) {
  // File 1 ends at 60 bytes, file 2 grows to 95: the current file is the larger one.
  L::SetMaxSize(100);
  L::Write("%s", Message('a', 39).c_str());  // 60
  L::Write("%s", Message('b', 29).c_str());  // 50: rotates to file 2
  L::Write("%s", Message('c', 24).c_str());  // 95
  ASSERT_EQ(60u, fs::file_size("log1.log"));
  ASSERT_EQ(95u, fs::file_size("log2.log"));
  Age("log1.log", 30);  // the program ran on for a while after the rotation

  L::SetFilename("log");  // restart
  L::Write("%s", Message('d', 10).c_str());  // rotates: file 1, the older one, is emptied
  EXPECT_EQ((std::vector<std::string>{Message('b', 29), Message('c', 24)}), Messages(Read("log2.log")));
  EXPECT_EQ((std::vector<std::string>{Message('d', 10)}), Messages(Read("log1.log")));
}

TEST_F(LogTest, ReadsBackOlderFileFirst) {
  struct Case {
    const char* name;
    const char* one;  // null: absent
    const char* two;
    int age1, age2;
    std::string expected;
  };
  const std::string big(150, '1'), small(70, '2');
  const Case cases[] = {
      {"file 2 newer", big.c_str(), small.c_str(), 20, 10, big + small},
      {"file 1 newer", big.c_str(), small.c_str(), 10, 20, small + big},
      {"file 1 missing", nullptr, small.c_str(), 0, 10, small},
      {"file 2 missing", big.c_str(), nullptr, 10, 0, big},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    L::SetFilename("log");  // closes the last case's file: an open file cannot be removed everywhere
    fs::remove("log1.log");
    fs::remove("log2.log");
    if (c.one != nullptr) Put("log1.log", c.one), Age("log1.log", c.age1);
    if (c.two != nullptr) Put("log2.log", c.two), Age("log2.log", c.age2);
    L::SetFilename("log");

    char buffer[64];
    unsigned size = sizeof buffer;
    std::string all;
    std::vector<unsigned> pieces;
    for (bool more = L::ReadFirst(buffer, size); more; more = L::ReadNext(buffer, size)) {
      all.append(buffer, size);
      pieces.push_back(size);
      size = sizeof buffer;
      ASSERT_LT(pieces.size(), 20u);
    }
    EXPECT_EQ(c.expected, all);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(64u, pieces.front());
    EXPECT_EQ(E::IO_EOF_REACHED, E::GetLastError().Error);
  }

  fs::remove("log1.log");
  fs::remove("log2.log");
  char buffer[8];
  unsigned size = sizeof buffer;
  EXPECT_FALSE(L::ReadFirst(buffer, size));
}

TEST_F(LogTest, ReadsBackWhatItWroteInOrder) {
  L::SetMaxSize(200);
  for (int i = 0; i < 25; ++i) L::Write("line %02d", i);
  char buffer[37];
  unsigned size = sizeof buffer;
  std::string all;
  for (bool more = L::ReadFirst(buffer, size); more; more = L::ReadNext(buffer, size)) {
    all.append(buffer, size);
    size = sizeof buffer;
  }
  const std::vector<std::string> lines = Messages(all);
  ASSERT_FALSE(lines.empty());
  const int first = std::stoi(lines.front().substr(5));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "line %02d", first + static_cast<int>(i));
    EXPECT_EQ(expected, lines[i]);
  }
  EXPECT_EQ("line 24", lines.back());
  EXPECT_GT(lines.size(), 5u);  // more than one file's worth
}

TEST_F(LogTest, CallersErrorIsKept) {
  struct Case {
    const char* name;
    const char* base;
  };
  const Case cases[] = {
      {"file written", "log"},
      {"file cannot be opened", "no/such/folder/log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    L::SetFilename(c.base);
    // A full stack of saved errors, then the caller's own current error.
    for (unsigned i = 0; i < 10; ++i) {
      E::SetWithContext(E::IO_READ_ERROR, "saved %u", i);
      ASSERT_TRUE(E::Push());
    }
    E::SetWithContext(E::IO_PARAM_ERROR, "caller's %s", "context");

    L::Write("a line");
    L::WriteWithModule("M", "another");

    EXPECT_EQ(E::IO_PARAM_ERROR, E::GetLastError().Error);
    EXPECT_STREQ("caller's context", E::GetLastError().Context);
    for (unsigned i = 10; i-- > 0;) {
      E::Pop();
      EXPECT_EQ(E::IO_READ_ERROR, E::GetLastError().Error);
      EXPECT_EQ("saved " + std::to_string(i), E::GetLastError().Context);
    }
  }
  EXPECT_EQ((std::vector<std::string>{"a line", "[M] another"}), Messages(Read("log1.log")));
}

TEST_F(LogTest, NamesFollowTheBase) {
  L::SetFilename("trace");
  EXPECT_STREQ("trace1.log", L::GetLogName(1));
  EXPECT_STREQ("trace2.log", L::GetLogName(2));
  EXPECT_EQ(nullptr, L::GetLogName(3));
  L::Write("x");
  EXPECT_TRUE(fs::exists("trace1.log"));
  EXPECT_FALSE(fs::exists("log1.log"));

  static const std::string too_long(L::MAX_LOG_NAME, 'n');
  L::SetFilename(too_long.c_str());
  EXPECT_EQ(nullptr, L::GetLogName(1));
  L::Write("dropped, never written under a cut name");
  L::SetFilename(nullptr);
  EXPECT_STREQ("log1.log", L::GetLogName(1));
}

TEST_F(LogTest, DebugHandleLogsUnderItsIdentifier) {
  Sorn::Debug::Debugger handle(Sorn::Debug::IO, "Probe");
  handle.Log("value %d of %s", 7, "seven");
  EXPECT_EQ((std::vector<std::string>{"[Probe] value 7 of seven"}), Messages(Read("log1.log")));
}

}  // namespace
