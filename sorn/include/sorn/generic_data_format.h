// One document model over XML and JSON: named objects, named arrays of text elements and
// name/value pairs whose values are texts. Readers deliver tokens until GetToken fails: the end
// of a whole JSON document shows as IO_EOF_REACHED and of an XML document as XML_EMPTY; a
// document cut short, like every other failure, shows as any other code.
//
// Mapping:
//   XML   <Cmd><A>1</A><L type="list"><L>x</L><L>y</L></L></Cmd>
//   JSON  {"Cmd": {"A": "1", "L": ["x", "y"]}}  (the outer braces are an implicit root; an
//         object inside an array is named by its "className" pair, or repeats the name of the
//         object before it)
#pragma once

#include <cstdint>
#include <string_view>

#include <sorn/array.h>
#include <sorn/big_number.h>
#include <sorn/fixed.h>
#include <sorn/huge_number.h>
#include <sorn/json.h>
#include <sorn/mime.h>
#include <sorn/xml.h>

namespace Sorn::GenericDataFormat {

inline constexpr const char* XML_TAG_TYPE = "type";
inline constexpr const char* XML_ARRAY_TYPE = "list";
inline constexpr const char* JSON_OBJECT_NAME = "className";

enum Types { OPEN_OBJECT = 0, CLOSE_OBJECT = 1, OPEN_ARRAY = 2, CLOSE_ARRAY = 3, NAME_VALUE = 4, ARRAY_ELEMENT = 5 };

// Value holds the whole value, of any length; a name longer than MAX_NAME is refused with an
// error naming it.
struct Token : TextValue {
  using Types = GenericDataFormat::Types;
  static constexpr Types OPEN_OBJECT = GenericDataFormat::OPEN_OBJECT;
  static constexpr Types CLOSE_OBJECT = GenericDataFormat::CLOSE_OBJECT;
  static constexpr Types OPEN_ARRAY = GenericDataFormat::OPEN_ARRAY;
  static constexpr Types CLOSE_ARRAY = GenericDataFormat::CLOSE_ARRAY;
  static constexpr Types NAME_VALUE = GenericDataFormat::NAME_VALUE;
  static constexpr Types ARRAY_ELEMENT = GenericDataFormat::ARRAY_ELEMENT;
  static constexpr unsigned MAX_NAME = 100;
  // Values up to this length need no allocation.
  static constexpr unsigned MAX_VALUE = TextBuffer::INLINE_LENGTH;

  Types Type = OPEN_OBJECT;
  char Name[MAX_NAME + 1] = "";
};

class Common {
 public:
  virtual ~Common() = default;
  virtual const char* ToString() const = 0;  // "XML" or "JSON"
  virtual MIME::Types GetMIMEType() const = 0;
  virtual ASCII::Charsets GetEncoding() const = 0;
  virtual void SetEncoding(ASCII::Charsets charset) = 0;
  virtual void Reset() = 0;
};

class Reader : public Common {
 public:
  Reader();
  ~Reader() override;

  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // The peeked token first, else the next one.
  virtual bool GetToken(Token& token);
  // The next token without taking it (one token of look-ahead).
  virtual bool PeekToken(Token& token);
  virtual Driver::EncodedCharReader* GetDriver() = 0;
  // Skips the rest of the current object or array, its closing token included.
  bool ConsumeLevel();

 protected:
  virtual bool DoGetToken(Token& token) = 0;
  // Adapters call this from their own Reset.
  void ForgetPeek() { IsTokenPeeked = false; }

