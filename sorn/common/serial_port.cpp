#include <sorn/serial_port.h>

#include <sorn/debug.h>
#include <sorn/error.h>
#include <sorn/map.h>
#include <sorn/system.h>
#include <sorn/types.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace Sorn {

struct SerialPortData {
  unsigned PortNumber = ~0u;  // all ones: none
  int Descriptor = -1;
  char Device[SerialPort::MAX_DEVICE_NAME + 1] = {};
  Debug::Debugger Debug{Debug::IO, "Serial"};
  // The slave end of a virtual port, held open with the master so that the master never reads
  // a hang-up while the other program has the device closed.
  int KeptSlave = -1;
};

namespace {

using Constants::WAIT_FOREVER;

struct BaudRateRow {
  SerialPort::BaudRates BaudRate;
  speed_t Speed;
  double Rate;
};

constexpr BaudRateRow BaudRateTable[] = {
    {SerialPort::BAUDRATE_50, B50, 50.0},
    {SerialPort::BAUDRATE_75, B75, 75.0},
    {SerialPort::BAUDRATE_110, B110, 110.0},
    {SerialPort::BAUDRATE_134_5, B134, 134.5},
    {SerialPort::BAUDRATE_150, B150, 150.0},
    {SerialPort::BAUDRATE_200, B200, 200.0},
    {SerialPort::BAUDRATE_300, B300, 300.0},
    {SerialPort::BAUDRATE_600, B600, 600.0},
    {SerialPort::BAUDRATE_1200, B1200, 1200.0},
    {SerialPort::BAUDRATE_1800, B1800, 1800.0},
    {SerialPort::BAUDRATE_2400, B2400, 2400.0},
    {SerialPort::BAUDRATE_4800, B4800, 4800.0},
    {SerialPort::BAUDRATE_9600, B9600, 9600.0},
    {SerialPort::BAUDRATE_19200, B19200, 19200.0},
    {SerialPort::BAUDRATE_38400, B38400, 38400.0},
    {SerialPort::BAUDRATE_57600, B57600, 57600.0},
    {SerialPort::BAUDRATE_115200, B115200, 115200.0},
    {SerialPort::BAUDRATE_230400, B230400, 230400.0},
    {SerialPort::BAUDRATE_460800, B460800, 460800.0},
};

struct WordLengthRow {
  SerialPort::WordLengths WordLength;
  tcflag_t Size;
};

constexpr WordLengthRow WordLengthsTable[] = {
    {SerialPort::WORD_LENGTH_5, CS5},
    {SerialPort::WORD_LENGTH_6, CS6},
    {SerialPort::WORD_LENGTH_7, CS7},
    {SerialPort::WORD_LENGTH_8, CS8},
};

const BaudRateRow* FindBaudRate(SerialPort::BaudRates baudRate) {
  for (const BaudRateRow& row : BaudRateTable)
    if (row.BaudRate == baudRate) return &row;
  return nullptr;
}

const WordLengthRow* FindWordLength(SerialPort::WordLengths wordLength) {
  for (const WordLengthRow& row : WordLengthsTable)
    if (row.WordLength == wordLength) return &row;
  return nullptr;
}

// Port number to the name its pseudo-terminal is published under.
Map<unsigned, SimpleString>& VirtualPorts() {
  static Map<unsigned, SimpleString> ports;
  return ports;
}

// Clears a stale link of an earlier run; anything else under that name is left alone.
void RemoveLink(const char* path) {
  struct stat s {};
  if (lstat(path, &s) == 0 && S_ISLNK(s.st_mode)) unlink(path);
}

// What is left of a time-out started at mark.
unsigned Remaining(System::TimeMark mark, unsigned timeout) {
  if (timeout == WAIT_FOREVER) return WAIT_FOREVER;
  const std::uint32_t elapsed = System::ElapsedMilliSecs(mark);
  return elapsed >= timeout ? 0 : timeout - elapsed;
}

// Waits until the descriptor is ready for events, at most timeout ms (WAIT_FOREVER: no limit);
// a signal does not cut the wait short. 1 ready (revents filled), 0 expired, -1 failed.
int PollFor(int fd, short events, unsigned timeout, short& revents) {
  const System::TimeMark mark = System::MarkTime();
  for (;;) {
    const unsigned left = Remaining(mark, timeout);
    const int slice = timeout == WAIT_FOREVER ? -1 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
    pollfd p{fd, events, 0};
    const int r = poll(&p, 1, slice);
    if (r > 0) {
      revents = p.revents;
      if (p.revents & POLLNVAL) {
        errno = EBADF;
        return -1;
      }
      return 1;
    }
    if (r == 0 && slice >= 0 && static_cast<unsigned>(slice) == left) return 0;
    if (r < 0 && errno != EINTR) return -1;
  }
}

void CloseDescriptors(SerialPortData& d) {
  if (d.Descriptor >= 0) close(d.Descriptor);
  if (d.KeptSlave >= 0) close(d.KeptSlave);
  d.Descriptor = -1;
  d.KeptSlave = -1;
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

SerialPort::SerialPort() : Generic("Serial"), data(new SerialPortData) {}

SerialPort::~SerialPort() {
  Close();
  delete data;
}

bool SerialPort::CreateVirtualPort(unsigned number, const char* name) {
  if (name == nullptr || *name == '\0')
    return Error::SetWithContext(Error::IO_PARAM_ERROR, "Virtual port %u without a name", number);
  VirtualPorts()[number] = name;
  return true;
}

bool SerialPort::CreateFromUSBPort(unsigned) {
  return Error::SetWithContext(Error::IO_NOT_IMPLEMENTED, "SerialPort::CreateFromUSBPort");
}

bool SerialPort::Open(unsigned number) {
  Close();
  data->PortNumber = number;
  const SimpleString* published = VirtualPorts().find(number);
  if (published == nullptr) {
    char device[100];
    std::snprintf(device, sizeof device, "/dev/ttyS%d", static_cast<int>(number - 1));
    return Open(device);
  }

  SerialPortData& d = *data;
  const char* name = published->Get();
  d.Debug.Print("Open pty");
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) {
    d.Debug.Print("Error %d abriendo pty", errno);
    return Error::SetWithContext(Error::IO_OPEN_ERROR, "Can't open pty");
  }
  if (grantpt(master) != 0) {
    d.Debug.Print("Error %d grantpt", errno);
    close(master);
    return Error::SetWithContext(Error::IO_OPEN_ERROR, "Can't grant pty");
  }
  if (unlockpt(master) != 0) {
    d.Debug.Print("Error %d unlockpt", errno);
    close(master);
    return Error::SetWithContext(Error::IO_OPEN_ERROR, "Can't unlock pty");
  }
  char slave[128];
  if (ptsname_r(master, slave, sizeof slave) != 0) {
    d.Debug.Print("Error %d ptsname", errno);
    close(master);
    return Error::SetWithContext(Error::IO_OPEN_ERROR, "Can't name pty");
  }
  if (!StoreDevice(d, slave)) {
    close(master);
    return false;
  }
  Name = slave;
  d.Debug.SetID("%s", slave);
  d.Debug.Print("Slave pty %s", slave);

  // Published twice: under the name itself and under the temporary directory. A failure here
  // leaves the port usable through the slave's own name.
  const char* tmp = std::getenv("TMPDIR");
  if (tmp == nullptr || *tmp == '\0') tmp = "/tmp";
  SimpleString second = SimpleString(tmp) + "/" + name;
  RemoveLink(name);
  (void)!symlink(slave, name);
  RemoveLink(second.Get());
  (void)!symlink(slave, second.Get());
  std::printf("Emulated port: %s o %s\n", name, second.Get());
  std::fflush(stdout);

  // A line carries bytes as they are: no echo of what the port writes, no translation.
  d.KeptSlave = open(slave, O_RDONLY | O_NOCTTY | O_CLOEXEC);
  termios t{};
  if (d.KeptSlave >= 0 && tcgetattr(d.KeptSlave, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(d.KeptSlave, TCSANOW, &t);
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  d.Descriptor = master;
  return true;
}

bool SerialPort::Open(const char* device) {
  SerialPortData& d = *data;
  CloseDescriptors(d);  // the recorded number stays
  if (device == nullptr) device = "";
  if (!StoreDevice(d, device)) return false;
  d.Debug.Print("Open %s", device);
  // Never our controlling terminal: a hang-up on the line must not signal the program. The
  // descriptor stays non-blocking; every wait is a poll bounded by the caller's time-out.
  const int fd = open(device, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    d.Debug.Print("Error %d abriendo device %s", errno, device);
    return Error::SetWithContext(Error::IO_OPEN_ERROR, "Can't open %s", device);
  }
  d.Descriptor = fd;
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
  CloseDescriptors(*data);
  data->PortNumber = ~0u;
}

unsigned SerialPort::GetPortNumber() const { return data->PortNumber; }

bool SerialPort::OK() const { return data->Descriptor >= 0; }

bool SerialPort::SetSerialParams(SerialParams& params) {
  SerialPortData& d = *data;
  const int fd = d.Descriptor;
  // Every failure closes the port; the device name stays for the context.
  termios t{};
  if (tcgetattr(fd, &t) != 0) {
    d.Debug.Print("Error %d tcgetattr COM%u", errno, d.PortNumber);
    return FailClosing(*this, Error::IO_OPEN_ERROR, "Can't getattr %s", d.Device);
  }
  cfmakeraw(&t);

  const BaudRateRow* speed = FindBaudRate(params.BaudRate);
  if (speed == nullptr) return FailClosing(*this, Error::IO_PARAM_ERROR, "Invalid BaudRate (%d)", static_cast<int>(params.BaudRate));
  if (cfsetospeed(&t, speed->Speed) != 0 || cfsetispeed(&t, speed->Speed) != 0)
    return FailClosing(*this, Error::IO_PARAM_ERROR, "Error setting speed (%d)", static_cast<int>(params.BaudRate));

  const WordLengthRow* size = FindWordLength(params.WordLength);
  if (size == nullptr)
    return FailClosing(*this, Error::IO_PARAM_ERROR, "Invalid WordLength (%d)", static_cast<int>(params.WordLength));
  t.c_cflag &= ~(CSIZE | CSTOPB);
  t.c_cflag |= size->Size;

  switch (params.StopBits) {
    case STOP_1:
      break;
    case STOP_1_5:  // the line offers one or two; a UART sends one and a half for 5-bit words
    case STOP_2:
      t.c_cflag |= CSTOPB;
      break;
    default:
      return FailClosing(*this, Error::IO_PARAM_ERROR, "Invalid StopBits (%d)", static_cast<int>(params.StopBits));
  }

  t.c_cc[VMIN] = 1;

  tcflag_t parity = 0;
  switch (params.Parity) {
    case PARITYMODE_NONE:
      break;
    case PARITYMODE_EVEN:
      parity = PARENB;
      break;
    case PARITYMODE_ODD:
      parity = PARENB | PARODD;
      break;
#ifdef CMSPAR
    // Stick parity: the parity bit is PARODD itself.
    case PARITYMODE_MARK:
      parity = PARENB | CMSPAR | PARODD;
      break;
    case PARITYMODE_SPACE:
      parity = PARENB | CMSPAR;
      break;
    default:
      return FailClosing(*this, Error::IO_PARAM_ERROR, "Invalid Parity (%d)", static_cast<int>(params.Parity));
  }
  const tcflag_t parityMask = PARENB | PARODD | CMSPAR;
#else
    default:
      return FailClosing(*this, Error::IO_PARAM_ERROR, "Invalid Parity (%d)", static_cast<int>(params.Parity));
  }
  const tcflag_t parityMask = PARENB | PARODD;
#endif
  t.c_cflag = (t.c_cflag & ~parityMask) | parity;

  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  t.c_cflag &= ~CRTSCTS;
  const bool software = params.FlowControl.Test(FLOW_XONXOFF_RX) || params.FlowControl.Test(FLOW_XONXOFF_TX);
  const bool hardware = params.FlowControl.Test(FLOW_RTSCTS_RX) || params.FlowControl.Test(FLOW_RTSCTS_TX);
  if (software) t.c_iflag |= IXON | IXOFF | IXANY;
  if (hardware) t.c_cflag |= CRTSCTS;

  if (tcsetattr(fd, TCSANOW, &t) != 0) return FailClosing(*this, Error::IO_PARAM_ERROR, "Error setting params (%d)", errno);

  // The system takes what it can and drops the rest without a word: read the line back and fail
  // on any setting it did not keep.
  termios r{};
  if (tcgetattr(fd, &r) != 0) return FailClosing(*this, Error::IO_OPEN_ERROR, "Can't getattr %s", d.Device);
  if (cfgetospeed(&r) != speed->Speed || cfgetispeed(&r) != speed->Speed)
    return FailClosing(*this, Error::IO_PARAM_ERROR, "BaudRate not kept by the line (%d)", static_cast<int>(params.BaudRate));
  if ((r.c_cflag & CSIZE) != size->Size)
    return FailClosing(*this, Error::IO_PARAM_ERROR, "WordLength not kept by the line (%d)", static_cast<int>(params.WordLength));
  if ((r.c_cflag & CSTOPB) != (t.c_cflag & CSTOPB))
    return FailClosing(*this, Error::IO_PARAM_ERROR, "StopBits not kept by the line (%d)", static_cast<int>(params.StopBits));
  const tcflag_t checked = parity != 0 ? parityMask : PARENB;
  if ((r.c_cflag & checked) != (parity & checked))
    return FailClosing(*this, Error::IO_PARAM_ERROR, "Parity not kept by the line (%d)", static_cast<int>(params.Parity));
  if ((r.c_cflag & CRTSCTS) != (t.c_cflag & CRTSCTS) ||
      (r.c_iflag & (IXON | IXOFF | IXANY)) != (t.c_iflag & (IXON | IXOFF | IXANY)))
    return FailClosing(*this, Error::IO_PARAM_ERROR, "FlowControl not kept by the line (%u)",
                static_cast<unsigned>(params.FlowControl.Bits()));
  return true;
}

bool SerialPort::GetSerialParams(SerialParams*) {
  return Error::SetWithContext(Error::IO_PARAM_ERROR, "Getting params not supported (yet)");
}

bool SerialPort::GetBaudRate(double rate, BaudRates& baudRate) {
  for (const BaudRateRow& row : BaudRateTable)
    if (row.Rate == rate) {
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

bool SerialPort::Abort() { return Error::SetWithContext(Error::IO_NOT_IMPLEMENTED, "SerialPort::Abort"); }

unsigned SerialPort::WriteBufferImplementation(const Byte* bytes, unsigned count, unsigned timeout) {
  SerialPortData& d = *data;
  if (d.Descriptor < 0) {
    Error::SetWithContext(Error::IO_NOT_OPEN, "Write while closed");
    return 0;
  }
  const System::TimeMark mark = System::MarkTime();
  unsigned done = 0;
  while (done < count) {
    const ssize_t n = write(d.Descriptor, bytes + done, count - done);
    if (n > 0) {
      done += static_cast<unsigned>(n);
      continue;
    }
    int e = n == 0 ? EIO : errno;
    if (e == EINTR) continue;
    if (e == EAGAIN || e == EWOULDBLOCK) {
      // The line is full: wait for room, at most what is left of the time-out.
      short revents = 0;
      const int r = PollFor(d.Descriptor, POLLOUT, Remaining(mark, timeout), revents);
      if (r > 0) continue;
      if (r == 0) {
        Error::SetWithContext(Error::IO_TIMEOUT_ERROR, "Timeout writing to Serial Port");
        return done;
      }
      e = errno;
    }
    d.Debug.Print("Error write errno %u", static_cast<unsigned>(e));
    Error::SetWithContext(Error::IO_WRITE_ERROR, "Write error %d", e);
    return done;
  }
  return done;
}

unsigned SerialPort::ReadBufferImplementation(Byte* bytes, unsigned count, unsigned timeout) {
  SerialPortData& d = *data;
  if (d.Descriptor < 0) {
    Error::SetWithContext(Error::IO_NOT_OPEN, "Read while closed");
    return 0;
  }
  if (count == 0) return 0;
  const System::TimeMark mark = System::MarkTime();
  for (;;) {
    short revents = 0;
    const int r = PollFor(d.Descriptor, POLLIN, Remaining(mark, timeout), revents);
    if (r == 0) {
      Error::SetWithContext(Error::IO_TIMEOUT_ERROR, "Timeout reading from Serial Port");
      return 0;
    }
    if (r < 0) {
      Error::SetWithContext(Error::IO_TIMEOUT_ERROR, "Error select reading from Serial Port");
      return 0;
    }
    const ssize_t n = read(d.Descriptor, bytes, count);
    if (n > 0) return static_cast<unsigned>(n);
    if (n == 0) {
      // End of file on a terminal: the line has hung up.
      Error::SetWithContext(Error::IO_READ_ERROR, "Error read (hang-up)");
      return 0;
    }
    const int e = errno;
    if (e == EINTR || ((e == EAGAIN || e == EWOULDBLOCK) && (revents & (POLLERR | POLLHUP)) == 0)) continue;
    Error::SetWithContext(Error::IO_READ_ERROR, "Error read %d", e);
    return 0;
  }
}

bool SerialPort::WriteByteImplementation(Byte b, unsigned timeout) { return WriteBuffer(&b, 1, timeout) == 1; }

bool SerialPort::ReadByteImplementation(Byte& b, unsigned timeout) { return ReadBuffer(&b, 1, timeout) != 0; }

unsigned SerialPort::PeekImplementation() {
  if (data->Descriptor < 0) {
    Error::SetWithContext(Error::IO_NOT_OPEN, "Peek while closed");
    return 0;
  }
  short revents = 0;
  if (PollFor(data->Descriptor, POLLIN, 0, revents) > 0) return 1;
  Error::SetWithContext(Error::IO_TIMEOUT_ERROR, "Timeout reading from Serial Port");
  return 0;
}

}  // namespace Sorn
