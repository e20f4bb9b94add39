/*
 * Tests the text drivers. EncodedStringWriterFromGeneric buffers printed text, converts it between
 * charsets and escapes entities before writing to a memory Sink, whose Data and Timeouts record
 * what arrived and under which timeout. EncodedCharReaderFromGeneric reads a ScriptedSource,
 * decodes and re-encodes its bytes, and can take an entity after the begin character.
 * Parameterized suites check conversions case by case. Two broad tests compare windowed reads with
 * one-by-one reads, and table-driven printing with whole-text conversions.
 */
#include <sorn/text_driver.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sorn/cp437.h>
#include <sorn/error.h>

#include "support/memory_drivers.h"

using namespace Sorn::ASCII;
using namespace std::string_literals;
using Sorn::Driver::EncodedCharReader;
using Sorn::Driver::EncodedCharReaderFromGeneric;
using Sorn::Driver::EncodedStringWriterFromGeneric;
using TestSupport::ScriptedSource;
using TestSupport::Sink;

namespace {

constexpr unsigned FOREVER = Sorn::Constants::WAIT_FOREVER;

// Everything the reader delivers until GetChar fails.
std::string ReadAll(EncodedCharReader& reader) {
  std::string out;
  char c;
  while (reader.GetChar(c)) out += c;
  return out;
}

TEST(StringWriter, SmallBufferFlushesWhenFullAndWritesLongTextsDirectly) {
  Sink sink;
  EncodedStringWriterFromGeneric writer(&sink, CP437, CP437, NO_ENTITIES);
  writer.SetBufferSize(4);
  // With a buffer of 4, 'abc' stays buffered; 'd' then fills it exactly, and all four bytes go out
  // in one write under the call's timeout of 77.
  EXPECT_TRUE(writer.WriteString("abc", 77));
  EXPECT_EQ(sink.Data, "");
  EXPECT_TRUE(writer.WriteString("d", 77));
  EXPECT_EQ(sink.Data, "abcd");
  EXPECT_EQ(sink.Timeouts, (std::vector<unsigned>{77}));

  EXPECT_TRUE(writer.WriteString("ef", 5));
  EXPECT_TRUE(writer.WriteString("ghijk", 5));  // longer than the buffer: flush, then direct
  EXPECT_EQ(sink.Data, "abcdefghijk");
  // The flush that comes before a direct write uses WAIT_FOREVER, not the caller's timeout, while
  // the direct write of 'ghijk' gets 5.
  EXPECT_EQ(sink.Timeouts, (std::vector<unsigned>{77, FOREVER, 5}));

  EXPECT_TRUE(writer.WriteString("xyz", 5));
  EXPECT_TRUE(writer.WriteString("uv", 5));  // does not fit what is left: flush first
  // 'xyz' was buffered and went out when 'uv' did not fit in the one free place, which leaves 'uv'
  // in the buffer until Flush.
  EXPECT_EQ(sink.Data, "abcdefghijkxyz");
  EXPECT_TRUE(writer.Flush(5));
  EXPECT_EQ(sink.Data, "abcdefghijkxyzuv");
}

TEST(StringWriter, DirectWritesLoopOverShortWrites) {
  Sink sink;
  // MaxPerWrite 3 lets the sink take at most three bytes per call; the 20000-byte text must still
  // arrive whole, so the writer has to keep writing until all of it is done.
  sink.MaxPerWrite = 3;
  EncodedStringWriterFromGeneric writer(&sink, CP437, CP437, NO_ENTITIES);
  const std::string text(20000, 'q');
  EXPECT_TRUE(writer.Print(text.c_str()));
  EXPECT_TRUE(writer.Flush(FOREVER));
  EXPECT_EQ(sink.Data, text);

  writer.SetBufferSize(0);  // unbuffered: a short write is no failure either
  EXPECT_TRUE(writer.Print("0123456789"));
  EXPECT_EQ(sink.Data, text + "0123456789");
}

TEST(StringWriter, FailedWriteIsReportedAndTheBufferEmptied) {
  Sink sink;
  sink.Capacity = 2;
  EncodedStringWriterFromGeneric writer(&sink, CP437, CP437, NO_ENTITIES);
  EXPECT_TRUE(writer.Print("abcd"));
  // Capacity 2 lets only 'ab' through, and Flush fails with IO_WRITE_ERROR; the unwritten 'cd' is
  // dropped, not kept for the next flush.
  EXPECT_FALSE(writer.Flush(FOREVER));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_WRITE_ERROR);
  EXPECT_EQ(sink.Data, "ab");
  sink.Capacity = std::string::npos;
  EXPECT_TRUE(writer.Flush(FOREVER));  // nothing left over from the failed flush
  EXPECT_EQ(sink.Data, "ab");

