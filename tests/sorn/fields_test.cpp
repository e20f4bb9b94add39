/*
 * Checks how Sorn::Fields and FieldsBySeparators split text into fields, append formatted or
 * binary fields, replace fields in place or by rebuilding the text, read fields through copies and
 * a fixed-size ring, and copy whole lists. FieldsOf and TextOf reduce a list to its byte-exact
 * fields and to its joined buffer, so each check compares plain strings. PacketList gives the list
 * most cases build on, where FS alone separates fields and every separator closes one. Several
 * cases feed a list bytes that lie in its own buffer while that buffer grows or is freed.
 */
#include <sorn/fields.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include <sorn/error.h>

namespace {

using Sorn::Fields;
using Sorn::FieldsBySeparators;
using List = std::vector<std::string>;

// The only separator of packet lists; none of the field texts here contain it, so fields end
// exactly where a case puts it.
const char FS = '\x1C';

// Copies each field with CopyBinaryField into a string exactly GetFieldSize long, so NUL bytes
// inside a field survive and fields larger than the ring come out whole; a '?' left in the result
// shows a copy that wrote fewer bytes than the size.
List FieldsOf(const Fields& f) {
  List out;
  for (unsigned i = 0; i < f.GetNumberOfFields(); ++i) {
    std::string field(f.GetFieldSize(i), '?');
    f.CopyBinaryField(i, reinterpret_cast<unsigned char*>(field.data()), f.GetFieldSize(i));
    out.push_back(field);
  }
  return out;
}

// Takes the whole buffer with its length from GetBinary; "(null)" marks a list with no buffer, so
// it differs from an empty text.
std::string TextOf(const Fields& f) {
  unsigned n = 0;
  const unsigned char* bytes = f.GetBinary(n);
  return bytes ? std::string(reinterpret_cast<const char*>(bytes), n) : "(null)";
}

// A packet-style list: FS the only separator, every separator closing a field.
FieldsBySeparators PacketList() {
  FieldsBySeparators f;
  // Clears the default set, which the first split cases show holds space, tab, newline and
  // carriage return, so a space inside a packet field stays text.
  f.ResetSeparators();
  f.AddSeparator(FS);
  // With this on, a trailing separator still closes a field: "A" followed by FS gives "A" and "".
  f.SetConsecutiveSeparatorsIsField(true);
  f.NewString();
  return f;
}

// Without consecutive fields, runs of separators and separators at either end yield no field. With
// them, "a  b " has separators at bytes 1, 2 and 4 and gives "a", "", "b", "". Empty text gives no
// field either way.
TEST(FieldsSplit, SeparatorsWithAndWithoutEmptyFields) {
  struct Case {
    std::string text;
    bool consecutive;
    List fields;
  } const cases[] = {
      {"a  b ", false, {"a", "b"}},
      {"a  b ", true, {"a", "", "b", ""}},
      {" a", false, {"a"}},
      {" a", true, {"", "a"}},
      {"a\tb\nc\rd", false, {"a", "b", "c", "d"}},
      {"", false, {}},
      {"", true, {}},
      {"   ", false, {}},
      {"abc", true, {"abc"}},
  };
  for (const Case& c : cases) {
    FieldsBySeparators f(c.text.c_str());
    f.SetConsecutiveSeparatorsIsField(c.consecutive);
    // Split returns the number of fields it found, which must match the list FieldsOf reads back.
    EXPECT_EQ(c.fields.size(), f.Split()) << "[" << c.text << "]";
    EXPECT_EQ(c.fields, FieldsOf(f)) << "[" << c.text << "]";
  }
}

// FS alone gives two empty fields, one on each side of it; "A B" stays one field because space was
// removed from the separators.
TEST(FieldsSplit, FileSeparatorKeepsEmptyFields) {
  struct Case {
    std::string text;
    List fields;
  } const cases[] = {
      {std::string(1, FS), {"", ""}},
      {"A\x1C\x1C" "B", {"A", "", "B"}},
      {"A\x1C", {"A", ""}},
      {"A B", {"A B"}},
  };
  for (const Case& c : cases) {
    FieldsBySeparators f = PacketList();
    // FromString replaces the text but keeps the separators and the consecutive setting PacketList
    // made.
    f.FromString(c.text.c_str());
    f.Split();
    EXPECT_EQ(c.fields, FieldsOf(f)) << c.text;
  }
}

TEST(FieldsSplit, BytesStopAtTheirSize) {
  // No terminator after the three bytes: splitting must not look past them.
  const auto bytes = std::make_unique<unsigned char[]>(3);
  std::memcpy(bytes.get(), "a b", 3);
  FieldsBySeparators f;
  // The size bounds the scan: the three bytes have no terminator after them.
  f.FromBinary(bytes.get(), 3);
  EXPECT_EQ(2u, f.Split());
  EXPECT_EQ((List{"a", "b"}), FieldsOf(f));
  // GetTextField gives the field NUL-terminated even though the source bytes had no terminator.
  EXPECT_STREQ("b", f.GetTextField(1));

  const unsigned char withNul[] = {'x', ' ', 0, 'y', ' ', 'z'};
  f.FromBinary(withNul, sizeof withNul);
  // The comma runs Split before FieldsOf; the NUL at byte 2 ends the text, so "y" and "z" are
  // never reached although the size is 6.
  EXPECT_EQ((List{"x"}), (f.Split(), FieldsOf(f)));  // a NUL still ends the text
}

TEST(FieldsAppend, SeparatorGoesBetweenFields) {
  FieldsBySeparators f = PacketList();
  // NewTextField returns the length of the formatted field, not of the buffer; a separator goes
  // before every field but the first.
  EXPECT_EQ(1u, f.NewTextField("%d", 1));
  EXPECT_EQ(1u, f.NewTextField("%d", 2));
  EXPECT_EQ(1u, f.NewTextField("%s", "3"));
  EXPECT_EQ("1\x1C" "2\x1C" "3", TextOf(f));
  EXPECT_STREQ("1\x1C" "2\x1C" "3", f.ToString());
  EXPECT_EQ((List{"1", "2", "3"}), FieldsOf(f));

  // The buffer now ends in a separator, and with consecutive fields on Split counts the empty
  // field after it.
  EXPECT_EQ(0u, f.NewTextField("%s", ""));  // an empty field still counts
  EXPECT_EQ(4u, f.GetNumberOfFields());
  EXPECT_EQ(4u, f.Split());  // and survives splitting again
}

TEST(FieldsAppend, LongFieldsAreStoredWholeAndTheBufferGrows) {
  FieldsBySeparators f = PacketList();
  EXPECT_EQ(5000u, f.NewTextField("%s", std::string(5000, 'x').c_str()));
  // A null source with a size stores that many zero bytes, as the expected 70000 NUL characters
  // show.
  EXPECT_EQ(70000u, f.NewBinaryField(nullptr, 70000));
  const std::string third(2000, 'z');
  EXPECT_EQ(2000u, f.NewBinaryField(reinterpret_cast<const unsigned char*>(third.data()), 2000));
  // 1999 + 1 + 2000 = 4000: the returned length covers the whole formatted text, past any fixed
  // formatting buffer.
  EXPECT_EQ(4000u, f.NewTextField("%s-%s", std::string(1999, 'a').c_str(), std::string(2000, 'b').c_str()));
  EXPECT_EQ((List{std::string(5000, 'x'), std::string(70000, '\0'), third, std::string(1999, 'a') + "-" +
                  std::string(2000, 'b')}),
            FieldsOf(f));
  // The buffer is the fields joined by FS, NUL bytes of the second field included.
  EXPECT_EQ(std::string(5000, 'x') + FS + std::string(70000, '\0') + FS + third + FS + FieldsOf(f)[3], TextOf(f));
}

TEST(FieldsAppend, AFieldThatCannotBeFormattedIsNotStored) {
  const wchar_t bad[] = {static_cast<wchar_t>(0xD800), 0};
  char probe[8];
  // The refusal is only checked where the C library itself fails on the lone surrogate; where
  // snprintf formats it the case is skipped.
  if (std::snprintf(probe, sizeof probe, "%ls", bad) >= 0) GTEST_SKIP() << "this C library formats a lone surrogate";
  FieldsBySeparators f = PacketList();
  f.NewTextField("%s", "a");
  // Clears the last error so the check below sees only the error of this call.
  Sorn::Error::OK();
  EXPECT_EQ(0u, f.NewTextField("%ls", bad));
  EXPECT_EQ(Sorn::Error::IO_FORMAT_ERROR, Sorn::Error::GetLastError().Error);
  // A failed format changes nothing, neither in range nor past the end: no empty fields, no
  // separators are added.
  EXPECT_FALSE(f.SetTextField(0, "%ls", bad));
  EXPECT_FALSE(f.SetTextField(3, "%ls", bad));
  EXPECT_EQ((List{"a"}), FieldsOf(f));
  EXPECT_EQ("a", TextOf(f));
}

TEST(FieldsAppend, BytesMayComeFromTheListItself) {
  FieldsBySeparators f = PacketList();
  f.NewTextField("%s", std::string(2040, 'a').c_str());
  f.NewTextField("%s", "tail");
  unsigned n = 0;
  const unsigned char* own = f.GetBinary(n);
  // n - 4 points at "tail" inside the list's own buffer, which the append reallocates; the bytes
  // must be read before the old buffer goes.
  f.NewBinaryField(own + n - 4, 4);  // the append grows the buffer
  EXPECT_EQ((List{std::string(2040, 'a'), "tail", "tail"}), FieldsOf(f));
  own = f.GetBinary(n);
  // A 4-byte value over a 2040-byte field needs a rebuild, and the source lies in the buffer that
  // rebuild frees.
  EXPECT_TRUE(f.SetBinaryField(0, own + n - 4, 4));  // a rebuild frees the old buffer
  EXPECT_EQ((List{"tail", "tail", "tail"}), FieldsOf(f));

  // Past the end, after empty fields whose separators grow the buffer.
  FieldsBySeparators g = PacketList();
  g.NewTextField("%s", std::string(Sorn::Fields::BLOCK - 2, 'b').c_str());
  own = g.GetBinary(n);
  // Index 3 after one field adds two empty fields and three separators, BLOCK - 2 + 3 bytes, which
  // passes BLOCK and grows the buffer while own still points into the old one.
  EXPECT_TRUE(g.SetBinaryField(3, own, 4));
  EXPECT_EQ((List{std::string(Sorn::Fields::BLOCK - 2, 'b'), "", "", "bbbb"}), FieldsOf(g));
}

TEST(FieldsAppend, CallersTextMovesIntoAnOwnedBuffer) {
  const char text[] = "a b  c";
  // The list reads the caller's array in place until a change needs more room.
  FieldsBySeparators f(text);
  f.Split();
  // The append rebuilds into an owned buffer joined by single spaces, so the double space is gone
  // from the text while the caller's array keeps it.
  f.NewTextField("%s", "d");
  EXPECT_STREQ("a b c d", f.ToString());
  EXPECT_EQ((List{"a", "b", "c", "d"}), FieldsOf(f));
  EXPECT_STREQ("a b  c", text);

  // A plain list packs the fields one after the other.
  FieldsBySeparators source("ab cd");
  source.Split();
  // Copied as a plain Fields, the list keeps its fields but has no separators, so Split finds none
  // and appends go straight after the last field.
  Fields plain(source);
  EXPECT_EQ(0u, plain.Split());
  EXPECT_EQ(1u, plain.NewTextField("%s", "x"));
  EXPECT_STREQ("abcdx", plain.ToString());
  EXPECT_EQ((List{"ab", "cd", "x"}), FieldsOf(plain));
}

TEST(FieldsSet, ReplaceInPlaceOrRebuild) {
  FieldsBySeparators f = PacketList();
  for (const char* v : {"a", "b", "c"}) f.NewTextField("%s", v);
  const char* before = f.ToString();
  EXPECT_TRUE(f.SetTextField(1, "%s", "B"));
  // A value of the same length overwrites the old bytes, so the pointer from ToString does not
  // move.
  EXPECT_EQ(before, f.ToString());  // same length: written in place
  EXPECT_EQ((List{"a", "B", "c"}), FieldsOf(f));
  // "yy" is longer than "B", so the text is rebuilt around it.
  EXPECT_TRUE(f.SetTextField(1, "%s", "yy"));
  EXPECT_EQ((List{"a", "yy", "c"}), FieldsOf(f));
  EXPECT_EQ("a\x1Cyy\x1C" "c", TextOf(f));
  EXPECT_TRUE(f.SetTextField(0, "%s", ""));
  EXPECT_EQ((List{"", "yy", "c"}), FieldsOf(f));
  // A binary value may hold a NUL; its size, not a terminator, decides its length.
  EXPECT_TRUE(f.SetBinaryField(2, reinterpret_cast<const unsigned char*>("\0z"), 2));
  EXPECT_EQ((List{"", "yy", std::string("\0z", 2)}), FieldsOf(f));
}

TEST(FieldsSet, LongValuesReplaceWhole) {
  const std::string longer(70000, 'L');
  const std::string shorter(3000, 's');
  struct Case {
    unsigned index;
    const std::string* value;
    List fields;
  } const cases[] = {
      {1, &longer, {"a", longer, "c"}},
      {1, &shorter, {"a", shorter, "c"}},
      {4, &longer, {"a", "b", "c", "", longer}},
  };
  for (const Case& c : cases) {
    // Every case runs once through SetTextField and once through SetBinaryField.
    for (bool binary : {false, true}) {
      FieldsBySeparators f = PacketList();
      for (const char* v : {"a", "b", "c"}) f.NewTextField("%s", v);
      const bool ok = binary ? f.SetBinaryField(c.index, reinterpret_cast<const unsigned char*>(c.value->data()),
                                                static_cast<unsigned>(c.value->size()))
                             : f.SetTextField(c.index, "%s", c.value->c_str());
      EXPECT_TRUE(ok) << c.index << " " << c.value->size();
      EXPECT_EQ(c.fields, FieldsOf(f)) << c.index << " " << c.value->size();
      // Splitting the rebuilt text must give the same list, which proves the separators were
      // written in the right places.
      f.Split();  // the text agrees with the list
      EXPECT_EQ(c.fields, FieldsOf(f)) << c.index << " " << c.value->size();
    }
  }

  // A long field of the list itself, set over another: by a rebuild, which frees the text it
  // lies in, and in place.
  const auto bytes = [](std::string_view v) { return reinterpret_cast<const unsigned char*>(v.data()); };
  FieldsBySeparators f = PacketList();
  f.NewTextField("%s", "x");
  f.NewTextField("%s", longer.c_str());
  f.NewTextField("%s", std::string(70000, 'M').c_str());
  // Field 0 is one byte, so this is a rebuild whose source is field 1 of the buffer being freed.
  EXPECT_TRUE(f.SetBinaryField(0, bytes(f.GetWholeField(1)), 70000));
  // Field 2 already has 70000 bytes, so this copy is in place, from one field of the buffer into
  // another.
  EXPECT_TRUE(f.SetBinaryField(2, bytes(f.GetWholeField(1)), 70000));
  EXPECT_EQ((List{longer, longer, longer}), FieldsOf(f));
}

TEST(FieldsSet, PastTheEndAppendsEmptyFields) {
  struct Case {
    unsigned existing, index;
    const char* value;
    List fields;
  } const cases[] = {
      {2, 5, "x", {"f0", "f1", "", "", "", "x"}},
      {2, 2, "x", {"f0", "f1", "x"}},
      {0, 0, "", {""}},
      {0, 3, "", {"", "", "", ""}},
      {1, 1, "", {"f0", ""}},
  };
  for (const Case& c : cases) {
    FieldsBySeparators f = PacketList();
    for (unsigned k = 0; k < c.existing; ++k) f.NewTextField("f%u", k);
    EXPECT_TRUE(f.SetTextField(c.index, "%s", c.value)) << c.existing << " " << c.index;
    EXPECT_EQ(c.fields, FieldsOf(f)) << c.existing << " " << c.index;
    // With one empty field the text is empty, and Split of empty text gives no field, so that case
    // skips the re-split.
    if (TextOf(f).empty()) continue;  // a lone empty field leaves no text to split
    f.Split();                         // the text agrees with the list
    EXPECT_EQ(c.fields, FieldsOf(f)) << c.existing << " " << c.index;
  }
}

TEST(FieldsSet, WithoutSeparatorsNothingChanges) {
  FieldsBySeparators f = PacketList();
  for (const char* v : {"a", "b"}) f.NewTextField("%s", v);
  // Fields already in the buffer keep their FS, but nothing that needs a new separator can be
  // written.
  f.ResetSeparators();
  EXPECT_EQ(0u, f.NewTextField("%s", "c"));
  EXPECT_FALSE(f.SetTextField(0, "%s", "longer"));
  EXPECT_FALSE(f.SetTextField(4, "%s", "x"));
  EXPECT_EQ((List{"a", "b"}), FieldsOf(f));
  EXPECT_EQ("a\x1C" "b", TextOf(f));
  EXPECT_TRUE(f.SetTextField(0, "%s", "A"));  // same length needs no separator
  EXPECT_EQ((List{"A", "b"}), FieldsOf(f));
}

// Reads through several paths: NUL-terminated text from the ring, a capped copy into a caller
// buffer, and a pointer with a length.
TEST(FieldsRead, CopiesAndRing) {
  FieldsBySeparators f = PacketList();
  for (const char* v : {"alpha", "", "gamma"}) f.NewTextField("%s", v);
  EXPECT_STREQ("alpha", f.GetTextField(0));
  EXPECT_STREQ("", f.GetTextField(1));
  // An index past the end reads as an empty field of size 0, not a failure.
  EXPECT_STREQ("", f.GetTextField(3));
  EXPECT_EQ(0u, f.GetFieldSize(3));

  char small[4];
  // CopyTextField returns the full length, 5, and writes as much as fits with a terminator: three
  // characters into four bytes.
  EXPECT_EQ(5, f.CopyTextField(0, small, sizeof small));
  EXPECT_STREQ("alp", small);
  EXPECT_EQ(0, f.CopyTextField(9, small, sizeof small));

  unsigned char bytes[3];
  // CopyBinaryField returns the bytes it copied, capped at the buffer size, and writes no
  // terminator.
  EXPECT_EQ(3u, f.CopyBinaryField(2, bytes, sizeof bytes));
  EXPECT_EQ(0, std::memcmp("gam", bytes, 3));
  EXPECT_EQ(0u, f.CopyBinaryField(3, bytes, sizeof bytes));

  unsigned n = 99;
  const unsigned char* copy = f.GetBinaryField(2, n);
  ASSERT_EQ(5u, n);
  EXPECT_EQ(0, std::memcmp("gamma", copy, 5));
  // Past the end n is set to 0.
  f.GetBinaryField(7, n);
  EXPECT_EQ(0u, n);
}

TEST(FieldsRead, FieldLargerThanTheRingFailsVisiblyAndComesWhole) {
  const std::string huge(30000, 'h');
  FieldsBySeparators f(huge.c_str());
  ASSERT_EQ(1u, f.Split());
  EXPECT_EQ(30000u, f.GetFieldSize(0));
  Sorn::Error::OK();
  // A field larger than the ring reads as empty text and sets SYSTEM_OUT_OF_MEMORY, so a caller
  // can tell it from a field that really is empty.
  EXPECT_STREQ("", f.GetTextField(0));
  EXPECT_EQ(Sorn::Error::SYSTEM_OUT_OF_MEMORY, Sorn::Error::GetLastError().Error);
  Sorn::Error::OK();
  unsigned n = 99;
  f.GetBinaryField(0, n);
  EXPECT_EQ(0u, n);
  EXPECT_EQ(Sorn::Error::SYSTEM_OUT_OF_MEMORY, Sorn::Error::GetLastError().Error);

  // GetWholeField and CopyWholeField do not use the ring and give any field whole; past the end
  // both give empty text.
  EXPECT_EQ(huge, f.GetWholeField(0));
  EXPECT_EQ("", f.GetWholeField(1));
  Sorn::TextBuffer text;
  EXPECT_TRUE(f.CopyWholeField(0, text));
  EXPECT_EQ(huge, text.c_str());
  EXPECT_TRUE(f.CopyWholeField(1, text));
  EXPECT_STREQ("", text.c_str());

  // The largest field the ring can hold still comes out whole.
  const std::string fits(20479, 'f');
  FieldsBySeparators g(fits.c_str());
  g.Split();
  EXPECT_EQ(fits, g.GetTextField(0));
}

TEST(FieldsCopy, CopiesOwnTheirBuffers) {
  FieldsBySeparators f = PacketList();
  for (const char* v : {"a", "b"}) f.NewTextField("%s", v);
  FieldsBySeparators copy(f);
  copy.NewTextField("%s", "c");
  EXPECT_EQ((List{"a", "b"}), FieldsOf(f));
  EXPECT_EQ((List{"a", "b", "c"}), FieldsOf(copy));
  EXPECT_EQ("a\x1C" "b\x1C" "c", TextOf(copy));

  // Assigning a plain list keeps the target's separators.
  FieldsBySeparators blanks("x y");
  // Assigning through the base type copies the fields only: the target keeps its space separator
  // and does not take FS.
  blanks = static_cast<const Fields&>(copy);
  EXPECT_TRUE(blanks.IsSeparator(' '));
  EXPECT_FALSE(blanks.IsSeparator(FS));
  EXPECT_EQ((List{"a", "b", "c"}), FieldsOf(blanks));

  FieldsBySeparators whole;
  // Assigning the whole FieldsBySeparators copies the separators too, so the later append joins
  // with FS.
  whole = copy;
  EXPECT_TRUE(whole.IsSeparator(FS));
  whole.NewTextField("%s", "d");
  EXPECT_EQ("a\x1C" "b\x1C" "c\x1C" "d", TextOf(whole));
  EXPECT_EQ("a\x1C" "b\x1C" "c", TextOf(copy));

  Fields empty;
  // A default list has no buffer at all, and its copy has none either.
  EXPECT_EQ(nullptr, empty.ToString());
  Fields emptyCopy(empty);
  EXPECT_EQ(nullptr, emptyCopy.ToString());
}

}  // namespace
