// Case of the ASCII letters only: names, command-line words and keywords compare without regard to
// the case of A to Z, and every other byte (128 and above too) compares exactly, whatever the
// locale. The local set's own letters (á, Ñ) change case with ASCII::ToUpper and ToLower instead.
#pragma once

#include <string>
#include <string_view>

namespace Sorn::ASCII {

constexpr char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A copy with A to Z lowered.
inline std::string LowerCase(std::string text) {
  for (char& c : text) c = LowerCase(c);
  return text;
}

// As strcasecmp in the "C" locale: negative, 0 or positive as a sorts before, with or after b,
// the lowered bytes taken as unsigned; a text sorts before its longer continuations.
constexpr int CompareIgnoringCase(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const auto x = static_cast<unsigned char>(LowerCase(a[i]));
    const auto y = static_cast<unsigned char>(LowerCase(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

constexpr bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

// The empty prefix starts every text.
constexpr bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace Sorn::ASCII
