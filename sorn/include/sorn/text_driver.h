// Text over byte streams. Texts are held in the local character set and converted where they
// leave or enter the program:
//   StringWriter          write side, optionally buffered, with Print and PrintF;
//   EncodedStringWriter   a StringWriter that converts each printed text to another set, or
//                         escapes it;
//   CharReader            read side, one character at a time, optionally through a buffer;
//   EncodedCharReader     a CharReader that decodes UTF-8 or Latin-1 into the local set,
//                         re-encodes for its target set and decodes entities on request;
//   ...FromGeneric        the encoded reader and writer on top of any other driver;
//   PrintBlock, CharWindow  the parsers' and writers' bulk paths: pieces of text printed in one
//                         call, and runs of characters taken straight from the reader's buffer.
#pragma once

#include <cstdarg>
#include <cstring>
#include <string_view>

#include <sorn/ascii.h>
#include <sorn/driver.h>
#include <sorn/types.h>

#if defined(__GNUC__)
#define SORN_TEXT_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define SORN_TEXT_PRINTF(f, a)
#endif

namespace Sorn::Driver {

// The character-set settings shared by the encoded reader and writer.
class EncodedDriver {
 public:
  EncodedDriver(ASCII::Charsets from, ASCII::Charsets to, ASCII::Entities entities)
      : CharsetFrom(from), CharsetTo(to), Entities(entities) {}

  ASCII::Charsets GetCharsetFrom() const { return CharsetFrom; }
  ASCII::Charsets GetCharsetTo() const { return CharsetTo; }
  ASCII::Entities GetEntities() const { return Entities; }
  void SetCharsetFrom(ASCII::Charsets charset) { CharsetFrom = charset; }
  void SetCharsetTo(ASCII::Charsets charset) { CharsetTo = charset; }
  void SetEntities(ASCII::Entities entities) { Entities = entities; }

 protected:
  ASCII::Charsets CharsetFrom;  // the set the text comes in
  ASCII::Charsets CharsetTo;    // the set the text goes out in
  ASCII::Entities Entities;     // escaping mode
};

class StringWriter : public Generic {
 public:
  static constexpr unsigned VPRINT_BUF_SIZE = 16384;

  // bufferSize 0: unbuffered.
  StringWriter(const SimpleString& name, unsigned bufferSize);
  // Text still buffered is discarded: owners flush.
  ~StringWriter() override;

  // Flushes, then sets up a buffer of the new size.
  void SetBufferSize(unsigned size);

  bool OK() const override { return true; }

  // Writes the text (through WriteString, so buffered).
  virtual bool Print(const char* text);
  // Writes the buffered bytes; the buffer is empty afterwards whether or not they all went out.
  virtual bool Flush(unsigned timeout);

  // Formats and passes the result to the virtual Print. The whole result is printed, however
  // long it is.
  bool PrintF(const char* format, ...) SORN_TEXT_PRINTF(2, 3);
  bool vPrint(const char* format, va_list args) SORN_TEXT_PRINTF(2, 0);

 protected:
  bool WriteStringImplementation(const char* text, unsigned timeout) override;
  unsigned ReadBufferImplementation(Byte* data, unsigned count, unsigned timeout) override;
  // n bytes as WriteString writes a text (swallowed when disabled); no NUL needed.
  bool WriteText(const char* text, unsigned n);

 private:
  bool Write(const char* text, unsigned n, unsigned timeout);
  void SetUpBuffer(unsigned size);

  unsigned BUFFER_SIZE;
  char* vPrintBuffer;  // allocated on the first PrintF / vPrint
  char* Buffer;        // null when unbuffered
  char* pBuffer;       // end of the buffered text
  unsigned Avail;      // free bytes in Buffer
};

struct EncodingTable;  // what each local character becomes in a target set

class EncodedStringWriter : public StringWriter, public EncodedDriver {
 public:
  static constexpr unsigned CONVERSION_BUFFER_SIZE = 16384;

  EncodedStringWriter(const SimpleString& name, ASCII::Charsets from, ASCII::Charsets to,
                      ASCII::Entities entities, unsigned bufferSize);
  ~EncodedStringWriter() override;

  // Switches conversion on or off; returns the previous setting.
  bool Convert(bool on) {
    const bool previous = Conversion;
    Conversion = on;
    return previous;
  }

