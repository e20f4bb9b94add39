// Serial ports against pseudo-terminal pairs: the port opens the slave by name, the test plays the
// device on the master and reads the line settings back from its own slave descriptor.
#include <sorn/error.h>
#include <sorn/serial_port.h>
#include <sorn/types.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "sorn/stream_test_util.h"
#include "support/temp_dir.h"

namespace E = Sorn::Error;
using Sorn::Byte;
using Sorn::SerialPort;
using Sorn::Constants::WAIT_FOREVER;

namespace {

using namespace StreamTestUtil;

// One ReadBuffer call of at most 256 bytes; it may return fewer than were sent, so callers that
// need everything loop.
std::string ReadSome(Sorn::Driver::Generic& d, unsigned timeout = EVENT_WAIT) {
  Byte buffer[256];
  const unsigned n = d.ReadBuffer(buffer, sizeof buffer, timeout);
  return std::string(reinterpret_cast<char*>(buffer), n);
}

// Reads what the descriptor has, waiting within the bound for the first bytes and until n arrived.
std::string ReadFd(int fd, std::size_t n) {
  std::string got;
  // Each read is capped at n - got.size(), so the result never holds more than n bytes.
  char buffer[65536];
  while (got.size() < n) {
    pollfd p{fd, POLLIN, 0};
    // Each wait is bounded on its own: bytes arriving in pieces can take longer than EVENT_WAIT in
    // total, and a quiet gap returns what has arrived so far.
    if (poll(&p, 1, EVENT_WAIT) <= 0) break;
    const ssize_t r = read(fd, buffer, std::min(sizeof buffer, n - got.size()));
    // Hang-up or error ends the loop; the partial string is left for the caller to compare.
    if (r <= 0) break;
    got.append(buffer, static_cast<std::size_t>(r));
  }
  return got;
}

termios LineSettings(int fd) {
  // Zero-filled so that a failed tcgetattr, already recorded as a failure, yields cleared flags
  // rather than garbage.
  termios t{};
  EXPECT_EQ(0, tcgetattr(fd, &t));
  return t;
}

// The test plays the device on the master; the port opens the slave by its name.
class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[128];
    // openpty gives the slave's path, and the port opens that same path, so settings read from
    // slave show what the port set on the line.
    ASSERT_EQ(0, openpty(&master, &slave, name, nullptr, nullptr));
    device = name;
    // Open rejects longer names (see OpenFailures), so a long pseudo-terminal path would break
    // every test here.
    ASSERT_LE(device.size(), SerialPort::MAX_DEVICE_NAME);
    // The master side moves bytes as they are.
    termios t = LineSettings(master);
    // A raw master passes the test's bytes to the port without line editing or translation on the
    // master side.
    cfmakeraw(&t);
    ASSERT_EQ(0, tcsetattr(master, TCSANOW, &t));
    ASSERT_TRUE(port.Open(device.c_str())) << Context();
  }
  void TearDown() override {
    port.Close();
    // OtherEndHangsUp has already closed master and set it to -1.
    if (master >= 0) close(master);
    close(slave);
  }

  SerialPort port;
  int master = -1, slave = -1;
  std::string device;
};

// ---------------------------------------------------------------------------------------------

