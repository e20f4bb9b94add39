#include <sorn/json.h>

#include <cinttypes>
#include <cstdio>

#include <sorn/cp437.h>
#include <sorn/error.h>
#include <sorn/types.h>

namespace Sorn::JSON {

namespace {

constexpr unsigned MAX_TABS = MAX_NESTING;
constexpr char TABS[MAX_TABS + 1] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

// Writes the JSON escape of c into out (at most 6 bytes) and returns its length; 0 when c stands
// for itself.
unsigned EscapeOf(char c, char* out) {
  const unsigned char u = static_cast<unsigned char>(c);
  char letter = 0;
  switch (c) {
    case '"': letter = '"'; break;
    case '\\': letter = '\\'; break;
    case '\b': letter = 'b'; break;
    case '\f': letter = 'f'; break;
    case '\n': letter = 'n'; break;
    case '\r': letter = 'r'; break;
    case '\t': letter = 't'; break;
    default:
      if (u >= 0x20) return 0;
      std::snprintf(out, 7, "\\u%04X", u);
      return 6;
  }
  out[0] = '\\';
  out[1] = letter;
  return 2;
}

}  // namespace

Writer::Writer(Driver::EncodedStringWriter* target)
    : Target(target), Nesting(0), Context(0, 30), WhitespaceCompression(false), DeAllocateDriver(false) {
  Target->SetCharsetTo(ASCII::UTF8);
}

Writer::Writer(Driver::Generic* driver)
    : Target(new Driver::EncodedStringWriterFromGeneric(driver, ASCII::CP437, ASCII::UTF8,
                                                         ASCII::NO_ENTITIES)),
      Nesting(0),
      Context(0, 30),
      WhitespaceCompression(false),
      DeAllocateDriver(true) {}

Writer::~Writer() {
  if (DeAllocateDriver) delete Target;
}

void Writer::Reset() {
  Nesting = 0;
  Context.clear();
}

bool Writer::SetWhitespaceCompression(bool on) {
  const bool previous = WhitespaceCompression;
  WhitespaceCompression = on;
  return previous;
}

bool Writer::Print(const char* text) { return Target->Print(text); }

// Every escape is made here, so the document is valid whatever the target's own settings.
bool Writer::PrintString(const char* text) {
  char block[1024];
  unsigned n = 0;
  block[n++] = '"';
  for (const char* p = text; *p; ++p) {
    // Printed in blocks cut where a character starts, never inside a UTF-8 sequence (unless the
    // text is no UTF-8 at all and the block is full).
    const bool starts = (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
    if ((starts && n >= sizeof block - 16) || n >= sizeof block - 8) {
      block[n] = '\0';
      if (!Print(block)) return false;
      n = 0;
    }
    const unsigned e = EscapeOf(*p, block + n);
    if (e)
      n += e;
    else
      block[n++] = *p;
  }
  block[n++] = '"';
  block[n] = '\0';
  return Print(block);
}

bool Writer::Separator() { return !Current().Items || Print(","); }

bool Writer::NewLine() { return WhitespaceCompression || Print("\n"); }

bool Writer::PrintTab() {
  if (WhitespaceCompression || Nesting == 0) return true;
  const unsigned n = Nesting < MAX_TABS ? Nesting : MAX_TABS;
  return Print(TABS + MAX_TABS - n);
}

bool Writer::OpenContainer(const char* name, ContextInfo::Types type) {
  const bool inObject = Current().Type == ContextInfo::OBJECT;
  if (inObject && name == nullptr)
    return Error::SetWithContext(Error::IO_PARAM_ERROR, "JSON: %s sin nombre dentro de un objeto",
                                 type == ContextInfo::OBJECT ? "objeto" : "array");
  Target->SetEntities(ASCII::NO_ENTITIES);
  if (!Separator()) return false;
  if ((type == ContextInfo::ARRAY || Nesting != 0) && !NewLine()) return false;
  if (inObject) {
    if (!PrintTab() || !PrintString(name) || !Print(":") || !NewLine()) return false;
  }
  if (!PrintTab() || !Print(type == ContextInfo::OBJECT ? "{" : "[")) return false;
  ++Nesting;
  Context[Nesting] = {type, false};
  return true;
}

bool Writer::CloseContainer(ContextInfo::Types type) {
  if (Nesting == 0 || Current().Type != type)
    return Error::SetWithContext(Error::IO_PARAM_ERROR, "JSON: cierre de %s no abierto",
                                 type == ContextInfo::OBJECT ? "objeto" : "array");
  Context[Nesting] = {ContextInfo::NOTHING, false};
  --Nesting;
  Current().Items = true;
  Target->SetEntities(ASCII::NO_ENTITIES);
  if (!NewLine() || !PrintTab() || !Print(type == ContextInfo::OBJECT ? "}" : "]")) return false;
  if (Nesting == 0) {
    Context.clear();
    return Target->Flush(Constants::WAIT_FOREVER);
  }
  return true;
}

bool Writer::OpenObject(const char* name) { return OpenContainer(name, ContextInfo::OBJECT); }
bool Writer::CloseObject() { return CloseContainer(ContextInfo::OBJECT); }
bool Writer::OpenArray(const char* name) { return OpenContainer(name, ContextInfo::ARRAY); }
bool Writer::CloseArray() { return CloseContainer(ContextInfo::ARRAY); }

bool Writer::CheckPair(const char* name) {
  if (Nesting == 0 || Current().Type != ContextInfo::OBJECT)
    return Error::SetWithContext(Error::IO_PARAM_ERROR, "JSON: par \"%.100s\" fuera de un objeto",
                                 name ? name : "(null)");
  if (name == nullptr) return Error::SetWithContext(Error::IO_PARAM_ERROR, "JSON: par sin nombre");
  Target->SetEntities(ASCII::NO_ENTITIES);
  return true;
}

bool Writer::CheckElement() {
  if (Nesting == 0 || Current().Type != ContextInfo::ARRAY)
    return Error::SetWithContext(Error::IO_PARAM_ERROR, "JSON: elemento fuera de un array");
  Target->SetEntities(ASCII::NO_ENTITIES);
  return true;
}

bool Writer::StringValue(const char* text, bool asElement) {
  if (asElement) {
    if (Current().Items) {
      if (!Print(WhitespaceCompression ? "," : ", ")) return false;
    } else if (!NewLine() || !PrintTab()) {
      return false;
    }
  }
  Current().Items = true;
  return text == nullptr ? Print("null") : PrintString(text);
}

bool Writer::NonStringValue(const char* text) {
  if (Current().Items && !Print(WhitespaceCompression ? "," : ", ")) return false;
  Current().Items = true;
  return Print(text);
}

bool Writer::PairWithNonStringValue(const char* name, const char* text) {
  if (!CheckPair(name)) return false;
  if (!Separator() || !NewLine() || !PrintTab() || !PrintString(name) ||
      !Print(WhitespaceCompression ? ":" : ": "))
    return false;
  Current().Items = true;
  return Print(text);
}

bool Writer::Pair(const char* name, const char* value) {
  if (!CheckPair(name)) return false;
  if (!Separator() || !NewLine() || !PrintTab() || !PrintString(name) ||
      !Print(WhitespaceCompression ? ":" : ": "))
    return false;
  return StringValue(value, false);
}

bool Writer::PairUnsigned(const char* name, std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIu64, value);
  return PairWithNonStringValue(name, text);
}

bool Writer::PairSigned(const char* name, std::int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  return PairWithNonStringValue(name, text);
}

bool Writer::ElementUnsigned(std::uint64_t value) {
  if (!CheckElement()) return false;
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIu64, value);
  return NonStringValue(text);
}