  sink.Capacity = 2;
  writer.SetBufferSize(0);
  // Unbuffered, Print itself fails, because the sink still holds its two bytes.
  EXPECT_FALSE(writer.Print("x"));
}

TEST(StringWriter, PrintFWritesTheWholeResult) {
  Sink sink;
  EncodedStringWriterFromGeneric writer(&sink, CP437, CP437, NO_ENTITIES);
  const std::string big(20000, 'z');
  // A formatted result of more than 20000 characters is written in full, and an empty result is no
  // failure.
  EXPECT_TRUE(writer.PrintF("<%s>%d", big.c_str(), 42));
  EXPECT_TRUE(writer.PrintF("%s", ""));
  EXPECT_TRUE(writer.Flush(FOREVER));
  EXPECT_EQ(sink.Data, "<" + big + ">42");
}

TEST(StringWriter, IsWriteOnly) {
  Sink sink;
  EncodedStringWriterFromGeneric writer(&sink, CP437, CP437, NO_ENTITIES);
  // ToString gives the sink's name; a read fails with IO_WRITE_ONLY, and the error context names
  // StringWriter::ReadBuffer even though ReadByte was called.
  EXPECT_STREQ(writer.ToString(), "sink");
  Sorn::Byte b;
  EXPECT_FALSE(writer.ReadByte(b, 1));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_WRITE_ONLY);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "StringWriter::ReadBuffer");
}

struct WriterCase {
  const char* name;
  Charsets from, to;
  Entities entities;
  std::string text;
  std::string bytes;
};

class EncodedWriter : public ::testing::TestWithParam<WriterCase> {};

