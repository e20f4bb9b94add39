// The abstract byte stream of the system library. Serial ports, sockets, files, memory buffers,
// the text drivers and the protocol's event wrapper all derive from Sorn::Driver::Generic.
// Callers use the public, non-virtual operations, which check the enabled flag and dispatch to
// the virtual implementation operations; a derived class must supply only OK,
// WriteBufferImplementation and ReadBufferImplementation.
#pragma once

#include <sorn/simple_string.h>

namespace Sorn {

using Byte = unsigned char;

namespace Driver {

class Generic {
 public:
  explicit Generic(const SimpleString& name);
  virtual ~Generic();

  Generic(const Generic&) = delete;
  Generic& operator=(const Generic&) = delete;

  // Whether the device is usable.
  virtual bool OK() const = 0;

  // Only the flag changes: a device kept open stays open while disabled.
  virtual void Enable();
  virtual void Disable();
  virtual void Enable(bool on);

  // Default: IO_NOT_IMPLEMENTED, false.
  virtual bool Abort();

  // The driver's name.
  virtual const char* ToString() const;

  // A disabled driver swallows writes (they report success) and refuses reads (IO_DISABLED).
  bool WriteByte(Byte b, unsigned timeout);
  bool WriteString(const char* text, unsigned timeout);
  unsigned WriteBuffer(const Byte* data, unsigned count, unsigned timeout);
  bool ReadByte(Byte& b, unsigned timeout);
  unsigned ReadBuffer(Byte* data, unsigned count, unsigned timeout);
  // One line, line feed included, at most size - 1 bytes and a NUL; refused when disabled.
  bool ReadString(char* buffer, unsigned size, unsigned timeout);
  // Bytes readable at once without waiting; 0 (no error) when disabled.
  unsigned Peek();
  bool IsEnabled() const { return Enabled; }

 protected:
  // Defaults built on the public WriteBuffer / ReadBuffer.
  virtual bool WriteByteImplementation(Byte b, unsigned timeout);
  virtual bool WriteStringImplementation(const char* text, unsigned timeout);
  virtual unsigned WriteBufferImplementation(const Byte* data, unsigned count, unsigned timeout) = 0;
  virtual bool ReadByteImplementation(Byte& b, unsigned timeout);
  virtual unsigned ReadBufferImplementation(Byte* data, unsigned count, unsigned timeout) = 0;
  virtual bool ReadStringImplementation(char* buffer, unsigned size, unsigned timeout);
  // Default: IO_NOT_IMPLEMENTED, 0.
  virtual unsigned PeekImplementation();

  SimpleString Name;
  bool Enabled;
};

}  // namespace Driver
}  // namespace Sorn
