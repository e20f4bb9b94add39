// JSON documents: a pull tokenizer that delivers the opening and closing of objects and arrays,
// name/value pairs and array elements (numbers as text), and a writer that lays documents out one
// pair per line with tab indentation, or compressed. Input and output are UTF-8; texts inside the
// program are in the local set.
#pragma once

#include <cstdint>
#include <string_view>

#include <sorn/array.h>
#include <sorn/big_number.h>
#include <sorn/fixed.h>
#include <sorn/huge_number.h>
#include <sorn/text_buffer.h>
#include <sorn/text_driver.h>

namespace Sorn::JSON {

inline constexpr unsigned MAX_NESTING = 30;

class Reader {
 public:
  enum Tokens { OPEN_OBJECT = 0, CLOSE_OBJECT = 1, OPEN_ARRAY = 2, CLOSE_ARRAY = 3, PAIR = 4, ELEMENT = 5 };
  enum ValueTypes { STRING = 0, INTEGER = 1, FIXED = 2, BOOLEAN = 3, EMPTY = 4 };
  enum States {
    WAITING_QUOTES_FOR_NAME = 0,
    WAITING_NAME = 1,
    WAITING_ESCAPED_CHAR = 2,
    WAITING_COLON = 3,
    WAITING_VALUE_TYPE = 4,
    WAITING_VALUE = 5,
    WAITING_NUMBER = 6,
    WAITING_COMMA = 7,
    END_OF_DATA = 8,
  };

  static constexpr unsigned MAX_NAME = 100;
  // Values of any length are read whole; up to this length they need no allocation.
  static constexpr unsigned MAX_VALUE = TextBuffer::INLINE_LENGTH;

  // Value holds the whole value; a name longer than MAX_NAME fails with an error naming it.
  struct Token : TextValue {
    Tokens Type = OPEN_OBJECT;
    char Name[MAX_NAME + 1] = "";
    ValueTypes ValueType = EMPTY;
  };

  // Uses the source without owning it; its input becomes UTF-8, without escaping.
  explicit Reader(Driver::EncodedCharReader* source);
  // Reads the driver through an owned decoder from UTF-8 to the local set.
  explicit Reader(Driver::Generic* driver);
  ~Reader();

  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // A new document on the same source.
  void Reset();
  // Whether \u0000 in a value gives a NUL byte, kept inside Value (ValueLength counts past it);
  // off by default, and always in a name, it is refused.
  void KeepNul(bool on) { NulInValues = on; }

  // The next token. JSON_EMPTY when the source gave nothing at all, JSON_EOF when it ended,
  // JSON_SYNTAX_ERROR for anything else.
  bool GetToken(Token& token) { return Parse(token); }
  bool Parse(Token& token);

  Driver::EncodedCharReader* GetDriver() const { return r; }
  static bool IsSpace(unsigned c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20; }

  // A whole document has been read: nothing is open and no value is half read.
  bool IsComplete() const;
  unsigned GetDepth() const { return Nesting.nElements(); }

 private:
  // What one character did to the token being read.
  enum Step { MORE, DONE, FAILED };

  bool Read(Token& token);
  bool Next();
  bool EndOfInput();
  Step Syntax(const char* format, ...) SORN_TEXT_PRINTF(2, 3);  // JSON_SYNTAX_ERROR
  // The states, one function each (the two inside quotes share one), given the character c.
  Step ValueType(Token& token);
  Step QuotesForName(Token& token);
  Step Quoted(Token& token);
  Step Colon();
  Step Number(Token& token);
  Step Comma(Token& token);
  Step Escape(Token& token);
  Step Open(Token& token, Tokens kind);
  Step Close(Token& token, Tokens kind);
  Step Literal(Token& token, const char* rest, bool value, ValueTypes type);
  Step Store(Token& token, bool inName, const char* text, unsigned n);
  bool InArray();
  Step Finish(Token& token, ValueTypes type);

  States State;
  States PreviousState;
  Driver::EncodedCharReader* r;
  Driver::CharWindow Input;
  bool GotChar;
  char c;
  bool First;
  Stack<Tokens, MAX_NESTING> Nesting;
  bool DeAllocateDriver;
  unsigned NameLength;
  // The number being read.
  bool NumberDigits;
  bool NumberPoint;
  bool NulInValues = false;
};

class Writer {
 public:
  struct ContextInfo {
    enum Types { NOTHING = 0, OBJECT = 1, ARRAY = 2 };
    Types Type;
    bool Items;  // something was written here: the next item needs a separator
  };