TEST_F(SerialPortTest, OpenByNameAppliesDefaults) {
  EXPECT_TRUE(port.OK());
  EXPECT_TRUE(Sorn::Types::IsSpecial(port.GetPortNumber()));
  const termios t = LineSettings(slave);
  // Open's defaults: 115200 baud, 8 data bits, no parity, one stop bit, no RTS/CTS, all three
  // software flow flags, no canonical mode, echo, signals or output processing.
  EXPECT_EQ(B115200, cfgetospeed(&t));
  EXPECT_EQ(B115200, cfgetispeed(&t));
  EXPECT_EQ(static_cast<tcflag_t>(CS8), t.c_cflag & CSIZE);
  EXPECT_EQ(0u, t.c_cflag & (PARENB | CSTOPB | CRTSCTS));
  EXPECT_EQ(static_cast<tcflag_t>(IXON | IXOFF | IXANY), t.c_iflag & (IXON | IXOFF | IXANY));
  EXPECT_EQ(0u, t.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_EQ(0u, t.c_oflag & OPOST);
  // VMIN of 1 makes a read return once at least one byte is there.
  EXPECT_EQ(1, t.c_cc[VMIN]);
}

// Stop bits of 1.5 show as CSTOPB, XON/XOFF on transmit sets all three IX flags, RTS/CTS on
// receive sets CRTSCTS, DSR/DTR sets no termios flag, and 134.5 baud becomes B134.
TEST_F(SerialPortTest, SettingsReadBackFromTheLine) {
  struct Case {
    SerialPort::SerialParams params;
    speed_t speed;
    tcflag_t cflags;  // of CSTOPB and CRTSCTS
    tcflag_t iflags;  // of IXON, IXOFF and IXANY
  } cases[] = {
      {Params(SerialPort::BAUDRATE_9600), B9600, 0, 0},
      {Params(SerialPort::BAUDRATE_19200, SerialPort::STOP_2, SerialPort::PARITYMODE_NONE, SerialPort::WORD_LENGTH_8,
              {SerialPort::FLOW_XONXOFF_TX}),
       B19200, CSTOPB, IXON | IXOFF | IXANY},
      {Params(SerialPort::BAUDRATE_57600, SerialPort::STOP_1_5, SerialPort::PARITYMODE_NONE,
              SerialPort::WORD_LENGTH_8, {SerialPort::FLOW_RTSCTS_RX}),
       B57600, CSTOPB | CRTSCTS, 0},
      {Params(SerialPort::BAUDRATE_134_5, SerialPort::STOP_1, SerialPort::PARITYMODE_NONE,
              SerialPort::WORD_LENGTH_8, {SerialPort::FLOW_DSRDTR_RX, SerialPort::FLOW_DSRDTR_TX}),
       B134, 0, 0},
      {Params(SerialPort::BAUDRATE_460800), B460800, 0, 0},
  };
  // The cases share one open port; the first expects no IX flags although Open set them, so each
  // call must set every flag rather than add to the previous state.
  for (Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.params.BaudRate));
    ASSERT_TRUE(port.SetSerialParams(k.params)) << Context();
    const termios t = LineSettings(slave);
    EXPECT_EQ(k.speed, cfgetospeed(&t));
    EXPECT_EQ(k.speed, cfgetispeed(&t));
    EXPECT_EQ(static_cast<tcflag_t>(CS8), t.c_cflag & CSIZE);
    EXPECT_EQ(0u, t.c_cflag & PARENB);
    EXPECT_EQ(k.cflags, t.c_cflag & (CSTOPB | CRTSCTS));
    EXPECT_EQ(k.iflags, t.c_iflag & (IXON | IXOFF | IXANY));
    EXPECT_EQ(1, t.c_cc[VMIN]);
    EXPECT_TRUE(port.OK());
  }
}

// A failing SetSerialParams leaves the port closed (OK false), so each case reopens it first.
TEST_F(SerialPortTest, InvalidSettingsFailAndClose) {
  struct Case {
    SerialPort::SerialParams params;
    const char* context;
  } cases[] = {
      {Params(SerialPort::BAUDRATE_3600), "Invalid BaudRate (12)"},
      {Params(SerialPort::BAUDRATE_INVALID), "Invalid BaudRate (23)"},
      {Params(static_cast<SerialPort::BaudRates>(0)), "Invalid BaudRate (0)"},
      {Params(SerialPort::BAUDRATE_9600, SerialPort::STOP_1, SerialPort::PARITYMODE_NONE,
              SerialPort::INVALID_WORD_LENGTH),
       "Invalid WordLength (0)"},
      {Params(SerialPort::BAUDRATE_9600, static_cast<SerialPort::StopBitsValues>(9)), "Invalid StopBits (9)"},
      {Params(SerialPort::BAUDRATE_9600, SerialPort::STOP_1, static_cast<SerialPort::ParityModes>(7)),
       "Invalid Parity (7)"},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.context);
    ASSERT_TRUE(port.Open(device.c_str())) << Context();
    EXPECT_FALSE(port.SetSerialParams(k.params));
    EXPECT_EQ(E::IO_PARAM_ERROR, Code());
    EXPECT_EQ(k.context, Context());
    EXPECT_FALSE(port.OK());
  }
}