  // Converts the text from CharsetFrom to CharsetTo, escaping by Entities, and writes it. Long
  // texts are converted piece by piece: nothing is cut.
  bool Print(const char* text) override;
  // The same for the first length characters of text.
  bool Print(const char* text, unsigned length);

 private:
  // Local text into the target set (NO_CHARSET: escaped only), by table.
  bool PrintByTable(const char* text, unsigned n, ASCII::Charsets target);
  bool PrintFromOtherSet(const char* text, unsigned n);
  bool PrintChunk(const char* chunk);

  bool Conversion;
  char* BufConversion1;
  char* BufConversion2;
  char* Chunk;  // one piece of the text being converted
  // The last table used, and for what.
  const EncodingTable* Table = nullptr;
  ASCII::Charsets TableTarget = ASCII::NO_CHARSET;
  ASCII::Entities TableEntities = ASCII::NO_ENTITIES;
};

// Pieces of text gathered and printed through an encoded writer in one call, so that a line of
// markup is converted once instead of piece by piece. Print() prints what is gathered (a piece
// too long for the block is printed on its own, in its turn); the writer's settings when it is
// called are those the text is printed with.
class PrintBlock {
 public:
  explicit PrintBlock(EncodedStringWriter* target) : Target(target) {}

  void Add(const char* text, unsigned n) {
    if (n <= sizeof Block - Used) {
      std::memcpy(Block + Used, text, n);
      Used += n;
    } else {
      Spill(text, n);
    }
  }
  void Add(std::string_view text) { Add(text.data(), static_cast<unsigned>(text.size())); }
  // The text, NUL bytes included, with each character replaced by its escape: escape(c, out)
  // writes it into out (at most 7 bytes) and gives its length, 0 for a character that stands for
  // itself. The runs between escapes are added as they stand.
  template <class Escape>
  void AddEscaped(std::string_view text, Escape escape) {
    char replacement[8];
    const char* run = text.data();
    const char* const end = run + text.size();
    for (const char* p = run; p != end; ++p) {
      const unsigned n = escape(*p, replacement);
      if (n == 0) continue;
      Add(run, static_cast<unsigned>(p - run));
      Add(replacement, n);
      run = p + 1;
    }
    Add(run, static_cast<unsigned>(end - run));
  }
  // False, with the writer's error, when anything failed to print.
  bool Print();

 private:
  void Spill(const char* text, unsigned n);

  EncodedStringWriter* Target;
  bool Failed = false;
  unsigned Used = 0;
  char Block[1024];
};

class CharReader : public Generic {
 public:
  static constexpr unsigned BUFFER_SIZE = 512;

  explicit CharReader(const SimpleString& name);
  ~CharReader() override;

  void SetBufferedMode(bool on) { Buffered = on; }
  // One byte from the source (through the buffer in buffered mode); false when none comes.
  bool GetChar(char& c);

  // Drops buffered bytes.
  virtual void Reset();
  // Same as Reset; true.
  bool Abort() override;

 protected:
  unsigned WriteBufferImplementation(const Byte* data, unsigned count, unsigned timeout) override;

  // The buffer, for a derived reader that takes bytes in bulk: Buffer[BufPtr, BufSize) are read
  // and not yet delivered; Fills changes whenever the buffer is refilled or emptied.
  char* Buffer;
  unsigned BufPtr;
  unsigned BufSize;
  unsigned Fills;

 private:
  bool Buffered;
};

class EncodedCharReader : public CharReader, public EncodedDriver {
 public:
  static constexpr unsigned MAX_CIRCULAR_BUFFER = 256;
  static constexpr unsigned MAX_ENTITY_LENGTH = 20;

  // Buffered mode on.
  EncodedCharReader(const SimpleString& name, ASCII::Charsets from, ASCII::Charsets to,
                    ASCII::Entities entities);

  // Drops buffered bytes, the look-ahead and a pending second byte.
  void Reset() override;
  // One character decoded from CharsetFrom and encoded for CharsetTo (a two-byte UTF-8 result
  // is delivered on two calls). A character that cannot be carried becomes '?'. A NUL byte or
  // the end of the source: false.
  virtual bool GetChar(char& c);
  // Called after the entity's begin character has been delivered: decodes one entity from the
  // look-ahead (at most 20 characters). False leaves every character looked at unread.
  bool GetEntity(char& c);

