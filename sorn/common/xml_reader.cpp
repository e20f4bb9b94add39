#include <sorn/xml.h>

#include <cstring>

#include <sorn/cp437.h>
#include <sorn/error.h>

namespace Sorn::XML {

namespace {

constexpr const char* PARSE_CONTEXT = "bool Sorn::XML::Reader::Parse(Sorn::XML::XML_TOKEN&)";

constexpr const char* TOKEN_NAMES[] = {"NONE", "OPEN", "TEXT", "CLOSE", "EMPTY"};

bool TooLong(unsigned limit) {
  return Error::SetWithContext(Error::XML_INVALID_CHAR, "Texto de más de %u caracteres"_cp437, limit);
}

}  // namespace

const char* ToString(XML_TOKEN token) {
  const unsigned i = static_cast<unsigned>(token);
  return i < sizeof TOKEN_NAMES / sizeof TOKEN_NAMES[0] ? TOKEN_NAMES[i] : "?";
}

bool IsSpace(unsigned char c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20; }

bool IsNameStart(unsigned char c) {
  return c == ':' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || c >= 0xF8;
}

bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7;
}

bool OnlySpaces(const char* text) {
  for (; *text; ++text)
    if (!IsSpace(static_cast<unsigned char>(*text))) return false;
  return true;
}

bool IsName(const char* text, unsigned maxLength) {
  if (text == nullptr || !IsNameStart(static_cast<unsigned char>(text[0]))) return false;
  unsigned n = 1;
  for (; text[n]; ++n)
    if (n >= maxLength || !IsNameChar(static_cast<unsigned char>(text[n]))) return false;
  return true;
}

Reader::Reader(Driver::EncodedCharReader* source) : Source(source), OwnsSource(false) {
  if (Source->GetCharsetFrom() == ASCII::NO_CHARSET) Source->SetCharsetFrom(ASCII::UTF8);
  Source->SetEntities(ASCII::XML_ENTITIES);
  Init();
}

Reader::Reader(Driver::Generic* driver)
    : Source(new Driver::EncodedCharReaderFromGeneric(driver, ASCII::CP437, ASCII::CP437,
                                                      ASCII::XML_ENTITIES)),
      OwnsSource(true) {
  Init();
}

Reader::~Reader() {
  if (OwnsSource) delete Source;
}

void Reader::Init() {
  NAttrs = 0;
  W = 0;
  NameEnded = false;
  AttributeName = AttributeValue = 0;
  Attrs[0] = {nullptr, nullptr};
  Buffer[0] = FieldName[0] = FieldValue[0] = '\0';
  Reset();
}

void Reader::Reset() {
  State = CONTENT;
  Header = false;
  Depth = 0;
  Pending = NONE;
  Source->Reset();
}

bool Reader::Store(char c) {
  if (W >= TOKEN_BUFFER) return TooLong(TOKEN_BUFFER);
  Buffer[W++] = c;
  return true;
}

bool Reader::EndMark() {
  if (W > TOKEN_BUFFER) return TooLong(TOKEN_BUFFER);
  Buffer[W++] = '\0';
  return true;
}

bool Reader::Invalid(const char* format, unsigned char c) {
  return Error::SetWithContext(Error::XML_INVALID_CHAR, format, static_cast<unsigned>(c));
}

bool Reader::ApplyDeclaration() {
  for (unsigned i = 0; i < NAttrs; ++i) {
    if (std::strcmp(Attrs[i].Name, "encoding") != 0) continue;
    ASCII::Charsets charset;
    if (!ASCII::FromString(Attrs[i].Value, charset))
      return Error::SetWithContext(Error::XML_BAD_ENCODING, "%s", Attrs[i].Value);
    Source->SetCharsetFrom(charset);
    return true;
  }
  return true;
}

// Between documents: a UTF-8 byte-order mark switches the input to UTF-8 and is dropped; the
// end of the input here is the normal end of the data.
bool Reader::ReadByteOrderMark(char& c, bool& have) {
  const ASCII::Charsets from = Source->GetCharsetFrom();
  const ASCII::Charsets to = Source->GetCharsetTo();
  Source->SetCharsetFrom(ASCII::NO_CHARSET);
  Source->SetCharsetTo(ASCII::NO_CHARSET);  // the mark's bytes must come raw
  bool ok = Source->GetChar(c);
  const unsigned char u = static_cast<unsigned char>(c);
  if (ok && (u == 0xEF || u == 0xFE || u == 0xFF || u == 0x00)) {
    char b1 = 0, b2 = 0;
    const bool mark = Source->GetChar(b1) && Source->GetChar(b2) &&
                      static_cast<unsigned char>(b1) == 0xBB && static_cast<unsigned char>(b2) == 0xBF;
    Source->SetCharsetTo(to);
    if (!mark) {
      Source->SetCharsetFrom(from);
      return Error::SetWithContext(Error::XML_BAD_ENCODING, "BOM no soportado");
    }
    Source->SetCharsetFrom(ASCII::UTF8);
    have = false;
    return true;
  }
  Source->SetCharsetTo(to);
  Source->SetCharsetFrom(from);
  if (!ok) return Error::SetWithContext(Error::XML_EMPTY, "Leyendo BOM");
  have = true;
  return true;
}

