#include <sorn/xml.h>

#include <cstdio>
#include <cstring>
#include <new>

#include <sorn/cp437.h>
#include <sorn/error.h>
#include <sorn/types.h>

namespace Sorn::XML {

namespace {

constexpr unsigned MAX_TABS = 30;
constexpr char TABS[MAX_TABS + 1] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

// The XML escape of a character, or null when it stands for itself.
const char* EscapeOf(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&apos;";
    default: return nullptr;
  }
}

}  // namespace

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

bool Writer::Print(const char* text) { return Target->Print(text); }

// Escapes into a small block and prints it whenever it fills, so text of any length goes out
// whole without an allocation.
bool Writer::PrintEscaped(const char* text) {
  char block[1024];
  unsigned n = 0;
  for (const char* p = text; *p; ++p) {
    if (n + 8 > sizeof block) {
      block[n] = '\0';
      if (!Print(block)) return false;
      n = 0;
    }
    if (const char* escape = EscapeOf(*p)) {
      while (*escape) block[n++] = *escape++;
    } else {
      block[n++] = *p;
    }
  }
  block[n] = '\0';
  return n == 0 || Print(block);
}

bool Writer::NewLine() { return WhitespaceCompression || Print("\n"); }

bool Writer::PrintTab() {
  if (WhitespaceCompression || Indent == 0) return true;
  const unsigned n = Indent < MAX_TABS ? Indent : MAX_TABS;
  return Print(TABS + MAX_TABS - n);
}

bool Writer::CheckName(const char* name, const Attribute* attributes) {
  if (!IsName(name, MAX_TAG_LEN - 1))
    return Error::SetWithContext(Error::XML_INVALID_IDENTIFIER, "Tag \"%.100s\"", name ? name : "(null)");
  for (const Attribute* a = attributes; a && a->Name; ++a) {
    if (!IsName(a->Name, TOKEN_BUFFER))
      return Error::SetWithContext(Error::XML_INVALID_IDENTIFIER, "Atributo \"%.100s\"", a->Name);
  }
  return true;
}

bool Writer::Declaration() {
  Target->SetEntities(ASCII::NO_ENTITIES);
  ASCII::Charsets charset = Target->GetCharsetTo();
  if (charset == ASCII::NO_CHARSET || charset == ASCII::CP437) {
    charset = ASCII::LATIN1;
    Target->SetCharsetTo(charset);
  }
  return Print("<?xml version=\"1.0\" encoding=\"") &&
         Print(charset == ASCII::UTF8 ? "UTF-8" : "ISO-8859-1") && Print("\"?>");
}

bool Writer::PutToken(const Token& token) {
  switch (token.Type) {
    case OPEN:
    case EMPTY:
      if (Last == OPEN) ++Indent;
      if (Last != TEXT && !(NewLine() && PrintTab())) return false;
      Target->SetEntities(ASCII::NO_ENTITIES);
      if (!Print("<") || !Print(token.Text)) return false;
      for (const Attribute* a = token.Attributes; a && a->Name; ++a) {
        if (!Print(" ") || !Print(a->Name) || !Print("=\"") || !PrintEscaped(a->Value ? a->Value : "") ||
            !Print("\""))
          return false;
      }
      if (!Print(token.Type == OPEN ? ">" : "/>")) return false;
      break;
    case CLOSE:
      if ((Last == CLOSE || Last == EMPTY) && Indent > 0) --Indent;
      if (Last != TEXT && !(NewLine() && PrintTab())) return false;
      Target->SetEntities(ASCII::NO_ENTITIES);
      if (!Print("</") || !Print(token.Text) || !Print(">")) return false;
      break;
    case TEXT:
      Target->SetEntities(ASCII::NO_ENTITIES);
      Target->Convert(true);
      if (!PrintEscaped(token.Text)) return false;
      break;
    default:
      return true;
  }
  Last = token.Type;
  return true;
}

bool Writer::Open(const char* name, const Attribute* attributes) {
  if (!CheckName(name, attributes)) return false;
  if (NTags >= MAX_TAGS - 1)
    return Error::SetWithContext(Error::IO_PARAM_ERROR, "XML: más de %u elementos abiertos"_cp437, MAX_TAGS - 1);
  if (NTags == 0 && !Declaration()) return false;
  std::strcpy(Tags[NTags], name);
  ++NTags;
  return PutToken({OPEN, name, attributes});
}

bool Writer::Empty(const char* name, const Attribute* attributes) {
  if (!CheckName(name, attributes)) return false;
  return PutToken({EMPTY, name, attributes});
}

bool Writer::Close() {
  if (NTags == 0) return Error::SetWithContext(Error::XML_TAG_UNDERFLOW, "Close");
  --NTags;
  if (!PutToken({CLOSE, Tags[NTags], nullptr})) return false;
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
  char local[512];
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(local, sizeof local, format, args);
  if (n < 0) {
    va_end(again);
    return Error::SetWithContext(Error::IO_FORMAT_ERROR, "XML::Writer::vText");
  }
  char* whole = nullptr;
  if (static_cast<unsigned>(n) >= sizeof local) {
    whole = new (std::nothrow) char[static_cast<unsigned>(n) + 1];
    if (whole == nullptr) {
      va_end(again);
      return Error::SetWithContext(Error::SYSTEM_OUT_OF_MEMORY, "XML::Writer::vText (%d bytes)", n);
    }
    std::vsnprintf(whole, static_cast<unsigned>(n) + 1, format, again);
  }
  va_end(again);
  const bool ok = PutToken({TEXT, whole ? whole : local, nullptr});
  delete[] whole;
  return ok;
}

bool Writer::InnerXML(const char* text) {
  Target->SetEntities(ASCII::NO_ENTITIES);
  if (!Print(text ? text : "")) return false;
  Last = TEXT;
  return true;
}

bool Writer::Field(const char* name, const char* value) {
  return Open(name) && PutToken({TEXT, value ? value : "", nullptr}) && Close();
}

}  // namespace Sorn::XML
