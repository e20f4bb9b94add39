/*
 * Tests BufferedReader, which sits in front of a source, refills an internal block from it, serves
 * reads from that block, passes writes straight through and reports failures through
 * Sorn::Error::GetLastError. ScriptedSource hands out its scripted chunks one read at a time and
 * records the counts requested, the number of reads and the bytes written, so the tests can see
 * how often and how much the reader asks. The constructor's second argument says whether the
 * reader deletes its source.
 */
#include <sorn/buffered_driver.h>

#include <gtest/gtest.h>

#include <string>

#include <sorn/error.h>

#include "support/memory_drivers.h"

using Sorn::Byte;
using Sorn::Driver::BufferedReader;
using TestSupport::ScriptedSource;

namespace {

std::string Bytes(const Byte* data, unsigned n) { return std::string(reinterpret_cast<const char*>(data), n); }

TEST(BufferedReader, ShortSourceThenNothing) {
  ScriptedSource source({"abc"});
  BufferedReader reader(source, false);
  EXPECT_STREQ(reader.ToString(), "script");
  Byte data[10];
  EXPECT_EQ(reader.ReadBuffer(data, 10, 50), 3u);
  EXPECT_EQ(Bytes(data, 3), "abc");
  Byte b;
  EXPECT_FALSE(reader.ReadByte(b, 50));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_EOF_REACHED);
  EXPECT_EQ(reader.Peek(), 0u);  // nothing buffered: the source's own Peek
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_NOT_IMPLEMENTED);
  // Every refill asks the source for a whole block.
  EXPECT_EQ(source.Counts, (std::vector<unsigned>{512, 512, 512}));
}

// 600 bytes from one 700-byte chunk take two refills: 512 bytes, then the 188 left, of which 88
// complete the request. The 100 that remain are buffered, so Peek reports them without another
// source read.
TEST(BufferedReader, LargeRequestInRefillsOfAtMostOneBlock) {
  ScriptedSource source({std::string(700, 'x')});
  BufferedReader reader(source, false);
  Byte data[600];
  EXPECT_EQ(reader.ReadBuffer(data, 600, 50), 600u);
  EXPECT_EQ(source.Reads, 2u);
  EXPECT_EQ(reader.Peek(), 100u);
  EXPECT_EQ(source.Reads, 2u);
  Byte rest[200];
  EXPECT_EQ(reader.ReadBuffer(rest, 200, 50), 100u);
}

// The chunks of 100, 1000 and 900 bytes are read by single bytes, then as one block, then by
// single bytes again; the letters cycle, so a lost or repeated byte breaks the match.
TEST(BufferedReader, BytesComeInOrderAcrossRefills) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += static_cast<char>('a' + i % 26);
  ScriptedSource source({text.substr(0, 100), text.substr(100, 1000), text.substr(1100)});
  BufferedReader reader(source, false);
  std::string got;
  Byte b;
  while (got.size() < 10 && reader.ReadByte(b, 1)) got += static_cast<char>(b);
  Byte block[1500];
  const unsigned n = reader.ReadBuffer(block, sizeof block, 1);
  got += Bytes(block, n);
  while (reader.ReadByte(b, 1)) got += static_cast<char>(b);
  EXPECT_EQ(got, text);
}

// A count of zero still refills while the buffer is empty (one read), but not once bytes are
// buffered.
TEST(BufferedReader, CountZeroRefillsOnlyWhenEmpty) {
  ScriptedSource source({"abc"});
  BufferedReader reader(source, false);
  Byte data[1];
  EXPECT_EQ(reader.ReadBuffer(data, 0, 50), 0u);
  EXPECT_EQ(source.Reads, 1u);
  EXPECT_EQ(reader.Peek(), 3u);
  EXPECT_EQ(reader.ReadBuffer(data, 0, 50), 0u);
  EXPECT_EQ(source.Reads, 1u);
}

// Reset discards the buffered "bc", so the next byte comes from the next chunk.
TEST(BufferedReader, ResetDropsBufferedBytes) {
  ScriptedSource source({"abc", "de"});
  BufferedReader reader(source, false);
  Byte b;
  ASSERT_TRUE(reader.ReadByte(b, 1));
  reader.Reset();
  ASSERT_TRUE(reader.ReadByte(b, 1));
  EXPECT_EQ(b, 'd');
}

// While disabled, the reader refuses even bytes it already holds and Peek reports 0; enabling it
// again shows the 2 bytes left.
TEST(BufferedReader, DisabledRefusesEvenBufferedBytes) {
  ScriptedSource source({"abc"});
  BufferedReader reader(source, false);
  Byte b;
  ASSERT_TRUE(reader.ReadByte(b, 1));
  reader.Disable();
  EXPECT_FALSE(reader.ReadByte(b, 1));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_DISABLED);
  EXPECT_EQ(reader.Peek(), 0u);
  reader.Enable();
  EXPECT_EQ(reader.Peek(), 2u);
  // A disabled source makes refills fail the same way.
  reader.Reset();
  source.Disable();
  EXPECT_FALSE(reader.ReadByte(b, 1));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_DISABLED);
  // The context names ReadBuffer, the step that asked the source for more bytes.
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "ReadBuffer");
}

// Writes bypass the buffer and reach the source in order; Abort is passed on and fails because the
// source does not implement it.
TEST(BufferedReader, WritesGoStraightToTheSource) {
  ScriptedSource source;
  BufferedReader reader(source, false);
  const Byte frame[3] = {0x02, 'A', 0x03};
  EXPECT_EQ(reader.WriteBuffer(frame, 3, 10), 3u);
  EXPECT_TRUE(reader.WriteByte(0x06, 10));
  EXPECT_EQ(source.Written, std::string("\x02" "A\x03\x06"));
  EXPECT_TRUE(reader.OK());
  EXPECT_FALSE(reader.Abort());
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_NOT_IMPLEMENTED);
  EXPECT_EQ(&reader.GetSource(), &source);
}

// Counts its own destruction, to show who deletes the source.
class CountedSource : public ScriptedSource {
 public:
  // The counter is held by reference, so it outlives the deleted source and the test can still
  // read it.
  explicit CountedSource(int& deaths) : Deaths(deaths) {}
  ~CountedSource() override { ++Deaths; }

 private:
  int& Deaths;
};

// With false the reader leaves the stack object alone; with true its destructor deletes the source
// made with new.
TEST(BufferedReader, DeletesTheSourceOnlyWhenAsked) {
  int deaths = 0;
  CountedSource kept(deaths);
  { BufferedReader reader(kept, false); }
  EXPECT_EQ(deaths, 0);
  { BufferedReader reader(*new CountedSource(deaths), true); }
  EXPECT_EQ(deaths, 1);
}

}  // namespace
