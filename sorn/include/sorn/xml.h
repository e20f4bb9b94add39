// XML documents as the system exchanges them: a small pull tokenizer (start tags with
// attributes, end tags, empty-element tags, text, comments, a skipped document-type declaration
// and the XML declaration, whose encoding switches the input set), and a writer that lays the
// document out one element per line with tab indentation, or compressed.
#pragma once

#include <cstdarg>
#include <string_view>

#include <sorn/ascii.h>
#include <sorn/errno.h>
#include <sorn/text_buffer.h>
#include <sorn/text_driver.h>

namespace Sorn::XML {

enum XML_TOKEN { NONE = 0, OPEN = 1, TEXT = 2, CLOSE = 3, EMPTY = 4 };

// "NONE", "OPEN", "TEXT", "CLOSE", "EMPTY"; "?" for any other value.
const char* ToString(XML_TOKEN token);

inline constexpr unsigned MAX_TAG_LEN = 80;     // tag-name slots of the writer, with the NUL
inline constexpr unsigned MAX_ATTRS = 50;       // attributes of one tag
inline constexpr unsigned MAX_TAGS = 30;        // tag slots of the writer: 29 open at once
inline constexpr unsigned TOKEN_BUFFER = 16384; // the longest attribute name the writer takes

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
  // The text is the token's own copy, whole.
  struct Token {
    Token() { Text = Storage.c_str(); }
    Token(const Token& other) : Type(other.Type), Attributes(other.Attributes), Storage(other.Storage) {
      Text = Storage.c_str();
    }
    Token& operator=(const Token& other);

    XML_TOKEN Type = NONE;
    const char* Text;                       // the tag name (OPEN, CLOSE) or the character data (TEXT)
    const Attribute* Attributes = nullptr;  // OPEN only: the reader's table, valid until the next read

   private:
    friend class Reader;
    TextBuffer Storage;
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
  // with XML_EMPTY; anywhere else with XML_EOF. Texts and attribute values of any length are
  // read whole.
  bool Parse(XML_TOKEN& token);
  // The pending token or the next one; an empty-element tag reads as OPEN then CLOSE.
  bool GetToken(Token& token);

  bool IsTag();
  bool PeekTag(const char*& name, const Attribute*& attributes);
  bool GetOpenTag(const char*& name, const Attribute*& attributes);
  bool GetCloseTag(const char*& name);
  bool GetText(const char*& text);
  // The next leaf element as a name/value pair, passing over containers; both texts are the
  // reader's own, valid until the next GetField. A name longer than MAX_TAG_LEN - 1 fails.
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
  // What one character did: more to read, a token complete, or a failure (the error is set).
  enum Step { MORE, DONE, FAILED };

  // The token being read: its characters (the tag name, each attribute's name and value, each
  // ended by a NUL; or the text), and where the attributes begin in them. The attribute table
  // points into the characters once the tag is whole.
  struct Scan {
    TextBuffer Chars;
    unsigned NAttrs = 0;
    bool NameEnded = false;
    unsigned AttributeName = 0;   // where the current attribute's name starts
    unsigned AttributeValue = 0;  // where its value starts
    unsigned Offsets[MAX_ATTRS][2] = {};
  };

  void Init();
  bool ReadByteOrderMark(char& c, bool& have);
  bool ParseToken(XML_TOKEN& token);
  // One character in the current state, by the function of its group.
  Step Dispatch(char c, XML_TOKEN& token);
  Step Content(char c, XML_TOKEN& token);
  Step Markup(char c);       // after '<': comments, document types
  Step Declaration(char c);  // <?xml ... ?>
  Step StartTag(char c, XML_TOKEN& token);
  Step AttributeList(char c, XML_TOKEN& token);
  Step EndTag(char c, XML_TOKEN& token);
  // The character an entity beginning at c stands for (c itself when none).
  unsigned char Entity(char& c);
  Step Store(char c);
  // Store c and the characters that follow it up to the first that is not of the class.
  template <class Keep>
  Step StoreRun(char c, Keep keep);
  Step EndMark();
  Step Fail(Error::ErrNo code, const char* format, ...) SORN_TEXT_PRINTF(3, 4);
  Step Invalid(const char* format, unsigned char c);  // XML_INVALID_CHAR
  void EndAttributes();
  Step StartTagDone(XML_TOKEN& token);
  Step ApplyDeclaration();
  bool Fetch();  // parses a token into Pending when none is pending
  const char* Text() const { return Current.Chars.c_str(); }

  Driver::EncodedCharReader* Source;
  Driver::CharWindow Input;
  bool OwnsSource;
  States State;
  unsigned Depth;
  bool Header;
  XML_TOKEN Pending;
  Scan Current;
  Attribute Attrs[MAX_ATTRS + 1];
  char FieldName[MAX_TAG_LEN + 1];
  TextBuffer FieldValue;
};

class Writer {
 public:
  struct Token {
    XML_TOKEN Type;
    std::string_view Text;        // tag name or character data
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
  // Open(name), the value as text, Close(). The value is taken whole: a NUL byte in it is refused
  // as every control character that XML has no form for.
  bool Field(const char* name, std::string_view value);
  bool Field(const char* name, const char* value) { return Field(name, std::string_view(value ? value : "")); }

 private:
  bool PutToken(const Token& token);
  void PrintTab(Driver::PrintBlock& out);
  void NewLine(Driver::PrintBlock& out);
  void InitTags();
  bool Declaration();
  // Names must be well-formed, and still be so once written in the document's set.
  bool CheckName(const char* name, const Attribute* attributes);
  bool Carried(const char* name) const;

  Driver::EncodedStringWriter* Target;
  bool OwnsTarget;
  bool WhitespaceCompression;
  unsigned NTags;
  unsigned Indent;
  XML_TOKEN Last;
  char Tags[MAX_TAGS][MAX_TAG_LEN + 1];
};

}  // namespace Sorn::XML