 private:
  bool IsTokenPeeked;
  Token* TokenPeeked;
};

class Writer : public Common {
 public:
  virtual bool SetWhitespaceCompression(bool on) = 0;
  virtual Driver::EncodedStringWriter* GetDriver() = 0;
  virtual bool OpenObject(const char* name) = 0;
  virtual bool NameValue(const char* name, const char* value) = 0;
  // The text whole, NUL bytes included: JSON writes one as \u0000, XML refuses it.
  virtual bool NameValue(const char* name, std::string_view value) = 0;
  virtual bool NameValue(const char* name, std::uint64_t value) = 0;
  virtual bool NameValue(const char* name, std::uint32_t value) = 0;
  virtual bool NameValue(const char* name, std::uint16_t value) = 0;
  virtual bool NameValue(const char* name, std::uint8_t value) = 0;
  virtual bool NameValue(const char* name, std::int64_t value) = 0;
  virtual bool NameValue(const char* name, std::int32_t value) = 0;
  virtual bool NameValue(const char* name, std::int16_t value) = 0;
  virtual bool NameValue(const char* name, std::int8_t value) = 0;
  virtual bool NameValue(const char* name, const ::Sorn::Types::fixed& value) = 0;
  virtual bool NameValue(const char* name, const ::Sorn::Types::big_number& value) = 0;
  virtual bool NameValue(const char* name, const ::Sorn::Types::huge_number& value) = 0;
  virtual bool NameValue(const char* name, bool value) = 0;
  virtual bool CloseObject() = 0;
  virtual bool OpenArray(const char* name) = 0;
  // Fails, with an error set, outside an array.
  virtual bool ArrayElement(const char* text) = 0;
  virtual bool CloseArray() = 0;
};

namespace XML {

class Reader : public GenericDataFormat::Reader {
 public:
  struct Structure {
    char Name[Token::MAX_NAME + 1];
    bool IsArray;
  };

  explicit Reader(::Sorn::XML::Reader& reader);

  const char* ToString() const override { return "XML"; }
  MIME::Types GetMIMEType() const override { return MIME::XML; }
  ASCII::Charsets GetEncoding() const override { return Format.GetEncoding(); }
  void SetEncoding(ASCII::Charsets charset) override { Format.SetEncoding(charset); }
  void Reset() override;
  Driver::EncodedCharReader* GetDriver() override { return Format.GetDriver(); }

 protected:
  bool DoGetToken(Token& token) override;

 private:
  struct Pending {
    bool Present = false;
    bool IsList = false;  // a start tag whose first attribute is type="list"
    ::Sorn::XML::Reader::Token Raw;
  };

  bool Next(Pending& token);
  bool Push(const char* name, bool isArray);

  ::Sorn::XML::Reader& Format;
  Stack<Structure, ::Sorn::XML::MAX_TAGS> Levels;
  Pending Ahead;
  Pending Current;
};

class Writer : public GenericDataFormat::Writer {
 public:
  struct Structure {
    char Name[::Sorn::XML::MAX_TAG_LEN + 1];
    bool IsArray;
  };

  explicit Writer(::Sorn::XML::Writer& writer);
  // Closes every element still open, innermost first.
  ~Writer() override;

  const char* ToString() const override { return "XML"; }
  MIME::Types GetMIMEType() const override { return MIME::XML; }
  ASCII::Charsets GetEncoding() const override { return Format.GetEncoding(); }
  void SetEncoding(ASCII::Charsets charset) override { Format.SetEncoding(charset); }
  void Reset() override;
  bool SetWhitespaceCompression(bool on) override { return Format.SetWhitespaceCompression(on); }
  Driver::EncodedStringWriter* GetDriver() override { return Format.GetDriver(); }

  bool OpenObject(const char* name) override;
  bool NameValue(const char* name, const char* value) override;
  bool NameValue(const char* name, std::string_view value) override;
  bool NameValue(const char* name, std::uint64_t value) override;
  bool NameValue(const char* name, std::uint32_t value) override;
  bool NameValue(const char* name, std::uint16_t value) override;
  bool NameValue(const char* name, std::uint8_t value) override;
  bool NameValue(const char* name, std::int64_t value) override;
  bool NameValue(const char* name, std::int32_t value) override;
  bool NameValue(const char* name, std::int16_t value) override;
  bool NameValue(const char* name, std::int8_t value) override;
  bool NameValue(const char* name, const ::Sorn::Types::fixed& value) override;
  bool NameValue(const char* name, const ::Sorn::Types::big_number& value) override;
  bool NameValue(const char* name, const ::Sorn::Types::huge_number& value) override;
  bool NameValue(const char* name, bool value) override;
  bool CloseObject() override;
  bool OpenArray(const char* name) override;
  bool ArrayElement(const char* text) override;
  bool CloseArray() override;

