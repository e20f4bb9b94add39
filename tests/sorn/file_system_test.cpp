// File-system names on every system: a name as a person writes it in a file.
#include <sorn/file_system.h>

#include <gtest/gtest.h>

#include <string>

namespace FS = Sorn::FileSystem;

namespace {

// UTF-8 when it reads as local characters, as an editor writes it; its bytes otherwise (the
// program's own files, an older editor), never a stand-in. What each system answers for a
// character the local set lacks is in its own test.
TEST(NamesAsWritten, UTF8WhenLocalElseTheBytes) {
  const struct {
    std::string written, local;
  } cases[] = {
      {"a\xC3\xB1o.seq", "a\xA4o.seq"},
      {"a\xA4o.seq", "a\xA4o.seq"},
      {"a\xF1o.seq", "a\xF1o.seq"},
      {"\xD6\xA4igo.seq", "\xD6\xA4igo.seq"},  // local text that happens to be UTF-8 (U+05A4)
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.local, FS::NameAsWritten(c.written)) << c.written;
}

}  // namespace
