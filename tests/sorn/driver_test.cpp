/*
 * Checks base driver behaviour through the ScriptedSource and Sink test drivers. A disabled driver
 * accepts writes without passing them on and refuses reads; ToString, Abort and Peek have
 * defaults; byte and string writes go down with their timeouts; and ReadString splits input at
 * line feeds and buffer size. Each failure is checked through the calling thread's last error code
 * and context.
 */
#include <sorn/driver.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <sorn/error.h>

#include "support/memory_drivers.h"

using Sorn::Byte;
using TestSupport::ScriptedSource;
using TestSupport::Sink;

namespace {

// Compares both the code and the exact context string the failing operation left.
void ExpectError(Sorn::Error::ErrNo code, const char* context) {
  EXPECT_EQ(Sorn::Error::GetLastError().Error, code);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, context);
}

// While disabled, writes report the full length or true yet Written stays empty, and reads fail
// with IO_DISABLED naming the operation. Reads staying 0 shows the underlying read never ran.
TEST(DriverEnabled, DisabledSwallowsWritesAndRefusesReads) {
  ScriptedSource source({"abc"});
  source.Disable();
  EXPECT_FALSE(source.IsEnabled());
  const Byte data[7] = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(source.WriteBuffer(data, 7, 100), 7u);
  EXPECT_TRUE(source.WriteByte('x', 100));
  EXPECT_TRUE(source.WriteString("text", 100));
  EXPECT_EQ(source.Written, "");

  // Clearing first makes the zero below prove that Peek on a disabled driver sets no error.
  Sorn::Error::OK();
  EXPECT_EQ(source.Peek(), 0u);
  EXPECT_EQ(Sorn::Error::GetLastError().Error, 0u);

  Byte b = 0;
  EXPECT_FALSE(source.ReadByte(b, 100));
  ExpectError(Sorn::Error::IO_DISABLED, "ReadByte");
  Byte buf[4];
  EXPECT_EQ(source.ReadBuffer(buf, 4, 100), 0u);
  ExpectError(Sorn::Error::IO_DISABLED, "ReadBuffer");
  char line[8];
  EXPECT_FALSE(source.ReadString(line, sizeof line, 100));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_DISABLED);
  EXPECT_EQ(source.Reads, 0u);

  // The first read after enabling gets 'a', so the refused reads consumed nothing; Enable with no
  // argument enables.
  source.Enable(true);
  EXPECT_TRUE(source.ReadByte(b, 100));
  EXPECT_EQ(b, 'a');
  EXPECT_TRUE(source.WriteString("text", 100));
  EXPECT_EQ(source.Written, "text");
  source.Enable(false);
  EXPECT_FALSE(source.IsEnabled());
  source.Enable();
  EXPECT_TRUE(source.IsEnabled());
}

TEST(DriverDefaults, NameAbortAndPeek) {
  // The second constructor argument is what ToString returns. Abort and Peek both fail with
  // IO_NOT_IMPLEMENTED.
  ScriptedSource source({}, "COM7");
  EXPECT_STREQ(source.ToString(), "COM7");
  EXPECT_FALSE(source.Abort());
  ExpectError(Sorn::Error::IO_NOT_IMPLEMENTED, "Abort");
  EXPECT_EQ(source.Peek(), 0u);
  ExpectError(Sorn::Error::IO_NOT_IMPLEMENTED, "PeekImplementation");
}

TEST(DriverDefaults, BytesAndStringsThroughTheThreePureOperations) {
  Sink sink;
  EXPECT_TRUE(sink.WriteByte(0x02, 5));
  EXPECT_TRUE(sink.WriteString("hola", 6));
  EXPECT_EQ(sink.Data, std::string("\x02hola"));
  // One recorded timeout per call, each the timeout that call was given.
  EXPECT_EQ(sink.Timeouts, (std::vector<unsigned>{5, 6}));

  // A short write fails and leaves the sink's error current.
  sink.Capacity = sink.Data.size() + 2;
  // With room for two more bytes, abc stores only ab and the write fails. The next byte finds no
  // room and leaves sink full as context.
  EXPECT_FALSE(sink.WriteString("abc", 1));
  EXPECT_EQ(sink.Data, std::string("\x02holaab"));
  EXPECT_FALSE(sink.WriteByte('z', 1));
  ExpectError(Sorn::Error::IO_WRITE_ERROR, "sink full");

  ScriptedSource source({"xy"});
  Byte b = 0;
  EXPECT_TRUE(source.ReadByte(b, 1));
  EXPECT_EQ(b, 'x');
  EXPECT_TRUE(source.ReadByte(b, 1));
  EXPECT_EQ(b, 'y');
  EXPECT_FALSE(source.ReadByte(b, 1));
  // The failed third read also asked for one byte, so each ReadByte is a one-byte read.
  EXPECT_EQ(source.Counts, (std::vector<unsigned>{1, 1, 1}));
}

// One ReadString scenario: the pieces the source delivers in order, the buffer size passed to
// every call, and the lines expected.
struct LineCase {
  const char* name;
  std::deque<std::string> pieces;
  unsigned size;
  std::vector<std::string> lines;  // what successive calls yield, until one fails
};

class DriverReadLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(DriverReadLine, SplitsAtLineFeedsAndBufferSize) {
  const LineCase& c = GetParam();
  ScriptedSource source(c.pieces);
  for (const std::string& expected : c.lines) {
    char buffer[32];
    // Filling with '#' means the string comparison passes only if ReadString wrote its own
    // terminator.
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_TRUE(source.ReadString(buffer, c.size, 10)) << expected;
    EXPECT_EQ(std::string(buffer), expected);
  }
  char buffer[32] = "untouched";
  // Once input runs out, the call fails and leaves the buffer as it was.
  EXPECT_FALSE(source.ReadString(buffer, c.size, 10));
  EXPECT_STREQ(buffer, "untouched");
}

// Size 4 leaves room for three characters plus the terminator, so abcdefg\n comes back as abc,
// def, g\n. Line feeds stay in the line, and a line split across pieces is joined.
INSTANTIATE_TEST_SUITE_P(
    Lines, DriverReadLine,
    ::testing::Values(LineCase{"LineFeedStays", {"ab\ncd"}, 10, {"ab\n", "cd"}},
                      LineCase{"AcrossPieces", {"a", "b\n", "c"}, 10, {"ab\n", "c"}},
                      LineCase{"LongLineInPieces", {"abcdefg\n"}, 4, {"abc", "def", "g\n"}},
                      LineCase{"EmptyLines", {"\n\nx"}, 10, {"\n", "\n", "x"}},
                      LineCase{"SourceFailsAtOnce", {}, 10, {}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// Size 1 has room only for the terminator and size 0 for nothing, yet both succeed. Reads stays 0
// because neither call takes anything from the source.
TEST(DriverReadLine, SizeOneAndZero) {
  ScriptedSource source({"abc"});
  char buffer[4] = "xyz";
  EXPECT_TRUE(source.ReadString(buffer, 1, 10));
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'y');
  char untouched[4] = "xyz";
  EXPECT_TRUE(source.ReadString(untouched, 0, 10));
  EXPECT_STREQ(untouched, "xyz");
  EXPECT_EQ(source.Reads, 0u);
}

}  // namespace
