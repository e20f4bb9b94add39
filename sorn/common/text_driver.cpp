#include <sorn/text_driver.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include <sorn/error.h>
#include <sorn/types.h>

namespace Sorn::Driver {

using ASCII::Charsets;

namespace {

// A piece of text is converted whole into a 16384-byte buffer: no conversion makes one local
// character longer than 8 bytes (the longest escape is 6), so pieces of this size always fit.
constexpr unsigned CHUNK_SIZE = (EncodedStringWriter::CONVERSION_BUFFER_SIZE - 1) / 8;

bool IsLocalSet(Charsets charset) { return charset == ASCII::NO_CHARSET || charset == ASCII::CP437; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// StringWriter

StringWriter::StringWriter(const SimpleString& name, unsigned bufferSize)
    : Generic(name), BUFFER_SIZE(0), vPrintBuffer(nullptr), Buffer(nullptr), pBuffer(nullptr), Avail(0) {
  SetUpBuffer(bufferSize);
}

StringWriter::~StringWriter() {
  delete[] vPrintBuffer;
  delete[] Buffer;
}

void StringWriter::SetUpBuffer(unsigned size) {
  BUFFER_SIZE = size;
  Buffer = size ? new char[size] : nullptr;
  pBuffer = Buffer;
  Avail = size;
}

void StringWriter::SetBufferSize(unsigned size) {
  Flush(Constants::WAIT_FOREVER);
  delete[] Buffer;
  SetUpBuffer(size);
}

bool StringWriter::Print(const char* text) { return WriteString(text, Constants::WAIT_FOREVER); }

bool StringWriter::PrintF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool ok = vPrint(format, args);
  va_end(args);
  return ok;
}

bool StringWriter::vPrint(const char* format, va_list args) {
  if (vPrintBuffer == nullptr) vPrintBuffer = new char[VPRINT_BUF_SIZE];
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(vPrintBuffer, VPRINT_BUF_SIZE, format, args);
  if (n < 0) {
    va_end(again);
    return Error::SetWithContext(Error::IO_FORMAT_ERROR, "StringWriter::vPrint");
  }
  if (static_cast<unsigned>(n) < VPRINT_BUF_SIZE) {
    va_end(again);
    return Print(vPrintBuffer);
  }
  // Longer than the formatting buffer: format once more into a block of the right size, so
  // nothing is cut.
  char* const whole = new (std::nothrow) char[static_cast<unsigned>(n) + 1];
  if (whole == nullptr) {
    va_end(again);
    return Error::SetWithContext(Error::SYSTEM_OUT_OF_MEMORY, "StringWriter::vPrint (%d bytes)", n);
  }
  std::vsnprintf(whole, static_cast<unsigned>(n) + 1, format, again);
  va_end(again);
  const bool ok = Print(whole);
  delete[] whole;
  return ok;
}

bool StringWriter::WriteStringImplementation(const char* text, unsigned timeout) {
  if (text == nullptr) return true;
  return Write(text, static_cast<unsigned>(std::strlen(text)), timeout);
}

bool StringWriter::WriteText(const char* text, unsigned n) {
  return !IsEnabled() || Write(text, n, Constants::WAIT_FOREVER);
}

bool StringWriter::Write(const char* text, unsigned n, unsigned timeout) {
  const Byte* const bytes = reinterpret_cast<const Byte*>(text);
  // Unbuffered, or too long for the buffer: straight to the device, going on after short
  // writes until everything is written or a write takes nothing.
  if (BUFFER_SIZE == 0 || n > BUFFER_SIZE) {
    if (BUFFER_SIZE != 0 && !Flush(Constants::WAIT_FOREVER)) return false;
    unsigned done = 0;
    while (done < n) {
      const unsigned written = WriteBuffer(bytes + done, n - done, timeout);
      if (written == 0) return false;
      done += written;
    }
    return true;
  }
  if (n > Avail && !Flush(Constants::WAIT_FOREVER)) return false;
  std::memcpy(pBuffer, text, n);
  pBuffer += n;
  Avail -= n;
  if (Avail == 0) return Flush(timeout);
  return true;
}

bool StringWriter::Flush(unsigned timeout) {
  if (BUFFER_SIZE == 0) return true;
  const Byte* const bytes = reinterpret_cast<const Byte*>(Buffer);
  const unsigned n = static_cast<unsigned>(pBuffer - Buffer);
  unsigned done = 0;
  bool ok = true;
  while (done < n) {
    const unsigned written = WriteBuffer(bytes + done, n - done, timeout);
    if (written == 0) {
      ok = false;
      break;
    }
    done += written;
  }
  pBuffer = Buffer;
  Avail = BUFFER_SIZE;
  return ok;
}

unsigned StringWriter::ReadBufferImplementation(Byte*, unsigned, unsigned) {
  Error::SetWithContext(Error::IO_WRITE_ONLY, "StringWriter::ReadBuffer");
  return 0;
}

// ---------------------------------------------------------------------------------------------
// EncodedStringWriter

EncodedStringWriter::EncodedStringWriter(const SimpleString& name, Charsets from, Charsets to,
                                         ASCII::Entities entities, unsigned bufferSize)
    : StringWriter(name, bufferSize),
      EncodedDriver(from, to, entities),
      Conversion(true),
      BufConversion1(new char[CONVERSION_BUFFER_SIZE]),
      BufConversion2(new char[CONVERSION_BUFFER_SIZE]),
      Chunk(new char[CHUNK_SIZE + 1]) {}

EncodedStringWriter::~EncodedStringWriter() {
  delete[] BufConversion1;
  delete[] BufConversion2;
  delete[] Chunk;
}

// What each local character becomes in a target set, escaped by a mode: built once from the
// whole-text conversions, so that converting text by the table gives the same bytes.
struct EncodingTable {
  struct Entry {
    char Bytes[7];  // the longest escape is 6 bytes
    unsigned char Length;
  } Of[256];
  bool Same[256];  // the character stands for itself
};

namespace {

// The table for a target set (NO_CHARSET: the text stays in its set and is only escaped) and
// an escaping mode.
const EncodingTable& EncodingFor(Charsets target, ASCII::Entities entities) {
  static constexpr Charsets TARGETS[] = {ASCII::NO_CHARSET, ASCII::LATIN1, ASCII::UTF8};
  static constexpr unsigned MODES = ASCII::MAX_ENTITIES;
  static const auto tables = [] {
    std::array<EncodingTable, 3 * MODES> all{};
    for (unsigned t = 0; t < 3; ++t) {
      for (unsigned m = 0; m < MODES; ++m) {
        const auto mode = static_cast<ASCII::Entities>(m);
        for (unsigned c = 1; c < 256; ++c) {
          const char one[2] = {static_cast<char>(c), '\0'};
          char out[16];
          const unsigned n = TARGETS[t] == ASCII::NO_CHARSET
                                 ? ASCII::ToStringWithEntities(one, out, sizeof out, mode)
                                 : ASCII::ToCharset(one, out, sizeof out, TARGETS[t], mode);
          EncodingTable& table = all[t * MODES + m];
          EncodingTable::Entry& e = table.Of[c];
          e.Length = static_cast<unsigned char>(n);
          std::memcpy(e.Bytes, out, n);
          table.Same[c] = n == 1 && out[0] == one[0];
        }
      }
    }
    return all;
  }();
  const unsigned t = target == ASCII::LATIN1 ? 1 : target == ASCII::UTF8 ? 2 : 0;
  const unsigned m = static_cast<unsigned>(entities);
  return tables[t * MODES + (m < MODES ? m : 0)];
}

}  // namespace

bool EncodedStringWriter::Print(const char* text) {
  if (text == nullptr) return true;
  return Print(text, static_cast<unsigned>(std::strlen(text)));
}

bool EncodedStringWriter::Print(const char* text, unsigned length) {
  if (!Conversion || (CharsetFrom == CharsetTo && Entities == ASCII::NO_ENTITIES)) return WriteText(text, length);
  if (CharsetFrom == CharsetTo) return PrintByTable(text, length, ASCII::NO_CHARSET);
  if (!IsLocalSet(CharsetFrom)) return PrintFromOtherSet(text, length);
  // From the local set to the local set: written as it stands, without escaping.
  if (IsLocalSet(CharsetTo)) return WriteText(text, length);
  return PrintByTable(text, length, CharsetTo);
}

// Converted into the second conversion buffer, written each time it fills: runs of characters
// that stand for themselves are copied as they are, each other character is replaced by its
// entry, copied whole (its length byte lands past the bytes that count; the room is counted
// for whole entries).
bool EncodedStringWriter::PrintByTable(const char* text, unsigned n, Charsets target) {
  if (Table == nullptr || TableTarget != target || TableEntities != Entities) {
    Table = &EncodingFor(target, Entities);
    TableTarget = target;
    TableEntities = Entities;
  }
  const EncodingTable& table = *Table;
  constexpr unsigned ENTRY = sizeof(EncodingTable::Entry);
  const auto* in = reinterpret_cast<const unsigned char*>(text);
  char* const out = BufConversion2;
  unsigned used = 0;
  for (;;) {
    unsigned k = (CONVERSION_BUFFER_SIZE - used) / ENTRY;
    if (k > n) k = n;
    n -= k;
    for (const unsigned char* const end = in + k; in != end;) {
      const unsigned char* const run = in;
      while (in != end && table.Same[*in]) ++in;
      std::memcpy(out + used, run, static_cast<std::size_t>(in - run));
      used += static_cast<unsigned>(in - run);
      if (in == end) break;
      const EncodingTable::Entry& e = table.Of[*in++];
      std::memcpy(out + used, &e, ENTRY);
      used += e.Length;
    }
    if (n == 0) return used == 0 || WriteText(out, used);
    if (!WriteText(out, used)) return false;
    used = 0;
  }
}

// A text in another set than the local one: decoded into the local set and encoded again, piece
// by piece.
bool EncodedStringWriter::PrintFromOtherSet(const char* text, unsigned n) {
  while (n > 0) {
    unsigned k = n < CHUNK_SIZE ? n : CHUNK_SIZE;
    // Never split a UTF-8 lead byte from what follows it.
    if (k < n && CharsetFrom == ASCII::UTF8) {
      while (k > 1 && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80) --k;
    }
    std::memcpy(Chunk, text, k);
    Chunk[k] = '\0';
    if (!PrintChunk(Chunk)) return false;
    text += k;
    n -= k;
  }
  return true;
}

bool EncodedStringWriter::PrintChunk(const char* chunk) {
  const unsigned n =
      ASCII::FromCharset(chunk, BufConversion1, CONVERSION_BUFFER_SIZE, CharsetFrom, ASCII::NO_ENTITIES);
  if (IsLocalSet(CharsetTo)) return WriteText(BufConversion1, n);
  return WriteText(BufConversion2,
                   ASCII::ToCharset(BufConversion1, BufConversion2, CONVERSION_BUFFER_SIZE, CharsetTo, Entities));
}

// ---------------------------------------------------------------------------------------------
// PrintBlock

void PrintBlock::Spill(const char* text, unsigned n) {
  Failed = Failed || !Print();
  if (n > sizeof Block) {
    Failed = Failed || !Target->Print(text, n);
  } else {
    std::memcpy(Block, text, n);
    Used = n;
  }
}

bool PrintBlock::Print() {
  if (Used > 0) Failed = Failed || !Target->Print(Block, Used);
  Used = 0;
  return !Failed;
}

// ---------------------------------------------------------------------------------------------
// CharReader

CharReader::CharReader(const SimpleString& name)
    : Generic(name), Buffer(nullptr), BufPtr(0), BufSize(0), Fills(0), Buffered(false) {}

CharReader::~CharReader() { delete[] Buffer; }

void CharReader::Reset() {
  BufPtr = BufSize = 0;
  ++Fills;
}

bool CharReader::Abort() {
  Reset();
  return true;
}

bool CharReader::GetChar(char& c) {
  if (!Buffered) return ReadBuffer(reinterpret_cast<Byte*>(&c), 1, Constants::WAIT_FOREVER) == 1;
  if (Buffer == nullptr) {
    Buffer = new char[BUFFER_SIZE];
    Reset();
  }
  if (BufPtr == BufSize) {
    const unsigned n = ReadBuffer(reinterpret_cast<Byte*>(Buffer), BUFFER_SIZE, Constants::WAIT_FOREVER);
    // Only this buffer is emptied: a derived reader's look-ahead must survive the end of the
    // source.
    BufPtr = 0;
    BufSize = n;
    ++Fills;
    if (n == 0) return false;
  }
  c = Buffer[BufPtr++];
  return true;
}

unsigned CharReader::WriteBufferImplementation(const Byte*, unsigned, unsigned) {
  Error::SetWithContext(Error::IO_READ_ONLY, "CharRead::WriteBuffer");
  return 0;
}

// ---------------------------------------------------------------------------------------------
// EncodedCharReader

EncodedCharReader::EncodedCharReader(const SimpleString& name, Charsets from, Charsets to,
                                     ASCII::Entities entities)
    : CharReader(name),
      EncodedDriver(from, to, entities),
      CircularBuffer(),
      BufLastPos(0),
      WriteBufPtr(0),
      ReadBufPtr(0),
      NextUTF8BytePending(false),
      NextUTF8Byte(0),
      RawBytePending(false),
      RawByte(0),
      Table(),
      RunFill(0),
      RunEnd(0),
      Converted() {
  SetBufferedMode(true);
  EncodedCharReader::Reset();
}

void EncodedCharReader::Reset() {
  CharReader::Reset();
  BufLastPos = ReadBufPtr = WriteBufPtr = 0;
  NextUTF8BytePending = false;
  RawBytePending = false;
}

bool EncodedCharReader::ReadFromCircularBuffer(char& c) {
  if (ReadBufPtr == BufLastPos) return false;
  c = CircularBuffer[ReadBufPtr];
  ReadBufPtr = IncrementCircularBufferPtr(ReadBufPtr);
  return true;
}

bool EncodedCharReader::DoGetChar(char& c) {
  if (RawBytePending) {
    RawBytePending = false;
    c = RawByte;
  } else if (!ReadFromCircularBuffer(c) && !CharReader::GetChar(c)) {
    return false;
  }
  return c != '\0';
}

bool EncodedCharReader::ReadToCircularBuffer(char& c) {
  if (WriteBufPtr != BufLastPos) {
    c = CircularBuffer[WriteBufPtr];
  } else {
    // The look-ahead never holds more than MAX_ENTITY_LENGTH characters, far below the ring's
    // size; refuse rather than overwrite unread characters all the same.
    if (IncrementCircularBufferPtr(BufLastPos) == ReadBufPtr) return false;
    if (!CharReader::GetChar(c)) return false;
    CircularBuffer[BufLastPos] = c;  // a NUL is kept too, so it still ends the input later
    BufLastPos = IncrementCircularBufferPtr(BufLastPos);
  }
  WriteBufPtr = IncrementCircularBufferPtr(WriteBufPtr);
  return c != '\0';
}

bool EncodedCharReader::Deliver(char local, char& c) {
  switch (CharsetTo) {
    case ASCII::UTF8: {
      char first, second;
      const unsigned n = ASCII::ToUTF8(local, first, second);
      if (n == 0) {
        c = '?';
      } else {
        c = first;
        if (n == 2) {
          NextUTF8Byte = second;
          NextUTF8BytePending = true;
        }
      }
      return true;
    }
    case ASCII::LATIN1:
      ASCII::ToLatin1(local, c);
      return true;
    default:
      c = local;
      return true;
  }
}

bool EncodedCharReader::GetChar(char& c) {
  if (CharsetFrom == CharsetTo && Entities == ASCII::NO_ENTITIES) return DoGetChar(c);
  if (NextUTF8BytePending) {
    NextUTF8BytePending = false;
    c = NextUTF8Byte;
    return true;
  }
  char r;
  if (!DoGetChar(r)) return false;
  char local = r;
  bool unsupported = false;
  switch (CharsetFrom) {
    case ASCII::UTF8:
      if (static_cast<unsigned char>(r) & 0x80) {
        if (ASCII::IsUTF8Latin1(r)) {
          char next;
          if (!DoGetChar(next)) return false;
          if ((static_cast<unsigned char>(next) & 0xC0) != 0x80) {
            // Not a continuation: the lead byte alone is unsupported and the byte after it is
            // read on its own (a quote or '<' is never swallowed).
            RawByte = next;
            RawBytePending = true;
            unsupported = true;
          } else if (!ASCII::FromUTF8Multibyte(r, next, local)) {
            unsupported = true;
          }
        } else {
          unsupported = true;
        }
      }
      break;
    case ASCII::LATIN1:
      ASCII::FromLatin1(r, local);
      break;
    default:
      break;
  }
  if (unsupported) {
    c = '?';
    return true;
  }
  return Deliver(local, c);
}

bool EncodedCharReader::GetEntity(char& c) {
  const char end = ASCII::GetEntityEndChar(Entities);
  // A character waiting to be delivered would come before the look-ahead: no entity there.
  if (end == '\0' || RawBytePending || NextUTF8BytePending) return false;
  WriteBufPtr = ReadBufPtr;
  for (unsigned i = 0; i < MAX_ENTITY_LENGTH; ++i) {
    char ch;
    if (!ReadToCircularBuffer(ch)) return false;
    if (ch != end) continue;
    char name[MAX_ENTITY_LENGTH + 1];
    unsigned n = 0;
    for (unsigned p = ReadBufPtr; n < i; p = IncrementCircularBufferPtr(p)) name[n++] = CircularBuffer[p];
    name[n] = '\0';
    char decoded;
    if (ASCII::FromEntity(name, decoded, Entities)) {
      ReadBufPtr = WriteBufPtr;
      return Deliver(decoded, c);
    }
  }
  return false;
}

// The character GetChar makes of each byte alone, by the same steps, for the current sets.
void EncodedCharReader::BuildRunTable() {
  Table.From = CharsetFrom;
  Table.To = CharsetTo;
  Table.Passthrough = CharsetFrom == CharsetTo && Entities == ASCII::NO_ENTITIES;
  Table.Built = true;
  bool same = true, ascii = true;
  for (unsigned b = 0; b < 256; ++b) {
    const char raw = static_cast<char>(b);
    short single = -1;
    char local = raw;
    if (b == 0) {
      // a NUL ends the input
    } else if (Table.Passthrough) {
      single = static_cast<short>(b);
    } else if (CharsetFrom != ASCII::UTF8 || b < 0x80) {
      if (CharsetFrom == ASCII::LATIN1) ASCII::FromLatin1(raw, local);
      char out = local, second;
      if (CharsetTo == ASCII::LATIN1) ASCII::ToLatin1(local, out);
      if (CharsetTo != ASCII::UTF8 || ASCII::ToUTF8(local, out, second) == 1)
        single = static_cast<short>(static_cast<unsigned char>(out));
    }
    Table.Single[b] = single;
    same = same && (b == 0 || single == static_cast<short>(b));
    ascii = ascii && (b == 0 || (b < 0x80 ? single == static_cast<short>(b) : single < 0));
  }
  Table.Kind = same ? RunTable::ALL_BUT_NUL : ascii ? RunTable::ASCII_ONLY : RunTable::CONVERTED;
}

namespace {

// The end of the run of bytes 1 to 127 from i, eight at a time where it can.
unsigned AsciiRunEnd(const unsigned char* raw, unsigned i, unsigned end) {
  constexpr std::uint64_t ONES = 0x0101010101010101u, HIGH = 0x8080808080808080u;
  for (; end - i >= 8; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, raw + i, 8);
    if (((w - ONES) | w) & HIGH) break;  // a NUL or a byte above 127 among them
  }
  while (i < end && raw[i] - 1u < 0x7Fu) ++i;
  return i;
}

}  // namespace

const char* EncodedCharReader::PlainRun(unsigned& n) {
  n = 0;
  if (BufPtr >= BufSize || ReadBufPtr != BufLastPos || RawBytePending || NextUTF8BytePending) return nullptr;
  const bool passthrough = CharsetFrom == CharsetTo && Entities == ASCII::NO_ENTITIES;
  const bool stale =
      !Table.Built || Table.From != CharsetFrom || Table.To != CharsetTo || Table.Passthrough != passthrough;
  if (stale) BuildRunTable();
  // The run found in this fill holds until GetChar takes a byte past its end.
  if (stale || RunFill != Fills || RunEnd < BufPtr) {
    const auto* raw = reinterpret_cast<const unsigned char*>(Buffer);
    const unsigned end = BufSize;
    unsigned i = BufPtr;
    switch (Table.Kind) {
      case RunTable::ALL_BUT_NUL: {
        const void* nul = std::memchr(raw + i, 0, end - i);
        i = nul != nullptr ? static_cast<unsigned>(static_cast<const unsigned char*>(nul) - raw) : end;
        break;
      }
      case RunTable::ASCII_ONLY:
        i = AsciiRunEnd(raw, i, end);
        break;
      case RunTable::CONVERTED: {
        const short* single = Table.Single;
        char* out = Converted;
        for (short v; i < end && (v = single[raw[i]]) >= 0; ++i) out[i] = static_cast<char>(v);
        break;
      }
    }
    RunFill = Fills;
    RunEnd = i;
  }
  n = RunEnd - BufPtr;
  return (Table.Kind == RunTable::CONVERTED ? Converted : Buffer) + BufPtr;
}

// ---------------------------------------------------------------------------------------------
// CharWindow

void CharWindow::Sync() {
  if (Pos != Start) Source->Take(static_cast<unsigned>(Pos - Start));
  Start = Pos = End = nullptr;
}

bool CharWindow::Refill(char& c) {
  Sync();
  unsigned n;
  const char* run = Source->PlainRun(n);
  if (n == 0) return Source->GetChar(c);
  Start = run;
  End = run + n;
  Pos = run + 1;
  c = *run;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Adapters

EncodedCharReaderFromGeneric::EncodedCharReaderFromGeneric(Generic* source, Charsets from,
                                                           Charsets to, ASCII::Entities entities)
    : EncodedCharReader(source->ToString(), from, to, entities), Source(source) {}

bool EncodedCharReaderFromGeneric::OK() const { return Source->OK(); }

bool EncodedCharReaderFromGeneric::Abort() { return Source->Abort(); }

unsigned EncodedCharReaderFromGeneric::ReadBufferImplementation(Byte* data, unsigned count,
                                                                unsigned timeout) {
  return Source->ReadBuffer(data, count, timeout);
}

EncodedStringWriterFromGeneric::EncodedStringWriterFromGeneric(Generic* source, Charsets from,
                                                               Charsets to, ASCII::Entities entities)
    : EncodedStringWriter(source->ToString(), from, to, entities, OUTPUT_BUFFER_SIZE),
      Source(source) {}

bool EncodedStringWriterFromGeneric::OK() const { return Source->OK(); }

bool EncodedStringWriterFromGeneric::Abort() { return Source->Abort(); }

unsigned EncodedStringWriterFromGeneric::WriteBufferImplementation(const Byte* data, unsigned count,
                                                                   unsigned timeout) {
  return Source->WriteBuffer(data, count, timeout);
}

}  // namespace Sorn::Driver
