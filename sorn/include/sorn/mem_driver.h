// A write-only driver into a block of memory, reused for one message after another: a fixed
// block, or one that grows to take every write whole.
#pragma once

#include <sorn/driver.h>

namespace Sorn::Driver {

class ToBuffer : public Generic {
 public:
  explicit ToBuffer(unsigned size);
  // A block of size bytes to start with, which grows when a write needs more room.
  enum Growth { GROWS };
  ToBuffer(unsigned size, Growth);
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
  // whole is cut to the room left. A growing block is full only when no more memory can be had.
  bool WriteByteImplementation(Byte b, unsigned timeout) override;
  unsigned WriteBufferImplementation(const Byte* data, unsigned count, unsigned timeout) override;
  unsigned ReadBufferImplementation(Byte* data, unsigned count, unsigned timeout) override;

 private:
  // Room for count more bytes, when the block grows; the free room otherwise.
  unsigned Room(unsigned count);

  Byte* Buffer;
  Byte* pBuffer;  // write position
  unsigned BufferSize;
  bool Grows = false;
};

}  // namespace Sorn::Driver