// Whether this line keeps the stick-parity flag at all (an emulated system may drop it on the way).
bool KeepsStickParity(int fd) {
  // Sets CMSPAR, reads it back and clears it again; the answer is whether the flag survived the
  // round trip.
  termios t = LineSettings(fd);
  t.c_cflag |= CMSPAR;
  if (tcsetattr(fd, TCSANOW, &t) != 0) return false;
  const bool kept = (LineSettings(fd).c_cflag & CMSPAR) != 0;
  t.c_cflag &= ~CMSPAR;
  tcsetattr(fd, TCSANOW, &t);
  return kept;
}

TEST_F(SerialPortTest, SettingsTheLineDoesNotKeepFail) {
  // A pseudo-terminal always carries 8 bits without parity: asking for anything else must fail,
  // not pass as if it had been set.
  const bool stick = KeepsStickParity(slave);
  struct Case {
    SerialPort::SerialParams params;
    const char* context;
    // Even sets only PARENB, which the line drops, so it expects 0; odd adds PARODD, mark adds
    // both CMSPAR and PARODD, and space adds CMSPAR alone.
    tcflag_t requested;  // parity flags the port asked the line for
  } cases[] = {
      {Params(SerialPort::BAUDRATE_9600, SerialPort::STOP_1, SerialPort::PARITYMODE_NONE, SerialPort::WORD_LENGTH_7),
       "WordLength not kept by the line (7)", 0},
      {Params(SerialPort::BAUDRATE_9600, SerialPort::STOP_1, SerialPort::PARITYMODE_NONE, SerialPort::WORD_LENGTH_5),
       "WordLength not kept by the line (5)", 0},
      {Params(SerialPort::BAUDRATE_9600, SerialPort::STOP_1, SerialPort::PARITYMODE_EVEN),
       "Parity not kept by the line (1)", 0},
      {Params(SerialPort::BAUDRATE_9600, SerialPort::STOP_1, SerialPort::PARITYMODE_ODD),
       "Parity not kept by the line (2)", PARODD},
      {Params(SerialPort::BAUDRATE_9600, SerialPort::STOP_1, SerialPort::PARITYMODE_MARK),
       "Parity not kept by the line (3)", CMSPAR | PARODD},
      {Params(SerialPort::BAUDRATE_9600, SerialPort::STOP_1, SerialPort::PARITYMODE_SPACE),
       "Parity not kept by the line (4)", CMSPAR},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.context);
    // Each failure closes the port, so it is reopened before the next case.
    ASSERT_TRUE(port.Open(device.c_str())) << Context();
    EXPECT_FALSE(port.SetSerialParams(k.params));
    EXPECT_EQ(E::IO_PARAM_ERROR, Code());
    EXPECT_EQ(k.context, Context());
    EXPECT_FALSE(port.OK());
    // The line kept the flags it can hold: mark and space parity were asked for, not dropped.
    const tcflag_t mask = stick ? (CMSPAR | PARODD) : PARODD;
    EXPECT_EQ(k.requested & mask, LineSettings(slave).c_cflag & mask);
  }
}

TEST_F(SerialPortTest, ReadAndWrite) {
  SerialPort::SerialParams plain = Params(SerialPort::BAUDRATE_9600);
  ASSERT_TRUE(port.SetSerialParams(plain)) << Context();
  // Bytes written on the master reach the port through the slave.
  ASSERT_EQ(3, write(master, "abc", 3));
  EXPECT_EQ("abc", ReadSome(port));
  EXPECT_EQ(3u, Write(port, "xyz"));
  EXPECT_EQ("xyz", ReadFd(master, 3));

  // Binary bytes pass unchanged both ways.
  const std::string binary("\r\n\x00\x11\x13\x7F\xFF", 7);
  // Params(BAUDRATE_9600) sets no IX flags (see SettingsReadBackFromTheLine), so flow-control
  // bytes in the data pass as plain data.
  EXPECT_EQ(7u, Write(port, binary));
  EXPECT_EQ(binary, ReadFd(master, 7));
  ASSERT_EQ(7, write(master, binary.data(), 7));
  std::string got;
  // The 7 bytes may come in several reads; an empty read is a timeout and ends the loop.
  while (got.size() < 7) {
    const std::string piece = ReadSome(port);
    if (piece.empty()) break;
    got += piece;
  }
  EXPECT_EQ(binary, got);

  Byte b;
  EXPECT_TRUE(port.WriteByte('!', EVENT_WAIT));
  EXPECT_EQ("!", ReadFd(master, 1));
  ASSERT_EQ(1, write(master, "?", 1));
  // The byte is already on the line, so the unbounded wait returns at once.
  EXPECT_TRUE(port.ReadByte(b, WAIT_FOREVER));
  EXPECT_EQ('?', b);
}