bool Reader::Parse(XML_TOKEN& token) {
  W = 0;
  NAttrs = 0;
  NameEnded = false;
  char c = 0;
  bool have = false;
  if (Depth == 0 && State == CONTENT && !ReadByteOrderMark(c, have)) return false;

  for (;;) {
    if (!have && !Source->GetChar(c)) {
      // Nothing but spaces and comments after the last document: the normal end of the data.
      if (Depth == 0 && State == CONTENT && W == 0)
        return Error::SetWithContext(Error::XML_EMPTY, "%s", PARSE_CONTEXT);
      return Error::SetWithContext(Error::XML_EOF, "%s", PARSE_CONTEXT);
    }
    have = false;
    const unsigned char u = static_cast<unsigned char>(c);
    // An entity stands for one character wherever text or names are stored.
    auto entity = [&] {
      char decoded;
      if (c == '&' && Source->GetEntity(decoded)) c = decoded;
      return static_cast<unsigned char>(c);
    };

    switch (State) {
      case CONTENT:
        if (c == '<') {
          State = TAG_OPEN;
          if (W > 0) {
            if (!EndMark()) return false;
            if (!OnlySpaces(Buffer) || std::strcmp(Buffer, " ") == 0) {
              token = TEXT;
              return true;
            }
            W = 0;
          }
        } else if (Depth > 0) {
          entity();
          if (!Store(c)) return false;
        } else if (!IsSpace(u)) {
          return Error::SetWithContext(Error::XML_UNEXPECTED_TEXT, "ASCII %xh", static_cast<unsigned>(u));
        }
        break;

      case TAG_OPEN:
        if (c == '?') {
          State = HEADER_X;
        } else if (c == '!') {
          State = MARKUP_DECLARATION;
        } else if (c == '/') {
          State = END_TAG_OPEN;
        } else {
          if (!IsNameStart(entity())) return Invalid("En nombre de tag: %x", static_cast<unsigned char>(c));
          if (!Store(c)) return false;
          State = TAG_NAME;
        }
        break;

      case TAG_NAME:
        if (c == '/') {
          if (!EndMark()) return false;
          NameEnded = true;
          State = EMPTY_END;
        } else if (c == '>') {
          goto finish_start_tag;
        } else if (IsSpace(u)) {
          if (!EndMark()) return false;
          NameEnded = true;
          State = IN_TAG;
        } else if (c == '?') {
          return Invalid("? fuera de encabezado (%x)", u);
        } else {
          if (!IsNameChar(entity())) return Invalid("En nombre de tag: %x", static_cast<unsigned char>(c));
          if (!Store(c)) return false;
        }
        break;

      case IN_TAG:
        if (c == '?') {
          if (!Header) return Invalid("? fuera de encabezado (%x)", u);
          State = DECLARATION_END;
        } else if (IsSpace(u)) {
          // nothing
        } else if (Header && (c == '>' || c == '/')) {
          return Invalid("En cierre de encabezado: %x", u);
        } else if (c == '>') {
          goto finish_start_tag;
        } else if (c == '/') {
          State = EMPTY_END;
        } else {
          if (!IsNameStart(entity())) return Invalid("En atributo: ASCII %xh", static_cast<unsigned char>(c));
          if (NAttrs == MAX_ATTRS)
            return Error::SetWithContext(Error::XML_ATTRIBUTE_OVERFLOW, "Máximo: %u"_cp437, MAX_ATTRS);
          AttributeName = W;
          if (!Store(c)) return false;
          State = ATTRIBUTE_NAME;
        }
        break;

      case ATTRIBUTE_NAME:
        if (IsSpace(u)) {
          if (!EndMark()) return false;
          State = BEFORE_EQUALS;
        } else if (c == '=') {
          if (!EndMark()) return false;
          AttributeValue = W;
          State = BEFORE_VALUE;
        } else {
          if (!IsNameChar(entity())) return Invalid("En atributo: %x", static_cast<unsigned char>(c));
          if (!Store(c)) return false;
        }
        break;

      case BEFORE_EQUALS:
        // The name was ended when the blanks began; a quote without '=' starts the value.
        if (IsSpace(u)) {
        } else if (c == '=') {
          AttributeValue = W;
          State = BEFORE_VALUE;
        } else if (c == '"' || c == '\'') {
          AttributeValue = W;
          State = c == '"' ? VALUE_QUOTE : VALUE_APOSTROPHE;
        } else {
          return Invalid("En atributo: %x", u);
        }
        break;

      case BEFORE_VALUE:
        if (IsSpace(u)) {
        } else if (c == '"' || c == '\'') {
          State = c == '"' ? VALUE_QUOTE : VALUE_APOSTROPHE;
        } else {
          return Invalid("En atributo: %x", u);
        }
        break;

      case VALUE_APOSTROPHE:
      case VALUE_QUOTE:
        if (c == (State == VALUE_QUOTE ? '"' : '\'')) {
          if (!EndMark()) return false;
          Attrs[NAttrs++] = {Buffer + AttributeName, Buffer + AttributeValue};
          State = AFTER_VALUE;
        } else {
          entity();
          if (!Store(c)) return false;
        }
        break;

      case AFTER_VALUE:
        if (c == '?') {
          if (!Header) return Invalid("? fuera de encabezado (%x)", u);
          State = DECLARATION_END;
        } else if (IsSpace(u)) {
          State = IN_TAG;
        } else if (Header) {
          return Invalid("En cierre de encabezado: %x", u);
        } else if (c == '/') {
          State = EMPTY_END;
        } else if (c == '>') {
          goto finish_start_tag;
        } else {
          return Invalid("Después de atributo: %x"_cp437, u);
        }
        break;

      case DECLARATION_END:
        if (c != '>') return Invalid("En cierre de encabezado: %x", u);
        Attrs[NAttrs] = {nullptr, nullptr};
        State = CONTENT;
        Header = false;
        if (!ApplyDeclaration()) return false;
        W = 0;
        NAttrs = 0;
        NameEnded = false;
        break;

      case MARKUP_DECLARATION:
        if (c == 'D') State = SKIP_DECLARATION;
        else if (c == '-') State = COMMENT_OPEN;
        else return Invalid("En comentario: %x", u);
        break;

      case COMMENT_OPEN:
        if (c != '-') return Invalid("En comentario: %x", u);
        State = COMMENT;
        break;

      case COMMENT:
        if (c == '-') State = COMMENT_DASH;
        break;

      case COMMENT_DASH:
        State = c == '-' ? COMMENT_END : COMMENT;
        break;

      case COMMENT_END:
        State = c == '>' ? CONTENT : COMMENT;
        break;

      case SKIP_DECLARATION:
        if (c == '>') State = CONTENT;
        break;

      case HEADER_X:
        if (c != 'x') return Invalid("En encabezado: %x", u);
        Header = true;
        State = HEADER_M;
        break;

      case HEADER_M:
        if (c != 'm') return Invalid("En encabezado: %x", u);
        State = HEADER_L;
        break;

      case HEADER_L:
        if (c != 'l') return Invalid("En encabezado: %x", u);
        State = HEADER_SPACE;
        break;

      case HEADER_SPACE:
        if (!IsSpace(u)) return Invalid("En encabezado: %x", u);
        NameEnded = true;  // a declaration has no name
        State = IN_TAG;
        break;

      case END_TAG_OPEN:
        if (Depth == 0) return Error::SetWithContext(Error::XML_TAG_UNDERFLOW, "%s", PARSE_CONTEXT);
        if (!IsNameStart(entity())) return Invalid("En nombre de tag: %x", static_cast<unsigned char>(c));
        if (!Store(c)) return false;
        State = END_TAG_NAME;
        break;

      case END_TAG_NAME:
        if (c == '>') {
          goto finish_end_tag;
        } else if (IsSpace(u)) {
          if (!EndMark()) return false;
          NameEnded = true;
          State = END_TAG_TAIL;
        } else {
          if (!IsNameChar(entity())) return Invalid("En nombre de tag: %x", static_cast<unsigned char>(c));
          if (!Store(c)) return false;
        }
        break;

      case END_TAG_TAIL:
        if (c == '>') goto finish_end_tag;
        if (!IsSpace(u)) return Invalid("En cierre de tag: %x", u);
        break;

      case EMPTY_END:
        if (c != '>') return Invalid("En cierre de tag: %x", u);
        Attrs[NAttrs] = {nullptr, nullptr};
        State = CONTENT;
        token = EMPTY;
        return true;
    }
    continue;

  finish_start_tag:
    if (!NameEnded && !EndMark()) return false;
    Attrs[NAttrs] = {nullptr, nullptr};
    State = CONTENT;
    ++Depth;
    token = OPEN;
    return true;

  finish_end_tag:
    if (!NameEnded && !EndMark()) return false;
    NAttrs = 0;
    Attrs[0] = {nullptr, nullptr};
    State = CONTENT;
    --Depth;
    token = CLOSE;
    return true;
  }
}

