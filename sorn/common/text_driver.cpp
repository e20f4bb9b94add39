#include <sorn/text_driver.h>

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
  const unsigned n = static_cast<unsigned>(std::strlen(text));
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

bool EncodedStringWriter::PrintChunk(const char* chunk) {
  const char* out;
  if (CharsetFrom == CharsetTo) {
    ASCII::ToStringWithEntities(chunk, BufConversion2, CONVERSION_BUFFER_SIZE, Entities);
    out = BufConversion2;
  } else {
    const char* local = chunk;
    if (!IsLocalSet(CharsetFrom)) {
      ASCII::FromCharset(chunk, BufConversion1, CONVERSION_BUFFER_SIZE, CharsetFrom,
                         ASCII::NO_ENTITIES);
      local = BufConversion1;
    }
    if (!IsLocalSet(CharsetTo)) {
      ASCII::ToCharset(local, BufConversion2, CONVERSION_BUFFER_SIZE, CharsetTo, Entities);
      out = BufConversion2;
    } else {
      out = local;
    }
  }
  return WriteString(out, Constants::WAIT_FOREVER);
}

bool EncodedStringWriter::Print(const char* text) {
  if (text == nullptr) return true;
  if (!Conversion || (CharsetFrom == CharsetTo && Entities == ASCII::NO_ENTITIES))
    return WriteString(text, Constants::WAIT_FOREVER);
  unsigned n = static_cast<unsigned>(std::strlen(text));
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

// ---------------------------------------------------------------------------------------------
// CharReader

CharReader::CharReader(const SimpleString& name)
    : Generic(name), Buffered(false), Buffer(nullptr), BufPtr(0), BufSize(0) {}

CharReader::~CharReader() { delete[] Buffer; }

void CharReader::Reset() { BufPtr = BufSize = 0; }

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
      RawByte(0) {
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
