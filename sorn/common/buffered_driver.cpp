/*
 * Reads another driver through a buffer that is allocated on first read, while writes, OK and
 * Abort go straight to that driver. The bytes from BufPtr up to BufSize are the unread part, and
 * Reset empties it. With destroy set, the reader owns the source and deletes it.
 */
#include <sorn/buffered_driver.h>

#include <cstring>

#include <sorn/min_max.h>

namespace Sorn::Driver {

BufferedReader::BufferedReader(Generic& source, bool destroy)
    : Generic(source.ToString()),
      Source(source),
      Buffer(nullptr),
      BufPtr(0),
      BufSize(0),
      DestroyOnClose(destroy) {}

BufferedReader::~BufferedReader() {
  delete[] Buffer;
  // The source is deleted only when owned, so an owned source must come from new.
  if (DestroyOnClose) delete &Source;
}

void BufferedReader::Reset() { BufPtr = BufSize = 0; }

// Refills only once the buffer is used up. A refill that returns nothing empties the buffer and
// fails.
bool BufferedReader::CheckBuffer(unsigned timeout) {
  if (Buffer == nullptr) {
    Buffer = new Byte[BUFFER_SIZE];
    Reset();
  }
  if (BufPtr != BufSize) return true;
  BufSize = Source.ReadBuffer(Buffer, BUFFER_SIZE, timeout);
  if (BufSize == 0) {
    Reset();
    return false;
  }
  BufPtr = 0;
  return true;
}

bool BufferedReader::OK() const { return Source.OK(); }

bool BufferedReader::Abort() { return Source.Abort(); }

bool BufferedReader::WriteByteImplementation(Byte b, unsigned timeout) {
  return Source.WriteByte(b, timeout);
}

unsigned BufferedReader::WriteBufferImplementation(const Byte* data, unsigned count,
                                                   unsigned timeout) {
  return Source.WriteBuffer(data, count, timeout);
}

bool BufferedReader::ReadByteImplementation(Byte& b, unsigned timeout) {
  if (!CheckBuffer(timeout)) return false;
  b = Buffer[BufPtr++];
  return true;
}

unsigned BufferedReader::ReadBufferImplementation(Byte* data, unsigned count, unsigned timeout) {
  // Each round serves what is buffered and refills once; the first refill that brings nothing
  // ends the read with what was gathered so far.
  unsigned gathered = 0;
  do {
    if (!CheckBuffer(timeout)) break;
    // For count 10 with 4 bytes buffered, the first round copies those 4 and the next round
    // refills.
    const unsigned k = min<unsigned>(count - gathered, BufSize - BufPtr);
    std::memcpy(data + gathered, Buffer + BufPtr, k);
    BufPtr += k;
    gathered += k;
  } while (gathered < count);
  return gathered;
}

unsigned BufferedReader::PeekImplementation() {
  // Bytes already buffered are reported first. The source is asked only when the buffer is empty.
  if (Buffer != nullptr && BufPtr != BufSize) return BufSize - BufPtr;
  return Source.Peek();
}

}  // namespace Sorn::Driver
