// Character sets and escaping modes: names, whole-text and single-character conversions between
// the local set, Latin-1 and UTF-8, with escaping and unescaping of XML, HTML and JSON texts.
// Every conversion between the local set and Latin-1 goes through the two tables of cp437.h.

#include <sorn/ascii.h>
#include <sorn/ascii_case.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace Sorn::ASCII {
namespace {

typedef unsigned char Byte;

// One escape of a mode: the character and its name, written between the mode's begin and end
// characters. The same rows drive escaping and unescaping.
struct Entity {
  char Char;
  const char* Name;
};

struct EntityMode {
  char Begin;
  char End;
  const Entity* Table;
  unsigned Count;
};

constexpr Entity XmlEntities[] = {
    {'&', "amp"}, {'>', "gt"}, {'<', "lt"}, {'"', "quot"}, {'\'', "apos"},
};

constexpr Entity HtmlEntities[] = {
    {'&', "amp"}, {'>', "gt"},  {'<', "lt"},   {'"', "quot"},
    {'\t', "#09"}, {'\n', "#10"}, {'\r', "#13"},
};

constexpr Entity JsonEntities[] = {
    {'"', "\""}, {'\\', "\\"},
};

constexpr EntityMode Modes[MAX_ENTITIES] = {
    {'\0', '\0', nullptr, 0},
    {'&', ';', HtmlEntities, sizeof HtmlEntities / sizeof HtmlEntities[0]},
    {'&', ';', XmlEntities, sizeof XmlEntities / sizeof XmlEntities[0]},
    {'\\', '\0', JsonEntities, sizeof JsonEntities / sizeof JsonEntities[0]},
};

const EntityMode* ModeOf(Entities entities) {
  if (entities <= NO_ENTITIES || entities >= MAX_ENTITIES) return nullptr;
  return &Modes[entities];
}

struct CharsetName {
  const char* Name;
  Charsets Charset;
};

constexpr CharsetName CharsetNames[] = {
    {"UTF-8", UTF8},         {"UTF8", UTF8},          {"ISO-8859-1", LATIN1},
    {"Latin1", LATIN1},      {"CP819", LATIN1},       {"IBM819", LATIN1},
    {"ISO-8859-15", LATIN1}, {"windows-1252", LATIN1}, {"437", CP437},
    {"CP437", CP437},        {"IBM437", CP437},
};

// Bounded output: at most size - 1 bytes, always terminated; a piece that does not fit whole is
// not written at all, and the conversion stops there.
class Output {
 public:
  Output(char* dst, unsigned size) : dst(dst), room(size ? size - 1 : 0), usable(dst && size) {}
  ~Output() {
    if (usable) dst[n] = '\0';
  }

  bool Put(Byte b) { return Put(reinterpret_cast<const char*>(&b), 1); }
  bool Put(const char* bytes, unsigned count) {
    if (!usable || count > room - n) return false;
    std::memcpy(dst + n, bytes, count);
    n += count;
    return true;
  }
  bool Full() const { return !usable || n == room; }
  unsigned Written() const { return n; }

