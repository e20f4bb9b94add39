/*
 * Reads XML from an encoded character source one token at a time, as a state machine. ParseToken
 * pulls characters from Input, and Dispatch routes each one to the handler for the current State.
 * The handler appends names, text and attribute strings to Current.Chars and returns MORE, DONE or
 * FAILED. Declarations, comments and skipped markup produce no token, and a declaration's encoding
 * switches the source's character set mid-stream. Depth counts open elements and gates
 * byte-order-mark handling and the end-of-data check. Fetch keeps one token in Pending, so the Get
 * and Peek methods can look before consuming; the text and Attrs they return hold only until the
 * next token is parsed.
 */
#include <sorn/xml.h>

#include <array>
#include <cstring>

#include <sorn/cp437.h>
#include <sorn/error.h>

namespace Sorn::XML {

namespace {

// Context string attached to end-of-input and unmatched close-tag errors.
constexpr const char* PARSE_CONTEXT = "bool Sorn::XML::Reader::Parse(Sorn::XML::XML_TOKEN&)";
// A '?' ends only a declaration: in a tag it would end the tag as one, and the element would vanish.
constexpr const char* QUESTION_OUTSIDE_HEADER = "? fuera de encabezado";

// ToString indexes this by the token's numeric value, so the order here must follow the values of
// XML_TOKEN.
constexpr const char* TOKEN_NAMES[] = {"NONE", "OPEN", "TEXT", "CLOSE", "EMPTY"};

// The classes of every byte: name-start, name character, space.
enum Class : unsigned char { NAME_START = 1, NAME_CHAR = 2, SPACE = 4 };
// Built at compile time. Name starts are ':', '_', ASCII letters, and the bytes from 0xC0 up
// except 0xD7 and 0xF7. Name characters add '-', '.', digits and 0xB7. Blanks are 0x09 to 0x0D and
// 0x20, so vertical tab and form feed count too.
constexpr auto CLASSES = [] {
  std::array<unsigned char, 256> table{};
  for (unsigned c = 0; c < 256; ++c) {
    const bool start = c == ':' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                       (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || c >= 0xF8;
    const bool name = start || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7;
    const bool space = (c >= 0x09 && c <= 0x0D) || c == 0x20;
    table[c] = static_cast<unsigned char>((start ? NAME_START : 0) | (name ? NAME_CHAR : 0) | (space ? SPACE : 0));
  }
  return table;
}();

bool Is(unsigned char c, Class k) { return (CLASSES[c] & k) != 0; }

// Classes of the runs taken in one piece.
constexpr auto IsBlank = [](char c) { return Is(static_cast<unsigned char>(c), SPACE); };
constexpr auto InName = [](char c) { return Is(static_cast<unsigned char>(c), NAME_CHAR); };
// Text runs stop at '<' and '&', so markup and entities come back through Content one character at
// a time.
constexpr auto InText = [](char c) { return c != '<' && c != '&'; };

}  // namespace

const char* ToString(XML_TOKEN token) {
  const unsigned i = static_cast<unsigned>(token);
  // Values past the table give "?" instead of reading beyond it.
  return i < sizeof TOKEN_NAMES / sizeof TOKEN_NAMES[0] ? TOKEN_NAMES[i] : "?";
}

bool IsSpace(unsigned char c) { return Is(c, SPACE); }
bool IsNameStart(unsigned char c) { return Is(c, NAME_START); }
bool IsNameChar(unsigned char c) { return Is(c, NAME_CHAR); }

bool OnlySpaces(const char* text) {
  for (; *text; ++text)
    if (!IsSpace(static_cast<unsigned char>(*text))) return false;
  return true;
}

// True when text starts with a name-start byte and has at most maxLength bytes, all of them name
// characters. With maxLength 3, "abc" passes but "abcd" fails once index 3 is reached. Null and
// empty text fail.
bool IsName(const char* text, unsigned maxLength) {
  if (text == nullptr || !IsNameStart(static_cast<unsigned char>(text[0]))) return false;
  unsigned n = 1;
  for (; text[n]; ++n)
    if (n >= maxLength || !IsNameChar(static_cast<unsigned char>(text[n]))) return false;
  return true;
}

// Text is re-pointed at this token's own Storage, so it never refers into the other token's
// buffer. Attributes is copied as a pointer and still refers to the reader's table.
Reader::Token& Reader::Token::operator=(const Token& other) {
  Type = other.Type;
  Attributes = other.Attributes;
  Storage = other.Storage;
  Text = Storage.c_str();
  return *this;
}

// The source is borrowed. A source with no input set is read as UTF-8, and it is told to decode
// XML entities.
Reader::Reader(Driver::EncodedCharReader* source) : Source(source), Input(source), OwnsSource(false) {
  if (Source->GetCharsetFrom() == ASCII::NO_CHARSET) Source->SetCharsetFrom(ASCII::UTF8);
  Source->SetEntities(ASCII::XML_ENTITIES);
  Init();
}

Reader::Reader(Driver::Generic* driver)
    : Source(new Driver::EncodedCharReaderFromGeneric(driver, ASCII::CP437, ASCII::CP437,
                                                      ASCII::XML_ENTITIES)),
      Input(Source),
      OwnsSource(true) {
  Init();
}

Reader::~Reader() {
  if (OwnsSource) delete Source;
}

void Reader::Init() {
  Attrs[0] = {nullptr, nullptr};
  FieldName[0] = '\0';
  Reset();
}

// Input hands its read position back to the source before the source is reset, so nothing stays
// buffered ahead of it.
void Reader::Reset() {
  State = CONTENT;
  Header = false;
  Depth = 0;
  Pending = NONE;
  Input.Sync();
  Source->Reset();
}

Reader::Step Reader::Store(char c) { return Current.Chars.Append(c) ? MORE : FAILED; }

// Stores c, then appends in one piece the whole following run that keep accepts, sparing a
// Dispatch round per character. An empty run is not an error.
template <class Keep>
Reader::Step Reader::StoreRun(char c, Keep keep) {
  if (Store(c) == FAILED) return FAILED;
  unsigned n;
  const char* run = Input.TakeWhile(keep, n);
  return n == 0 || Current.Chars.Append(run, n) ? MORE : FAILED;
}

// Current.Chars holds several NUL-terminated strings in turn: the tag name or text, then each
// attribute's name and value. EndMark closes the one being built.
Reader::Step Reader::EndMark() { return Store('\0'); }

Reader::Step Reader::Fail(Error::ErrNo code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Error::vSet(code, format, args);
  va_end(args);
  return FAILED;
}

Reader::Step Reader::Invalid(const char* format, unsigned char c) {
  return Fail(Error::XML_INVALID_CHAR, format, static_cast<unsigned>(c));
}

// Only '&' is decoded. The source reads the entity from its own position, so Input is synced
// first. On success c becomes the decoded character; otherwise it stays '&'. A decoded character
// is never tested again for '<' or a quote.
unsigned char Reader::Entity(char& c) {
  char decoded;
  if (c == '&') {
    Input.Sync();  // the entity is read from the source's own position
    if (Source->GetEntity(decoded)) c = decoded;
  }
  return static_cast<unsigned char>(c);
}

// The attribute table, pointing into the token's characters, which no longer move.
void Reader::EndAttributes() {
  // Appending to Chars may move its storage, so pointers are made only here, after the token is
  // complete; the table ends with a null pair.
  const char* chars = Current.Chars.c_str();
  for (unsigned i = 0; i < Current.NAttrs; ++i)
    Attrs[i] = {chars + Current.Offsets[i][0], chars + Current.Offsets[i][1]};
  Attrs[Current.NAttrs] = {nullptr, nullptr};
}

// Only the first pseudo-attribute named encoding counts, and an unknown set name fails; all other
// pseudo-attributes are ignored.
Reader::Step Reader::ApplyDeclaration() {
  for (unsigned i = 0; i < Current.NAttrs; ++i) {
    if (std::strcmp(Attrs[i].Name, "encoding") != 0) continue;
    ASCII::Charsets charset;
    if (!ASCII::FromString(Attrs[i].Value, charset))
      return Fail(Error::XML_BAD_ENCODING, "%s", Attrs[i].Value);
    Input.Sync();  // what follows is read in the new set
    Source->SetCharsetFrom(charset);
    break;
  }
  return MORE;
}

// Between documents: a UTF-8 byte-order mark switches the input to UTF-8 and is dropped; the
// end of the input here is the normal end of the data.
bool Reader::ReadByteOrderMark(char& c, bool& have) {
  // Conversion is switched off in both directions so the first byte arrives raw, and both sets are
  // restored on every path. A first byte of 0xEF, 0xFE, 0xFF or 0x00 must be followed by 0xBB
  // 0xBF, which switches input to UTF-8, or it is refused. Any other byte is handed back in c with
  // have set.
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

// The source's position is handed back after every token, so it may be used, reset or switched
// to other sets between tokens.
bool Reader::Parse(XML_TOKEN& token) {
  const bool ok = ParseToken(token);
  Input.Sync();
  return ok;
}

// have marks a character already read by ReadByteOrderMark, which must be dispatched before more
// is read. The mark is checked before each token at depth 0 in CONTENT, so one may come before
// every document in a stream.
bool Reader::ParseToken(XML_TOKEN& token) {
  Current.Chars.clear();
  Current.NAttrs = 0;
  Current.NameEnded = false;
  char c = 0;
  bool have = false;
  if (Depth == 0 && State == CONTENT && !ReadByteOrderMark(c, have)) return false;

  for (;;) {
    if (!have && !Input.Get(c)) {
      // Nothing but spaces and comments after the last document: the normal end of the data.
      if (Depth == 0 && State == CONTENT && Current.Chars.empty())
        return Error::SetWithContext(Error::XML_EMPTY, "%s", PARSE_CONTEXT);
      return Error::SetWithContext(Error::XML_EOF, "%s", PARSE_CONTEXT);
    }
    have = false;
    const Step step = Dispatch(c, token);
    // MORE keeps reading; DONE means token is set; FAILED has already set the error.
    if (step != MORE) return step == DONE;
  }
}

// Each handler owns a group of states and sets the next State itself.
Reader::Step Reader::Dispatch(char c, XML_TOKEN& token) {
  switch (State) {
    case CONTENT:
      return Content(c, token);
    case TAG_OPEN:
    case MARKUP_DECLARATION:
    case COMMENT_OPEN:
    case COMMENT:
    case COMMENT_DASH:
    case COMMENT_END:
    case SKIP_DECLARATION:
      return Markup(c);
    case HEADER_X:
    case HEADER_M:
    case HEADER_L:
    case HEADER_SPACE:
    case DECLARATION_END:
      return Declaration(c);
    case TAG_NAME:
    case IN_TAG:
    case EMPTY_END:
      return StartTag(c, token);
    case ATTRIBUTE_NAME:
    case BEFORE_EQUALS:
    case BEFORE_VALUE:
    case VALUE_APOSTROPHE:
    case VALUE_QUOTE:
    case AFTER_VALUE:
      return AttributeList(c, token);
    case END_TAG_OPEN:
    case END_TAG_NAME:
    case END_TAG_TAIL:
      return EndTag(c, token);
  }
  return FAILED;
}

// At depth 0 only blanks may appear, and they are skipped. Inside an element, characters gather
// until '<', which is consumed here and moves State to TAG_OPEN, so the next ParseToken goes on
// inside the tag.
Reader::Step Reader::Content(char c, XML_TOKEN& token) {
  if (c == '<') {
    State = TAG_OPEN;
    if (Current.Chars.empty()) return MORE;
    if (EndMark() == FAILED) return FAILED;
    // A gathered run is returned as TEXT unless it is only blanks. A run that is exactly one space
    // is still returned, while "\n  " between tags is dropped and parsing goes on into the tag.
    if (!OnlySpaces(Text()) || std::strcmp(Text(), " ") == 0) {
      token = TEXT;
      return DONE;
    }
    Current.Chars.clear();
    return MORE;
  }
  if (Depth > 0) {
    // Decoding comes after the '<' test, so "&lt;" puts a literal '<' into the text.
    Entity(c);
    return StoreRun(c, InText);
  }
  const unsigned char u = static_cast<unsigned char>(c);
  if (!IsSpace(u)) return Fail(Error::XML_UNEXPECTED_TEXT, "ASCII %xh", static_cast<unsigned>(u));
  unsigned n;
  Input.TakeWhile(IsBlank, n);
  return MORE;
}

Reader::Step Reader::Markup(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  unsigned n;
  switch (State) {
    case TAG_OPEN:
      if (c == '?') {
        State = HEADER_X;
      } else if (c == '!') {
        State = MARKUP_DECLARATION;
      } else if (c == '/') {
        State = END_TAG_OPEN;
      } else {
        // Anything other than '?', '!' or '/' begins a start-tag name, whose first character may
        // itself be an entity.
        if (!IsNameStart(Entity(c))) return Invalid("En nombre de tag: %x", static_cast<unsigned char>(c));
        State = TAG_NAME;
        return StoreRun(c, InName);
      }
      return MORE;
    case MARKUP_DECLARATION:
      // "<!D" skips up to the first '>' with no further checks. "<!-" must be followed by another
      // '-' to open a comment.
      if (c == 'D') {
        State = SKIP_DECLARATION;
      } else if (c == '-') {
        State = COMMENT_OPEN;
      } else {
        return Invalid("En comentario: %x", u);
      }
      return MORE;
    case COMMENT_OPEN:
      if (c != '-') return Invalid("En comentario: %x", u);
      State = COMMENT;
      return MORE;
    // Runs without '-' are skipped at once. "--" must be followed by '>' to end the comment, and
    // "--x" goes back to the body.
    case COMMENT:
      if (c == '-') State = COMMENT_DASH;
      else Input.TakeWhile([](char ch) { return ch != '-'; }, n);
      return MORE;
    case COMMENT_DASH:
      State = c == '-' ? COMMENT_END : COMMENT;
      return MORE;
    case COMMENT_END:
      State = c == '>' ? CONTENT : COMMENT;
      return MORE;
    default:  // SKIP_DECLARATION
      if (c == '>') State = CONTENT;
      else Input.TakeWhile([](char ch) { return ch != '>'; }, n);
      return MORE;
  }
}

// Accepts exactly "<?xml" plus a blank, then hands the pseudo-attributes to StartTag and
// AttributeList in IN_TAG with Header set. That leaves "?>" as the only ending; DECLARATION_END
// then needs '>'.
Reader::Step Reader::Declaration(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  // The letters of "xml" and the blank after them, in turn.
  static constexpr struct {
    States State;
    char Expected;
    States Next;
  } HEADER[] = {{HEADER_X, 'x', HEADER_M}, {HEADER_M, 'm', HEADER_L}, {HEADER_L, 'l', HEADER_SPACE}};
  for (const auto& h : HEADER) {
    if (State != h.State) continue;
    if (c != h.Expected) return Invalid("En encabezado: %x", u);
    if (State == HEADER_X) Header = true;
    State = h.Next;
    return MORE;
  }
  if (State == HEADER_SPACE) {
    if (!IsSpace(u)) return Invalid("En encabezado: %x", u);
    Current.NameEnded = true;  // a declaration has no name; its pseudo-attributes follow
    State = IN_TAG;
    return MORE;
  }
  // DECLARATION_END
  if (c != '>') return Invalid("En cierre de encabezado: %x", u);
  // The declaration yields no token. Its attributes are applied, Chars and the counts are cleared,
  // and parsing goes on with the next character, read in the declared set.
  EndAttributes();
  State = CONTENT;
  Header = false;
  if (ApplyDeclaration() == FAILED) return FAILED;
  Current.Chars.clear();
  Current.NAttrs = 0;
  Current.NameEnded = false;
  return MORE;
}

// A '>' straight after the name leaves the name unterminated, so it is closed here; a name ended
// by a blank was closed already. Only an OPEN raises Depth.
Reader::Step Reader::StartTagDone(XML_TOKEN& token) {
  if (!Current.NameEnded && EndMark() == FAILED) return FAILED;
  EndAttributes();
  State = CONTENT;
  ++Depth;
  token = OPEN;
  return DONE;
}

Reader::Step Reader::StartTag(char c, XML_TOKEN& token) {
  const unsigned char u = static_cast<unsigned char>(c);
  // After '/', only '>' may follow. An empty element leaves Depth unchanged, since it opens and
  // closes at once.
  if (State == EMPTY_END) {
    if (c != '>') return Invalid("En cierre de tag: %x", u);
    EndAttributes();
    State = CONTENT;
    token = EMPTY;
    return DONE;
  }
  if (State == TAG_NAME) {
    if (c == '>') return StartTagDone(token);
    if (c == '?') return Fail(Error::XML_INVALID_CHAR, "%s", QUESTION_OUTSIDE_HEADER);
    if (c == '/' || IsSpace(u)) {
      if (EndMark() == FAILED) return FAILED;
      Current.NameEnded = true;
      State = c == '/' ? EMPTY_END : IN_TAG;
      return MORE;
    }
    if (!IsNameChar(Entity(c))) return Invalid("En nombre de tag: %x", static_cast<unsigned char>(c));
    return StoreRun(c, InName);
  }
  // IN_TAG
  unsigned n;
  // Between attributes, blanks are skipped as a run. In a declaration, '>' and '/' are refused, so
  // only "?>" ends it.
  if (c == '?') {
    if (!Header) return Fail(Error::XML_INVALID_CHAR, "%s", QUESTION_OUTSIDE_HEADER);
    State = DECLARATION_END;
  } else if (IsSpace(u)) {
    Input.TakeWhile(IsBlank, n);
  } else if (Header && (c == '>' || c == '/')) {
    return Invalid("En cierre de encabezado: %x", u);
  } else if (c == '>') {
    return StartTagDone(token);
  } else if (c == '/') {
    State = EMPTY_END;
  } else {
    if (!IsNameStart(Entity(c))) return Invalid("En atributo: ASCII %xh", static_cast<unsigned char>(c));
    // The limit is checked before a new attribute starts; AttributeName records where its name
    // begins in Chars.
    if (Current.NAttrs == MAX_ATTRS) return Fail(Error::XML_ATTRIBUTE_OVERFLOW, "Máximo: %u"_cp437, MAX_ATTRS);
    Current.AttributeName = Current.Chars.size();
    State = ATTRIBUTE_NAME;
    return StoreRun(c, InName);
  }
  return MORE;
}

// Attributes are built as a name string then a value string in Chars. Only a value's closing quote
// records the pair, so an attribute broken off earlier is never listed.
Reader::Step Reader::AttributeList(char c, XML_TOKEN& token) {
  const unsigned char u = static_cast<unsigned char>(c);
  // Used only in the two value states. The value ends only at a raw copy of its opening quote, so
  // "&quot;" inside a double-quoted value stays a character.
  const char quote = State == VALUE_QUOTE ? '"' : '\'';
  switch (State) {
    case ATTRIBUTE_NAME:
      if (IsSpace(u) || c == '=') {
        if (EndMark() == FAILED) return FAILED;
        // The value's string will begin right after the name's terminator.
        Current.AttributeValue = Current.Chars.size();
        State = c == '=' ? BEFORE_VALUE : BEFORE_EQUALS;
        return MORE;
      }
      if (!IsNameChar(Entity(c))) return Invalid("En atributo: %x", static_cast<unsigned char>(c));
      return StoreRun(c, InName);
    case BEFORE_EQUALS:
    case BEFORE_VALUE:
      // The name was ended when the blanks began; a quote without '=' starts the value.
      if (IsSpace(u)) return MORE;
      if (c == '=' && State == BEFORE_EQUALS) {
        State = BEFORE_VALUE;
      } else if (c == '"' || c == '\'') {
        State = c == '"' ? VALUE_QUOTE : VALUE_APOSTROPHE;
      } else {
        return Invalid("En atributo: %x", u);
      }
      return MORE;
    case VALUE_APOSTROPHE:
    case VALUE_QUOTE:
      if (c == quote) {
        if (EndMark() == FAILED) return FAILED;
        Current.Offsets[Current.NAttrs][0] = Current.AttributeName;
        Current.Offsets[Current.NAttrs][1] = Current.AttributeValue;
        ++Current.NAttrs;
        State = AFTER_VALUE;
        return MORE;
      }
      Entity(c);
      return StoreRun(c, [quote](char ch) { return ch != quote && ch != '&'; });
    // After a closing quote, only a blank, '/', '>' or, in a declaration, '?' may follow. A second
    // attribute written right after the quote is refused.
    default:  // AFTER_VALUE
      if (c == '?') {
        if (!Header) return Fail(Error::XML_INVALID_CHAR, "%s", QUESTION_OUTSIDE_HEADER);
        State = DECLARATION_END;
      } else if (IsSpace(u)) {
        State = IN_TAG;
      } else if (Header) {
        return Invalid("En cierre de encabezado: %x", u);
      } else if (c == '/') {
        State = EMPTY_END;
      } else if (c == '>') {
        return StartTagDone(token);
      } else {
        return Invalid("Después de atributo: %x"_cp437, u);
      }
      return MORE;
  }
}

// Depth only counts levels, so the close name is not compared with the open one here. A close tag
// at depth 0 is refused before its name is read.
Reader::Step Reader::EndTag(char c, XML_TOKEN& token) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (State == END_TAG_OPEN) {
    if (Depth == 0) return Fail(Error::XML_TAG_UNDERFLOW, "%s", PARSE_CONTEXT);
    if (!IsNameStart(Entity(c))) return Invalid("En nombre de tag: %x", static_cast<unsigned char>(c));
    State = END_TAG_NAME;
    return StoreRun(c, InName);
  }
  if (c == '>') {
    if (!Current.NameEnded && EndMark() == FAILED) return FAILED;
    Current.NAttrs = 0;
    // Emptying Attrs keeps a CLOSE from showing the previous start tag's attributes.
    Attrs[0] = {nullptr, nullptr};
    State = CONTENT;
    --Depth;
    token = CLOSE;
    return DONE;
  }
  if (State == END_TAG_TAIL) return IsSpace(u) ? MORE : Invalid("En cierre de tag: %x", u);
  // END_TAG_NAME
  if (IsSpace(u)) {
    if (EndMark() == FAILED) return FAILED;
    Current.NameEnded = true;
    State = END_TAG_TAIL;
    return MORE;
  }
  if (!IsNameChar(Entity(c))) return Invalid("En nombre de tag: %x", static_cast<unsigned char>(c));
  return StoreRun(c, InName);
}

// At most one token is held. While Pending is set nothing is parsed, so Text() and Attrs still
// describe it.
bool Reader::Fetch() {
  if (Pending != NONE) return true;
  XML_TOKEN token;
  if (!Parse(token)) return false;
  Pending = token;
  return true;
}

// The text is copied into the token's Storage so it outlives later parsing. An EMPTY is handed out
// as OPEN and leaves a CLOSE pending with the same text, so <a/> gives OPEN a, then CLOSE a.
bool Reader::GetToken(Token& token) {
  if (!Fetch()) return false;
  if (!token.Storage.Assign(Text())) return false;
  token.Text = token.Storage.c_str();
  if (Pending == EMPTY) {
    token.Type = OPEN;
    Pending = CLOSE;  // the same name, still in the buffer
  } else {
    token.Type = Pending;
    Pending = NONE;
  }
  // These point at the reader's table and are valid only until the next tag is parsed.
  token.Attributes = token.Type == OPEN ? Attrs : nullptr;
  return true;
}

// Looks ahead without consuming anything; any token other than OPEN or EMPTY fails with
// XML_NO_OPEN_TAG.
bool Reader::IsTag() {
  if (!Fetch()) return false;
  if (Pending == OPEN || Pending == EMPTY) return true;
  return Error::SetWithContext(Error::XML_NO_OPEN_TAG, "IsTag");
}

bool Reader::PeekTag(const char*& name, const Attribute*& attributes) {
  if (!Fetch()) return false;
  if (Pending != OPEN && Pending != EMPTY) return Error::SetWithContext(Error::XML_NO_OPEN_TAG, "PeekTag");
  name = Text();
  attributes = Attrs;
  return true;
}

// Consumes the open tag; an EMPTY leaves its CLOSE pending for GetCloseTag.
bool Reader::GetOpenTag(const char*& name, const Attribute*& attributes) {
  if (!Fetch()) return false;
  if (Pending != OPEN && Pending != EMPTY)
    return Error::SetWithContext(Error::XML_TOKEN_MISMATCH, "%s esperando apertura", ToString(Pending));
  Pending = Pending == EMPTY ? CLOSE : NONE;
  name = Text();
  attributes = Attrs;
  return true;
}

bool Reader::GetCloseTag(const char*& name) {
  if (!Fetch()) return false;
  if (Pending != CLOSE)
    return Error::SetWithContext(Error::XML_TOKEN_MISMATCH, "%s esperando cierre", ToString(Pending));
  Pending = NONE;
  name = Text();
  return true;
}

bool Reader::GetText(const char*& text) {
  if (!Fetch()) return false;
  if (Pending != TEXT)
    return Error::SetWithContext(Error::XML_TOKEN_MISMATCH, "%s esperando texto", ToString(Pending));
  Pending = NONE;
  text = Text();
  return true;
}

bool Reader::GetField(const char*& name, const char*& value) {
  // Containers are entered and their leaves passed over; the first leaf at the starting level
  // is the result. Kept as a loop, so no document can exhaust the stack.
  unsigned containers = 0;
  // Trace of <a><b>1</b></a><c>2</c>: a is entered (containers 1) and the leaf b is passed over.
  // Then </a> brings containers back to 0, and c is returned with the value "2".
  for (;;) {
    if (!IsTag()) {
      // At the starting level a non-tag ends the search with IsTag's error, and end of input ends
      // it at any level.
      if (containers == 0 || Error::GetLastError().Error == Error::XML_EOF) return false;
      const char* closing = nullptr;
      // A failed close other than end of input still counts as leaving a container, so containers
      // only falls on this path.
      if (!GetCloseTag(closing) && Error::GetLastError().Error == Error::XML_EOF) return false;
      --containers;
      continue;
    }
    const char* open;
    const Attribute* attributes;
    GetOpenTag(open, attributes);
    // The name is copied out because the next Fetch reuses the buffer Text() points into. Names of
    // MAX_TAG_LEN bytes or more are refused.
    if (std::strlen(open) >= MAX_TAG_LEN)
      return Error::SetWithContext(Error::XML_INVALID_CHAR, "Nombre de más de %u caracteres: %.*s..."_cp437,
                                   MAX_TAG_LEN - 1, static_cast<int>(MAX_TAG_LEN - 1), open);
    char tag[MAX_TAG_LEN];
    std::strcpy(tag, open);
    bool ok = Fetch();
    // An open tag next makes this element a container. It is entered, and its children are read in
    // the following rounds.
    if (ok && (Pending == OPEN || Pending == EMPTY)) {
      ++containers;
      continue;
    }
    FieldValue.clear();
    // A leaf holds optional text, then its matching close tag. With no text, as in <a></a> or
    // <a/>, the value is empty.
    if (ok && Pending == TEXT) {
      const char* text;
      GetText(text);
      ok = FieldValue.Assign(text);
    }
    if (ok) {
      const char* closing = nullptr;
      if (!GetCloseTag(closing))
        ok = false;
      else if (std::strcmp(closing, tag) != 0)
        ok = Error::SetWithContext(Error::XML_TAG_MISMATCH, "Tag: %s, se esperaba %s", closing, tag);
    }
    // Only a leaf at the starting level is returned, and so is a failure there. A failed leaf
    // inside a container is passed over unless input ran out.
    if (containers == 0) {
      if (!ok) return false;
      // Name and value live in the reader's own buffers until the next call.
      std::strcpy(FieldName, tag);
      name = FieldName;
      value = FieldValue.c_str();
      return true;
    }
    if (!ok && Error::GetLastError().Error == Error::XML_EOF) return false;
  }
}

}  // namespace Sorn::XML