TEST_P(EncodedWriter, ConvertsEachPrintedText) {
  const WriterCase& c = GetParam();
  Sink sink;
  EncodedStringWriterFromGeneric writer(&sink, c.from, c.to, c.entities);
  // Each case prints one text, flushes it and compares the exact bytes that reached the sink.
  EXPECT_TRUE(writer.Print(c.text.c_str()));
  EXPECT_TRUE(writer.Flush(FOREVER));
  EXPECT_EQ(sink.Data, c.bytes);
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// When from equals to, only escaping applies, and text read from UTF-8 into the local set comes
// out unescaped even with XML_ENTITIES. The long cases exceed the writer's conversion buffer, so
// the pieces must join without loss.
INSTANTIATE_TEST_SUITE_P(
    Texts, EncodedWriter,
    ::testing::Values(
        WriterCase{"LocalToUTF8", CP437, UTF8, NO_ENTITIES, "café"_cp437, "café"},
        WriterCase{"LocalToLatin1", CP437, LATIN1, NO_ENTITIES, "añ"_cp437, "a\xF1"},
        WriterCase{"EqualSetsEscape", CP437, CP437, XML_ENTITIES, "a<b&\"c\"", "a&lt;b&amp;&quot;c&quot;"},
        WriterCase{"EscapeAndConvert", CP437, UTF8, XML_ENTITIES, "<é"_cp437, "&lt;é"},
        WriterCase{"UTF8ToLatin1", UTF8, LATIN1, NO_ENTITIES, "añ", "a\xF1"},
        WriterCase{"UTF8ToLocalUnescaped", UTF8, CP437, XML_ENTITIES, "<ñ", "<ñ"_cp437},
        // Long texts are converted in pieces and come out whole.
        WriterCase{"LongUTF8", CP437, UTF8, NO_ENTITIES, Repeat("é"_cp437, 20000), Repeat("é", 20000)},
        WriterCase{"LongEscapes", CP437, LATIN1, XML_ENTITIES, Repeat("&'", 9000), Repeat("&amp;&apos;", 9000)},
        WriterCase{"LongUTF8Source", UTF8, LATIN1, NO_ENTITIES, "a" + Repeat("é", 9000), "a" + Repeat("\xE9", 9000)}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return info.param.name; });

TEST(EncodedWriter, ConversionCanBeSwitchedOff) {
  Sink sink;
  EncodedStringWriterFromGeneric writer(&sink, CP437, UTF8, XML_ENTITIES);
  // While conversion is off, é and < pass through as printed; after it is switched back on, é is
  // converted to UTF-8 again.
  EXPECT_TRUE(writer.Convert(false));
  EXPECT_TRUE(writer.Print("é<"_cp437));
  EXPECT_FALSE(writer.Convert(true));
  EXPECT_TRUE(writer.Print("é"_cp437));
  EXPECT_TRUE(writer.Flush(FOREVER));
  EXPECT_EQ(sink.Data, std::string("é<"_cp437) + "é");
}

struct ReaderCase {
  const char* name;
  Charsets from, to;
  std::string input;
  std::string output;
};

class EncodedReader : public ::testing::TestWithParam<ReaderCase> {};

// Every case reads with XML_ENTITIES, yet plain GetChar reads pass '<' and '"' through as
// themselves.
TEST_P(EncodedReader, DecodesAndReencodes) {
  const ReaderCase& c = GetParam();
  ScriptedSource source({c.input});
  EncodedCharReaderFromGeneric reader(&source, c.from, c.to, XML_ENTITIES);
  EXPECT_EQ(ReadAll(reader), c.output);
}

// Bytes that do not form a valid UTF-8 character each become '?': a lead byte followed by a quote
// gives one '?' and the quote is still read, and a NUL stops ReadAll.
INSTANTIATE_TEST_SUITE_P(
    Texts, EncodedReader,
    ::testing::Values(
        ReaderCase{"UTF8Letter", UTF8, CP437, "é", "é"_cp437},
        ReaderCase{"EuroIsThreeUnknown", UTF8, CP437, "€", "???"},
        ReaderCase{"LoneContinuation", UTF8, CP437, "a\x80z", "a?z"},
        ReaderCase{"LeadBeforeQuote", UTF8, CP437, "\xC3\"<", "?\"<"},
        ReaderCase{"Latin1In", LATIN1, CP437, "\xF1\x93", "ñ\""_cp437},
        ReaderCase{"LocalToUTF8", CP437, UTF8, "é"_cp437 + "A"s, "éA"},
        ReaderCase{"UTF8ToLatin1", UTF8, LATIN1, "ñ", "\xF1"},
        ReaderCase{"LocalToLatin1", CP437, LATIN1, "ñ"_cp437, "\xF1"},
        ReaderCase{"NulEndsTheInput", CP437, CP437, std::string("ab\0cd", 5), "ab"}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

// Converting to UTF-8 can turn one input character into two bytes; the reader holds the second
// byte and returns it on the next GetChar, before it reads 'A'.
TEST(EncodedReader, TwoByteCharacterComesOnTwoCalls) {
  ScriptedSource source({"é"_cp437 + "A"s});
  EncodedCharReaderFromGeneric reader(&source, CP437, UTF8, NO_ENTITIES);
  char c;
  ASSERT_TRUE(reader.GetChar(c));
  EXPECT_EQ(c, '\xC3');
  ASSERT_TRUE(reader.GetChar(c));
  EXPECT_EQ(c, '\xA9');
  ASSERT_TRUE(reader.GetChar(c));
  EXPECT_EQ(c, 'A');
  EXPECT_FALSE(reader.GetChar(c));
}

// With NO_CHARSET on both sides bytes pass unchanged; a NUL makes exactly one GetChar return
// false, and the next call goes on with 'b'.
TEST(EncodedReader, NulFailsOneReadOnly) {
  ScriptedSource source({std::string("a\0b", 3)});
  EncodedCharReaderFromGeneric reader(&source, NO_CHARSET, NO_CHARSET, NO_ENTITIES);
  char c;
  ASSERT_TRUE(reader.GetChar(c));
  EXPECT_FALSE(reader.GetChar(c));
  ASSERT_TRUE(reader.GetChar(c));
  EXPECT_EQ(c, 'b');
}

// GetEntity is called after GetChar has returned the begin character '&'; on success it consumes
// 'amp;' and gives the decoded character, so reading resumes at 'x'.
TEST(EncodedReader, EntityIsDecodedAndConsumed) {
  ScriptedSource source({"&amp;x"});
  EncodedCharReaderFromGeneric reader(&source, UTF8, CP437, XML_ENTITIES);
  char c;
  ASSERT_TRUE(reader.GetChar(c));
  ASSERT_EQ(c, '&');
  ASSERT_TRUE(reader.GetEntity(c));
  EXPECT_EQ(c, '&');
  EXPECT_EQ(ReadAll(reader), "x");
}

TEST(EncodedReader, FailedEntityLeavesItsCharactersUnread) {
  struct Case {
    std::deque<std::string> pieces;
    std::string rest;
  } const cases[] = {
      {{"&", "abcdefg"}, "abcdefg"},                            // end of source within the look-ahead
      {{"&abc", "defg"}, "abcdefg"},                           // the look-ahead spans two refills
      {{"&bogus;x"}, "bogus;x"},                               // an end character, but no entity
      {{"&" + std::string(25, 'k') + ";"}, std::string(25, 'k') + ";"},  // longer than 20
      {{"&"}, ""},                                             // nothing after the begin character
  };
  // A failed GetEntity leaves every character it looked at unread, so they come back as plain
  // text: whether the look-ahead ended at the end of the source, at an end character that named no
  // entity, or after more than 20 characters, and also when it spanned two refills.
  for (const Case& k : cases) {
    ScriptedSource source(k.pieces);
    EncodedCharReaderFromGeneric reader(&source, UTF8, CP437, XML_ENTITIES);
    char c;
    ASSERT_TRUE(reader.GetChar(c));
    ASSERT_EQ(c, '&');
    EXPECT_FALSE(reader.GetEntity(c));
    EXPECT_EQ(ReadAll(reader), k.rest);
  }
}

TEST(EncodedReader, EntityLookAheadKeepsRawBytesForDecoding) {
  // Characters looked at by a failed entity are still decoded from UTF-8 when read.
  ScriptedSource source({"&é;", "&lt;"});
  EncodedCharReaderFromGeneric reader(&source, UTF8, CP437, XML_ENTITIES);
  char c;
  ASSERT_TRUE(reader.GetChar(c));
  // 'é;' names no entity; the look-ahead kept the raw UTF-8 bytes, and GetChar then decodes them
  // into the single local é.
  EXPECT_FALSE(reader.GetEntity(c));
  ASSERT_TRUE(reader.GetChar(c));
  EXPECT_EQ(c, "é"_cp437[0]);
  ASSERT_TRUE(reader.GetChar(c));
  EXPECT_EQ(c, ';');
  ASSERT_TRUE(reader.GetChar(c));
  // The second source piece '&lt;' still decodes as an entity after the failed one.
  ASSERT_TRUE(reader.GetEntity(c));
  EXPECT_EQ(c, '<');
}

TEST(EncodedReader, EntityIntoAUTF8StreamIsUTF8) {
  struct Case {
    Charsets to;
    std::string bytes;
  } const cases[] = {{UTF8, "é"}, {LATIN1, "\xE9"}, {CP437, "é"_cp437}, {NO_CHARSET, "é"_cp437}};
  for (const Case& k : cases) {
    ScriptedSource source({"&#233;!"});
    EncodedCharReaderFromGeneric reader(&source, UTF8, k.to, XML_ENTITIES);
    char c;
    ASSERT_TRUE(reader.GetChar(c));
    ASSERT_TRUE(reader.GetEntity(c));
    // The entity's character is encoded into the output set like any decoded character: UTF-8
    // bytes for UTF8, and the local é for both CP437 and NO_CHARSET; GetEntity gives the first
    // byte and later reads give the rest.
    EXPECT_EQ(std::string(1, c) + ReadAll(reader), k.bytes + "!") << k.to;
  }
}

TEST(EncodedReader, ResetDropsLookAheadAndPendingBytes) {
  ScriptedSource source({"&abcdefghijklmnopqrstuvwxyz", "Z"});
  EncodedCharReaderFromGeneric reader(&source, UTF8, CP437, XML_ENTITIES);
  char c;
  ASSERT_TRUE(reader.GetChar(c));
  EXPECT_FALSE(reader.GetEntity(c));
  // Reset discards the characters that the failed entity left unread, so only the second piece 'Z'
  // remains.
  reader.Reset();
  EXPECT_EQ(ReadAll(reader), "Z");
}

// Every byte but NUL, a few times over (so that runs cross the reader's refills), with UTF-8
// pairs, a lead byte before a plain one and an entity among them.
std::string AllBytes() {
  std::string bytes;
  for (int round = 0; round < 6; ++round) {
    for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
    bytes += "\xC3\xA9\xC2\xA0\xC3z&amp;";
  }
  return bytes;
}

const Charsets SETS[] = {NO_CHARSET, CP437, UTF8, LATIN1};

// Taken in runs through a window, the characters are those that GetChar delivers one by one,
// for every pair of sets; also when the input set changes halfway, as an XML declaration
// changes it.
TEST(EncodedReader, RunsThroughAWindowGiveWhatGetCharGives) {
  const std::string input = AllBytes();
  for (Charsets from : SETS) {
    for (Charsets to : SETS) {
      for (Entities entities : {NO_ENTITIES, XML_ENTITIES}) {
        SCOPED_TRACE(std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(entities));
        // One by one; through a window, by Get and by runs; through a window with the input set
        // changed after 700 characters, and the same one by one.
        std::string one, runs, switched, switchedOne;
        // Way 0 reads by GetChar; way 1 reads the window by Get and, after each 'z', takes the run
        // up to the next 'a' with TakeWhile; ways 2 and 3 read by window and by GetChar and switch
        // the input set after 700 characters. Each way gets a fresh source and reader.
        for (int way = 0; way < 4; ++way) {
          ScriptedSource source({input});
          EncodedCharReaderFromGeneric reader(&source, from, to, entities);
          Sorn::Driver::CharWindow w(&reader);
          std::string& out = way == 0 ? one : way == 1 ? runs : way == 2 ? switched : switchedOne;
          const bool window = way == 1 || way == 2;
          char c;
          while (window ? w.Get(c) : reader.GetChar(c)) {
            out += c;
            if (way >= 2 && out.size() == 700) {
              // Sync is called before the set changes, so that the window way and the one-by-one
              // way switch at the same character, as the comparison of switched and switchedOne
              // checks.
              w.Sync();
              // LATIN1 becomes UTF8 and every other set becomes LATIN1, so the input set always
              // changes.
              reader.SetCharsetFrom(from == LATIN1 ? UTF8 : LATIN1);
            }
            if (way == 1 && c == 'z') {
              unsigned n;
              // The run's n characters are appended as if Get had delivered them one by one, which
              // is why runs must equal one.
              const char* run = w.TakeWhile([](char k) { return k != 'a'; }, n);
              out.append(run, n);
            }
          }
        }
        EXPECT_EQ(switched, switchedOne);
        EXPECT_EQ(runs, one);
      }
    }
  }
}

// Printed by table, every character comes out as the whole-text conversions make it, for every
// set and escaping mode, across the writer's conversion buffer.
TEST(EncodedWriter, TablesGiveWhatTheTextConversionsGive) {
  std::string text;
  while (text.size() < 40000)
    for (int c = 1; c < 256; ++c) text += static_cast<char>(c);
  for (Charsets from : {NO_CHARSET, CP437}) {
    for (Charsets to : SETS) {
      for (Entities entities : {NO_ENTITIES, HTML_ENTITIES, XML_ENTITIES, JSON_ENTITIES}) {
        std::string expected;
        for (char c : text) {
          const char one[2] = {c, '\0'};
          char out[16];
          // The expected output is built one character at a time: escaping only when the sets
          // match, ToCharset for UTF-8 or Latin-1 output, otherwise the character unchanged, which
          // covers NO_CHARSET and CP437 converted into each other.
          if (from == to)
            ToStringWithEntities(one, out, sizeof out, entities);
          else if (to == UTF8 || to == LATIN1)
            ToCharset(one, out, sizeof out, to, entities);
          else
            std::snprintf(out, sizeof out, "%s", one);  // from the local set to the local set
          expected += out;
        }
        Sink sink;
        EncodedStringWriterFromGeneric writer(&sink, from, to, entities);
        EXPECT_TRUE(writer.Print(text.c_str()));
        EXPECT_TRUE(writer.Flush(FOREVER));
        EXPECT_EQ(sink.Data, expected) << from << " " << to << " " << entities;
      }
    }
  }
}

// A reader subclass that reads its source itself, byte by byte.
class Unbuffered : public Sorn::Driver::CharReader {
 public:
  explicit Unbuffered(ScriptedSource& s) : CharReader("raw"), Source(s) {}
  bool OK() const override { return true; }

 protected:
  // Reads go straight to the source, so its Counts show how many bytes the base CharReader asked
  // for on each read.
  unsigned ReadBufferImplementation(Sorn::Byte* data, unsigned count, unsigned timeout) override {
    return Source.ReadBuffer(data, count, timeout);
  }

 private:
  ScriptedSource& Source;
};

TEST(CharReader, UnbufferedReadsOneBytePerCall) {
  ScriptedSource source({"xyz"});
  Unbuffered reader(source);
  char c;
  ASSERT_TRUE(reader.GetChar(c));
  EXPECT_EQ(c, 'x');
  // Unbuffered by default, the first GetChar asks the source for one byte; after
  // SetBufferedMode(true) it asks for 512 and keeps the rest.
  EXPECT_EQ(source.Counts, (std::vector<unsigned>{1}));
  reader.SetBufferedMode(true);
  ASSERT_TRUE(reader.GetChar(c));
  EXPECT_EQ(c, 'y');
  EXPECT_EQ(source.Counts, (std::vector<unsigned>{1, 512}));
  EXPECT_TRUE(reader.Abort());  // drops the buffered z
  EXPECT_FALSE(reader.GetChar(c));

  Sorn::Byte b = 0;
  // A CharReader is read-only: WriteBuffer writes nothing and reports IO_READ_ONLY under the
  // context 'CharRead::WriteBuffer'.
  EXPECT_EQ(reader.WriteBuffer(&b, 1, 1), 0u);
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_READ_ONLY);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "CharRead::WriteBuffer");
}

TEST(Adapters, ForwardToTheirDriver) {
  ScriptedSource source({}, "COM3");
  EncodedCharReaderFromGeneric reader(&source, UTF8, CP437, NO_ENTITIES);
  EXPECT_STREQ(reader.ToString(), "COM3");
  EXPECT_TRUE(reader.OK());
  // The adapters take ToString and OK from their driver; here Abort returns false, and the
  // reader's last error is IO_NOT_IMPLEMENTED.
  EXPECT_FALSE(reader.Abort());
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_NOT_IMPLEMENTED);
  EXPECT_EQ(reader.GetCharsetFrom(), UTF8);
  EXPECT_EQ(reader.GetCharsetTo(), CP437);
  reader.SetEntities(JSON_ENTITIES);
  EXPECT_EQ(reader.GetEntities(), JSON_ENTITIES);

  Sink sink("file.txt");
  EncodedStringWriterFromGeneric writer(&sink, CP437, UTF8, NO_ENTITIES);
  EXPECT_STREQ(writer.ToString(), "file.txt");
  EXPECT_TRUE(writer.OK());
  EXPECT_FALSE(writer.Abort());
}

}  // namespace