 private:
  char* dst;
  unsigned room;
  bool usable;
  unsigned n = 0;
};

// The escape a mode writes for a character, or false when the character is copied.
bool EscapeOf(char c, const EntityMode* mode, char (&text)[16], unsigned& len) {
  if (mode == nullptr) return false;
  for (unsigned i = 0; i < mode->Count; ++i) {
    if (mode->Table[i].Char != c) continue;
    len = 0;
    text[len++] = mode->Begin;
    for (const char* s = mode->Table[i].Name; *s; ++s) text[len++] = *s;
    if (mode->End) text[len++] = mode->End;
    return true;
  }
  return false;
}

// A numeric character reference after "&": "#" and up to 10 decimal digits, or "#x" and up to 10
// hexadecimal digits. Only codes 1 to 255 are characters of ours; the reference is not one
// otherwise (a NUL would cut the text short, anything above 255 is not in the set).
bool NumericReference(const char* text, Byte& value, unsigned& len) {
  if (text[0] != '#') return false;
  unsigned i = 1, base = 10;
  if (text[i] == 'x' || text[i] == 'X') {
    base = 16;
    ++i;
  }
  const unsigned first = i;
  std::uint64_t v = 0;
  for (int d; (d = DigitValue(text[i], base)) >= 0; ++i) {
    if (i - first == 10) return false;
    v = v * base + static_cast<unsigned>(d);
  }
  if (i == first || v == 0 || v > 0xFF) return false;
  value = static_cast<Byte>(v);
  len = i;
  return true;
}

// The character after a JSON backslash: "\n" and its kin, "\u" with four hexadecimal digits
// up to 00FF, and any other character standing for itself.
bool JsonEscape(const char* text, Byte& value, unsigned& len) {
  switch (text[0]) {
    case '\0':
      return false;
    case 'n': value = '\n'; break;
    case 't': value = '\t'; break;
    case 'r': value = '\r'; break;
    case 'b': value = '\b'; break;
    case 'f': value = '\f'; break;
    case 'u': {
      unsigned v = 0;
      for (unsigned i = 1; i <= 4; ++i) {
        const int d = DigitValue(text[i], 16);
        if (d < 0) return false;
        v = v * 16 + static_cast<unsigned>(d);
      }
      if (v == 0 || v > 0xFF) return false;
      value = static_cast<Byte>(v);
      len = 5;
      return true;
    }
    default: value = static_cast<Byte>(text[0]); break;
  }
  len = 1;
  return true;
}

// Decodes the escape whose begin character is at text[0]; len counts everything consumed. The
// value is the Latin-1 code of the character.
bool DecodeEscape(const char* text, const EntityMode& mode, Byte& value, unsigned& len) {
  const char* name = text + 1;
  if (mode.End == '\0') {
    if (!JsonEscape(name, value, len)) return false;
    ++len;
    return true;
  }
  // An entry counts only with the end character right after it, so "&#100;" is not taken for
  // the "#10" entry of HTML and then refused.
  for (unsigned i = 0; i < mode.Count; ++i) {
    const std::size_t n = std::strlen(mode.Table[i].Name);
    if (std::strncmp(name, mode.Table[i].Name, n) == 0 && name[n] == mode.End) {
      value = static_cast<Byte>(mode.Table[i].Char);
      len = static_cast<unsigned>(n) + 2;
      return true;
    }
  }
  unsigned n = 0;
  if (!NumericReference(name, value, n) || name[n] != mode.End) return false;
  len = n + 2;
  return true;
}

// Text out, escaped by the mode. table converts each unescaped byte (null: as is). For UTF-8
// bytes below 0x80 are copied and the others become their Latin-1 value, written as two bytes
// when that is 0x80 or more.
unsigned Encode(const char* src, char* dst, unsigned size, Entities entities, const Byte* table,
                bool utf8) {
  Output out(dst, size);
  if (src == nullptr) return 0;
  const EntityMode* mode = ModeOf(entities);
  for (const char* p = src; *p && !out.Full(); ++p) {
    char escape[16];
    unsigned len = 0;
    if (EscapeOf(*p, mode, escape, len)) {
      if (!out.Put(escape, len)) break;
      continue;
    }
    const Byte b = static_cast<Byte>(*p);
    if (!utf8) {
      out.Put(table ? table[b] : b);
      continue;
    }
    if (b < 0x80) {
      out.Put(b);
      continue;
    }
    const Byte l = table ? table[b] : b;
    if (l < 0x80) {
      out.Put(l);
      continue;
    }
    const char pair[2] = {static_cast<char>(0xC0 + (l >> 6)), static_cast<char>(0x80 + (l & 0x3F))};
    if (!out.Put(pair, 2)) break;
  }
  return out.Written();
}

enum class Source { SingleByte, UTF8 };

// Text in, escapes of the mode decoded. escapeTable converts decoded characters, byteTable the
// plain ones (null: as is); a UTF-8 source has its two-byte sequences joined.
unsigned Decode(const char* src, char* dst, unsigned size, Entities entities, Source source,
                const Byte* escapeTable, const Byte* byteTable) {
  Output out(dst, size);
  if (src == nullptr) return 0;
  const EntityMode* mode = ModeOf(entities);
  const char* p = src;
  while (*p && !out.Full()) {
    Byte value;
    unsigned len;
    if (mode && *p == mode->Begin && DecodeEscape(p, *mode, value, len)) {
      out.Put(escapeTable ? escapeTable[value] : value);
      p += len;
      continue;
    }
    const Byte b = static_cast<Byte>(*p);
    if (source == Source::SingleByte || b < 0x80) {
      out.Put(byteTable ? byteTable[b] : b);
      ++p;
      continue;
    }
    if (IsUTF8Latin1(static_cast<char>(b))) {
      if (p[1] == '\0') break;
      char c;
      if (FromUTF8(static_cast<char>(b), p[1], c, byteTable == nullptr)) {
        out.Put(static_cast<Byte>(c));
        p += 2;
        continue;
      }
    }
    // Above U+00FF, a stray continuation byte, or a lead byte without its continuation: one "?"
    // per byte, and the byte after is read on its own.
    out.Put('?');
    ++p;
  }
  return out.Written();
}

const Byte* const ToLatin1Table = Latin1ByCP437.data();
const Byte* const FromLatin1Table = CP437ByLatin1.data();

// Whether a name of needed characters fits in size (its NUL too); errno ERANGE when it does not.
bool Room(std::size_t needed, std::size_t size) {
  if (needed < size) return true;
  errno = ERANGE;
  return false;
}

// The code point of the UTF-8 character that text begins with, and its length; false for bytes
// that begin none: a stray continuation byte, a lead byte without its continuation, an overlong
// form, a surrogate, anything past U+10FFFF.
bool DecodeUTF8(const Byte* text, char32_t& code, unsigned& length) {
  const Byte lead = text[0];
  unsigned more;
  char32_t least;
  if (lead < 0x80) {
    code = lead;
    length = 1;
    return true;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, least = 0x80, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, least = 0x800, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, least = 0x10000, code = lead & 0x07;
  } else {
    return false;
  }
  for (unsigned i = 1; i <= more; ++i) {
    if ((text[i] & 0xC0) != 0x80) return false;  // the NUL that ends the text too
    code = (code << 6) | (text[i] & 0x3F);
  }
  length = more + 1;
  return code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

}  // namespace

const char* ToString(Charsets charset) {
  switch (charset) {
    case NO_CHARSET: return "NO CHARSET";
    case CP437: return "CP437";
    case UTF8: return "UTF-8";
    case LATIN1: return "ISO-8859-1";
  }
  return "UNKNOWN";
}

bool FromString(const char* name, Charsets& charset) {
  if (name != nullptr) {
    for (const CharsetName& n : CharsetNames) {
      if (EqualIgnoringCase(name, n.Name)) {
        charset = n.Charset;
        return true;
      }
    }
  }
  charset = NO_CHARSET;
  return false;
}

unsigned ToLatin1(const char* src, char* dst, unsigned size, Entities entities) {
  return Encode(src, dst, size, entities, ToLatin1Table, false);
}

unsigned FromLatin1(const char* src, char* dst, unsigned size, Entities entities) {
  return Decode(src, dst, size, entities, Source::SingleByte, FromLatin1Table, FromLatin1Table);
}

unsigned ToUTF8(const char* src, char* dst, unsigned size, Entities entities) {
  return Encode(src, dst, size, entities, ToLatin1Table, true);
}

unsigned Latin1ToUTF8(const char* src, char* dst, unsigned size, Entities entities) {
  return Encode(src, dst, size, entities, nullptr, true);
}

unsigned FromUTF8(const char* src, char* dst, unsigned size, Entities entities) {
  return Decode(src, dst, size, entities, Source::UTF8, FromLatin1Table, FromLatin1Table);
}

unsigned UTF8ToLatin1(const char* src, char* dst, unsigned size, Entities entities) {
  return Decode(src, dst, size, entities, Source::UTF8, nullptr, nullptr);
}

unsigned ToStringWithEntities(const char* src, char* dst, unsigned size, Entities entities) {
  return Encode(src, dst, size, entities, nullptr, false);
}

// The text stays in its set; a decoded escape gives the local character, as FromEntity does.
unsigned FromStringWithEntities(const char* src, char* dst, unsigned size, Entities entities) {
  return Decode(src, dst, size, entities, Source::SingleByte, FromLatin1Table, nullptr);
}

unsigned ToCharset(const char* src, char* dst, unsigned size, Charsets target, Entities entities) {
  switch (target) {
    case LATIN1: return ToLatin1(src, dst, size, entities);
    case UTF8: return ToUTF8(src, dst, size, entities);
    case CP437:
    case NO_CHARSET: return ToStringWithEntities(src, dst, size, NO_ENTITIES);
  }
  return 0;
}

unsigned FromCharset(const char* src, char* dst, unsigned size, Charsets source,
                     Entities entities) {
  switch (source) {
    case LATIN1: return FromLatin1(src, dst, size, entities);
    case UTF8: return FromUTF8(src, dst, size, entities);
    case CP437:
    case NO_CHARSET: return ToStringWithEntities(src, dst, size, NO_ENTITIES);
  }
  return 0;
}

unsigned ToCurrentCharset(const char* src, char* dst, unsigned size, Entities entities) {
  return ToCharset(src, dst, size, GetCurrentCharset(), entities);
}

unsigned FromCurrentCharset(const char* src, char* dst, unsigned size, Entities entities) {
  return FromCharset(src, dst, size, GetCurrentCharset(), entities);
}

bool IsUTF8Multibyte(char c) { return (static_cast<Byte>(c) & 0x80) != 0; }

bool IsUTF8Latin1(char c) { return static_cast<Byte>(c) == 0xC2 || static_cast<Byte>(c) == 0xC3; }

bool FromUTF8(char lead, char next, char& out, bool toLatin1) {
  const Byte n = static_cast<Byte>(next);
  if (!IsUTF8Latin1(lead) || n < 0x80 || n > 0xBF) return false;
  const Byte value = static_cast<Byte>(((static_cast<Byte>(lead) << 6) | (n & 0x3F)) & 0xFF);
  out = static_cast<char>(toLatin1 ? value : CP437ByLatin1[value]);
  return true;
}

bool FromUTF8Multibyte(char lead, char next, char& out) { return FromUTF8(lead, next, out, false); }

bool FromLatin1(char c, char& out) {
  out = static_cast<char>(CP437ByLatin1[static_cast<Byte>(c)]);
  return true;
}

bool ToLatin1(char c, char& out) {
  out = static_cast<char>(Latin1ByCP437[static_cast<Byte>(c)]);
  return true;
}

unsigned ToUTF8(char c, char& first, char& second) {
  const Byte b = static_cast<Byte>(c);
  const Byte l = b < 0x80 ? b : Latin1ByCP437[b];
  if (l < 0x80) {
    first = static_cast<char>(l);
    return 1;
  }
  first = static_cast<char>(0xC0 + (l >> 6));
  second = static_cast<char>(0x80 + (l & 0x3F));
  return 2;
}

char32_t CodePoint(char c) {
  const Byte b = static_cast<Byte>(c);
  return b < 0x80 ? b : LocalUpperHalf[b - 0x80];
}

bool FromCodePoint(char32_t code, char& c) {
  if (code < 0x80) {
    c = static_cast<char>(code);
    return true;
  }
  for (unsigned i = 0; i < 128; ++i) {
    if (LocalUpperHalf[i] != code) continue;
    c = static_cast<char>(0x80 + i);
    return true;
  }
  return false;
}

// One local character at most three UTF-8 bytes: every code point of the set lies below U+10000.
bool NameToUTF8(const char* name, char* out, std::size_t size) {
  std::size_t n = 0;
  for (const char* p = name; *p != '\0'; ++p) {
    const char32_t c = CodePoint(*p);
    Byte bytes[3];
    unsigned length = 0;
    if (c < 0x80) {
      bytes[length++] = static_cast<Byte>(c);
    } else {
      if (c < 0x800) {
        bytes[length++] = static_cast<Byte>(0xC0 | (c >> 6));
      } else {
        bytes[length++] = static_cast<Byte>(0xE0 | (c >> 12));
        bytes[length++] = static_cast<Byte>(0x80 | ((c >> 6) & 0x3F));
      }
      bytes[length++] = static_cast<Byte>(0x80 | (c & 0x3F));
    }
    if (!Room(n + length, size)) return false;
    std::memcpy(out + n, bytes, length);
    n += length;
  }
  if (!Room(n, size)) return false;
  out[n] = '\0';
  return true;
}

bool NameFromUTF8(const char* text, char* out, std::size_t size) {
  std::size_t n = 0;
  for (const Byte* p = reinterpret_cast<const Byte*>(text); *p != 0;) {
    char32_t code;
    unsigned length;
    char c;
    if (!DecodeUTF8(p, code, length) || !FromCodePoint(code, c)) {
      errno = EILSEQ;
      return false;
    }
    if (!Room(n + 1, size)) return false;
    out[n++] = c;
    p += length;
  }
  if (!Room(n, size)) return false;
  out[n] = '\0';
  return true;
}

bool FromEntity(const char* name, char& out, Entities entities) {
  const EntityMode* mode = ModeOf(entities);
  if (mode == nullptr || name == nullptr) return false;
  Byte value = 0;
  unsigned len = 0;
  bool found = false;
  for (unsigned i = 0; i < mode->Count && !found; ++i) {
    if (std::strcmp(name, mode->Table[i].Name) == 0) {
      value = static_cast<Byte>(mode->Table[i].Char);
      found = true;
    }
  }
  if (!found) {
    const bool json = mode->End == '\0';
    found = (json ? JsonEscape(name, value, len) : NumericReference(name, value, len)) &&
            name[len] == '\0';
  }
  if (found) out = static_cast<char>(CP437ByLatin1[value]);
  return found;
}

char GetEntityBeginChar(Entities entities) {
  const EntityMode* mode = ModeOf(entities);
  return mode ? mode->Begin : '\0';
}

char GetEntityEndChar(Entities entities) {
  const EntityMode* mode = ModeOf(entities);
  return mode ? mode->End : '\0';
}

}  // namespace Sorn::ASCII
