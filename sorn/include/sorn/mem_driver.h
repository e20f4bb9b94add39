// A write-only driver into a fixed block of memory, reused for one message after another.
#pragma once

#include <sorn/driver.h>

namespace Sorn::Driver {

class ToBuffer : public Generic {
 public:
  explicit ToBuffer(unsigned size);
  ~ToBuffer() override;

  // Empties the block; the capacity stays.
  void Reset() { pBuffer = Buffer; }
  // The block's start; length receives the bytes written since the last Reset (not terminated).
  const Byte* GetBuffer(unsigned& length) const {
    length = static_cast<unsigned>(pBuffer - Buffer);
    return Buffer;
  }
  unsigned GetBufferSize() const { return BufferSize; }

  bool OK() const override { return true; }

 protected:
  // Time-outs are ignored. A full block fails with IO_WRITE_ERROR; a write that does not fit
  // whole is cut to the room left.
  bool WriteByteImplementation(Byte b, unsigned timeout) override;
  unsigned WriteBufferImplementation(const Byte* data, unsigned count, unsigned timeout) override;
  unsigned ReadBufferImplementation(Byte* data, unsigned count, unsigned timeout) override;

 private:
  Byte* Buffer;
  Byte* pBuffer;  // write position
  const unsigned BufferSize;
};

}  // namespace Sorn::Driver
