#include <sorn/text_buffer.h>

#include <cstdio>
#include <new>

#include <sorn/error.h>

namespace Sorn {

TextBuffer::TextBuffer(const TextBuffer& other) : TextBuffer() { *this = other; }

TextBuffer& TextBuffer::operator=(const TextBuffer& other) {
  // A copy that cannot get its room stays empty; the error is set.
  if (this != &other && !Assign(other.Data, other.Length)) clear();
  return *this;
}

TextBuffer::~TextBuffer() {
  if (Data != Inline) delete[] Data;
}

bool TextBuffer::Resize(unsigned n) {
  if (n >= Capacity && !Grow(n - Length)) return false;
  Length = n;
  Data[Length] = '\0';
  return true;
}

bool TextBuffer::vFormat(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(Data, Capacity, format, args);
  bool ok = n >= 0;
  if (!ok) {
    Error::SetWithContext(Error::IO_FORMAT_ERROR, "TextBuffer::vFormat");
  } else if (static_cast<unsigned>(n) >= Capacity) {
    // Too long for the room there was: once more into room enough.
    Length = 0;
    ok = Grow(static_cast<unsigned>(n));
    if (ok) std::vsnprintf(Data, Capacity, format, again);
  }
  va_end(again);
  if (!ok) {
    clear();
    return false;
  }
  Length = static_cast<unsigned>(n);
  return true;
}

bool TextBuffer::Grow(unsigned n) {
  // Doubling keeps a text built piece by piece linear; the sizes stay within 32 bits.
  const unsigned long long needed = static_cast<unsigned long long>(Length) + n + 1;
  unsigned long long room = static_cast<unsigned long long>(Capacity) * 2;
  if (room < needed) room = needed;
  if (room > 0xFFFFFFFFull) room = needed;
  if (needed > 0xFFFFFFFFull)
    return Error::SetWithContext(Error::SYSTEM_OUT_OF_MEMORY, "TextBuffer (%llu bytes)", needed);
  char* grown = new (std::nothrow) char[room];
  if (grown == nullptr)
    return Error::SetWithContext(Error::SYSTEM_OUT_OF_MEMORY, "TextBuffer (%llu bytes)", room);
  std::memcpy(grown, Data, Length + 1);
  if (Data != Inline) delete[] Data;
  Data = grown;
  Capacity = static_cast<unsigned>(room);
  return true;
}

}  // namespace Sorn
