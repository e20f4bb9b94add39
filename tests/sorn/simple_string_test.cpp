/*
 * Tests Sorn::SimpleString, a text that can also be null (Get gives nullptr and Length 0) and that
 * carries a case-insensitive flag. The cases cover construction, copy and assignment from the
 * string's own text, formatting capped at 4095 characters, indexing that grows the buffer, bounded
 * substrings and charset conversion. They also cover ordering where null comes first, case folding
 * by the flag, prefix and substring search, and joining. Null builds a null string and Folded a
 * flagged one to keep the tables short.
 */
#include <sorn/simple_string.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Sorn::SimpleString;

SimpleString Null() { return SimpleString(); }
SimpleString Folded(const char* text) { return SimpleString(text).CaseInsensitive(true); }

TEST(SimpleStringConstruction, CopiesWholeTextOrAPrefix) {
  struct Case {
    SimpleString s;
    const char* text;  // null: a null string
  } const cases[] = {
      {SimpleString(), nullptr},
      {SimpleString(nullptr, 3), nullptr},
      {SimpleString(""), ""},
      {SimpleString("abcdef"), "abcdef"},
      {SimpleString("abcdef", 3), "abc"},
      {SimpleString("ab", 5), "ab"},
      {SimpleString('x', 0), ""},
      {SimpleString('x', 3), "xxx"},
  };
  // SimpleString(nullptr, 3) stays null instead of copying three characters, while 'x' repeated
  // zero times gives an empty, non-null string; the null rows check that Length is 0.
  for (const Case& c : cases) {
    if (c.text == nullptr) {
      EXPECT_EQ(nullptr, c.s.Get());
      EXPECT_EQ(0u, c.s.Length());
    } else {
      ASSERT_NE(nullptr, c.s.Get()) << c.text;
      EXPECT_STREQ(c.text, c.s.Get());
      EXPECT_EQ(std::strlen(c.text), c.s.Length()) << c.text;
    }
  }
}

TEST(SimpleStringConstruction, CopiesAndAssignmentsAreIndependent) {
  SimpleString a = Folded("abc");
  SimpleString b(a);
  EXPECT_TRUE(b.IsCaseInsensitive());
  b[0] = 'z';
  EXPECT_STREQ("abc", a.Get());
  EXPECT_STREQ("zbc", b.Get());

  SimpleString c("x");
  c = a;  // takes the flag
  EXPECT_TRUE(c.IsCaseInsensitive());
  c = "plain";  // keeps the flag
  EXPECT_TRUE(c.IsCaseInsensitive());
  EXPECT_STREQ("plain", c.Get());
  // Assigning a null pointer makes the string null again, and assigning a null SimpleString also
  // clears the flag, unlike assigning a text.
  c = static_cast<const char*>(nullptr);
  EXPECT_EQ(nullptr, c.Get());
  c = Null();
  EXPECT_EQ(nullptr, c.Get());
  EXPECT_FALSE(c.IsCaseInsensitive());
}

TEST(SimpleStringConstruction, AssigningItsOwnTextKeepsIt) {
  SimpleString s("self");
  // The source pointer lies inside the string's own buffer; the expectations require the text to
  // survive, both for the whole text and for the tail at offset 2 ('self' becomes 'lf' with Length
  // 2).
  s = s.Get();
  EXPECT_STREQ("self", s.Get());
  s = s.Get() + 2;  // a tail of its own text
  EXPECT_STREQ("lf", s.Get());
  EXPECT_EQ(2u, s.Length());
  const SimpleString& same = s;
  s = same;
  EXPECT_STREQ("lf", s.Get());
  // Format arguments that point into the string itself are still read as they were: 'lf' formatted
  // twice around a dash gives 'lf-lf'.
  s.FromFormat("%s-%s", s.Get(), s.Get());
  EXPECT_STREQ("lf-lf", s.Get());
}

TEST(SimpleStringConstruction, FormatKeepsAtMost4095Characters) {
  SimpleString s = Folded("x");
  // With a width of 5000, %0*d asks for 5000 characters; the result is cut to 4095, Length agrees
  // with strlen, and the flag set by Folded survives the formatting.
  s.FromFormat("%0*d", 5000, 7);
  EXPECT_EQ(4095u, s.Length());
  EXPECT_EQ(4095u, std::strlen(s.Get()));
  EXPECT_TRUE(s.IsCaseInsensitive());
  s.FromFormat("%u-%s", 12u, "ab");
  EXPECT_STREQ("12-ab", s.Get());
  EXPECT_EQ(5u, s.Length());
}

TEST(SimpleStringAccess, ReadOnlyIndexGivesNulOutside) {
  const SimpleString abc("abc");
  const SimpleString null;
  EXPECT_EQ('b', abc[1]);
  // The const operator[] returns NUL at and past the end and for a null string, instead of reading
  // beyond the text.
  EXPECT_EQ('\0', abc[3]);
  EXPECT_EQ('\0', abc[10]);
  EXPECT_EQ('\0', null[0]);
}

