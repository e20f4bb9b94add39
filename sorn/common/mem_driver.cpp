/*
 * Collects written bytes in a heap block, which a fixed ToBuffer fills up to its size and a
 * growing one enlarges on demand; Room decides how much of each write fits, the write methods copy
 * it in at pBuffer, and reads are always refused.
 */
#include <sorn/mem_driver.h>

#include <cstdint>
#include <cstring>
#include <new>

#include <sorn/error.h>
#include <sorn/min_max.h>

namespace Sorn::Driver {

ToBuffer::ToBuffer(unsigned size)
    : Generic("ToBuffer"), Buffer(new Byte[size ? size : 1]), pBuffer(Buffer), BufferSize(size) {}

ToBuffer::ToBuffer(unsigned size, Growth) : ToBuffer(size) { Grows = true; }

ToBuffer::~ToBuffer() { delete[] Buffer; }

unsigned ToBuffer::Room(unsigned count) {
  const unsigned written = static_cast<unsigned>(pBuffer - Buffer);
  const unsigned room = BufferSize - written;
  if (!Grows || count <= room) return room;
  // Doubling keeps a document written piece by piece linear; sizes stay within 32 bits.
  const std::uint64_t needed = std::uint64_t(written) + count;
  // E.g. 90 written of 100 with count 30 needs 120 and gets 200.
  std::uint64_t size = std::uint64_t(BufferSize) * 2;
  if (size < needed) size = needed;
  // Doubling past 32 bits falls back to the exact need, which still fails below if that too is too
  // large.
  if (size > UINT32_MAX) size = needed;
  Byte* grown = size <= UINT32_MAX ? new (std::nothrow) Byte[size] : nullptr;
  // A growing block takes a write whole or not at all.
  if (grown == nullptr) return 0;
  std::memcpy(grown, Buffer, written);
  delete[] Buffer;
  Buffer = grown;
  pBuffer = grown + written;
  BufferSize = static_cast<unsigned>(size);
  return BufferSize - written;
}

bool ToBuffer::WriteByteImplementation(Byte b, unsigned) {
  if (Room(1) == 0)
    return Error::SetWithContext(Error::IO_WRITE_ERROR, "Write exceeds available memory (%u bytes)",
                                 BufferSize);
  *pBuffer++ = b;
  return true;
}

unsigned ToBuffer::WriteBufferImplementation(const Byte* data, unsigned count, unsigned) {
  const unsigned room = Room(count);
  if (room == 0) {
    Error::SetWithContext(Error::IO_WRITE_ERROR, "No memory available");
    return 0;
  }
  // A fixed block takes only what fits and reports the shorter count.
  const unsigned n = min<unsigned>(room, count);
  if (n) std::memcpy(pBuffer, data, n);
  pBuffer += n;
  return n;
}

unsigned ToBuffer::ReadBufferImplementation(Byte*, unsigned, unsigned) {
  Error::SetWithContext(Error::IO_WRITE_ONLY, "Buffer::Read");
  return 0;
}

}  // namespace Sorn::Driver
