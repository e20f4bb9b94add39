/*
 * Writes XML through an encoded string writer. Open, Empty, Text, Field and Close check their
 * input, then build one token that PutToken lays out and prints as a single block. Tags stacks the
 * names of open elements so Close can write the matching end tag. Indent, and Last, the type of
 * the previous printed token, decide newlines and tabs. The first Open at depth zero writes the
 * declaration, the Close back to depth zero flushes the target, and WhitespaceCompression drops
 * every newline and tab.
 */
#include <sorn/xml.h>

#include <cstring>

#include <sorn/cp437.h>
#include <sorn/error.h>
#include <sorn/types.h>

namespace Sorn::XML {

namespace {

constexpr unsigned MAX_TABS = 30;
// Indentation deeper than MAX_TABS is printed as MAX_TABS tabs.
constexpr char TABS[MAX_TABS + 1] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

// The XML escape of c into out and its length; 0 when c stands for itself.
constexpr auto EscapeOf = [](char c, char* out) -> unsigned {
  const char* escape;
  switch (c) {
    case '&': escape = "&amp;"; break;
    case '<': escape = "&lt;"; break;
    case '>': escape = "&gt;"; break;
    case '"': escape = "&quot;"; break;
    case '\'': escape = "&apos;"; break;
    // A reader gives a carriage return written as it is back as a line feed.
    case '\r': escape = "&#13;"; break;
    default: return 0;
  }
  const unsigned n = static_cast<unsigned>(std::strlen(escape));
  std::memcpy(out, escape, n);
  return n;
};

// XML has no form, not even a reference, for a control character other than tab, line feed and
// carriage return (NUL among them): the first one of the text, or null.
const char* Unwritable(std::string_view text) {
  for (const char& c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') return &c;
  }
  return nullptr;
}

bool Refuse(const char* where, const char* name, char c) {
  return Error::SetWithContext(Error::XML_INVALID_CHAR, "%s %.100s: carácter 0x%02X, que XML no admite"_cp437, where,
                               name, static_cast<unsigned>(static_cast<unsigned char>(c)));
}

}  // namespace

// The target is borrowed; the other constructor makes its own and deletes it in the destructor.
Writer::Writer(Driver::EncodedStringWriter* target)
    : Target(target), OwnsTarget(false), WhitespaceCompression(false) {
  InitTags();
}

Writer::Writer(Driver::Generic* driver)
    : Target(new Driver::EncodedStringWriterFromGeneric(driver, ASCII::CP437, ASCII::LATIN1,
                                                         ASCII::NO_ENTITIES)),
      OwnsTarget(true),
      WhitespaceCompression(false) {
  InitTags();
}

Writer::~Writer() {
  Reset();
  if (OwnsTarget) delete Target;
}

void Writer::InitTags() {
  NTags = 0;
  Indent = 0;
  Last = NONE;
}

void Writer::Reset() { InitTags(); }

bool Writer::SetWhitespaceCompression(bool on) {
  const bool previous = WhitespaceCompression;
  WhitespaceCompression = on;
  return previous;
}

void Writer::NewLine(Driver::PrintBlock& out) {
  if (!WhitespaceCompression) out.Add("\n", 1);
}

void Writer::PrintTab(Driver::PrintBlock& out) {
  if (WhitespaceCompression || Indent == 0) return;
  const unsigned n = Indent < MAX_TABS ? Indent : MAX_TABS;
  out.Add(TABS, n);
}

// Tag names are limited to MAX_TAG_LEN - 1 bytes, within the reader's own length check, and
// attribute names to TOKEN_BUFFER. The list ends at the first entry with a null Name, and a null
// Value counts as empty.
bool Writer::CheckName(const char* name, const Attribute* attributes) {
  if (!IsName(name, MAX_TAG_LEN - 1) || !Carried(name))
    return Error::SetWithContext(Error::XML_INVALID_IDENTIFIER, "Tag \"%.100s\"", name ? name : "(null)");
  for (const Attribute* a = attributes; a && a->Name; ++a) {
    if (!IsName(a->Name, TOKEN_BUFFER) || !Carried(a->Name))
      return Error::SetWithContext(Error::XML_INVALID_IDENTIFIER, "Atributo \"%.100s\"", a->Name);
    if (const char* bad = Unwritable(a->Value ? a->Value : "")) return Refuse("Atributo", a->Name, *bad);
  }
  return true;
}

// Both document sets carry only Latin-1: a local character without a Latin-1 twin is written as
// another one ("+" for a box-drawing character), which the name check of a reader refuses.
bool Writer::Carried(const char* name) const {
  // With Latin-1 or UTF-8 as the local set, every character is kept. Otherwise each byte must come
  // back unchanged from a round trip through Latin-1.
  const ASCII::Charsets from = Target->GetCharsetFrom();
  if (from == ASCII::LATIN1 || from == ASCII::UTF8) return true;
  for (; *name != '\0'; ++name) {
    char latin1, back;
    ASCII::ToLatin1(*name, latin1);
    ASCII::FromLatin1(latin1, back);
    if (back != *name) return false;
  }
  return true;
}

// Entities are switched off so the markup prints as written. A target set of CP437 or none becomes
// Latin-1 for the whole document, and the label names UTF-8 or else ISO-8859-1.
bool Writer::Declaration() {
  Target->SetEntities(ASCII::NO_ENTITIES);
  ASCII::Charsets charset = Target->GetCharsetTo();
  if (charset == ASCII::NO_CHARSET || charset == ASCII::CP437) {
    charset = ASCII::LATIN1;
    Target->SetCharsetTo(charset);
  }
  Driver::PrintBlock out(Target);
  out.Add("<?xml version=\"1.0\" encoding=\"");
  out.Add(charset == ASCII::UTF8 ? "UTF-8" : "ISO-8859-1");
  out.Add("\"?>");
  return out.Print();
}

// Each token is gathered and printed in one piece.
bool Writer::PutToken(const Token& token) {
  Driver::PrintBlock out(Target);
  // Trace of Open a, Open b, Text x, Close, Close: it prints "\n<a>", "\n\t<b>", "x", "</b>",
  // "\n</a>". An open after an open goes one tab deeper, nothing after text breaks the line, and a
  // close after a close or an empty steps back one level.
  switch (token.Type) {
    case OPEN:
    case EMPTY:
      if (Last == OPEN) ++Indent;
      if (Last != TEXT) {
        NewLine(out);
        PrintTab(out);
      }
      // Entities are switched off before each piece, because EscapeOf does the escaping and
      // InnerXML or Declaration also change this setting.
      Target->SetEntities(ASCII::NO_ENTITIES);
      out.Add("<", 1);
      out.Add(token.Text);
      for (const Attribute* a = token.Attributes; a && a->Name; ++a) {
        out.Add(" ", 1);
        out.Add(a->Name);
        out.Add("=\"", 2);
        out.AddEscaped(a->Value ? a->Value : "", EscapeOf);
        out.Add("\"", 1);
      }
      out.Add(token.Type == OPEN ? ">" : "/>");
      break;
    case CLOSE:
      if ((Last == CLOSE || Last == EMPTY) && Indent > 0) --Indent;
      if (Last != TEXT) {
        NewLine(out);
        PrintTab(out);
      }
      Target->SetEntities(ASCII::NO_ENTITIES);
      out.Add("</", 2);
      out.Add(token.Text);
      out.Add(">", 1);
      break;
    case TEXT:
      // Text holding a control character is refused, and the error names the innermost open
      // element.
      if (const char* bad = Unwritable(token.Text)) return Refuse("Elemento", NTags > 0 ? Tags[NTags - 1] : "", *bad);
      Target->SetEntities(ASCII::NO_ENTITIES);
      Target->Convert(true);
      out.AddEscaped(token.Text, EscapeOf);
      break;
    // Any other type prints nothing and leaves Last unchanged.
    default:
      return true;
  }
  if (!out.Print()) return false;
  // Last changes only after a successful print.
  Last = token.Type;
  return true;
}

bool Writer::Open(const char* name, const Attribute* attributes) {
  if (!CheckName(name, attributes)) return false;
  // The depth is checked before the declaration is written, so a refused Open prints nothing.
  if (NTags >= MAX_TAGS - 1)
    return Error::SetWithContext(Error::IO_PARAM_ERROR, "XML: más de %u elementos abiertos"_cp437, MAX_TAGS - 1);
  if (NTags == 0 && !Declaration()) return false;
  std::strcpy(Tags[NTags], name);
  ++NTags;
  return PutToken({OPEN, name, attributes});
}

// Pushes nothing and writes no declaration, even at depth zero.
bool Writer::Empty(const char* name, const Attribute* attributes) {
  if (!CheckName(name, attributes)) return false;
  return PutToken({EMPTY, name, attributes});
}

bool Writer::Close() {
  if (NTags == 0) return Error::SetWithContext(Error::XML_TAG_UNDERFLOW, "Close");
  --NTags;
  if (!PutToken({CLOSE, Tags[NTags], nullptr})) return false;
  // The Close that ends the document flushes the target, with no time limit.
  if (NTags == 0) return Target->Flush(Constants::WAIT_FOREVER);
  return true;
}

bool Writer::Text(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool ok = vText(format, args);
  va_end(args);
  return ok;
}

bool Writer::vText(const char* format, va_list args) {
  TextBuffer text;
  return text.vFormat(format, args) && PutToken({TEXT, {text.c_str(), text.size()}, nullptr});
}

// Printed raw, with no name, escape or control-character check. Last becomes TEXT, so the next tag
// follows on the same line.
bool Writer::InnerXML(const char* text) {
  Target->SetEntities(ASCII::NO_ENTITIES);
  if (!Target->Print(text ? text : "")) return false;
  Last = TEXT;
  return true;
}

bool Writer::Field(const char* name, std::string_view value) {
  // The value goes straight to PutToken rather than through a format, so a '%' in it is written as
  // it is.
  return Open(name) && PutToken({TEXT, value, nullptr}) && Close();
}

}  // namespace Sorn::XML
