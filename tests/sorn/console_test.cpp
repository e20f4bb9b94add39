// The console's portable part: outside text made safe to print. (Keys, the terminal and the
// buffered output are tested per platform: posix/console_test.cpp, windows/console_test.py.)
#include <sorn/console.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace C = Sorn::Console;

namespace {

TEST(ConsoleVisible, ControlCharactersBecomeTheirHexadecimalCode) {
  // Every control character alone, NUL included.
  for (int b = 0; b < 0x20; ++b) {
    char expected[8];
    std::snprintf(expected, sizeof expected, "\\x%02X", b);
    EXPECT_EQ(expected, C::Visible(std::string(1, static_cast<char>(b)))) << b;
  }
  EXPECT_EQ("\\x7F", C::Visible("\x7f"));

  const struct {
    std::string Text;
    bool KeepTabs;
    std::string Shown;
  } cases[] = {
      {"", false, ""},
      {"plain text ~ \\x1B stays", false, "plain text ~ \\x1B stays"},
      // Letters of the local set (code page 437) are characters, not controls.
      {"\x80\x82\x9b\xa4\xe1\xff", false, "\x80\x82\x9b\xa4\xe1\xff"},
      {"a\x1b[2Jb\x1b]0;t\x07", false, "a\\x1B[2Jb\\x1B]0;t\\x07"},
      {"line\r\nnext", false, "line\\x0D\\x0Anext"},
      {"a\tb", false, "a\\x09b"},
      {"a\tb\x1b", true, "a\tb\\x1B"},
      {std::string("nul\0inside", 10), false, "nul\\x00inside"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Shown, C::Visible(c.Text, c.KeepTabs)) << c.Shown;
}

}  // namespace
