/*
 * Writes a JSON document through nested calls: OpenObject or OpenArray adds a level, Pair and
 * Element add values, and CloseObject or CloseArray ends the level. Nesting counts the open
 * levels, and Context keeps, for each level, its kind and an Items flag that decides where commas
 * go. Each call builds its text in one PrintBlock and prints it at once, after turning the
 * target's entities off and escaping strings itself. Unless whitespace compression is on, pairs
 * and nested containers start on new lines indented with tabs, while array elements follow each
 * other on one line. Closing the outermost container flushes the target.
 */
#include <sorn/json.h>

#include <cinttypes>
#include <cstdio>

#include <sorn/cp437.h>
#include <sorn/error.h>
#include <sorn/types.h>

namespace Sorn::JSON {

namespace {

constexpr unsigned MAX_TABS = MAX_NESTING;
// PrintTab writes at most MAX_TABS of these, so deeper levels get no more indentation.
constexpr char TABS[MAX_TABS + 1] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

// Writes the JSON escape of c into out (at most 6 bytes) and returns its length; 0 when c stands
// for itself.
constexpr auto EscapeOf = [](char c, char* out) -> unsigned {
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
};

}  // namespace

Writer::Writer(Driver::EncodedStringWriter* target)
    : Target(target), Nesting(0), Context(0, 30), WhitespaceCompression(false), DeAllocateDriver(false) {
  // Documents are always written as UTF-8.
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
  // Open levels are dropped without writing their closing brackets.
  Nesting = 0;
  Context.clear();
}

bool Writer::SetWhitespaceCompression(bool on) {
  const bool previous = WhitespaceCompression;
  WhitespaceCompression = on;
  // The previous setting is returned so a caller can restore it.
  return previous;
}

// Quoted, with every escape made here, so the document is valid whatever the target's own
// settings.
void Writer::AddString(Driver::PrintBlock& out, std::string_view text) {
  out.Add("\"", 1);
  out.AddEscaped(text, EscapeOf);
  out.Add("\"", 1);
}

void Writer::Separator(Driver::PrintBlock& out) {
  // A comma goes only after a sibling written earlier at the same level.
  if (Current().Items) out.Add(",", 1);
}

void Writer::NewLine(Driver::PrintBlock& out) {
  if (!WhitespaceCompression) out.Add("\n", 1);
}

void Writer::PrintTab(Driver::PrintBlock& out) {
  if (WhitespaceCompression || Nesting == 0) return;
  out.Add(TABS, Nesting < MAX_TABS ? Nesting : MAX_TABS);
}

// The separator of an element after another on the same line.
void Writer::ElementSeparator(Driver::PrintBlock& out) {
  if (Current().Items) out.Add(WhitespaceCompression ? "," : ", ");
}

bool Writer::OpenContainer(const char* name, ContextInfo::Types type) {
  const bool inObject = Current().Type == ContextInfo::OBJECT;
  // Inside an object, a container is the value of a pair, so it needs a name.
  if (inObject && name == nullptr)
    return Error::SetWithContext(Error::IO_PARAM_ERROR, "JSON: %s sin nombre dentro de un objeto",
                                 type == ContextInfo::OBJECT ? "objeto" : "array");
  Target->SetEntities(ASCII::NO_ENTITIES);
  Driver::PrintBlock out(Target);
  Separator(out);
  // Arrays always start on a new line; objects do so only when nested, so a top-level object opens
  // the output directly.
  if (type == ContextInfo::ARRAY || Nesting != 0) NewLine(out);
  if (inObject) {
    PrintTab(out);
    AddString(out, name);
    out.Add(":", 1);
    NewLine(out);
  }
  PrintTab(out);
  out.Add(type == ContextInfo::OBJECT ? "{" : "[", 1);
  // Nesting grows only after the bracket is printed, so a failed print leaves the writer at its
  // old level.
  if (!out.Print()) return false;
  ++Nesting;
  // The new level starts with no items, so its first child gets no comma.
  Context[Nesting] = {type, false};
  return true;
}

bool Writer::CloseContainer(ContextInfo::Types type) {
  // Only the kind of the innermost open level can be closed; a closing call with nothing open is
  // refused.
  if (Nesting == 0 || Current().Type != type)
    return Error::SetWithContext(Error::IO_PARAM_ERROR, "JSON: cierre de %s no abierto",
                                 type == ContextInfo::OBJECT ? "objeto" : "array");
  Context[Nesting] = {ContextInfo::NOTHING, false};
  --Nesting;
  // The parent now has an item, so its next child is preceded by a comma.
  Current().Items = true;
  Target->SetEntities(ASCII::NO_ENTITIES);
  Driver::PrintBlock out(Target);
  // Nesting is lowered before the tabs are written, so the closing bracket lines up with its
  // opening line.
  NewLine(out);
  PrintTab(out);
  out.Add(type == ContextInfo::OBJECT ? "}" : "]", 1);
  if (!out.Print()) return false;
  if (Nesting == 0) {
    Context.clear();
    // Closing the outermost level ends the document; the target is flushed without a time limit.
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
  // A pair outside an object is refused first, with its name cut to 100 characters in the message.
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

// The name of a pair and what separates it from the value.
void Writer::PairName(Driver::PrintBlock& out, const char* name) {
  Separator(out);
  NewLine(out);
  PrintTab(out);
  AddString(out, name);
  out.Add(WhitespaceCompression ? ":" : ": ");
}

// A text value (null without quotes); an element stands on the line of the one before it.
bool Writer::StringValue(Driver::PrintBlock& out, const char* text, bool asElement) {
  if (asElement) {
    // The first element goes on a new indented line; later ones follow on the same line after ",
    // ".
    if (Current().Items) {
      ElementSeparator(out);
    } else {
      NewLine(out);
      PrintTab(out);
    }
  }
  Current().Items = true;
  if (text == nullptr)
    out.Add("null", 4);
  else
    AddString(out, text);
  return out.Print();
}

// Used for array elements, which stay on the line of the one before; the caller checks the level
// first.
bool Writer::NonStringValue(const char* text) {
  Driver::PrintBlock out(Target);
  ElementSeparator(out);
  Current().Items = true;
  out.Add(text);
  return out.Print();
}

bool Writer::PairWithNonStringValue(const char* name, const char* text) {
  if (!CheckPair(name)) return false;
  Driver::PrintBlock out(Target);
  PairName(out, name);
  Current().Items = true;
  out.Add(text);
  return out.Print();
}

bool Writer::Pair(const char* name, const char* value) {
  if (!CheckPair(name)) return false;
  Driver::PrintBlock out(Target);
  PairName(out, name);
  return StringValue(out, value, false);
}

bool Writer::Pair(const char* name, std::string_view value) {
  if (!CheckPair(name)) return false;
  Driver::PrintBlock out(Target);
  PairName(out, name);
  Current().Items = true;
  AddString(out, value);
  return out.Print();
}

bool Writer::PairUnsigned(const char* name, std::uint64_t value) {
  char text[24];
  // 24 bytes hold the longest value, 18446744073709551615, which is 20 digits, plus the
  // terminator.
  std::snprintf(text, sizeof text, "%" PRIu64, value);
  return PairWithNonStringValue(name, text);
}

bool Writer::PairSigned(const char* name, std::int64_t value) {
  char text[24];
  // The longest signed value, -9223372036854775808, is 20 characters and also fits.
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
  // A valid decimal is written bare as a number; an invalid one is written as its quoted text.
  if (value.valid()) return PairWithNonStringValue(name, value.ToString(true, false));
  return Pair(name, value.ToString(true, false));
}

template <class Decimal>
bool Writer::ElementDecimal(const Decimal& value) {
  if (!CheckElement()) return false;
  if (value.valid()) return NonStringValue(value.ToString(true, false));
  Driver::PrintBlock out(Target);
  return StringValue(out, value.ToString(true, false), true);
}

// Narrower integers widen to 64 bits and share one formatting path.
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

bool Writer::Element(const char* value) {
  if (!CheckElement()) return false;
  Driver::PrintBlock out(Target);
  return StringValue(out, value, true);
}
bool Writer::Element(std::uint64_t value) { return ElementUnsigned(value); }
bool Writer::Element(std::uint32_t value) { return ElementUnsigned(value); }
bool Writer::Element(std::uint16_t value) { return ElementUnsigned(value); }
bool Writer::Element(std::uint8_t value) { return ElementUnsigned(value); }
bool Writer::Element(std::int64_t value) { return ElementSigned(value); }
bool Writer::Element(std::int32_t value) { return ElementSigned(value); }
bool Writer::Element(std::int16_t value) { return ElementSigned(value); }
bool Writer::Element(std::int8_t value) { return ElementSigned(value); }
// CheckElement runs first, so nothing is written outside an array.
bool Writer::Element(bool value) { return CheckElement() && NonStringValue(value ? "true" : "false"); }
bool Writer::Element(const Types::fixed& value) { return ElementDecimal(value); }
bool Writer::Element(const Types::big_number& value) { return ElementDecimal(value); }
bool Writer::Element(const Types::huge_number& value) { return ElementDecimal(value); }

}  // namespace Sorn::JSON
