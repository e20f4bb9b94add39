// The library's own owned string: a heap copy of a NUL-terminated text with its length and a flag
// that makes comparisons ignore case. A null string (no text at all) differs from the empty
// text: the two compare unequal and a null string orders before every text.
#pragma once

#include <sorn/ascii.h>

#include <cstdarg>
#include <cstdint>

namespace Sorn {

class SimpleString {
 public:
  // A null text gives a null string; otherwise the whole text (n = 0) or its first n characters.
  SimpleString(const char* text = nullptr, unsigned n = 0);
  // n copies of c; n = 0 gives the empty text.
  SimpleString(char c, unsigned n);
  SimpleString(const SimpleString& other);
  ~SimpleString();

  // Both copy before they free, so a string may be given its own text.
  SimpleString& operator=(const SimpleString& other);  // takes the other's flag too
  SimpleString& operator=(const char* text);          // keeps the flag

  SimpleString& CaseInsensitive(bool on);
  bool IsCaseInsensitive() const { return insensitive; }

  // printf-style; at most 4095 characters are kept. The flag stays.
  SimpleString& FromFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  SimpleString& vFromFormat(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

  const char* Get() const { return string; }
  unsigned Length() const { return len; }

  // NUL for a null string or past the end.
  char operator[](unsigned pos) const { return string != nullptr && pos < len ? string[pos] : '\0'; }
  // Writable character at pos. A null or shorter string first grows to pos + 1 characters, the
  // new ones NUL, still followed by a terminating NUL.
  char& operator[](unsigned pos);

  // n characters from pos (n = 0: to the end), with this string's flag; the empty text when pos
  // is past the end or the string is null.
  SimpleString Substring(unsigned pos, unsigned n = 0) const;

  // The text converted from the local set to the given one, without escapes, in the calling
  // thread's ring of texts (valid until it wraps); null for a null string or when the ring has
  // no room for it.
  const char* ToCharset(ASCII::Charsets charset) const;

  // With two strings case is ignored when either flag is set; with a text only this flag counts.
  // A null text counts as a null string.
  bool operator==(const SimpleString& other) const;
  bool operator==(const char* text) const;
  bool operator!=(const SimpleString& other) const { return !(*this == other); }
  bool operator!=(const char* text) const { return !(*this == text); }
  bool operator<(const SimpleString& other) const;
  bool operator<(const char* text) const;
  bool operator>(const SimpleString& other) const;
  bool operator>(const char* text) const;

  // True only when every character of a non-empty prefix matches the start of a non-empty text.
  // Two null strings: true; a null text with a null string: false.
  bool StartsWith(const SimpleString& prefix) const;
  bool StartsWith(const char* prefix) const;
  // Substring search; the empty text is found in any text. Two null strings: true; a null text
  // with a null string: false.
  bool Has(const SimpleString& sought) const;
  bool Has(const char* sought) const;

  // A null string becomes the one-character text.
  SimpleString& operator+=(char c);
  // A null string becomes a copy of other, flag included; a null other changes nothing.
  SimpleString& operator+=(const SimpleString& other);

  // The two texts joined (null counts as empty); always a text, flag off.
  friend SimpleString operator+(const SimpleString& a, const SimpleString& b);
  friend SimpleString operator+(const SimpleString& a, const char* b);
  friend SimpleString operator+(const char* a, const SimpleString& b);
  friend SimpleString operator+(char a, const SimpleString& b);

 private:
  // Replaces the text by a copy of n bytes of text (null: a null string), reading before freeing.
  void Assign(const char* text, unsigned n);
  static SimpleString Join(const char* a, unsigned na, const char* b, unsigned nb);
  int Compare(const char* text, bool fold) const;

  char* string;
  uint32_t len;
  bool insensitive;
};

}  // namespace Sorn
