// The text parsers: decimals, dates and times, numbers, Base64, media types, character sets and
// field lists. Decimal, number, date and Base64 texts survive a round trip (text, value, text,
// value gives the same value); converted texts stay within their buffers; a text decoded whole or
// cut into reads gives the same characters; field lists split and join back to their text.
//
// Input: one byte choosing the parser, one parameter byte, then the text.
#include "fuzz_support.h"

#include <cstring>

#include <sorn/ascii.h>
#include <sorn/base64.h>
#include <sorn/big_number.h>
#include <sorn/datetime.h>
#include <sorn/fields.h>
#include <sorn/fixed.h>
#include <sorn/huge_number.h>
#include <sorn/mime.h>
#include <sorn/ssplit.h>

namespace {

namespace A = Sorn::ASCII;
using Sorn::Types::big_number;
using Sorn::Types::Date;
using Sorn::Types::fixed;
using Sorn::Types::huge_number;
using Sorn::Types::Time;

template <class Decimal>
std::string Shown(const Decimal& d) {
  return std::string(d.ToString()) + (d.valid() ? " valid" : " invalid");
}

// A text read as a decimal, printed, read and printed again gives the same number and text.
// Rounding the decimals may carry into one more integer digit than the text had.
template <class Decimal>
void Decimals(const char* text, unsigned maxInteger) {
  Decimal d;
  if (!d.FromString(text, maxInteger)) return;
  for (bool trim : {false, true}) {
    const std::string printed = d.ToString(trim);
    Decimal again;
    Fuzz::Expect(again.FromString(printed.c_str(), maxInteger + 1), "a printed decimal does not read back", text,
                 printed);
    Fuzz::Same("a decimal changes on its round trip", Shown(d), Shown(again));
    char small[8];
    d.ToString(small, 1 + maxInteger % sizeof small, trim);
    d.ToStringShifted(small, 1 + maxInteger % sizeof small, trim);
  }
}

void Dates(const char* text, unsigned parameter) {
  const Date date(text);
  unsigned y, m, d;
  Date::FromYYMMDD(text, y, m, d);
  Date::FromYYYYMMDD(text, y, m, d);
  const Time time(text);
  char buffer[16];
  for (unsigned f = 0; f <= Date::YYYY_MM_DD + 1; ++f) {
    date.ToString(static_cast<Date::Formats>(f));
    date.ToString(buffer, 1 + parameter % sizeof buffer, static_cast<Date::Formats>(f));
  }
  for (unsigned f = 0; f <= Time::HHMM + 1; ++f)
    time.ToString(buffer, 1 + parameter % sizeof buffer, static_cast<Time::Formats>(f));
  if (!date.IsInvalid()) {
    const Date back(date.GetBinaryRepresentation());
    Fuzz::Expect(back == date, "a date changes through its numeric form", text, back.ToString(Date::YYYY_MM_DD));
    Date moved = date;
    moved.AddDays(parameter * 97);
    moved.SubtractDays(parameter * 97);
    Fuzz::Expect(moved == date, "adding and subtracting days moves a date", text, moved.ToString(Date::YYYY_MM_DD));
  }
  Time moved = time;
  moved.AddSeconds(parameter * 61);
  moved.SubtractSeconds(parameter * 61);
  Sorn::Types::ToString(date, time);
}

// A number read from a text, printed and read again is the same number.
void Numbers(const char* text) {
  const unsigned u = A::FromDecimalUnsigned(text);
  Fuzz::Expect(A::FromDecimalUnsigned(A::ToString(u)) == u, "an unsigned number changes on its round trip", text);
  const long s = A::FromDecimalSigned(text);
  Fuzz::Expect(A::FromDecimalSigned(A::ToString(s)) == s, "a signed number changes on its round trip", text);
  const unsigned long h = A::FromHex(text);
  Fuzz::Expect(A::FromHex(A::ToString(h, true)) == h, "a hexadecimal number changes on its round trip", text);
  A::FromBool(text);
  A::IsNumeric(text, true);
  A::IsHex(text);
  std::string copy = text;
  A::ToUpper(copy.data());
  A::ToLower(copy.data());
  A::Neutralize(copy.data());
  A::SubString(text, static_cast<unsigned>(std::strlen(text) / 2));
  A::ToIdentifier(text);
  A::ToString(reinterpret_cast<const unsigned char*>(text), static_cast<unsigned>(std::strlen(text)));
}

std::string Bytes(const unsigned char* data, unsigned n) { return {reinterpret_cast<const char*>(data), n}; }

// Decoded bytes encode to a text that decodes to the same bytes; any bytes survive encoding.
void Base64(const char* text, std::string_view raw) {
  unsigned n = 0;
  std::unique_ptr<unsigned char[]> decoded(Sorn::DecodeBase64(text, n));
  std::unique_ptr<char[]> encoded(Sorn::EncodeBase64(decoded.get(), n));
  unsigned m = 0;
  std::unique_ptr<unsigned char[]> again(Sorn::DecodeBase64(encoded.get(), m));
  Fuzz::Same("Base64 bytes change on their round trip", Bytes(decoded.get(), n), Bytes(again.get(), m));
  std::unique_ptr<char[]> whole(
      Sorn::EncodeBase64(reinterpret_cast<const unsigned char*>(raw.data()), static_cast<unsigned>(raw.size())));
  std::unique_ptr<unsigned char[]> back(Sorn::DecodeBase64(whole.get(), m));
  Fuzz::Same("bytes change through Base64", std::string(raw), Bytes(back.get(), m));
}

void MediaTypes(const char* text) {
  const Sorn::MIME::Types t = Sorn::MIME::FromString(text);
  Fuzz::Expect(Sorn::MIME::FromString(Sorn::MIME::ToString(t)) == t || t == Sorn::MIME::UNKNOWN,
               "a media type does not read back from its text", text);
  Sorn::MIME::FromExtension(text);
}

std::string Decoded(std::string_view raw, bool cut, A::Charsets from, A::Charsets to, A::Entities entities,
                    bool entity) {
  TestSupport::ScriptedSource source(Fuzz::Split(raw, cut));
  Sorn::Driver::EncodedCharReaderFromGeneric reader(&source, from, to, entities);
  std::string out;
  const char begin = A::GetEntityBeginChar(entities);
  for (char c; reader.GetChar(c);) {
    out += c;
    if (entity && c == begin && reader.GetEntity(c)) out += "&" + std::string(1, c);
  }
  return out;
}

// Every conversion between the sets stays within its buffer; a text decoded as it comes off a
// stream gives the same characters whole or cut into reads.
void Charsets(const char* text, std::string_view raw, unsigned parameter) {
  const auto from = static_cast<A::Charsets>(parameter & 3);
  const auto to = static_cast<A::Charsets>((parameter >> 2) & 3);
  const auto entities = static_cast<A::Entities>((parameter >> 4) & 3);
  const unsigned size = 1 + (parameter >> 6) * 5;  // 1, 6, 11 or 16 bytes; all of the text too
  using Conversion = unsigned (*)(const char*, char*, unsigned, A::Entities);
  constexpr Conversion conversions[] = {A::ToLatin1,
                                        A::FromLatin1,
                                        A::ToUTF8,
                                        A::Latin1ToUTF8,
                                        A::FromUTF8,
                                        A::UTF8ToLatin1,
                                        A::ToStringWithEntities,
                                        A::FromStringWithEntities};
  const std::size_t length = std::strlen(text);
  std::vector<char> buffer(4 * length + 8);
  for (Conversion convert : conversions) {
    for (unsigned room : {size, static_cast<unsigned>(buffer.size())}) {
      std::memset(buffer.data(), 'X', buffer.size());
      const unsigned n = convert(text, buffer.data(), room, entities);
      Fuzz::Expect(n < room && buffer[n] == '\0' && std::strlen(buffer.data()) == n, "a conversion passes its buffer",
                   text);
    }
  }
  A::ToCharset(text, buffer.data(), static_cast<unsigned>(buffer.size()), to, entities);
  A::FromCharset(text, buffer.data(), static_cast<unsigned>(buffer.size()), from, entities);
  A::Charsets named;
  A::FromString(text, named);
  const bool entity = (parameter & 0x40) != 0;
  Fuzz::SameWholeOrCut([&](bool cut) { return Decoded(raw, cut, from, to, entities, entity); });
}

// Fields split at single separators join back to their text; the splitters stay within theirs.
void FieldLists(const char* text, std::string_view raw, unsigned parameter) {
  const std::string separators = std::string(1, static_cast<char>(parameter)) + "\x1c";
  const std::vector<std::string> pieces = Sorn::csplit(raw, separators, false);
  std::string joined;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    joined += (i != 0 ? std::string(1, raw[joined.size()]) : "") + pieces[i];
  Fuzz::Same("fields do not join back to their text", std::string(raw), joined);
  Sorn::csplit(raw, separators, true);
  Sorn::ssplit(raw, parameter % 4, separators);
  Sorn::qsplit(raw, separators);
  Sorn::trim(raw);

  Sorn::FieldsBySeparators fields;
  fields.ResetSeparators();
  fields.AddSeparator(static_cast<char>(parameter));
  fields.AddSeparator('\x1c');
  fields.SetConsecutiveSeparatorsIsField((parameter & 1) != 0);
  fields.FromString(text);
  const unsigned n = fields.Split();
  for (unsigned i = 0; i < n; ++i) {
    unsigned size = 0;
    fields.GetBinaryField(i, size);
    Fuzz::Expect(size == fields.GetFieldSize(i) || size == 0, "a field's copy differs in size from the field", text);
    fields.GetTextField(i);
  }
  fields.SetTextField(n / 2 + (parameter & 3), "%s", text);
  fields.NewTextField("%s", text);
  fields.NewBinaryField(reinterpret_cast<const unsigned char*>(raw.data()), static_cast<unsigned>(raw.size()));
  unsigned length = 0;
  fields.GetBinary(length);
  Sorn::Fields copy(fields);
  copy = fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Setup();
  if (size < 2) return 0;
  const unsigned parameter = data[1];
  const std::string_view raw = Fuzz::Bytes(data + 2, size - 2);
  const std::string text(raw.substr(0, raw.find('\0')));
  switch (data[0] % 8) {
    case 0: Decimals<fixed>(text.c_str(), parameter % (fixed::MAXIMO_ENTEROS + 1)); break;
    case 1: Decimals<big_number>(text.c_str(), parameter % (big_number::MAXIMO_ENTEROS_BIG + 1)); break;
    case 2: Decimals<huge_number>(text.c_str(), parameter % (huge_number::MAXIMO_ENTEROS + 1)); break;
    case 3: Dates(text.c_str(), parameter); break;
    case 4: Numbers(text.c_str()); break;
    case 5: Base64(text.c_str(), raw); break;
    case 6:
      MediaTypes(text.c_str());
      Charsets(text.c_str(), raw, parameter);
      break;
    case 7: FieldLists(text.c_str(), raw, parameter); break;
  }
  return 0;
}
