#include <sorn/json.h>

#include <cstdio>
#include <cstring>

#include <sorn/cp437.h>
#include <sorn/error.h>

namespace Sorn::JSON {

namespace {

constexpr const char* PARSE_CONTEXT = "bool Sorn::JSON::Reader::Parse(Sorn::JSON::Reader::Token&)";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends within the limit; characters beyond it are dropped.
void Append(char* target, unsigned& length, unsigned limit, char ch) {
  if (length < limit) {
    target[length++] = ch;
    target[length] = '\0';
  }
}

}  // namespace

Reader::Reader(Driver::EncodedCharReader* source) : r(source), DeAllocateDriver(false) {
  r->SetCharsetFrom(ASCII::UTF8);
  r->SetEntities(ASCII::NO_ENTITIES);
  Reset();
}

Reader::Reader(Driver::Generic* driver)
    : r(new Driver::EncodedCharReaderFromGeneric(driver, ASCII::UTF8, ASCII::CP437,
                                                 ASCII::NO_ENTITIES)),
      DeAllocateDriver(true) {
  Reset();
}

Reader::~Reader() {
  if (DeAllocateDriver) delete r;
}

void Reader::Reset() {
  GotChar = false;
  c = 0;
  State = PreviousState = WAITING_VALUE_TYPE;
  Nesting.Reset();
  r->Reset();
  First = true;
  NumberDigits = NumberPoint = false;
}

bool Reader::IsComplete() const {
  return !First && Nesting.Empty() && (State == WAITING_COMMA || State == END_OF_DATA);
}

bool Reader::Syntax(const char* format, ...) {
  char context[Error::ErrInfo::MAX_CONTEXT + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(context, sizeof context, format, args);
  va_end(args);
  return Error::SetWithContext(Error::JSON_SYNTAX_ERROR, "%s", context);
}

bool Reader::InArray() { return !Nesting.Empty() && Nesting.Top() == OPEN_ARRAY; }

bool Reader::Open(Token& token, Tokens kind) {
  // A name read before the colon stays for a container opened in an object.
  if (Nesting.Empty() || InArray()) token.Name[0] = '\0';
  if (!Nesting.Push(kind))
    return Syntax("Más de %u niveles de anidamiento"_cp437, MAX_NESTING);
  token.Type = kind;
  State = kind == OPEN_OBJECT ? WAITING_QUOTES_FOR_NAME : WAITING_VALUE_TYPE;
  return true;
}

bool Reader::Close(Token& token, Tokens kind) {
  if (Nesting.Empty() || Nesting.Top() != kind)
    return Syntax(kind == OPEN_OBJECT ? "Cierre de objeto inesperado" : "Cierre de array inesperado");
  Nesting.Pop();
  token.Type = kind == OPEN_OBJECT ? CLOSE_OBJECT : CLOSE_ARRAY;
  // After the outermost container only spaces may follow; the end of the input then ends the
  // document.
  State = WAITING_COMMA;
  return true;
}

void Reader::Finish(Token& token, ValueTypes type) {
  token.Type = InArray() ? ELEMENT : PAIR;
  token.ValueType = type;
  State = WAITING_COMMA;
}

bool Reader::Literal(Token& token, const char* rest, bool value, ValueTypes type) {
  const char* word = type == EMPTY ? "null" : value ? "true" : "false";
  for (const char* p = rest; *p; ++p) {
    char next;
    if (!r->GetChar(next)) return Error::SetWithContext(Error::JSON_EOF, "%s", PARSE_CONTEXT);
    if (next != *p) return Syntax("Error esperando '%s'", word);
  }
  if (type == EMPTY) {
    token.Value[0] = '\0';
  } else {
    std::snprintf(token.Value, sizeof token.Value, "%s", ASCII::ToString(value));
  }
  Finish(token, type);
  return true;
}

// The character after a backslash, stored in the name or value being read.
bool Reader::Escaped(char e, char* target, unsigned& length, unsigned limit) {
  switch (e) {
    case 'n': Append(target, length, limit, '\n'); return true;
    case 'b': Append(target, length, limit, '\b'); return true;
    case 'f': Append(target, length, limit, '\f'); return true;
    case 'r': Append(target, length, limit, '\r'); return true;
    case 't': Append(target, length, limit, '\t'); return true;
    case 'u': break;
    default: Append(target, length, limit, e); return true;
  }
  unsigned code = 0;
  for (int i = 0; i < 4; ++i) {
    char h;
    if (!r->GetChar(h) || HexValue(h) < 0) return Syntax("Caracteres unicode en formato erróneo"_cp437);
    code = code * 16 + static_cast<unsigned>(HexValue(h));
  }
  if (code == 0 || code > 0xFF) return Syntax("Caracter unicode U+%04X no soportado", code);
  const char latin1 = static_cast<char>(code);
  if (code <= 0x7F) {
    Append(target, length, limit, latin1);
    return true;
  }
  switch (r->GetCharsetTo()) {
    case ASCII::NO_CHARSET:
      Append(target, length, limit, '?');
      break;
    case ASCII::CP437: {
      char local;
      ASCII::FromLatin1(latin1, local);
      Append(target, length, limit, local);
      break;
    }
    case ASCII::UTF8:
      // Both bytes or neither: half a character is never stored.
      if (length + 2 <= limit) {
        Append(target, length, limit, static_cast<char>(0xC0 | (code >> 6)));
        Append(target, length, limit, static_cast<char>(0x80 | (code & 0x3F)));
      }
      break;
    default:
      Append(target, length, limit, latin1);
      break;
  }
  return true;
}

bool Reader::Parse(Token& token) {
  if (State == END_OF_DATA) return Error::SetWithContext(Error::JSON_EOF, "%s", PARSE_CONTEXT);
  token.Name[0] = token.Value[0] = '\0';
  token.ValueType = EMPTY;  // containers carry no value
  unsigned nameLength = 0, valueLength = 0;

  for (;;) {
    if (!GotChar) {
      if (!r->GetChar(c)) {
        if (First) return Error::SetWithContext(Error::JSON_EMPTY, "%s", PARSE_CONTEXT);
        if (IsComplete()) State = END_OF_DATA;
        return Error::SetWithContext(Error::JSON_EOF, "%s", PARSE_CONTEXT);
      }
    }
    GotChar = false;
    First = false;
    const unsigned u = static_cast<unsigned char>(c);

    switch (State) {
      case WAITING_VALUE_TYPE:
        if (IsSpace(u)) break;
        switch (c) {
          case '[':
            return Open(token, OPEN_ARRAY);
          case '{':
            return Open(token, OPEN_OBJECT);
          case '"':
            token.ValueType = STRING;
            State = WAITING_VALUE;
            break;
          case 't':
            return Literal(token, "rue", true, BOOLEAN);
          case 'f':
            return Literal(token, "alse", false, BOOLEAN);
          case 'n':
            return Literal(token, "ull", false, EMPTY);
          case ']':
            return Close(token, OPEN_ARRAY);
          default:
            if (IsDigit(c) || c == '.' || c == '-') {
              NumberDigits = IsDigit(c);
              NumberPoint = c == '.';
              Append(token.Value, valueLength, MAX_VALUE, c);
              State = WAITING_NUMBER;
              break;
            }
            // '}' in an object here would follow a colon: a pair without its value.
            if (c == '}' && (Nesting.Empty() || Nesting.Top() != OPEN_OBJECT))
              return Syntax("Cierre de objeto inesperado");
            return Syntax("Esperando tipo llega '%c'", c);
        }
        break;

      case WAITING_QUOTES_FOR_NAME:
        if (IsSpace(u)) break;
        if (c == '"') {
          State = WAITING_NAME;
          break;
        }
        if (c == '}') return Close(token, OPEN_OBJECT);
        return Syntax("Esperando nombre de objeto llega '%c'", c);

      case WAITING_NAME:
        if (c == '"') {
          State = WAITING_COLON;
        } else if (c == '\\') {
          PreviousState = WAITING_NAME;
          State = WAITING_ESCAPED_CHAR;
        } else {
          Append(token.Name, nameLength, MAX_NAME, c);
        }
        break;

      case WAITING_COLON:
        if (IsSpace(u)) break;
        if (c != ':') return Syntax("Esperando ':' llega '%c'", c);
        State = WAITING_VALUE_TYPE;
        break;

      case WAITING_VALUE:
        if (c == '"') {
          Finish(token, STRING);
          return true;
        }
        if (c == '\\') {
          PreviousState = WAITING_VALUE;
          State = WAITING_ESCAPED_CHAR;
        } else {
          Append(token.Value, valueLength, MAX_VALUE, c);
        }
        break;

      case WAITING_NUMBER:
        if (IsSpace(u) || c == ',' || c == '}' || c == ']') {
          if (!NumberDigits) return Syntax("Esperando número llega '%c'"_cp437, c);
          if (c == ',' && Nesting.Empty()) return Syntax("Separación fuera de objeto o array"_cp437);
          Finish(token, NumberPoint ? FIXED : INTEGER);
          if (c == '}' || c == ']') {
            GotChar = true;
          } else if (c == ',') {
            State = InArray() ? WAITING_VALUE_TYPE : WAITING_QUOTES_FOR_NAME;
          }
          return true;
        }
        if (IsDigit(c)) {
          NumberDigits = true;
        } else if (c == '.' && !NumberPoint) {
          NumberPoint = true;
        } else {
          return Syntax("Esperando número llega '%c'"_cp437, c);
        }
        Append(token.Value, valueLength, MAX_VALUE, c);
        break;

      case WAITING_COMMA:
        if (IsSpace(u)) break;
        if (c == ',') {
          if (Nesting.Empty()) return Syntax("Separación fuera de objeto o array"_cp437);
          State = InArray() ? WAITING_VALUE_TYPE : WAITING_QUOTES_FOR_NAME;
          break;
        }
        if (c == '}') return Close(token, OPEN_OBJECT);
        if (c == ']') return Close(token, OPEN_ARRAY);
        return Syntax("Esperando separación llega '%c'"_cp437, c);

      case WAITING_ESCAPED_CHAR: {
        const bool inName = PreviousState == WAITING_NAME;
        if (!Escaped(c, inName ? token.Name : token.Value, inName ? nameLength : valueLength,
                     inName ? MAX_NAME : MAX_VALUE))
          return false;
        State = PreviousState;
        break;
      }

      case END_OF_DATA:
        return Error::SetWithContext(Error::JSON_EOF, "%s", PARSE_CONTEXT);
    }
  }
}

}  // namespace Sorn::JSON
