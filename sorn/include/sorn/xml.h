// XML documents as the system exchanges them: a small pull tokenizer (start tags with
// attributes, end tags, empty-element tags, text, comments, a skipped document-type declaration
// and the XML declaration, whose encoding switches the input set), and a writer that lays the
// document out one element per line with tab indentation, or compressed.
#pragma once

#include <cstdarg>

#include <sorn/ascii.h>
#include <sorn/text_driver.h>

namespace Sorn::XML {

enum XML_TOKEN { NONE = 0, OPEN = 1, TEXT = 2, CLOSE = 3, EMPTY = 4 };

// "NONE", "OPEN", "TEXT", "CLOSE", "EMPTY"; "?" for any other value.
const char* ToString(XML_TOKEN token);

inline constexpr unsigned MAX_TEXT = 3072;      // characters of a token's text
inline constexpr unsigned MAX_TAG_LEN = 80;     // tag-name slots of the writer, with the NUL
inline constexpr unsigned MAX_ATTRS = 50;       // attributes of one tag
inline constexpr unsigned MAX_TAGS = 30;        // tag slots of the writer: 29 open at once
inline constexpr unsigned TOKEN_BUFFER = 16384; // a text, or a tag with everything in it

// A name and its value; a table of them ends with a pair whose name is null.
struct Attribute {
  const char* Name;
  const char* Value;
};

// Character classes, on the character as an unsigned byte of the local set.
bool IsSpace(unsigned char c);      // 0x09-0x0D, 0x20
bool IsNameStart(unsigned char c);  // ':', letters, '_', 0xC0-0xD6, 0xD8-0xF6, 0xF8-0xFF
bool IsNameChar(unsigned char c);   // a name-start character, '-', '.', digits, 0xB7
bool OnlySpaces(const char* text);  // true for the empty text too
// A well-formed name of at most maxLength characters.
bool IsName(const char* text, unsigned maxLength);

class Reader {
 public:
  struct Token {
    XML_TOKEN Type;
    char Text[MAX_TEXT + 1];       // the tag name (OPEN, CLOSE) or the character data (TEXT)
    const Attribute* Attributes;  // OPEN only: the reader's table, valid until the next read
  };

  // Uses the source without owning it: input UTF-8 unless it names another set, XML entities.
  explicit Reader(Driver::EncodedCharReader* source);
  // Reads the driver through an owned decoder, local set in and out until a byte-order mark or
  // an encoding declaration says otherwise.
  explicit Reader(Driver::Generic* driver);
  ~Reader();

  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // A new document on the same source.
  void Reset();

  // Reads characters until one token is complete. The end of the input between documents fails
  // with XML_EMPTY; anywhere else with XML_EOF. A token that does not fit its buffer fails.
  bool Parse(XML_TOKEN& token);
  // The pending token or the next one; an empty-element tag reads as OPEN then CLOSE.
  bool GetToken(Token& token);

  bool IsTag();
  bool PeekTag(const char*& name, const Attribute*& attributes);
  bool GetOpenTag(const char*& name, const Attribute*& attributes);
  bool GetCloseTag(const char*& name);
  bool GetText(const char*& text);
  // The next leaf element as a name/value pair, passing over containers; both texts are the
  // reader's own, valid until the next GetField.
  bool GetField(const char*& name, const char*& value);

  ASCII::Charsets GetEncoding() const { return Source->GetCharsetFrom(); }
  void SetEncoding(ASCII::Charsets charset) { Source->SetCharsetFrom(charset); }
  Driver::EncodedCharReader* GetDriver() const { return Source; }
  // Start tags not yet closed.
  unsigned GetDepth() const { return Depth; }

 private:
  enum States {
    CONTENT, TAG_OPEN, TAG_NAME, IN_TAG, END_TAG_OPEN, END_TAG_NAME, END_TAG_TAIL,
    ATTRIBUTE_NAME, BEFORE_EQUALS, BEFORE_VALUE, VALUE_APOSTROPHE, VALUE_QUOTE, AFTER_VALUE,
    DECLARATION_END, MARKUP_DECLARATION, COMMENT_OPEN, COMMENT, COMMENT_DASH, COMMENT_END,
    SKIP_DECLARATION, HEADER_X, HEADER_M, HEADER_L, HEADER_SPACE, EMPTY_END,
  };

  void Init();
  bool ReadByteOrderMark(char& c, bool& have);
  bool Store(char c);
  bool EndMark();
  bool Invalid(const char* format, unsigned char c);
  bool ApplyDeclaration();
  bool Fetch();  // parses a token into Pending when none is pending

  Driver::EncodedCharReader* Source;
  bool OwnsSource;
  States State;
  unsigned Depth;
  bool Header;
  XML_TOKEN Pending;
  unsigned NAttrs;
  unsigned W;  // write position in Buffer
  bool NameEnded;
  unsigned AttributeName;   // where the current attribute's name starts
  unsigned AttributeValue;  // where its value starts
  Attribute Attrs[MAX_ATTRS + 1];
  char Buffer[TOKEN_BUFFER + 1];
  char FieldName[MAX_TAG_LEN + 1];
  char FieldValue[MAX_TEXT + 1];
};

class Writer {
 public:
  struct Token {
    XML_TOKEN Type;
    const char* Text;             // tag name or character data
    const Attribute* Attributes;  // may be null
  };

  // Writes through the target without owning it or changing its settings.
  explicit Writer(Driver::EncodedStringWriter* target);
  // Writes the driver through an owned encoder from the local set to ISO-8859-1.
  explicit Writer(Driver::Generic* driver);
  // Resets; an owned target is deleted (a document is flushed when its root element closes).
  ~Writer();

  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Abandons the document being written; nothing is written or flushed.
  void Reset();
  void SetBufferSize(unsigned size) { Target->SetBufferSize(size); }
  // No line feeds and no tabs when on; returns the previous setting.
  bool SetWhitespaceCompression(bool on);
  void SetEncoding(ASCII::Charsets charset) { Target->SetCharsetTo(charset); }
  ASCII::Charsets GetEncoding() const { return Target->GetCharsetTo(); }
  Driver::EncodedStringWriter* GetDriver() const { return Target; }
  unsigned GetOpenTags() const { return NTags; }

  // Opens an element (the root gets the XML declaration first). Names must be well-formed
  // names of at most 79 characters; attribute values are escaped. At most 29 open at once.
  bool Open(const char* name, const Attribute* attributes = nullptr);
  // An empty-element tag; no tag slot, no declaration.
  bool Empty(const char* name, const Attribute* attributes = nullptr);
  // Closes the innermost element; flushes the target when the root closes. Fails when nothing
  // is open.
  bool Close();
  // Character data, formatted then escaped; never cut.
  bool Text(const char* format, ...) SORN_TEXT_PRINTF(2, 3);
  bool vText(const char* format, va_list args) SORN_TEXT_PRINTF(2, 0);
  // Markup printed as given, counted as text for the layout.
  bool InnerXML(const char* text);
  // Open(name), the value as text, Close().
  bool Field(const char* name, const char* value);

 private:
  bool PutToken(const Token& token);
  bool PrintTab();
  bool NewLine();
  void InitTags();
  bool Print(const char* text);
  bool PrintEscaped(const char* text);
  bool Declaration();
  bool CheckName(const char* name, const Attribute* attributes);

  Driver::EncodedStringWriter* Target;
  bool OwnsTarget;
  bool WhitespaceCompression;
  unsigned NTags;
  unsigned Indent;
  XML_TOKEN Last;
  char Tags[MAX_TAGS][MAX_TAG_LEN + 1];
};

}  // namespace Sorn::XML
