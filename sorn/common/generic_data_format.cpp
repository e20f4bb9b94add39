/*
 * Maps XML and JSON readers and writers onto one token model: objects and arrays that open and
 * close, named values, and array elements. The base Reader adds a single-token peek in front of
 * each adapter's DoGetToken. Each adapter keeps a Levels stack of Structure entries, which it uses
 * to check that closes match their opens and to give array elements their names. An XML array is
 * an element whose first attribute marks it as a list. A JSON object inside an array carries its
 * name in a className pair, and the JSON writer opens an unnamed root object on the first write
 * and closes it with the last level. After that the document is finished until Reset.
 */
#include <sorn/generic_data_format.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <sorn/cp437.h>
#include <sorn/error.h>

namespace Sorn::GenericDataFormat {

namespace {

// A name of at most Token::MAX_NAME characters into target; a longer one, or one with a NUL byte
// (a JSON object named by a value), fails with code, naming it.
bool SetName(char (&target)[Token::MAX_NAME + 1], std::string_view name, Error::ErrNo code) {
  // The %.*s precision bounds the output, because the view need not be NUL-terminated; the message
  // shows only the first MAX_NAME characters.
  if (name.size() > Token::MAX_NAME)
    return Error::SetWithContext(code, "Nombre de más de %u caracteres: %.*s..."_cp437, Token::MAX_NAME,
                                 static_cast<int>(Token::MAX_NAME), name.data());
  // A name taken from a JSON value can hold a NUL byte, and the later strcpy calls would silently
  // cut it there.
  if (name.find('\0') != std::string_view::npos)
    return Error::SetWithContext(code, "Nombre con byte NUL: %s", name.data());
  // Target has MAX_NAME + 1 bytes, so the terminator at index name.size() (at most MAX_NAME)
  // always fits.
  std::memcpy(target, name.data(), name.size());
  target[name.size()] = '\0';
  return true;
}

// The value whole, NUL bytes included.
bool SetToken(Token& token, Types type, const char* name, Error::ErrNo code, std::string_view value = "") {
  // Type is set before the name is checked, so on failure the token keeps its new type but not a
  // full name or value.
  token.Type = type;
  return SetName(token.Name, name, code) && token.SetValue(value.data(), static_cast<unsigned>(value.size()));
}

// Returns whatever SetWithContext returns, and callers pass that on as their failure result.
bool TooDeep(Error::ErrNo code, unsigned levels) {
  return Error::SetWithContext(code, "Más de %u niveles de anidamiento"_cp437, levels);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reader

Reader::Reader() : IsTokenPeeked(false), TokenPeeked(nullptr) {}

// TokenPeeked is allocated only on the first PeekToken and then reused for every later peek.
Reader::~Reader() { delete TokenPeeked; }

bool Reader::GetToken(Token& token) {
  // A peeked token is handed out before any new read, which keeps the peek invisible to the order
  // of tokens.
  if (IsTokenPeeked) {
    IsTokenPeeked = false;
    token = *TokenPeeked;
    return true;
  }
  return DoGetToken(token);
}

bool Reader::PeekToken(Token& token) {
  if (!IsTokenPeeked) {
    if (TokenPeeked == nullptr) TokenPeeked = new Token();
    // On failure the flag stays clear, so the next call reads from the source again.
    if (!DoGetToken(*TokenPeeked)) return false;
    IsTokenPeeked = true;
  }
  token = *TokenPeeked;
  return true;
}

// Skips the rest of the level the caller is in. Each open raises depth and each close lowers it,
// and the close at depth 0 is consumed and ends the call. For Open, Pair, Close, Close: depth goes
// 1, then 0, then returns. Any read failure, including the end of data, gives false.
bool Reader::ConsumeLevel() {
  Token token;
  unsigned depth = 0;
  for (;;) {
    if (!GetToken(token)) return false;
    if (token.Type == OPEN_OBJECT || token.Type == OPEN_ARRAY) {
      ++depth;
    } else if (token.Type == CLOSE_OBJECT || token.Type == CLOSE_ARRAY) {
      if (depth == 0) return true;
      --depth;
    }
  }
}

namespace XML {

namespace Format = ::Sorn::XML;

// ---------------------------------------------------------------------------------------------
// XML reader adapter

constexpr Error::ErrNo XML_NAME = Error::XML_INVALID_IDENTIFIER;

// A base level, unnamed and not an array, sits under every real level, so Levels.Top() is always
// valid in DoGetToken.
Reader::Reader(Format::Reader& reader) : Format(reader) { Levels.Push(Structure{{}, false}); }

void Reader::Reset() {
  Levels.Reset();
  Levels.Push(Structure{{}, false});
  // Both lookaheads are dropped: this adapter's Ahead and the base class's peek.
  Ahead.Present = false;
  ForgetPeek();
  Format.Reset();
}

bool Reader::Push(const char* name, bool isArray) {
  Structure level;
  // The name is checked before the push, so a bad name fails with XML_NAME rather than as too
  // deep.
  if (!SetName(level.Name, name, XML_NAME)) return false;
  level.IsArray = isArray;
  if (!Levels.Push(level)) return TooDeep(Error::XML_TOKEN_MISMATCH, Format::MAX_TAGS - 1);
  return true;
}

// The token looked at ahead, or the next one from the XML reader, taken: a caller that only
// looks at it marks it Present again. The end of the input inside an
// element (XML_EOF) stays an error: only XML_EMPTY, between documents, is the end of the data.
bool Reader::Next(Pending& token) {
  if (Ahead.Present) {
    Ahead.Present = false;
    // Next(Ahead) would otherwise copy Ahead onto itself.
    if (&token != &Ahead) token = Ahead;
    return true;
  }
  if (!Format.GetToken(token.Raw)) return false;
  const Format::Attribute* first = token.Raw.Attributes;
  // Only the first attribute is examined, and only OPEN tokens qualify. A type marker placed after
  // another attribute does not make a list.
  token.IsList = token.Raw.Type == Format::OPEN && first != nullptr && first->Name != nullptr &&
                 std::strcmp(first->Name, XML_TAG_TYPE) == 0 && std::strcmp(first->Value, XML_ARRAY_TYPE) == 0;
  return true;
}

bool Reader::DoGetToken(Token& token) {
  if (!Next(Current)) return false;
  Structure& top = Levels.Top();
  const char* const text = Current.Raw.Text;
  switch (Current.Raw.Type) {
    case Format::OPEN: {
      if (Current.IsList) return Push(text, true) && SetToken(token, OPEN_ARRAY, text, XML_NAME);
      // One token is read ahead to tell an element holding text from one holding elements.
      if (!Next(Ahead)) return false;
      if (Ahead.Raw.Type != Format::TEXT) {
        // An element holding elements, or nothing: an object. What was read stays ahead.
        Ahead.Present = true;
        return Push(text, false) && SetToken(token, OPEN_OBJECT, text, XML_NAME);
      }
      Ahead.Present = false;
      // An element holding text: an array element, which carries its array's name, or a pair.
      const char* expected = top.IsArray ? top.Name : text;
      if (std::strcmp(text, expected) != 0)
        return Error::SetWithContext(Error::XML_TOKEN_MISMATCH, "Open/close tag mismatch (<%s></%s>)",
                                     expected, text);
      if (!SetToken(token, top.IsArray ? ARRAY_ELEMENT : NAME_VALUE, expected, XML_NAME, Ahead.Raw.Text))
        return false;
      // The matching close is consumed here, so a text element yields exactly one model token.
      if (!Next(Ahead)) return false;
      if (Ahead.Raw.Type != Format::CLOSE || std::strcmp(Ahead.Raw.Text, expected) != 0)
        return Error::SetWithContext(Error::XML_TOKEN_MISMATCH, "Open/close tag mismatch (<%s></%s>)",
                                     expected, Ahead.Raw.Text);
      return true;
    }
    // Text outside any leaf element, such as text between sibling elements, is refused.
    case Format::TEXT:
      return Error::SetWithContext(Error::XML_TOKEN_MISMATCH, "Unexpected text token (%s after %s)", text,
                                   top.Name);
    case Format::CLOSE:
      // The base level can never be popped. A close with only it on the stack is an error.
      if (Levels.nElements() <= 1 || std::strcmp(text, top.Name) != 0)
        return Error::SetWithContext(Error::XML_TOKEN_MISMATCH, "Open/Close mismatch (<%s></%s>)", top.Name,
                                     text);
      // The token is built before Pop, because top refers to the entry that Pop removes. The name
      // had already passed SetName in Push.
      SetToken(token, top.IsArray ? CLOSE_ARRAY : CLOSE_OBJECT, top.Name, XML_NAME);
      Levels.Pop();
      return true;
    // Any other XML token kind is refused.
    default:
      return Error::SetWithContext(Error::XML_TOKEN_MISMATCH, "GetToken");
  }
}

// ---------------------------------------------------------------------------------------------
// XML writer adapter

Writer::Writer(Format::Writer& writer) : Format(writer) {}

// Innermost first, so the XML writer receives balanced closes.
Writer::~Writer() {
  while (!Levels.Empty()) {
    Levels.Pop();
    Format.Close();
  }
}

void Writer::Reset() {
  // Only the model is cleared; nothing is written for elements still open.
  Levels.Reset();
  Format.Reset();
}

bool Writer::Open(const char* name, bool isArray) {
  static constexpr Format::Attribute LIST[] = {{XML_TAG_TYPE, XML_ARRAY_TYPE}, {nullptr, nullptr}};
  // The depth is checked before anything is written, so a refused open leaves the output
  // untouched.
  if (Levels.nElements() == Format::MAX_TAGS) return TooDeep(Error::IO_PARAM_ERROR, Format::MAX_TAGS);
  // The list marker is written as the first attribute, which is where the reader's Next looks for
  // it.
  if (!Format.Open(name, isArray ? LIST : nullptr)) return false;
  Structure level;
  std::strcpy(level.Name, name);  // Open takes only names that fit
  level.IsArray = isArray;
  Levels.Push(level);
  return true;
}

bool Writer::Close(bool isArray) {
  // A close must match the kind of the innermost open. On a mismatch nothing is written.
  if (Levels.Empty() || Levels.Top().IsArray != isArray)
    return Error::SetWithContext(Error::IO_PARAM_ERROR, "XML: cierre de %s no abierto", isArray ? "array" : "objeto");
  Levels.Pop();
  return Format.Close();
}

bool Writer::OpenObject(const char* name) { return Open(name, false); }
bool Writer::OpenArray(const char* name) { return Open(name, true); }
bool Writer::CloseObject() { return Close(false); }
bool Writer::CloseArray() { return Close(true); }

bool Writer::ArrayElement(const char* text) {
  if (Levels.Empty() || !Levels.Top().IsArray)
    return Error::SetWithContext(Error::IO_PARAM_ERROR, "XML: ArrayElement fuera de un array");
  // Elements are written as fields named after their array, which is the name the reader expects.
  return Format.Field(Levels.Top().Name, text);
}

namespace {

// Integers as decimal digits; an unsigned 32- or 64-bit value with every bit set means "no
// value" and is written "-", as the system writes it everywhere else.
const char* UnsignedText(char* text, std::size_t size, std::uint64_t value, bool special) {
  if (special) return "-";
  std::snprintf(text, size, "%" PRIu64, value);
  return text;
}

const char* SignedText(char* text, std::size_t size, std::int64_t value) {
  std::snprintf(text, size, "%" PRId64, value);
  return text;
}

}  // namespace

bool Writer::NameValue(const char* name, const char* value) { return Format.Field(name, value); }
bool Writer::NameValue(const char* name, std::string_view value) { return Format.Field(name, value); }
bool Writer::NameValue(const char* name, std::uint64_t value) {
  // 24 bytes hold the 20 digits of the largest uint64_t, or a sign and 19 digits, plus the NUL.
  char text[24];
  return Format.Field(name, UnsignedText(text, sizeof text, value, value == UINT64_MAX));
}
bool Writer::NameValue(const char* name, std::uint32_t value) {
  char text[24];
  // 4294967295 as a uint32_t is written "-", but the same number passed as a uint64_t prints its
  // digits.
  return Format.Field(name, UnsignedText(text, sizeof text, value, value == UINT32_MAX));
}
// The narrower integers print as their 64-bit values (never "no value": they cannot reach it).
bool Writer::NameValue(const char* name, std::uint16_t value) { return Writer::NameValue(name, std::uint64_t{value}); }
bool Writer::NameValue(const char* name, std::uint8_t value) { return Writer::NameValue(name, std::uint64_t{value}); }
bool Writer::NameValue(const char* name, std::int64_t value) {
  char text[24];
  return Format.Field(name, SignedText(text, sizeof text, value));
}
bool Writer::NameValue(const char* name, std::int32_t value) { return Writer::NameValue(name, std::int64_t{value}); }
bool Writer::NameValue(const char* name, std::int16_t value) { return Writer::NameValue(name, std::int64_t{value}); }
bool Writer::NameValue(const char* name, std::int8_t value) { return Writer::NameValue(name, std::int64_t{value}); }
bool Writer::NameValue(const char* name, const ::Sorn::Types::fixed& value) {
  // fixed::ToString returns text in a thread-local ring of 10 buffers, so it is used at once,
  // before later calls reuse the slot.
  return Format.Field(name, value.ToString(true, false));
}
bool Writer::NameValue(const char* name, const ::Sorn::Types::big_number& value) {
  return Format.Field(name, value.ToString(true, false));
}
bool Writer::NameValue(const char* name, const ::Sorn::Types::huge_number& value) {
  return Format.Field(name, value.ToString(true, false));
}
bool Writer::NameValue(const char* name, bool value) { return Format.Field(name, ASCII::ToString(value)); }

}  // namespace XML

namespace JSON {

namespace Format = ::Sorn::JSON;

// ---------------------------------------------------------------------------------------------
// JSON reader adapter

Reader::Reader(Format::Reader& reader) : Format(reader), Pending(false), RootSeen(false) {}

void Reader::Reset() {
  Levels.Reset();
  // RootSeen is cleared so that the next document's first object is again taken as its implicit
  // root.
  Pending = false;
  RootSeen = false;
  ForgetPeek();
  Format.Reset();
}

constexpr Error::ErrNo JSON_NAME = Error::JSON_SYNTAX_ERROR;

// ClassName starts empty: it will hold the last class name given to an object directly inside this
// level.
bool Reader::Push(const char* name) {
  Structure level;
  if (!SetName(level.Name, name, JSON_NAME)) return false;
  level.ClassName[0] = '\0';
  if (!Levels.Push(level)) return TooDeep(Error::JSON_SYNTAX_ERROR, Format::MAX_NESTING);
  return true;
}

// The token read ahead, or the next one. The end of the input is the end of the data
// (IO_EOF_REACHED) only once the JSON reader has a whole document; inside one it stays JSON_EOF.
bool Reader::Next(Format::Reader::Token& token) {
  if (Pending) {
    Pending = false;
    if (&token != &Ahead) token = Ahead;
    return true;
  }
  if (Format.GetToken(token)) return true;
  // Input ending right after a whole document is the normal end of data. Input ending inside an
  // object stays JSON_EOF.
  if (Error::GetLastError().Error == Error::JSON_EOF && Format.IsComplete()) Error::ChangeErrNo(Error::IO_EOF_REACHED);
  return false;
}

bool Reader::DoGetToken(Token& token) {
  // The loop exists because the implicit root's open and close yield no model token.
  for (;;) {
    if (!Next(Current)) return false;
    switch (Current.Type) {
      case Format::Reader::OPEN_OBJECT: {
        char name[Token::MAX_NAME + 1];
        // The name is copied so that it can be replaced by the className value or by the
        // remembered one.
        std::strcpy(name, Current.Name);
        if (!Next(Ahead)) return false;
        // A leading className pair names the object and is consumed. Any other token stays pending
        // as the object's first content.
        if (Ahead.Type == Format::Reader::PAIR && std::strcmp(Ahead.Name, JSON_OBJECT_NAME) == 0) {
          if (!SetName(name, {Ahead.Value, Ahead.ValueLength()}, JSON_NAME)) return false;
        } else {
          Pending = true;
        }
        // The first object with nothing open is the document's wrapper, and it produces no token.
        if (Levels.Empty() && !RootSeen) {
          RootSeen = true;  // the implicit root: no token
          continue;
        }
        if (!Levels.Empty()) {
          Structure& top = Levels.Top();
          // Within an array, [{"className":"Pt",...},{...}] gives both objects the name Pt. An
          // object without the pair takes the last one seen at that level, mirroring the writer.
          if (name[0])
            std::strcpy(top.ClassName, name);
          else
            std::strcpy(name, top.ClassName);
        }
        return Push(name) && SetToken(token, OPEN_OBJECT, name, JSON_NAME);
      }
      case Format::Reader::OPEN_ARRAY:
        // A top-level array means no implicit root is left to skip.
        RootSeen = true;
        return Push(Current.Name) && SetToken(token, OPEN_ARRAY, Current.Name, JSON_NAME);
      case Format::Reader::PAIR:
        RootSeen = true;
        return SetToken(token, NAME_VALUE, Current.Name, JSON_NAME, {Current.Value, Current.ValueLength()});
      case Format::Reader::ELEMENT:
        RootSeen = true;
        // An element at the top has no enclosing level and gets an empty name.
        return SetToken(token, ARRAY_ELEMENT, Levels.Empty() ? "" : Levels.Top().Name, JSON_NAME,
                        {Current.Value, Current.ValueLength()});
      case Format::Reader::CLOSE_OBJECT:
      case Format::Reader::CLOSE_ARRAY: {
        // With nothing open in the model this closes the implicit root: the document is whole,
        // and what follows it (normally the end of the input) decides the next result.
        if (Levels.Empty()) continue;
        const bool isObject = Current.Type == Format::Reader::CLOSE_OBJECT;
        // As in XML, the token is built before Pop invalidates the top entry.
        SetToken(token, isObject ? CLOSE_OBJECT : CLOSE_ARRAY, Levels.Top().Name, JSON_NAME);
        Levels.Pop();
        // Once the last model level has closed, one token is read directly to find the root's
        // closing brace.
        if (Levels.Empty() && !Format.IsComplete()) {
          // The root's closing brace should follow.
          if (!Format.GetToken(Ahead)) {
            // Running out of input here means a truncated document, so the error gets context
            // saying what was awaited.
            if (Error::GetLastError().Error == Error::JSON_EOF)
              return Error::SetWithContext(Error::JSON_EOF, isObject
                                                                ? "JSON (waiting root close after close object)"
                                                                : "JSON (waiting root close after close array)");
            return false;
          }
          // The root's brace is dropped. Anything else is another top-level item, returned by the
          // next call.
          if (Ahead.Type != Format::Reader::CLOSE_OBJECT) Pending = true;  // another top-level item
        }
        return true;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// JSON writer adapter

Writer::Writer(Format::Writer& writer) : Format(writer), RootOpen(false), Finished(false) {}

Writer::~Writer() {
  while (!Levels.Empty()) Close(Levels.Top().IsObject);
  // With every level and the root closed, the output ends balanced.
  if (RootOpen) Format.CloseObject();
}

void Writer::Reset() {
  Levels.Reset();
  RootOpen = false;
  Finished = false;
  Format.Reset();
}

bool Writer::Ready() {
  // Each write goes through here. After the root has closed, further writes fail until Reset.
  if (Finished) return Error::SetWithContext(Error::IO_PARAM_ERROR, "JSON: el documento ya se cerró"_cp437);
  if (!RootOpen) {
    if (!Format.OpenObject(nullptr)) return false;
    RootOpen = true;
  }
  return true;
}

bool Writer::OpenObject(const char* name) {
  // The reader takes 30 levels, the implicit root among them.
  if (Levels.nElements() >= Format::MAX_NESTING - 1) return TooDeep(Error::IO_PARAM_ERROR, Format::MAX_NESTING - 1);
  const char* text = name ? name : "";
  // The name is kept to write "className" only when it changes: a longer one would be cut.
  char kept[Token::MAX_NAME + 1];
  // The name is checked before Ready, so a name that is too long writes nothing, not even the
  // root.
  if (!SetName(kept, text, Error::IO_PARAM_ERROR) || !Ready()) return false;
  if (!Levels.Empty() && !Levels.Top().IsObject) {
    Structure& array = Levels.Top();
    // The array's Name starts empty. Three objects named Pt in an array give a className pair only
    // for the first one, because each comparison is against the previous name. A first object with
    // an empty name gets none.
    const bool renamed = std::strcmp(text, array.Name) != 0;
    if (!Format.OpenObject(nullptr)) return false;
    std::strcpy(array.Name, kept);
    if (renamed && !Format.Pair(JSON_OBJECT_NAME, text)) return false;
  } else {
    if (!Format.OpenObject(text)) return false;
    if (!Levels.Empty()) std::strcpy(Levels.Top().Name, kept);
  }
  Levels.Push(Structure{{}, true});
  return true;
}

bool Writer::OpenArray(const char* name) {
  if (Levels.nElements() >= Format::MAX_NESTING - 1) return TooDeep(Error::IO_PARAM_ERROR, Format::MAX_NESTING - 1);
  if (!Ready()) return false;
  // Only where JSON needs a key is the array named: at the top, inside the root, or inside an
  // object. Inside an array the name is dropped.
  const bool named = Levels.Empty() || Levels.Top().IsObject;
  if (!Format.OpenArray(named ? (name ? name : "") : nullptr)) return false;
  Levels.Push(Structure{{}, false});
  return true;
}

bool Writer::Close(bool isObject) {
  if (Levels.Empty() || Levels.Top().IsObject != isObject)
    return Error::SetWithContext(Error::IO_PARAM_ERROR, "JSON: cierre de %s no abierto", isObject ? "objeto" : "array");
  Levels.Pop();
  bool ok = isObject ? Format.CloseObject() : Format.CloseArray();
  // Closing the last level also closes the root, which makes one document per writer until Reset.
  if (Levels.Empty() && RootOpen) {
    // The root close is attempted even if the inner close failed, and the results are combined.
    ok = Format.CloseObject() && ok;
    RootOpen = false;
    Finished = true;
  }
  return ok;
}

bool Writer::CloseObject() { return Close(true); }
bool Writer::CloseArray() { return Close(false); }

bool Writer::ArrayElement(const char* text) {
  // After the document has finished, this fails through Ready with its closed-document error.
  if (Finished) return Ready();
  if (Levels.Empty() || Levels.Top().IsObject)
    return Error::SetWithContext(Error::IO_PARAM_ERROR, "JSON: ArrayElement fuera de un array");
  return Format.Element(text);
}

template <class T>
bool Writer::Pair(const char* name, const T& value) {
  // Every NameValue overload lands here, so the formatting of each value type is left to the JSON
  // writer's Pair. A value written with no level open goes into the root object.
  return Ready() && Format.Pair(name, value);
}

bool Writer::NameValue(const char* name, const char* value) { return Pair(name, value); }
bool Writer::NameValue(const char* name, std::string_view value) { return Pair(name, value); }
bool Writer::NameValue(const char* name, std::uint64_t value) { return Pair(name, value); }
bool Writer::NameValue(const char* name, std::uint32_t value) { return Pair(name, value); }
bool Writer::NameValue(const char* name, std::uint16_t value) { return Pair(name, value); }
bool Writer::NameValue(const char* name, std::uint8_t value) { return Pair(name, value); }
bool Writer::NameValue(const char* name, std::int64_t value) { return Pair(name, value); }
bool Writer::NameValue(const char* name, std::int32_t value) { return Pair(name, value); }
bool Writer::NameValue(const char* name, std::int16_t value) { return Pair(name, value); }
bool Writer::NameValue(const char* name, std::int8_t value) { return Pair(name, value); }
bool Writer::NameValue(const char* name, const ::Sorn::Types::fixed& value) { return Pair(name, value); }
bool Writer::NameValue(const char* name, const ::Sorn::Types::big_number& value) { return Pair(name, value); }
bool Writer::NameValue(const char* name, const ::Sorn::Types::huge_number& value) { return Pair(name, value); }
bool Writer::NameValue(const char* name, bool value) { return Pair(name, value); }

}  // namespace JSON

}  // namespace Sorn::GenericDataFormat