bool Writer::ElementSigned(std::int64_t value) {
  if (!CheckElement()) return false;
  char text[24];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  return NonStringValue(text);
}

template <class Decimal>
bool Writer::PairDecimal(const char* name, const Decimal& value) {
  if (value.valid()) return PairWithNonStringValue(name, value.ToString(true, false));
  return Pair(name, value.ToString(true, false));
}

template <class Decimal>
bool Writer::ElementDecimal(const Decimal& value) {
  if (!CheckElement()) return false;
  if (value.valid()) return NonStringValue(value.ToString(true, false));
  return StringValue(value.ToString(true, false), true);
}

bool Writer::Pair(const char* name, std::uint64_t value) { return PairUnsigned(name, value); }
bool Writer::Pair(const char* name, std::uint32_t value) { return PairUnsigned(name, value); }
bool Writer::Pair(const char* name, std::uint16_t value) { return PairUnsigned(name, value); }
bool Writer::Pair(const char* name, std::uint8_t value) { return PairUnsigned(name, value); }
bool Writer::Pair(const char* name, std::int64_t value) { return PairSigned(name, value); }
bool Writer::Pair(const char* name, std::int32_t value) { return PairSigned(name, value); }
bool Writer::Pair(const char* name, std::int16_t value) { return PairSigned(name, value); }
bool Writer::Pair(const char* name, std::int8_t value) { return PairSigned(name, value); }
bool Writer::Pair(const char* name, bool value) { return PairWithNonStringValue(name, value ? "true" : "false"); }
bool Writer::Pair(const char* name, const Types::fixed& value) { return PairDecimal(name, value); }
bool Writer::Pair(const char* name, const Types::big_number& value) { return PairDecimal(name, value); }
bool Writer::Pair(const char* name, const Types::huge_number& value) { return PairDecimal(name, value); }

bool Writer::Element(const char* value) { return CheckElement() && StringValue(value, true); }
bool Writer::Element(std::uint64_t value) { return ElementUnsigned(value); }
bool Writer::Element(std::uint32_t value) { return ElementUnsigned(value); }
bool Writer::Element(std::uint16_t value) { return ElementUnsigned(value); }
bool Writer::Element(std::uint8_t value) { return ElementUnsigned(value); }
bool Writer::Element(std::int64_t value) { return ElementSigned(value); }
bool Writer::Element(std::int32_t value) { return ElementSigned(value); }
bool Writer::Element(std::int16_t value) { return ElementSigned(value); }
bool Writer::Element(std::int8_t value) { return ElementSigned(value); }
bool Writer::Element(bool value) { return CheckElement() && NonStringValue(value ? "true" : "false"); }
bool Writer::Element(const Types::fixed& value) { return ElementDecimal(value); }
bool Writer::Element(const Types::big_number& value) { return ElementDecimal(value); }
bool Writer::Element(const Types::huge_number& value) { return ElementDecimal(value); }

}  // namespace Sorn::JSON