  // The next characters as GetChar would deliver them, taken in bulk: the buffered bytes that
  // the current sets turn into one character each (converted by table), up to the first that
  // needs more (a multi-byte sequence, a character that becomes two bytes, a NUL). n receives
  // their number; 0 when nothing is buffered or the look-ahead or a pending byte comes first
  // (GetChar then delivers the next character). The characters stay valid until the reader is
  // used otherwise; Take(k) consumes the first k of them.
  const char* PlainRun(unsigned& n);
  void Take(unsigned k) { BufPtr += k; }

 private:
  bool DoGetChar(char& c);
  bool ReadFromCircularBuffer(char& c);
  bool ReadToCircularBuffer(char& c);
  static unsigned IncrementCircularBufferPtr(unsigned pos) {
    return (pos + 1) % MAX_CIRCULAR_BUFFER;
  }
  bool Deliver(char local, char& c);
  void BuildRunTable();

  char CircularBuffer[MAX_CIRCULAR_BUFFER + 1];
  unsigned BufLastPos;   // where the next character from the source is stored
  unsigned WriteBufPtr;  // look-ahead cursor while an entity is examined
  unsigned ReadBufPtr;   // next character to deliver
  bool NextUTF8BytePending;
  char NextUTF8Byte;
  bool RawBytePending;  // a byte read after a UTF-8 lead byte that did not continue it
  char RawByte;

  // Bulk taking: for the sets the table was built for, the character each byte gives alone
  // (Single) or -1 when it needs GetChar; the run found so far in the current buffer fill, and
  // its characters converted (only when some byte changes).
  struct RunTable {
    ASCII::Charsets From = ASCII::NO_CHARSET, To = ASCII::NO_CHARSET;
    bool Passthrough = false;
    bool Built = false;
    // Every byte but NUL gives itself; the bytes 1 to 127 give themselves and no other byte
    // gives one character; or neither (some bytes change).
    enum Kinds { ALL_BUT_NUL, ASCII_ONLY, CONVERTED } Kind = CONVERTED;
    short Single[256];
  } Table;
  unsigned RunFill;
  unsigned RunEnd;
  char Converted[BUFFER_SIZE];
};

// A parser's window onto the plain runs of an encoded reader: most characters are taken from it
// with no call at all, the others through GetChar. Sync() hands the position back to the reader:
// call it before anything else reads from the reader, changes its sets or resets it.
class CharWindow {
 public:
  explicit CharWindow(EncodedCharReader* source) : Source(source) {}

  bool Get(char& c) {
    if (Pos != End) {
      c = *Pos++;
      return true;
    }
    return Refill(c);
  }

  // Takes the characters of the window for which keep holds, up to the first for which it does
  // not (which stays), the window's end or most of them; returns where they begin, n their number.
  template <class Keep>
  const char* TakeWhile(Keep keep, unsigned& n, unsigned most = ~0u) {
    const char* const from = Pos;
    const char* const last = static_cast<unsigned>(End - Pos) > most ? Pos + most : End;
    while (Pos != last && keep(*Pos)) ++Pos;
    n = static_cast<unsigned>(Pos - from);
    return from;
  }

  void Sync();

 private:
  bool Refill(char& c);

  EncodedCharReader* Source;
  const char* Start = nullptr;
  const char* Pos = nullptr;
  const char* End = nullptr;
};

// The encoded reader on top of any driver, which it does not own.
class EncodedCharReaderFromGeneric : public EncodedCharReader {
 public:
  EncodedCharReaderFromGeneric(Generic* source, ASCII::Charsets from, ASCII::Charsets to,
                               ASCII::Entities entities);

  bool OK() const override;
  bool Abort() override;
  Generic* GetSource() const { return Source; }

 protected:
  unsigned ReadBufferImplementation(Byte* data, unsigned count, unsigned timeout) override;

 private:
  Generic* Source;
};

// The encoded writer on top of any driver, which it does not own; 16384-byte output buffer.
class EncodedStringWriterFromGeneric : public EncodedStringWriter {
 public:
  static constexpr unsigned OUTPUT_BUFFER_SIZE = 16384;

  EncodedStringWriterFromGeneric(Generic* source, ASCII::Charsets from, ASCII::Charsets to,
                                 ASCII::Entities entities);

  bool OK() const override;
  bool Abort() override;
  Generic* GetSource() const { return Source; }

 protected:
  unsigned WriteBufferImplementation(const Byte* data, unsigned count, unsigned timeout) override;

 private:
  Generic* Source;
};

}  // namespace Sorn::Driver
