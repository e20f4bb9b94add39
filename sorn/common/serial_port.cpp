// Serial ports: the part that is the same on every platform. The device itself is the operating
// system's (posix/serial_port.inc, windows/serial_port.inc).
#include <sorn/serial_port.h>

#include <sorn/debug.h>
#include <sorn/error.h>
#include <sorn/types.h>

#include <cstdarg>
#include <cstring>

namespace Sorn {

// The open device: the operating system's record.
struct SerialLine;

#if defined(_WIN32)
constexpr const char* DRIVER_NAME = "SerialPort";
// A port keeps the number it was last opened by (0 before) and shows it while it is open.
constexpr bool NUMBER_WHILE_OPEN = true;
#else
constexpr const char* DRIVER_NAME = "Serial";
// A port shows the number it was opened by until it is closed.
constexpr bool NUMBER_WHILE_OPEN = false;
#endif

struct SerialPortData {
  unsigned PortNumber = NUMBER_WHILE_OPEN ? 0 : ~0u;  // none: 0 on Windows, all ones on POSIX
  char Device[SerialPort::MAX_DEVICE_NAME + 1] = {};
  Debug::Debugger Debug{Debug::IO, "Serial"};
  SerialLine* Line = nullptr;  // null while closed
};

namespace {

// Nominal rates of the enumerators; a platform serves those its lines have.
struct BaudRateRow {
  SerialPort::BaudRates BaudRate;
  double Rate;
};

constexpr BaudRateRow BaudRateTable[] = {
    {SerialPort::BAUDRATE_50, 50.0},
    {SerialPort::BAUDRATE_75, 75.0},
    {SerialPort::BAUDRATE_110, 110.0},
    {SerialPort::BAUDRATE_134_5, 134.5},
    {SerialPort::BAUDRATE_150, 150.0},
    {SerialPort::BAUDRATE_200, 200.0},
    {SerialPort::BAUDRATE_300, 300.0},
    {SerialPort::BAUDRATE_600, 600.0},
    {SerialPort::BAUDRATE_1200, 1200.0},
    {SerialPort::BAUDRATE_1800, 1800.0},
    {SerialPort::BAUDRATE_2400, 2400.0},
    {SerialPort::BAUDRATE_3600, 3600.0},
    {SerialPort::BAUDRATE_4800, 4800.0},
    {SerialPort::BAUDRATE_7200, 7200.0},
    {SerialPort::BAUDRATE_9600, 9600.0},
    {SerialPort::BAUDRATE_14400, 14400.0},
    {SerialPort::BAUDRATE_19200, 19200.0},
    {SerialPort::BAUDRATE_38400, 38400.0},
    {SerialPort::BAUDRATE_57600, 57600.0},
    {SerialPort::BAUDRATE_115200, 115200.0},
    {SerialPort::BAUDRATE_230400, 230400.0},
    {SerialPort::BAUDRATE_460800, 460800.0},
};

// Operating-system part. Failures set the current error.

// The platform's lines can run at the rate.
bool LineHasRate(SerialPort::BaudRates baudRate);
// Opens the device into d.Line (the port is closed).
bool OpenLine(SerialPortData& d, const char* device);
// Closes d.Line, if open.
void CloseLine(SerialPortData& d);
// On an open line: the bytes written, waiting at most the time-out each time the line is full;
// the bytes read (count is not 0), waiting at most the time-out for the first; 1 when a byte can
// be read at once, else 0 with IO_TIMEOUT_ERROR.
unsigned LineWrite(SerialPortData& d, const Byte* bytes, unsigned count, unsigned timeout);
unsigned LineRead(SerialPortData& d, Byte* bytes, unsigned count, unsigned timeout);
unsigned LinePeek(SerialPortData& d);

const BaudRateRow* FindBaudRate(SerialPort::BaudRates baudRate) {
  for (const BaudRateRow& row : BaudRateTable)
    if (row.BaudRate == baudRate) return LineHasRate(baudRate) ? &row : nullptr;
  return nullptr;
}

bool StoreDevice(SerialPortData& d, const char* device) {
  const std::size_t n = std::strlen(device);
  if (n > SerialPort::MAX_DEVICE_NAME)
    return Error::SetWithContext(Error::IO_OPEN_ERROR, "Device name too long: %s", device);
  std::memcpy(d.Device, device, n + 1);
  return true;
}

bool FailClosing(SerialPort& port, unsigned code, const char* format, ...) SORN_PRINTF(3, 4);

bool FailClosing(SerialPort& port, unsigned code, const char* format, ...) {
  port.Close();
  va_list args;
  va_start(args, format);
  Error::vSet(code, format, args);
  va_end(args);
  return false;
}

}  // namespace

SerialPort::SerialPort() : Generic(DRIVER_NAME), data(new SerialPortData) {}

SerialPort::~SerialPort() {
  Close();
  delete data;
}

bool SerialPort::Open(const char* device) {
  SerialPortData& d = *data;
  CloseLine(d);  // the recorded number stays
  if (device == nullptr) device = "";
  if (!StoreDevice(d, device)) return false;
  d.Debug.Print("Open %s", device);
  if (!OpenLine(d, device)) return false;
  d.Debug.SetID("%s", device);

  SerialParams defaults;
  defaults.BaudRate = BAUDRATE_115200;
  defaults.StopBits = STOP_1;
  defaults.Parity = PARITYMODE_NONE;
  defaults.WordLength = WORD_LENGTH_8;
  defaults.FlowControl.Add(FLOW_XONXOFF_RX);
  defaults.FlowControl.Add(FLOW_XONXOFF_TX);
  return SetSerialParams(defaults);
}

void SerialPort::Close() {
  CloseLine(*data);
  if (!NUMBER_WHILE_OPEN) data->PortNumber = ~0u;
}

unsigned SerialPort::GetPortNumber() const { return NUMBER_WHILE_OPEN && !OK() ? ~0u : data->PortNumber; }

bool SerialPort::OK() const { return data->Line != nullptr; }

bool SerialPort::GetBaudRate(double rate, BaudRates& baudRate) {
  for (const BaudRateRow& row : BaudRateTable)
    if (row.Rate == rate && LineHasRate(row.BaudRate)) {
      baudRate = row.BaudRate;
      return true;
    }
  baudRate = BAUDRATE_INVALID;
  return false;
}

bool SerialPort::GetBaudRate(BaudRates baudRate, double& rate) {
  const BaudRateRow* row = FindBaudRate(baudRate);
  rate = row != nullptr ? row->Rate : 0.0;
  return row != nullptr;
}

unsigned SerialPort::WriteBufferImplementation(const Byte* bytes, unsigned count, unsigned timeout) {
  if (data->Line == nullptr) {
    Error::SetWithContext(Error::IO_NOT_OPEN, "Write while closed");
    return 0;
  }
  return LineWrite(*data, bytes, count, timeout);
}

unsigned SerialPort::ReadBufferImplementation(Byte* bytes, unsigned count, unsigned timeout) {
  if (data->Line == nullptr) {
    Error::SetWithContext(Error::IO_NOT_OPEN, "Read while closed");
    return 0;
  }
  if (count == 0) return 0;
  return LineRead(*data, bytes, count, timeout);
}

bool SerialPort::WriteByteImplementation(Byte b, unsigned timeout) { return WriteBuffer(&b, 1, timeout) == 1; }

bool SerialPort::ReadByteImplementation(Byte& b, unsigned timeout) { return ReadBuffer(&b, 1, timeout) != 0; }

unsigned SerialPort::PeekImplementation() {
  if (data->Line == nullptr) {
    Error::SetWithContext(Error::IO_NOT_OPEN, "Peek while closed");
    return 0;
  }
  return LinePeek(*data);
}

}  // namespace Sorn

#if defined(_WIN32)
#include "../windows/serial_port.inc"
#else
#include "../posix/serial_port.inc"
#endif