TEST_F(SerialPortTest, ReadTimesOutAndPeekReportsWaitingBytes) {
  Byte buffer[8];
  // A zero timeout and a short one both fail the same way, with the same context.
  for (unsigned timeout : {0u, 30u}) {
    EXPECT_EQ(0u, port.ReadBuffer(buffer, sizeof buffer, timeout));
    EXPECT_EQ(E::IO_TIMEOUT_ERROR, Code());
    EXPECT_EQ("Timeout reading from Serial Port", Context());
  }
  EXPECT_EQ(0u, port.Peek());
  EXPECT_EQ(E::IO_TIMEOUT_ERROR, Code());

  ASSERT_EQ(2, write(master, "hi", 2));
  // Waits until the bytes are on the slave side, so Peek does not run before they arrive.
  pollfd p{slave, POLLIN, 0};
  ASSERT_EQ(1, poll(&p, 1, EVENT_WAIT));
  // Peek answers 1 with two bytes waiting, so its result is not a byte count.
  EXPECT_EQ(1u, port.Peek());
  // A zero timeout still returns both bytes, because they are already waiting.
  EXPECT_EQ("hi", ReadSome(port, 0));
}

TEST_F(SerialPortTest, WriteToAFullLineTimesOut) {
  SerialPort::SerialParams plain = Params(SerialPort::BAUDRATE_9600);
  ASSERT_TRUE(port.SetSerialParams(plain)) << Context();
  // Nobody reads the master: the line fills and the write gives back what went out.
  std::string pattern(4u << 20, '\0');
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>(i % 251);
  // With the line full, the write returns the count that went out, and the error says it timed
  // out.
  const unsigned sent = Write(port, pattern, 50);
  EXPECT_EQ(E::IO_TIMEOUT_ERROR, Code());
  EXPECT_EQ("Timeout writing to Serial Port", Context());
  ASSERT_GT(sent, 0u);
  ASSERT_LT(sent, pattern.size());
  // Reading exactly sent bytes and comparing them with the start of the pattern shows those bytes
  // went out complete and in order.
  const std::string got = ReadFd(master, sent);
  ASSERT_EQ(sent, got.size());
  // EXPECT_TRUE on the comparison keeps a failure from printing megabytes.
  EXPECT_TRUE(got == pattern.substr(0, sent));
}

TEST_F(SerialPortTest, OtherEndHangsUp) {
  close(master);
  // -1 keeps TearDown from closing master a second time.
  master = -1;
  Byte b;
  EXPECT_EQ(0u, port.ReadBuffer(&b, 1, 1000));
  // With the master closed, the slave hangs up and the read reports a read error, not a timeout.
  EXPECT_EQ(E::IO_READ_ERROR, Code());
}

TEST(SerialPort, OpenFailures) {
  // "/dev/" plus MAX_DEVICE_NAME - 5 characters is exactly the longest accepted name; tooLong is
  // one character more.
  const std::string longest = "/dev/" + std::string(SerialPort::MAX_DEVICE_NAME - 5, 'x');
  const std::string tooLong = longest + "y";
  struct Case {
    std::string device;
    std::string context;
  } cases[] = {
      {"/dev/vexa-no-such-tty", "Can't open /dev/vexa-no-such-tty"},
      {longest, "Can't open " + longest},
      {tooLong, "Device name too long: " + tooLong},
      {std::string(300, 'z'), "Device name too long: " + std::string(E::ErrInfo::MAX_CONTEXT - 22, 'z')},
      {"/dev/null", "Can't getattr /dev/null"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.device.substr(0, 40));
    SerialPort port;
    EXPECT_FALSE(port.Open(k.device.c_str()));
    EXPECT_EQ(E::IO_OPEN_ERROR, Code());
    EXPECT_EQ(k.context, Context());
    EXPECT_FALSE(port.OK());
  }
}

