#include <sorn/json.h>

#include <cstdio>
#include <cstring>

#include <sorn/ascii.h>
#include <sorn/cp437.h>
#include <sorn/error.h>

namespace Sorn::JSON {

namespace {

constexpr const char* PARSE_CONTEXT = "bool Sorn::JSON::Reader::Parse(Sorn::JSON::Reader::Token&)";

constexpr auto IsDigit = [](char c) { return c >= '0' && c <= '9'; };
constexpr auto IsBlank = [](char c) { return Reader::IsSpace(static_cast<unsigned char>(c)); };
constexpr auto InQuotes = [](char c) { return c != '"' && c != '\\'; };

// Escapes of one letter after a backslash; any other character but u stands for itself.
constexpr struct {
  char Letter;
  char Decoded;
} SHORT_ESCAPES[] = {{'n', '\n'}, {'b', '\b'}, {'f', '\f'}, {'r', '\r'}, {'t', '\t'}};

}  // namespace

Reader::Reader(Driver::EncodedCharReader* source) : r(source), Input(source), DeAllocateDriver(false) {
  r->SetCharsetFrom(ASCII::UTF8);
  r->SetEntities(ASCII::NO_ENTITIES);
  Reset();
}

Reader::Reader(Driver::Generic* driver)
    : r(new Driver::EncodedCharReaderFromGeneric(driver, ASCII::UTF8, ASCII::CP437,
                                                 ASCII::NO_ENTITIES)),
      Input(r),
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
  Input.Sync();
  r->Reset();
  First = true;
  NameLength = 0;
  NumberDigits = NumberPoint = false;
}

bool Reader::IsComplete() const {
  return !First && Nesting.Empty() && (State == WAITING_COMMA || State == END_OF_DATA);
}

Reader::Step Reader::Syntax(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Error::vSet(Error::JSON_SYNTAX_ERROR, format, args);
  va_end(args);
  return FAILED;
}

bool Reader::InArray() { return !Nesting.Empty() && Nesting.Top() == OPEN_ARRAY; }

// The source's position is handed back after every token, so it may be used, reset or switched
// to other sets between tokens.
bool Reader::Parse(Token& token) {
  const bool ok = Read(token);
  Input.Sync();
  return ok;
}

bool Reader::Read(Token& token) {
  if (State == END_OF_DATA) return Error::SetWithContext(Error::JSON_EOF, "%s", PARSE_CONTEXT);
  token.Name[0] = '\0';
  NameLength = 0;
  token.ClearValue();
  token.ValueType = EMPTY;  // containers carry no value
  for (;;) {
    if (!Next()) return EndOfInput();
    // Blanks between the parts of a document are passed over in one piece.
    if (IsBlank(c) && State != WAITING_NAME && State != WAITING_VALUE && State != WAITING_NUMBER &&
        State != WAITING_ESCAPED_CHAR) {
      unsigned n;
      Input.TakeWhile(IsBlank, n);
      continue;
    }
    Step step = FAILED;
    switch (State) {
      case WAITING_VALUE_TYPE: step = ValueType(token); break;
      case WAITING_QUOTES_FOR_NAME: step = QuotesForName(token); break;
      case WAITING_NAME:
      case WAITING_VALUE: step = Quoted(token); break;
      case WAITING_COLON: step = Colon(); break;
      case WAITING_NUMBER: step = Number(token); break;
      case WAITING_COMMA: step = Comma(token); break;
      case WAITING_ESCAPED_CHAR: step = Escape(token); break;
      case END_OF_DATA: return Error::SetWithContext(Error::JSON_EOF, "%s", PARSE_CONTEXT);
    }
    if (step != MORE) return step == DONE;
  }
}

// The next character into c: the one given back, else the source's.
bool Reader::Next() {
  if (GotChar) {
    GotChar = false;
  } else if (!Input.Get(c)) {
    return false;
  }
  First = false;
  return true;
}

bool Reader::EndOfInput() {
  if (First) return Error::SetWithContext(Error::JSON_EMPTY, "%s", PARSE_CONTEXT);
  if (IsComplete()) State = END_OF_DATA;
  return Error::SetWithContext(Error::JSON_EOF, "%s", PARSE_CONTEXT);
}