TEST(SimpleStringAccess, WritableIndexGrowsWithRoomForTheTerminator) {
  SimpleString null;
  // Writing at index 3 of a null string makes room for four characters plus a terminator and fills
  // the gap with NULs, so Length counts 4 while strlen would see 0.
  null[3] = 'x';
  ASSERT_NE(nullptr, null.Get());
  EXPECT_EQ(4u, null.Length());
  EXPECT_EQ('\0', null.Get()[0]);
  EXPECT_EQ('x', null.Get()[3]);
  EXPECT_EQ('\0', null.Get()[4]);  // the terminator survives the write

  SimpleString shortText("ab");
  // Writing at index 4 of 'ab' grows it to length 5 with NULs at 2 and 3; the 6-byte memcmp
  // includes the terminator.
  shortText[4] = 'y';
  EXPECT_EQ(5u, shortText.Length());
  EXPECT_EQ(0, std::memcmp("ab\0\0y", shortText.Get(), 6));

  SimpleString inside("abc");
  inside[1] = 'B';
  EXPECT_STREQ("aBc", inside.Get());
  EXPECT_EQ(3u, inside.Length());
}

TEST(SimpleStringAccess, SubstringNeverReadsPastTheText) {
  struct Case {
    SimpleString s;
    unsigned pos, n;
    const char* expected;
  } const cases[] = {
      {SimpleString("abcdef"), 2, 0, "cdef"},
      {SimpleString("abcdef"), 2, 3, "cde"},
      {SimpleString("abcdef"), 4, 10, "ef"},
      {SimpleString("abcdef"), 6, 0, ""},
      {SimpleString("abcdef"), 7, 0, ""},
      {SimpleString("abcdef"), 4000000000u, 2, ""},
      {SimpleString(), 0, 0, ""},
      {SimpleString(), 5, 1, ""},
  };
  for (const Case& c : cases) {
    // Substring(pos, n) takes n characters from pos, and an n of 0 means up to the end; a pos at
    // or past the end, even 4000000000, and any substring of a null string give an empty, non-null
    // result.
    const SimpleString part = c.s.Substring(c.pos, c.n);
    ASSERT_NE(nullptr, part.Get()) << c.pos;
    EXPECT_STREQ(c.expected, part.Get()) << c.pos;
  }
  // The substring keeps the case flag of its source.
  EXPECT_TRUE(Folded("AbC").Substring(1).IsCaseInsensitive());
}

TEST(SimpleStringAccess, ToCharsetConvertsFromTheLocalSet) {
  const SimpleString s("Año"_cp437);
  // The source is in the local set, as the _cp437 literal marks it; asking for CP437 gives back
  // the same bytes.
  EXPECT_STREQ("A\xC3\xB1o", s.ToCharset(Sorn::ASCII::UTF8));
  EXPECT_STREQ("A\xF1o", s.ToCharset(Sorn::ASCII::LATIN1));
  EXPECT_STREQ("Año"_cp437, s.ToCharset(Sorn::ASCII::CP437));
  EXPECT_EQ(nullptr, SimpleString().ToCharset(Sorn::ASCII::UTF8));
  // A text of the whole ring's size cannot be handed out.
  const SimpleString huge('a', Sorn::ASCII::MAX_BUFFER * Sorn::ASCII::N_BUFFERS);
  EXPECT_EQ(nullptr, huge.ToCharset(Sorn::ASCII::UTF8));
}

TEST(SimpleStringCompare, NullOrdersBeforeEveryText) {
  const SimpleString null, empty(""), a("a");
  EXPECT_TRUE(null == Null());
  EXPECT_FALSE(null == empty);
  EXPECT_TRUE(null != empty);
  // Null is less than the empty string and equal only to another null string or a null pointer, so
  // null < empty < 'a'.
  EXPECT_TRUE(null < empty);
  EXPECT_FALSE(empty < null);
  EXPECT_TRUE(empty > null);
  EXPECT_FALSE(null > empty);
  EXPECT_FALSE(null < Null());
  EXPECT_FALSE(null > Null());
  EXPECT_TRUE(empty < a);
  EXPECT_TRUE(null == static_cast<const char*>(nullptr));
  EXPECT_FALSE(empty == static_cast<const char*>(nullptr));
  EXPECT_TRUE(null < "");
  EXPECT_TRUE(empty > static_cast<const char*>(nullptr));
}