TEST(SerialPort, OpenByNumberNamesTheSystemDevice) {
  SerialPort port;
  EXPECT_FALSE(port.Open(4000u));
  EXPECT_EQ(E::IO_OPEN_ERROR, Code());
  // Port number 4000 names /dev/ttyS3999, the device index is one less than the number.
  EXPECT_EQ("Can't open /dev/ttyS3999", Context());
  // The number stays after a failed open; Close sets it back to a special value.
  EXPECT_EQ(4000u, port.GetPortNumber());
  port.Close();
  EXPECT_TRUE(Sorn::Types::IsSpecial(port.GetPortNumber()));
}

TEST(SerialPort, ClosedPortAndUnavailableOperations) {
  SerialPort port;
  Byte b = 'x';
  struct Case {
    const char* name;
    std::function<bool()> op;
    E::ErrNo code;
    const char* context;
  } cases[] = {
      {"write", [&] { return port.WriteBuffer(&b, 1, 100) != 0; }, E::IO_NOT_OPEN, "Write while closed"},
      {"read", [&] { return port.ReadBuffer(&b, 1, 100) != 0; }, E::IO_NOT_OPEN, "Read while closed"},
      {"peek", [&] { return port.Peek() != 0; }, E::IO_NOT_OPEN, "Peek while closed"},
      {"abort", [&] { return port.Abort(); }, E::IO_NOT_IMPLEMENTED, "SerialPort::Abort"},
      {"get params", [&] { return port.GetSerialParams(nullptr); }, E::IO_PARAM_ERROR,
       "Getting params not supported (yet)"},
      {"usb", [] { return SerialPort::CreateFromUSBPort(1); }, E::IO_NOT_IMPLEMENTED,
       "SerialPort::CreateFromUSBPort"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_FALSE(k.op());
    EXPECT_EQ(k.code, Code());
    EXPECT_EQ(k.context, Context());
  }
  EXPECT_FALSE(port.OK());
}

TEST(SerialPort, BaudRateConversions) {
  struct Case {
    double rate;
    SerialPort::BaudRates baudRate;
    bool found;
  } cases[] = {
      {50.0, SerialPort::BAUDRATE_50, true},         {134.5, SerialPort::BAUDRATE_134_5, true},
      {9600.0, SerialPort::BAUDRATE_9600, true},     {460800.0, SerialPort::BAUDRATE_460800, true},
      {3600.0, SerialPort::BAUDRATE_INVALID, false}, {14400.0, SerialPort::BAUDRATE_INVALID, false},
      {134.0, SerialPort::BAUDRATE_INVALID, false},  {0.0, SerialPort::BAUDRATE_INVALID, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rate);
    // r starts at a valid rate and back at -1, so failures show they overwrote them with
    // BAUDRATE_INVALID and 0.0.
    SerialPort::BaudRates r = SerialPort::BAUDRATE_1200;
    EXPECT_EQ(k.found, SerialPort::GetBaudRate(k.rate, r));
    EXPECT_EQ(k.baudRate, r);
    double back = -1.0;
    EXPECT_EQ(k.found, SerialPort::GetBaudRate(k.baudRate, back));
    EXPECT_EQ(k.found ? k.rate : 0.0, back);
  }
  double back = -1.0;
  // BAUDRATE_7200 is a named rate with no conversion back.
  EXPECT_FALSE(SerialPort::GetBaudRate(SerialPort::BAUDRATE_7200, back));
  EXPECT_EQ(0.0, back);
}

// ---------------------------------------------------------------------------------------------

class VirtualPortTest : public ::testing::Test {
 protected:
  // The tests work inside a temporary directory with a tmp subdirectory as TMPDIR, so the links
  // the port makes under its name and under TMPDIR stay inside dir.
  void SetUp() override {
    dir = TestSupport::MakeTempDir("serial");
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(0, ::mkdir((dir + "/tmp").c_str(), 0777));
    char cwd[PATH_MAX];
    ASSERT_NE(nullptr, ::getcwd(cwd, sizeof cwd));
    saved = cwd;
    const char* tmp = std::getenv("TMPDIR");
    hadTmp = tmp != nullptr;
    if (hadTmp) savedTmp = tmp;
    ASSERT_EQ(0, ::chdir(dir.c_str()));
    ASSERT_EQ(0, ::setenv("TMPDIR", (dir + "/tmp").c_str(), 1));
  }
  void TearDown() override {
    // The working directory is restored before the tree it points into is removed.
    ASSERT_EQ(0, ::chdir(saved.c_str()));
    if (hadTmp)
      ::setenv("TMPDIR", savedTmp.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    TestSupport::RemoveTree(dir);
  }
  static std::string Link(const std::string& path) {
    char target[PATH_MAX];
    // readlink adds no terminator, so the string is built from the count it returns; a path that
    // is not a link gives an empty string.
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    return n < 0 ? std::string() : std::string(target, static_cast<std::size_t>(n));
  }

  std::string dir, saved, savedTmp;
  bool hadTmp = false;
};

TEST_F(VirtualPortTest, PublishedPseudoTerminalCarriesBytes) {
  const std::string name = "vexa-com7";
  // A stale link of an earlier run is replaced.
  ASSERT_EQ(0, symlink("/dev/vexa-gone", name.c_str()));
  ASSERT_TRUE(SerialPort::CreateVirtualPort(7, name.c_str()));

  SerialPort port;
  testing::internal::CaptureStdout();
  // Opening number 7 makes a pseudo-terminal and links both the name and TMPDIR/name to its slave,
  // printing both names.
  ASSERT_TRUE(port.Open(7u)) << Context();
  const std::string printed = testing::internal::GetCapturedStdout();
  const std::string second = dir + "/tmp/" + name;
  EXPECT_EQ("Emulated port: " + name + " o " + second + "\n", printed);
  EXPECT_EQ(7u, port.GetPortNumber());
  EXPECT_TRUE(port.OK());

  const std::string slave = port.ToString();
  EXPECT_EQ(0u, slave.rfind("/dev/pts/", 0)) << slave;
  EXPECT_EQ(slave, Link(name));
  EXPECT_EQ(slave, Link(second));

  // Another program opens the published name and plays the device.
  const int other = open(name.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(5, write(other, "hello", 5));
  EXPECT_EQ("hello", ReadSome(port));
  EXPECT_EQ(6u, Write(port, std::string("ok\r\n\x00!", 6)));
  EXPECT_EQ(std::string("ok\r\n\x00!", 6), ReadFd(other, 6));
  // What the port writes is not echoed back to it.
  Byte b;
  // Nothing waits to be read, so the zero-timeout read reports a timeout.
  EXPECT_EQ(0u, port.ReadBuffer(&b, 1, 0));
  EXPECT_EQ(E::IO_TIMEOUT_ERROR, Code());
  close(other);

  // Closed and opened again: a new pseudo-terminal under the same names.
  port.Close();
  EXPECT_FALSE(port.OK());
  testing::internal::CaptureStdout();
  ASSERT_TRUE(port.Open(7u)) << Context();
  testing::internal::GetCapturedStdout();
  // The link now points at the new slave path.
  EXPECT_EQ(port.ToString(), Link(name));
}

TEST_F(VirtualPortTest, ARegularFileUnderTheNameIsKept) {
  const std::string name = "vexa-com8";
  // A regular file takes the name that the port would link.
  ASSERT_EQ(0, close(open(name.c_str(), O_CREAT | O_WRONLY, 0644)));
  ASSERT_TRUE(SerialPort::CreateVirtualPort(8, name.c_str()));
  SerialPort port;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(port.Open(8u)) << Context();
  testing::internal::GetCapturedStdout();
  struct stat s {};
  // lstat looks at the name itself, so a link put in place of the file would fail the S_ISREG
  // check.
  ASSERT_EQ(0, lstat(name.c_str(), &s));
  EXPECT_TRUE(S_ISREG(s.st_mode));
  // The port still works through the other link.
  EXPECT_EQ(port.ToString(), Link(dir + "/tmp/" + name));
}

}  // namespace
