/*
 * Tests Base64 encoding and decoding through two helpers that turn results into std::string. The
 * tests take ownership of each returned array and free it with delete[] through unique_ptr. Decode
 * also checks the length out-parameter when the decoder returns null.
 */
#include <sorn/base64.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string Encode(const std::string& bytes) {
  std::unique_ptr<char[]> text(
      Sorn::EncodeBase64(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size())));
  return text ? std::string(text.get()) : "(null)";
}

std::string Decode(const char* text) {
  // n starts at a nonzero value, so a null result that leaves the length untouched shows as "(null
  // with a length)" rather than matching "(null)".
  unsigned n = 12345;
  std::unique_ptr<unsigned char[]> bytes(Sorn::DecodeBase64(text, n));
  if (!bytes) return n == 0 ? "(null)" : "(null with a length)";
  return std::string(reinterpret_cast<const char*>(bytes.get()), n);
}

TEST(Base64, EncodesGroupsWithPadding) {
  struct Case {
    std::string bytes;
    const char* text;
  } const cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"abc", "YWJj"},
      {std::string("\x00\xFF\xFE\x3F", 4), "AP/+Pw=="},
      {std::string("\xFB\xEF\xBE", 3), "++++"},
      {std::string("\xFF\xFF\xFF", 3), "////"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, Encode(c.bytes));
    EXPECT_EQ(c.bytes, Decode(c.text)) << c.text;
  }
}

// Padding is optional, and decoding ends at a blank, a line break, "=" or any other byte outside
// the alphabet, keeping the bytes already decoded.
TEST(Base64, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet) {
  struct Case {
    const char* text;
    std::string bytes;
  } const cases[] = {
      {"Zm9v\r\nYmFy", "foo"},
      {"Zm9v YmFy", "foo"},
      {"Zm9vYg==Zm9v", "foob"},
      {"Zm9vYg", "foob"},       // no padding
      {"Zm9vYmE", "fooba"},
      {"Zm9vY", "foo"},         // a single leftover character carries no byte
      {"=Zm9v", ""},
      {"*", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.bytes, Decode(c.text)) << c.text;
  EXPECT_EQ("(null)", Decode(nullptr));
}

TEST(Base64, EveryByteValueRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // Cutting 0 to 3 bytes gives lengths 256, 255, 254 and 253, which cover every remainder mod 3;
  // 256 bytes round up to 86 groups, or 344 characters.
  for (size_t cut = 0; cut < 4; ++cut) {
    const std::string bytes = all.substr(cut);
    const std::string text = Encode(bytes);
    EXPECT_EQ((bytes.size() + 2) / 3 * 4, text.size());
    EXPECT_EQ(bytes, Decode(text.c_str()));
  }
}

}  // namespace