TEST(SimpleStringCompare, CaseFlagOfEitherStringOrOnlyTheLeftForTexts) {
  struct Case {
    SimpleString left, right;
    bool equal, less;
  } const cases[] = {
      {SimpleString("ABC"), SimpleString("abc"), false, true},
      {Folded("ABC"), SimpleString("abc"), true, false},
      {SimpleString("ABC"), Folded("abc"), true, false},
      {Folded("abd"), Folded("ABC"), false, false},
      {Folded("abc"), Folded("ABD"), false, true},
      {SimpleString("abc"), SimpleString("abcd"), false, true},
  };
  // Between two SimpleStrings, case is folded when either one carries the flag; against a plain
  // char pointer only the left string's flag counts, as the checks after the loop show. Greater is
  // expected exactly when the pair is neither equal nor less.
  for (const Case& c : cases) {
    EXPECT_EQ(c.equal, c.left == c.right) << c.left.Get() << " " << c.right.Get();
    EXPECT_EQ(c.less, c.left < c.right) << c.left.Get() << " " << c.right.Get();
    EXPECT_EQ(!c.equal && !c.less, c.left > c.right) << c.left.Get() << " " << c.right.Get();
  }
  EXPECT_FALSE(SimpleString("ABC") == "abc");
  EXPECT_TRUE(Folded("ABC") == "abc");
  EXPECT_TRUE(Folded("ABC") < "abd");
  EXPECT_TRUE(Folded("b") > "A");
}

TEST(SimpleStringSearch, StartsWithNeedsANonEmptyMatchingPrefix) {
  struct Case {
    SimpleString text;
    const char* prefix;
    bool expected;
  } const cases[] = {
      {SimpleString("abc"), "ab", true},     {SimpleString("abc"), "abc", true},
      {SimpleString("abc"), "abcd", false},  {SimpleString("abc"), "", false},
      {SimpleString(""), "", false},         {SimpleString(""), "a", false},
      {SimpleString("Abc"), "ab", false},    {Folded("Abc"), "ab", true},
      {SimpleString(), "a", false},          {SimpleString("abc"), nullptr, false},
      {SimpleString(), nullptr, false},
  };
  // StartsWith needs a non-empty prefix: an empty or null prefix gives false even on an empty
  // text, yet a null SimpleString starts with another null one, and a flag on either side folds
  // case.
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, c.text.StartsWith(c.prefix)) << c.text.Get() << " / " << c.prefix;
  EXPECT_TRUE(SimpleString().StartsWith(SimpleString()));
  EXPECT_FALSE(SimpleString("a").StartsWith(SimpleString()));
  EXPECT_TRUE(SimpleString("Abc").StartsWith(Folded("ab")));
}

TEST(SimpleStringSearch, HasFindsSubstrings) {
  struct Case {
    SimpleString text;
    const char* sought;
    bool expected;
  } const cases[] = {
      {SimpleString("hello"), "ll", true},    {SimpleString("hello"), "", true},
      {SimpleString(""), "", true},           {SimpleString("hello"), "LL", false},
      {Folded("hello"), "LL", true},          {Folded("hello"), "lx", false},
      {SimpleString("hello"), "hellos", false}, {SimpleString(), "", false},
      {SimpleString("a"), nullptr, false},
  };
  // Unlike StartsWith, an empty sought text is found in any non-null text, even an empty one; a
  // null text finds nothing from a char pointer, but it does have a null SimpleString.
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, c.text.Has(c.sought)) << c.text.Get() << " / " << c.sought;
  EXPECT_TRUE(SimpleString().Has(SimpleString()));
  EXPECT_TRUE(SimpleString("heLLo").Has(Folded("ll")));
}

TEST(SimpleStringJoin, AppendingKeepsOrTakesTheFlag) {
  SimpleString s;
  // Appending to a null string gives it content, and appending a null string leaves the text as it
  // was.
  s += 'a';
  EXPECT_STREQ("a", s.Get());
  s += SimpleString("bc");
  EXPECT_STREQ("abc", s.Get());
  EXPECT_EQ(3u, s.Length());
  s += Null();
  EXPECT_STREQ("abc", s.Get());

  SimpleString fromNull;
  // A null string takes the flag of what is appended to it, while a flagged string keeps its flag
  // whether a plain string or a character is appended.
  fromNull += Folded("X");
  EXPECT_STREQ("X", fromNull.Get());
  EXPECT_TRUE(fromNull.IsCaseInsensitive());

  SimpleString kept = Folded("a");
  kept += SimpleString("b");
  EXPECT_TRUE(kept.IsCaseInsensitive());
  kept += 'c';
  EXPECT_TRUE(kept.IsCaseInsensitive());
  EXPECT_STREQ("abc", kept.Get());
}

TEST(SimpleStringJoin, PlusAlwaysGivesATextWithoutFlag) {
  struct Case {
    SimpleString result;
    const char* expected;
  } const cases[] = {
      {Null() + Null(), ""},
      {Folded("a") + Folded("b"), "ab"},
      {SimpleString("a") + "bc", "abc"},
      {Null() + static_cast<const char*>(nullptr), ""},
      {"ab" + SimpleString("c"), "abc"},
      {'x' + SimpleString("yz"), "xyz"},
      {'x' + Null(), "x"},
  };
  // operator+ never yields a null string, since null plus null gives an empty text, and the result
  // has no flag even when both sides had one.
  for (const Case& c : cases) {
    ASSERT_NE(nullptr, c.result.Get()) << c.expected;
    EXPECT_STREQ(c.expected, c.result.Get());
    EXPECT_EQ(std::strlen(c.expected), c.result.Length());
    EXPECT_FALSE(c.result.IsCaseInsensitive());
  }
}

}  // namespace
