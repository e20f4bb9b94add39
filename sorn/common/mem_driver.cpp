#include <sorn/mem_driver.h>

#include <cstring>

#include <sorn/error.h>
#include <sorn/min_max.h>

namespace Sorn::Driver {

ToBuffer::ToBuffer(unsigned size)
    : Generic("ToBuffer"), Buffer(new Byte[size ? size : 1]), pBuffer(Buffer), BufferSize(size) {}

ToBuffer::~ToBuffer() { delete[] Buffer; }

bool ToBuffer::WriteByteImplementation(Byte b, unsigned) {
  if (static_cast<unsigned>(pBuffer - Buffer) >= BufferSize)
    return Error::SetWithContext(Error::IO_WRITE_ERROR, "Write exceeds available memory (%u bytes)",
                                 BufferSize);
  *pBuffer++ = b;
  return true;
}

unsigned ToBuffer::WriteBufferImplementation(const Byte* data, unsigned count, unsigned) {
  const unsigned room = BufferSize - static_cast<unsigned>(pBuffer - Buffer);
  if (room == 0) {
    Error::SetWithContext(Error::IO_WRITE_ERROR, "No memory available");
    return 0;
  }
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
