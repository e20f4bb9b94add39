/*
 * Owns a heap copy of text, or no text at all (a null pointer, distinct from an empty string),
 * with its length and a flag asking for ASCII case folding. Every change goes through Assign or
 * Join, which build a fresh block before the old one is freed. The case flag follows copies and
 * assignment, and a comparison between two strings folds case when either side asks for it. Null
 * strings order before every non-null one and equal only each other.
 */
#include <sorn/simple_string.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <sorn/ascii_case.h>

namespace Sorn {

namespace {

// Output of FromFormat longer than 4095 characters is cut there.
constexpr unsigned FORMAT_BUFFER = 4096;

// Scans for the first case-folded match, position by position; an empty sought string matches at
// the start, and one longer than the text matches nowhere.
const char* FindFolded(const char* text, const char* sought) {
  const std::string_view t(text), s(sought);
  for (std::size_t i = 0; i + s.size() <= t.size(); ++i)
    if (ASCII::EqualIgnoringCase(t.substr(i, s.size()), s)) return text + i;
  return nullptr;
}

}  // namespace

// An n of 0 takes the whole text; otherwise at most n characters are taken, stopping early at a
// NUL, so ("abc", 5) gives "abc". A null text leaves the string null rather than empty.
SimpleString::SimpleString(const char* text, unsigned n) : string(nullptr), len(0), insensitive(false) {
  if (text == nullptr) return;
  unsigned length = 0;
  if (n == 0)
    length = static_cast<unsigned>(std::strlen(text));
  else
    while (length < n && text[length] != '\0') ++length;
  Assign(text, length);
}

SimpleString::SimpleString(char c, unsigned n) : string(new char[n + 1]), len(n), insensitive(false) {
  std::memset(string, c, n);
  string[n] = '\0';
}

SimpleString::SimpleString(const SimpleString& other)
    : string(nullptr), len(0), insensitive(other.insensitive) {
  Assign(other.string, other.len);
}

SimpleString::~SimpleString() { delete[] string; }

// The copy is made before the old block is freed, so text may point into this string's own block.
// A null text gives a null string of length 0; any other text, even of length 0, gives an
// allocated block.
void SimpleString::Assign(const char* text, unsigned n) {
  char* fresh = nullptr;
  if (text != nullptr) {
    fresh = new char[n + 1];
    std::memcpy(fresh, text, n);
    fresh[n] = '\0';
  }
  delete[] string;
  string = fresh;
  len = text != nullptr ? n : 0;
}

SimpleString& SimpleString::operator=(const SimpleString& other) {
  if (this != &other) {
    Assign(other.string, other.len);
    insensitive = other.insensitive;
  }
  return *this;
}

SimpleString& SimpleString::operator=(const char* text) {
  Assign(text, text != nullptr ? static_cast<unsigned>(std::strlen(text)) : 0);
  return *this;
}

SimpleString& SimpleString::CaseInsensitive(bool on) {
  insensitive = on;
  return *this;
}

SimpleString& SimpleString::FromFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vFromFormat(format, args);
  va_end(args);
  return *this;
}

SimpleString& SimpleString::vFromFormat(const char* format, va_list args) {
  char buffer[FORMAT_BUFFER];
  // A null format or a formatting error leaves an empty, non-null string.
  if (format == nullptr || std::vsnprintf(buffer, sizeof buffer, format, args) < 0) buffer[0] = '\0';
  Assign(buffer, static_cast<unsigned>(std::strlen(buffer)));
  return *this;
}

// Indexing past the end grows the string and fills the gap with NULs: "ab"[4] makes a block of 6
// bytes holding a, b and four NULs, with len 5. A null string grows the same way.
char& SimpleString::operator[](unsigned pos) {
  if (string == nullptr || pos >= len) {
    // No string of 4 GiB can exist: treat it as the allocation failure it is.
    if (pos >= UINT32_MAX - 1) std::abort();
    const unsigned grown = pos + 1;
    char* fresh = new char[grown + 1]();
    if (string != nullptr) std::memcpy(fresh, string, len);
    delete[] string;
    string = fresh;
    len = grown;
  }
  return string[pos];
}

// An n of 0 takes everything from pos on; a pos past the end, or a null string, gives an empty
// non-null string. "hello".Substring(1, 3) is "ell".
SimpleString SimpleString::Substring(unsigned pos, unsigned n) const {
  SimpleString part(string != nullptr && pos <= len ? string + pos : "", n);
  part.insensitive = insensitive;
  return part;
}

