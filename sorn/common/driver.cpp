/*
 * Wraps a named device so it can be switched off: each public read, write and peek checks Enabled,
 * then hands over to the matching Implementation method. Disabled writes are dropped but reported
 * as done, disabled reads set IO_DISABLED, and peeks answer 0. The default byte and string
 * implementations are built on WriteBuffer and ReadBuffer, so they pass the Enabled check a second
 * time.
 */
#include <sorn/driver.h>

#include <cstring>

#include <sorn/error.h>

namespace Sorn::Driver {

Generic::Generic(const SimpleString& name) : Name(name), Enabled(true) {}

Generic::~Generic() = default;

void Generic::Enable() { Enabled = true; }
void Generic::Disable() { Enabled = false; }
void Generic::Enable(bool on) { Enabled = on; }

bool Generic::Abort() { return Error::SetWithContext(Error::IO_NOT_IMPLEMENTED, "Abort"); }

const char* Generic::ToString() const { return Name.Get(); }

bool Generic::WriteByte(Byte b, unsigned timeout) {
  return Enabled ? WriteByteImplementation(b, timeout) : true;
}

bool Generic::WriteString(const char* text, unsigned timeout) {
  return Enabled ? WriteStringImplementation(text, timeout) : true;
}

unsigned Generic::WriteBuffer(const Byte* data, unsigned count, unsigned timeout) {
  // Disabled, the full count is answered, as if every byte had been written.
  return Enabled ? WriteBufferImplementation(data, count, timeout) : count;
}

bool Generic::ReadByte(Byte& b, unsigned timeout) {
  if (!Enabled) return Error::SetWithContext(Error::IO_DISABLED, "ReadByte");
  return ReadByteImplementation(b, timeout);
}

unsigned Generic::ReadBuffer(Byte* data, unsigned count, unsigned timeout) {
  if (!Enabled) {
    Error::SetWithContext(Error::IO_DISABLED, "ReadBuffer");
    return 0;
  }
  return ReadBufferImplementation(data, count, timeout);
}

bool Generic::ReadString(char* buffer, unsigned size, unsigned timeout) {
  if (!Enabled) return Error::SetWithContext(Error::IO_DISABLED, "ReadString");
  return ReadStringImplementation(buffer, size, timeout);
}

unsigned Generic::Peek() { return Enabled ? PeekImplementation() : 0; }

bool Generic::WriteByteImplementation(Byte b, unsigned timeout) {
  return WriteBuffer(&b, 1, timeout) == 1;
}

bool Generic::WriteStringImplementation(const char* text, unsigned timeout) {
  if (text == nullptr) return true;
  const unsigned n = static_cast<unsigned>(std::strlen(text));
  return WriteBuffer(reinterpret_cast<const Byte*>(text), n, timeout) == n;
}

bool Generic::ReadByteImplementation(Byte& b, unsigned timeout) {
  return ReadBuffer(&b, 1, timeout) != 0;
}

// Reads one byte at a time until size - 1 bytes, a newline (kept) or a failed read, then ends the
// text with NUL: size 4 and input "ab\ncd" give "ab\n". Only a failure on the first byte answers
// false; size 0 stores nothing.
bool Generic::ReadStringImplementation(char* buffer, unsigned size, unsigned timeout) {
  if (size == 0) return true;
  unsigned stored = 0;
  while (stored < size - 1) {
    Byte b;
    if (!ReadByte(b, timeout)) {
      if (stored == 0) return false;
      break;
    }
    buffer[stored++] = static_cast<char>(b);
    if (b == '\n') break;
  }
  buffer[stored] = '\0';
  return true;
}

unsigned Generic::PeekImplementation() {
  Error::SetWithContext(Error::IO_NOT_IMPLEMENTED, "PeekImplementation");
  return 0;
}

}  // namespace Sorn::Driver