  // Writes through the target without owning it; its output becomes UTF-8.
  explicit Writer(Driver::EncodedStringWriter* target);
  // Writes the driver through an owned encoder from the local set to UTF-8.
  explicit Writer(Driver::Generic* driver);
  ~Writer();

  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Abandons the document being written; nothing is written.
  void Reset();
  bool SetWhitespaceCompression(bool on);
  void SetEncoding(ASCII::Charsets charset) { Target->SetCharsetTo(charset); }
  ASCII::Charsets GetEncoding() const { return Target->GetCharsetTo(); }
  Driver::EncodedStringWriter* GetDriver() const { return Target; }
  unsigned GetNesting() const { return Nesting; }

  // A container directly inside an object needs its name; elsewhere the name is not written.
  // Closing flushes the target when the outermost container closes. Every call that would make
  // the document invalid (a pair outside an object, an element outside an array, closing what
  // is not open) fails and writes nothing.
  bool OpenObject(const char* name = nullptr);
  bool CloseObject();
  bool OpenArray(const char* name = nullptr);
  bool CloseArray();

  // Texts are escaped (a null text is null); integers are decimal digits, every bit pattern
  // included; decimals unquoted when valid, "-" quoted when not.
  bool Pair(const char* name, const char* value);
  // The text whole: a NUL byte in it is written \u0000.
  bool Pair(const char* name, std::string_view value);
  bool Pair(const char* name, std::uint64_t value);
  bool Pair(const char* name, std::uint32_t value);
  bool Pair(const char* name, std::uint16_t value);
  bool Pair(const char* name, std::uint8_t value);
  bool Pair(const char* name, std::int64_t value);
  bool Pair(const char* name, std::int32_t value);
  bool Pair(const char* name, std::int16_t value);
  bool Pair(const char* name, std::int8_t value);
  bool Pair(const char* name, bool value);
  bool Pair(const char* name, const Types::fixed& value);
  bool Pair(const char* name, const Types::big_number& value);
  bool Pair(const char* name, const Types::huge_number& value);

  bool Element(const char* value);
  bool Element(std::uint64_t value);
  bool Element(std::uint32_t value);
  bool Element(std::uint16_t value);
  bool Element(std::uint8_t value);
  bool Element(std::int64_t value);
  bool Element(std::int32_t value);
  bool Element(std::int16_t value);
  bool Element(std::int8_t value);
  bool Element(bool value);
  bool Element(const Types::fixed& value);
  bool Element(const Types::big_number& value);
  bool Element(const Types::huge_number& value);

 private:
  ContextInfo& Current() { return Context[Nesting]; }
  // Each operation gathers its text in a block and prints it in one piece.
  void AddString(Driver::PrintBlock& out, std::string_view text);  // quoted and escaped
  void Separator(Driver::PrintBlock& out);
  void ElementSeparator(Driver::PrintBlock& out);
  void NewLine(Driver::PrintBlock& out);
  void PrintTab(Driver::PrintBlock& out);
  void PairName(Driver::PrintBlock& out, const char* name);
  bool OpenContainer(const char* name, ContextInfo::Types type);
  bool CloseContainer(ContextInfo::Types type);
  bool PairWithNonStringValue(const char* name, const char* text);
  bool StringValue(Driver::PrintBlock& out, const char* text, bool asElement);
  bool NonStringValue(const char* text);
  bool PairUnsigned(const char* name, std::uint64_t value);
  bool PairSigned(const char* name, std::int64_t value);
  bool ElementUnsigned(std::uint64_t value);
  bool ElementSigned(std::int64_t value);
  template <class Decimal>
  bool PairDecimal(const char* name, const Decimal& value);
  template <class Decimal>
  bool ElementDecimal(const Decimal& value);
  bool CheckPair(const char* name);
  bool CheckElement();

  Driver::EncodedStringWriter* Target;
  unsigned Nesting;
  Array<ContextInfo> Context;
  bool WhitespaceCompression;
  bool DeAllocateDriver;
};

}  // namespace Sorn::JSON