Reader::Step Reader::Open(Token& token, Tokens kind) {
  // A name read before the colon stays for a container opened in an object.
  if (Nesting.Empty() || InArray()) token.Name[0] = '\0';
  if (!Nesting.Push(kind)) return Syntax("Más de %u niveles de anidamiento"_cp437, MAX_NESTING);
  token.Type = kind;
  State = kind == OPEN_OBJECT ? WAITING_QUOTES_FOR_NAME : WAITING_VALUE_TYPE;
  return DONE;
}

Reader::Step Reader::Close(Token& token, Tokens kind) {
  if (Nesting.Empty() || Nesting.Top() != kind) {
    return Syntax(kind == OPEN_OBJECT ? "Cierre de objeto inesperado" : "Cierre de array inesperado");
  }
  Nesting.Pop();
  token.Type = kind == OPEN_OBJECT ? CLOSE_OBJECT : CLOSE_ARRAY;
  // After the outermost container only spaces may follow; the end of the input then ends the
  // document.
  State = WAITING_COMMA;
  return DONE;
}

Reader::Step Reader::Finish(Token& token, ValueTypes type) {
  token.Type = InArray() ? ELEMENT : PAIR;
  token.ValueType = type;
  State = WAITING_COMMA;
  return DONE;
}

Reader::Step Reader::Literal(Token& token, const char* rest, bool value, ValueTypes type) {
  const char* word = type == EMPTY ? "null" : value ? "true" : "false";
  for (const char* p = rest; *p; ++p) {
    char next;
    if (!Input.Get(next)) {
      Error::SetWithContext(Error::JSON_EOF, "%s", PARSE_CONTEXT);
      return FAILED;
    }
    if (next != *p) return Syntax("Error esperando '%s'", word);
  }
  if (type != EMPTY && !token.SetValue(ASCII::ToString(value))) return FAILED;
  return Finish(token, type);
}

// Characters of the name or the value being read. A name longer than MAX_NAME is refused, with
// as much of it as fits.
Reader::Step Reader::Store(Token& token, bool inName, const char* text, unsigned n) {
  if (!inName) return token.AppendValue(text, n) ? MORE : FAILED;
  if (n > MAX_NAME - NameLength)
    return Syntax("Nombre de más de %u caracteres: \"%s%.*s...\""_cp437, MAX_NAME, token.Name,
                  static_cast<int>(MAX_NAME - NameLength), text);
  std::memcpy(token.Name + NameLength, text, n);
  NameLength += n;
  token.Name[NameLength] = '\0';
  return MORE;
}

Reader::Step Reader::ValueType(Token& token) {
  switch (c) {
    case '[': return Open(token, OPEN_ARRAY);
    case '{': return Open(token, OPEN_OBJECT);
    case '"':
      token.ValueType = STRING;
      State = WAITING_VALUE;
      return MORE;
    case 't': return Literal(token, "rue", true, BOOLEAN);
    case 'f': return Literal(token, "alse", false, BOOLEAN);
    case 'n': return Literal(token, "ull", false, EMPTY);
    case ']': return Close(token, OPEN_ARRAY);
    default: break;
  }
  if (IsDigit(c) || c == '.' || c == '-') {
    NumberDigits = IsDigit(c);
    NumberPoint = c == '.';
    State = WAITING_NUMBER;
    return Store(token, false, &c, 1);
  }
  // '}' in an object here would follow a colon: a pair without its value.
  if (c == '}' && (Nesting.Empty() || Nesting.Top() != OPEN_OBJECT)) return Syntax("Cierre de objeto inesperado");
  return Syntax("Esperando tipo llega '%c'", c);
}

Reader::Step Reader::QuotesForName(Token& token) {
  if (c == '"') {
    State = WAITING_NAME;
    return MORE;
  }
  if (c == '}') return Close(token, OPEN_OBJECT);
  return Syntax("Esperando nombre de objeto llega '%c'", c);
}

