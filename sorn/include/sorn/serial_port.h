// A serial line as a stream driver. A port is opened by number (port n is the system's n-th serial
// device, counted from 1: "/dev/ttyS<n-1>" on POSIX, "\\.\COM<n>" on Windows) or by device name,
// and then given its speed and framing. On POSIX a port number registered with CreateVirtualPort is
// served by a pseudo-terminal instead, whose other end is published under a chosen name so that
// another program can play the device. On Windows a port of the USB gadget device (gadget_tools.h)
// is restarted when it cannot be opened or has to be reset.
#pragma once

#include <cstdint>

#include <sorn/driver.h>
#include <sorn/enum_wrappers.h>

namespace Sorn {

struct SerialPortData;

class SerialPort : public Driver::Generic {
 public:
  // Fixed underlying types: a value read from outside that names no enumerator is still a value
  // the checks can refuse.
  enum BaudRates : int {
    BAUDRATE_50 = 1,
    BAUDRATE_75 = 2,
    BAUDRATE_110 = 3,
    BAUDRATE_134_5 = 4,
    BAUDRATE_150 = 5,
    BAUDRATE_200 = 6,
    BAUDRATE_300 = 7,
    BAUDRATE_600 = 8,
    BAUDRATE_1200 = 9,
    BAUDRATE_1800 = 10,
    BAUDRATE_2400 = 11,
    BAUDRATE_3600 = 12,
    BAUDRATE_4800 = 13,
    BAUDRATE_7200 = 14,
    BAUDRATE_9600 = 15,
    BAUDRATE_14400 = 16,
    BAUDRATE_19200 = 17,
    BAUDRATE_38400 = 18,
    BAUDRATE_57600 = 19,
    BAUDRATE_115200 = 20,
    BAUDRATE_230400 = 21,
    BAUDRATE_460800 = 22,
    BAUDRATE_INVALID = 23,
  };

  enum StopBitsValues : int {
    STOP_1 = 1,
    STOP_1_5 = 2,  // the line has one or two stop bits: this one sends two
    STOP_2 = 3,
  };

  enum ParityModes : int {
    PARITYMODE_NONE = 0,
    PARITYMODE_EVEN = 1,
    PARITYMODE_ODD = 2,
    PARITYMODE_MARK = 3,   // parity bit always 1
    PARITYMODE_SPACE = 4,  // parity bit always 0
  };

  enum WordLengths : int {
    INVALID_WORD_LENGTH = 0,
    WORD_LENGTH_5 = 5,
    WORD_LENGTH_6 = 6,
    WORD_LENGTH_7 = 7,
    WORD_LENGTH_8 = 8,
  };

  enum FlowControlFlags : int {
    FLOW_NONE = 0,
    FLOW_XONXOFF_RX = 1,
    FLOW_XONXOFF_TX = 2,
    FLOW_RTSCTS_RX = 3,
    FLOW_RTSCTS_TX = 4,
    FLOW_DSRDTR_RX = 5,  // no effect on POSIX
    FLOW_DSRDTR_TX = 6,
  };

  struct SerialParams {
    // Only FlowControl is set (empty: no flow control); the caller fills the rest.
    SerialParams() {}

    BaudRates BaudRate;
    StopBitsValues StopBits;
    ParityModes Parity;
    WordLengths WordLength;
    Types::TypedFlags<FlowControlFlags, std::uint32_t> FlowControl;
  };

  // The longest device name a port keeps.
  static constexpr unsigned MAX_DEVICE_NAME = 29;

  SerialPort();
  ~SerialPort() override;

  // POSIX: registers (or replaces) the name under which the pseudo-terminal that serves port
  // number is published: a symbolic link with that name and one with that name under $TMPDIR (or
  // /tmp). Windows: not available, false without an error.
  static bool CreateVirtualPort(unsigned number, const char* name);
  // Not available on this platform: false.
  static bool CreateFromUSBPort(unsigned number);

  // Port n: the device "/dev/ttyS<n-1>" ("\\.\COM<n>" on Windows) with the default settings of
  // Open(device), or on POSIX the pseudo-terminal of a virtual port (used with the system's
  // settings). The number is recorded even when the open fails.
  bool Open(unsigned number);
  // Opens the device (on Windows for its exclusive use) and applies 115200 baud, 8 data bits, no
  // parity, one stop bit and software flow control; false when either fails. An open port is
  // closed first. A name longer than MAX_DEVICE_NAME fails. The recorded number stays as it was.
  // On Windows a name of the form COMn (any number, either case) opens the device path \\.\COMn.
  bool Open(const char* device);
  void Close();
  // POSIX: the number recorded by Open(number) until Close, all ones when none. Windows: the
  // number last recorded (0 when the port was never opened by number) while the port is open, all
  // ones while it is closed.
  unsigned GetPortNumber() const;
  // The device is open.
  bool OK() const override;

  // Applies the settings at once. A setting the line refuses or does not keep fails with
  // IO_PARAM_ERROR and closes the port; on Windows a setting the platform lacks (a speed without
  // a row, an invalid enumerator) fails with IO_PARAM_ERROR before anything is written, and the
  // port stays open and unchanged.
  bool SetSerialParams(SerialParams& params);
  // Windows: reads the settings back (a speed or word length without a row reads as
  // BAUDRATE_INVALID or INVALID_WORD_LENGTH). POSIX: not available, false with IO_PARAM_ERROR.
  bool GetSerialParams(SerialParams* params);

  // The enumerator of a nominal rate in bits per second, exactly as listed, and back. Rates the
  // platform lacks give BAUDRATE_INVALID / 0.0 and false: on POSIX 3600, 7200 and 14400; on
  // Windows 50, 75, 134.5, 150, 200, 1800, 3600, 7200 and 460800.
  static bool GetBaudRate(double rate, BaudRates& baudRate);
  static bool GetBaudRate(BaudRates baudRate, double& rate);

  // Windows: ends the read or write that waits now, or else the next one that has to wait, with
  // SYSTEM_ABORTED_PROCESS; the port is then closed and opened again. True; nothing happens on a
  // closed port. It may come from another thread, never while the port is closed or opened.
  // POSIX: not available, false with IO_NOT_IMPLEMENTED.
  bool Abort() override;

 protected:
  // Writes every byte, waiting at most the time-out (on Windows in all) while the line does not
  // take them; the bytes written before a failure or the time-out.
  unsigned WriteBufferImplementation(const Byte* data, unsigned count, unsigned timeout) override;
  // Waits at most the time-out for the first byte, then gives what is there, up to count.
  unsigned ReadBufferImplementation(Byte* data, unsigned count, unsigned timeout) override;
  bool WriteByteImplementation(Byte b, unsigned timeout) override;
  bool ReadByteImplementation(Byte& b, unsigned timeout) override;
  // POSIX: 1 when a byte can be read at once, else 0 with IO_TIMEOUT_ERROR. Windows: the bytes
  // waiting, 0 without an error when none are. 0 with IO_NOT_OPEN on a closed port.
  unsigned PeekImplementation() override;

 private:
  SerialPortData* data;
};

}  // namespace Sorn