bool Reader::Fetch() {
  if (Pending != NONE) return true;
  XML_TOKEN token;
  if (!Parse(token)) return false;
  Pending = token;
  return true;
}

bool Reader::GetToken(Token& token) {
  if (!Fetch()) return false;
  const std::size_t n = std::strlen(Buffer);
  if (n > MAX_TEXT) return TooLong(MAX_TEXT);
  std::memcpy(token.Text, Buffer, n + 1);
  if (Pending == EMPTY) {
    token.Type = OPEN;
    Pending = CLOSE;  // the same name, still in the buffer
  } else {
    token.Type = Pending;
    Pending = NONE;
  }
  token.Attributes = token.Type == OPEN ? Attrs : nullptr;
  return true;
}

bool Reader::IsTag() {
  if (!Fetch()) return false;
  if (Pending == OPEN || Pending == EMPTY) return true;
  return Error::SetWithContext(Error::XML_NO_OPEN_TAG, "IsTag");
}

bool Reader::PeekTag(const char*& name, const Attribute*& attributes) {
  if (!Fetch()) return false;
  if (Pending != OPEN && Pending != EMPTY) return Error::SetWithContext(Error::XML_NO_OPEN_TAG, "PeekTag");
  name = Buffer;
  attributes = Attrs;
  return true;
}

