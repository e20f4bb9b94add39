// A 512-byte read-ahead in front of another driver, so that framing can read byte by byte
// without a system call per byte. Writes, OK and Abort go straight to the source.
#pragma once

#include <sorn/driver.h>

namespace Sorn::Driver {

class BufferedReader : public Generic {
 public:
  static constexpr unsigned BUFFER_SIZE = 512;

  // Named after the source; with destroy set, deleting the reader deletes the source.
  BufferedReader(Generic& source, bool destroy);
  ~BufferedReader() override;

  Generic& GetSource() { return Source; }
  // Drops the buffered bytes; the source is not touched.
  void Reset();
  // Unread bytes in the buffer alone (Peek gives the source's count when there are none).
  unsigned Buffered() const { return Buffer != nullptr ? BufSize - BufPtr : 0; }
  // Makes sure at least one unread byte is buffered; false (the source's error current) when a
  // refill brings nothing.
  bool CheckBuffer(unsigned timeout);
  // The next buffered byte, as a one-byte read would give it, without touching the source; false
  // (nothing taken, no error set) when none is buffered or the reader is disabled.
  bool TakeBuffered(Byte& b) {
    if (!IsEnabled() || Buffer == nullptr || BufPtr == BufSize) return false;
    b = Buffer[BufPtr++];
    return true;
  }

  bool OK() const override;
  bool Abort() override;

 protected:
  bool WriteByteImplementation(Byte b, unsigned timeout) override;
  unsigned WriteBufferImplementation(const Byte* data, unsigned count, unsigned timeout) override;
  bool ReadByteImplementation(Byte& b, unsigned timeout) override;
  unsigned ReadBufferImplementation(Byte* data, unsigned count, unsigned timeout) override;
  unsigned PeekImplementation() override;

 private:
  Generic& Source;
  Byte* Buffer;
  unsigned BufPtr;   // next unread byte
  unsigned BufSize;  // valid bytes
  bool DestroyOnClose;
};

}  // namespace Sorn::Driver