// Inside the quotes of a name or a text value: the characters up to the next quote or backslash
// are taken in one piece.
Reader::Step Reader::Quoted(Token& token) {
  const bool inName = State == WAITING_NAME;
  if (c == '"') {
    if (!inName) return Finish(token, STRING);
    State = WAITING_COLON;
    return MORE;
  }
  if (c == '\\') {
    PreviousState = State;
    State = WAITING_ESCAPED_CHAR;
    return MORE;
  }
  if (Store(token, inName, &c, 1) != MORE) return FAILED;
  unsigned n;
  // A name takes at most one character past its room, the one refused, so that a reading after
  // the error goes on from the same place however the input came.
  const char* run = Input.TakeWhile(InQuotes, n, inName ? MAX_NAME - NameLength + 1 : ~0u);
  return n == 0 ? MORE : Store(token, inName, run, n);
}

Reader::Step Reader::Colon() {
  if (c == ':') {
    State = WAITING_VALUE_TYPE;
    return MORE;
  }
  return Syntax("Esperando ':' llega '%c'", c);
}

Reader::Step Reader::Number(Token& token) {
  if (IsBlank(c) || c == ',' || c == '}' || c == ']') {
    if (!NumberDigits) return Syntax("Esperando número llega '%c'"_cp437, c);
    if (c == ',' && Nesting.Empty()) return Syntax("Separación fuera de objeto o array"_cp437);
    Finish(token, NumberPoint ? FIXED : INTEGER);
    if (c == '}' || c == ']') {
      GotChar = true;
    } else if (c == ',') {
      State = InArray() ? WAITING_VALUE_TYPE : WAITING_QUOTES_FOR_NAME;
    }
    return DONE;
  }
  if (c == '.' && !NumberPoint) {
    NumberPoint = true;
    return Store(token, false, &c, 1);
  }
  if (!IsDigit(c)) return Syntax("Esperando número llega '%c'"_cp437, c);
  NumberDigits = true;
  if (Store(token, false, &c, 1) != MORE) return FAILED;
  unsigned n;
  const char* digits = Input.TakeWhile(IsDigit, n);
  return n == 0 ? MORE : Store(token, false, digits, n);
}

Reader::Step Reader::Comma(Token& token) {
  if (c == ',') {
    if (Nesting.Empty()) return Syntax("Separación fuera de objeto o array"_cp437);
    State = InArray() ? WAITING_VALUE_TYPE : WAITING_QUOTES_FOR_NAME;
    return MORE;
  }
  if (c == '}') return Close(token, OPEN_OBJECT);
  if (c == ']') return Close(token, OPEN_ARRAY);
  return Syntax("Esperando separación llega '%c'"_cp437, c);
}

// The character after a backslash, stored in the name or value being read.
Reader::Step Reader::Escape(Token& token) {
  State = PreviousState;
  const bool inName = State == WAITING_NAME;
  char decoded[2] = {c, 0};
  if (c != 'u') {
    for (const auto& e : SHORT_ESCAPES)
      if (e.Letter == c) decoded[0] = e.Decoded;
    return Store(token, inName, decoded, 1);
  }

  unsigned code = 0;
  for (int i = 0; i < 4; ++i) {
    char h;
    if (!Input.Get(h) || !ASCII::IsHexDigit(h)) return Syntax("Caracteres unicode en formato erróneo"_cp437);
    code = code * 16 + static_cast<unsigned>(ASCII::DigitValue(h, 16));
  }
  if ((code == 0 && (inName || !NulInValues)) || code > 0xFF)
    return Syntax("Caracter unicode U+%04X no soportado", code);
  const char latin1 = static_cast<char>(code);
  if (code <= 0x7F) return Store(token, inName, &latin1, 1);
  switch (r->GetCharsetTo()) {
    case ASCII::NO_CHARSET:
      decoded[0] = '?';
      break;
    case ASCII::CP437:
      ASCII::FromLatin1(latin1, decoded[0]);
      break;
    case ASCII::UTF8:
      // Both bytes together: half a character is never stored.
      decoded[0] = static_cast<char>(0xC0 | (code >> 6));
      decoded[1] = static_cast<char>(0x80 | (code & 0x3F));
      return Store(token, inName, decoded, 2);
    default:
      decoded[0] = latin1;
      break;
  }
  return Store(token, inName, decoded, 1);
}

}  // namespace Sorn::JSON
