#include <sorn/text_buffer.h>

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