 private:
  bool Open(const char* name, bool isArray);
  bool Close(bool isArray);

  ::Sorn::XML::Writer& Format;
  Stack<Structure, ::Sorn::XML::MAX_TAGS> Levels;
};

}  // namespace XML

namespace JSON {

class Reader : public GenericDataFormat::Reader {
 public:
  struct Structure {
    char Name[Token::MAX_NAME + 1];
    char ClassName[Token::MAX_NAME + 1];
  };

  explicit Reader(::Sorn::JSON::Reader& reader);

  const char* ToString() const override { return "JSON"; }
  MIME::Types GetMIMEType() const override { return MIME::JSON; }
  ASCII::Charsets GetEncoding() const override { return Format.GetDriver()->GetCharsetFrom(); }
  void SetEncoding(ASCII::Charsets) override {}
  void Reset() override;
  Driver::EncodedCharReader* GetDriver() override { return Format.GetDriver(); }

 protected:
  bool DoGetToken(Token& token) override;

 private:
  bool Next(::Sorn::JSON::Reader::Token& token);
  bool Push(const char* name);

  ::Sorn::JSON::Reader& Format;
  Stack<Structure, ::Sorn::JSON::MAX_NESTING> Levels;
  ::Sorn::JSON::Reader::Token Ahead;
  bool Pending;
  bool RootSeen;
  ::Sorn::JSON::Reader::Token Current;
};

class Writer : public GenericDataFormat::Writer {
 public:
  struct Structure {
    char Name[Token::MAX_NAME + 1];  // the name of the last object opened in this structure
    bool IsObject;
  };

  // The document is one implicit root object holding the model's top level; it closes with the
  // last structure, and the adapter then takes nothing more until Reset.
  explicit Writer(::Sorn::JSON::Writer& writer);
  // Closes whatever is still open, innermost first.
  ~Writer() override;

  const char* ToString() const override { return "JSON"; }
  MIME::Types GetMIMEType() const override { return MIME::JSON; }
  ASCII::Charsets GetEncoding() const override { return Format.GetEncoding(); }
  void SetEncoding(ASCII::Charsets charset) override { Format.SetEncoding(charset); }
  void Reset() override;
  bool SetWhitespaceCompression(bool on) override { return Format.SetWhitespaceCompression(on); }
  Driver::EncodedStringWriter* GetDriver() override { return Format.GetDriver(); }

  bool OpenObject(const char* name) override;
  bool NameValue(const char* name, const char* value) override;
  bool NameValue(const char* name, std::string_view value) override;
  bool NameValue(const char* name, std::uint64_t value) override;
  bool NameValue(const char* name, std::uint32_t value) override;
  bool NameValue(const char* name, std::uint16_t value) override;
  bool NameValue(const char* name, std::uint8_t value) override;
  bool NameValue(const char* name, std::int64_t value) override;
  bool NameValue(const char* name, std::int32_t value) override;
  bool NameValue(const char* name, std::int16_t value) override;
  bool NameValue(const char* name, std::int8_t value) override;
  bool NameValue(const char* name, const ::Sorn::Types::fixed& value) override;
  bool NameValue(const char* name, const ::Sorn::Types::big_number& value) override;
  bool NameValue(const char* name, const ::Sorn::Types::huge_number& value) override;
  bool NameValue(const char* name, bool value) override;
  bool CloseObject() override;
  bool OpenArray(const char* name) override;
  bool ArrayElement(const char* text) override;
  bool CloseArray() override;

 private:
  bool Ready();  // false once finished; opens the root when needed
  bool Close(bool isObject);
  template <class T>
  bool Pair(const char* name, const T& value);

  ::Sorn::JSON::Writer& Format;
  Stack<Structure, ::Sorn::JSON::MAX_NESTING> Levels;
  bool RootOpen;
  bool Finished;
};

}  // namespace JSON

}  // namespace Sorn::GenericDataFormat