bool Reader::GetOpenTag(const char*& name, const Attribute*& attributes) {
  if (!Fetch()) return false;
  if (Pending != OPEN && Pending != EMPTY)
    return Error::SetWithContext(Error::XML_TOKEN_MISMATCH, "%s esperando apertura", ToString(Pending));
  Pending = Pending == EMPTY ? CLOSE : NONE;
  name = Buffer;
  attributes = Attrs;
  return true;
}

bool Reader::GetCloseTag(const char*& name) {
  if (!Fetch()) return false;
  if (Pending != CLOSE)
    return Error::SetWithContext(Error::XML_TOKEN_MISMATCH, "%s esperando cierre", ToString(Pending));
  Pending = NONE;
  name = Buffer;
  return true;
}

bool Reader::GetText(const char*& text) {
  if (!Fetch()) return false;
  if (Pending != TEXT)
    return Error::SetWithContext(Error::XML_TOKEN_MISMATCH, "%s esperando texto", ToString(Pending));
  Pending = NONE;
  text = Buffer;
  return true;
}

bool Reader::GetField(const char*& name, const char*& value) {
  // Containers are entered and their leaves passed over; the first leaf at the starting level
  // is the result. Kept as a loop, so no document can exhaust the stack.
  unsigned containers = 0;
  for (;;) {
    if (!IsTag()) {
      if (containers == 0 || Error::GetLastError().Error == Error::XML_EOF) return false;
      const char* closing;
      if (!GetCloseTag(closing) && Error::GetLastError().Error == Error::XML_EOF) return false;
      --containers;
      continue;
    }
    const char* open;
    const Attribute* attributes;
    GetOpenTag(open, attributes);
    if (std::strlen(open) >= MAX_TAG_LEN) return TooLong(MAX_TAG_LEN - 1);
    char tag[MAX_TAG_LEN];
    std::strcpy(tag, open);
    bool ok = Fetch();
    if (ok && (Pending == OPEN || Pending == EMPTY)) {
      ++containers;
      continue;
    }
    FieldValue[0] = '\0';
    if (ok && Pending == TEXT) {
      const char* text;
      GetText(text);
      if (std::strlen(text) >= MAX_TEXT)
        ok = TooLong(MAX_TEXT - 1);
      else
        std::strcpy(FieldValue, text);
    }
    if (ok) {
      const char* closing;
      if (!GetCloseTag(closing))
        ok = false;
      else if (std::strcmp(closing, tag) != 0)
        ok = Error::SetWithContext(Error::XML_TAG_MISMATCH, "Tag: %s, se esperaba %s", closing, tag);
    }
    if (containers == 0) {
      if (!ok) return false;
      std::strcpy(FieldName, tag);
      name = FieldName;
      value = FieldValue;
      return true;
    }
    if (!ok && Error::GetLastError().Error == Error::XML_EOF) return false;
  }
}

}  // namespace Sorn::XML