const char* SimpleString::ToCharset(ASCII::Charsets charset) const {
  if (string == nullptr) return nullptr;
  // UTF-8 gets room for two bytes per character; a size beyond 32 bits or no buffer gives null.
  const uint64_t size = (charset == ASCII::UTF8 ? 2 * uint64_t(len) : uint64_t(len)) + 1;
  if (size > UINT32_MAX) return nullptr;
  char* buffer = ASCII::GetBuffer(static_cast<unsigned>(size));
  if (buffer == nullptr) return nullptr;
  ASCII::ToCharset(string, buffer, static_cast<unsigned>(size), charset, ASCII::NO_ENTITIES);
  return buffer;
}

// Both sides must be non-null; the comparison operators check that before calling.
int SimpleString::Compare(const char* text, bool fold) const {
  return fold ? ASCII::CompareIgnoringCase(string, text) : std::strcmp(string, text);
}

bool SimpleString::operator==(const SimpleString& other) const {
  if (string == nullptr || other.string == nullptr) return string == other.string;
  return Compare(other.string, insensitive || other.insensitive) == 0;
}

bool SimpleString::operator==(const char* text) const {
  if (string == nullptr || text == nullptr) return string == nullptr && text == nullptr;
  return Compare(text, insensitive) == 0;
}

bool SimpleString::operator<(const SimpleString& other) const {
  if (string == nullptr || other.string == nullptr) return string == nullptr && other.string != nullptr;
  return Compare(other.string, insensitive || other.insensitive) < 0;
}

bool SimpleString::operator<(const char* text) const {
  if (string == nullptr || text == nullptr) return string == nullptr && text != nullptr;
  return Compare(text, insensitive) < 0;
}

bool SimpleString::operator>(const SimpleString& other) const {
  if (string == nullptr || other.string == nullptr) return string != nullptr && other.string == nullptr;
  return Compare(other.string, insensitive || other.insensitive) > 0;
}

bool SimpleString::operator>(const char* text) const {
  if (string == nullptr || text == nullptr) return string != nullptr && text == nullptr;
  return Compare(text, insensitive) > 0;
}

namespace {

// An empty text or an empty prefix never counts as a match.
bool StartsWithText(const char* text, const char* prefix, bool fold) {
  if (*text == '\0' || *prefix == '\0') return false;
  return fold ? ASCII::StartsWithIgnoringCase(text, prefix) : std::string_view(text).starts_with(prefix);
}

}  // namespace

bool SimpleString::StartsWith(const SimpleString& prefix) const {
  // Two null strings count as a match; null against non-null does not.
  if (string == nullptr || prefix.string == nullptr) return string == prefix.string;
  return StartsWithText(string, prefix.string, insensitive || prefix.insensitive);
}

bool SimpleString::StartsWith(const char* prefix) const {
  if (string == nullptr || prefix == nullptr) return false;
  return StartsWithText(string, prefix, insensitive);
}

bool SimpleString::Has(const SimpleString& sought) const {
  if (string == nullptr || sought.string == nullptr) return string == sought.string;
  return (insensitive || sought.insensitive ? FindFolded(string, sought.string)
                                            : std::strstr(string, sought.string)) != nullptr;
}

// The C-string form answers false whenever either side is null and folds case only by this
// string's own flag.
bool SimpleString::Has(const char* sought) const {
  if (string == nullptr || sought == nullptr) return false;
  return (insensitive ? FindFolded(string, sought) : std::strstr(string, sought)) != nullptr;
}

SimpleString& SimpleString::operator+=(char c) {
  // Assigning the joined copy would reset the case flag, so the flag is saved and restored.
  const bool flag = insensitive;
  *this = Join(string, len, &c, 1);
  insensitive = flag;
  return *this;
}

SimpleString& SimpleString::operator+=(const SimpleString& other) {
  if (other.string == nullptr) return *this;
  // A null string takes the other string whole, its case flag included.
  if (string == nullptr) return *this = other;
  const bool flag = insensitive;
  *this = Join(string, len, other.string, other.len);
  insensitive = flag;
  return *this;
}

SimpleString SimpleString::Join(const char* a, unsigned na, const char* b, unsigned nb) {
  // The block is NUL-filled and terminated before the parts are copied in, so two empty or null
  // parts still give a non-null empty string; its case flag is off.
  SimpleString joined('\0', na + nb);
  if (na) std::memcpy(joined.string, a, na);
  if (nb) std::memcpy(joined.string + na, b, nb);
  return joined;
}

SimpleString operator+(const SimpleString& a, const SimpleString& b) {
  return SimpleString::Join(a.string, a.len, b.string, b.len);
}

SimpleString operator+(const SimpleString& a, const char* b) {
  return SimpleString::Join(a.string, a.len, b, b ? static_cast<unsigned>(std::strlen(b)) : 0);
}

SimpleString operator+(const char* a, const SimpleString& b) {
  return SimpleString::Join(a, a ? static_cast<unsigned>(std::strlen(a)) : 0, b.string, b.len);
}

SimpleString operator+(char a, const SimpleString& b) { return SimpleString::Join(&a, 1, b.string, b.len); }

}  // namespace Sorn
