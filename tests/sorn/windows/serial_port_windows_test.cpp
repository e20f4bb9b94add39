// Serial ports on COM devices that the tests play (fake_devices.h): what is opened and how, the
// device control block the settings write and read, the read time-outs, and every way a read or a
// write ends. The same port on real COM ports of Wine is in serial_port_com_test.cpp.
#include <sorn/error.h>
#include <sorn/serial_port.h>
#include <sorn/types.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sorn/stream_test_util.h"
#include "sorn/windows/fake_devices.h"
#include "support/trace_capture.h"

namespace E = Sorn::Error;
using FakeDevices::ComDevice;
using FakeDevices::GadgetDevices;
using Sorn::Byte;
using Sorn::SerialPort;
using Sorn::Constants::WAIT_FOREVER;

namespace {

using namespace StreamTestUtil;

// The log line the fake device records for opening COM7: share 0 asks for exclusive use, and the
// flags ask for overlapped I/O.
const std::string OPEN_LINE = "open \\\\.\\COM7 share 0 flags " + std::to_string(FILE_FLAG_OVERLAPPED);
// The time-out settings written at every open: reads complete at once, writes have none.
const std::string OPEN_TIMEOUTS = "timeouts 4294967295/0/0 write 0/0";

// SetUp opens COM7 and clears the log, so each test's log starts after that open.
class SerialPortDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(port.Open(7)) << Context();
    device.ClearLog();
  }

  // Only the n bytes the port reports go into the string; the rest of the buffer is dropped.
  std::string Read(unsigned count, unsigned timeout) {
    std::vector<Byte> buffer(count);
    const unsigned n = port.ReadBuffer(buffer.data(), count, timeout);
    return std::string(reinterpret_cast<const char*>(buffer.data()), n);
  }
  unsigned Write(const std::string& s, unsigned timeout = 1000) { return StreamTestUtil::Write(port, s, timeout); }
  // The port was closed and opened again since the log was cleared.
  bool WasReset() { return device.Count("close") == 1 && device.Count("open ") == 1 && port.OK(); }

  // The installer holds no devices, so no port here counts as the gadget and no restart path runs.
  GadgetDevices installer;  // no device at all
  ComDevice device;
  SerialPort port;
};

// A reopen logs the open, the time-out settings and the state write in that order. The defaults
// are 115200 baud, 8 bits, no parity, one stop bit, XON/XOFF both ways, binary mode and no abort
// on error.
TEST_F(SerialPortDevice, OpensByNumberForExclusiveOverlappedUseWithTheDefaults) {
  port.Close();
  EXPECT_EQ(~0u, port.GetPortNumber());
  EXPECT_EQ(std::vector<std::string>{"close"}, device.Log());
  device.ClearLog();

  ASSERT_TRUE(port.Open(7)) << Context();
  EXPECT_TRUE(port.OK());
  EXPECT_EQ(7u, port.GetPortNumber());
  EXPECT_EQ((std::vector<std::string>{OPEN_LINE, OPEN_TIMEOUTS, "setstate"}), device.Log());
  const DCB& d = device.State;
  EXPECT_EQ(115200u, d.BaudRate);
  EXPECT_EQ(8, d.ByteSize);
  EXPECT_EQ(NOPARITY, d.Parity);
  EXPECT_EQ(ONESTOPBIT, d.StopBits);
  EXPECT_EQ(1u, d.fOutX);
  EXPECT_EQ(1u, d.fInX);
  EXPECT_EQ(1u, d.fBinary);
  EXPECT_EQ(0u, d.fAbortOnError);
}

// The number last opened by shows while the port is open, whichever way it was opened.
TEST_F(SerialPortDevice, ThePortNumberShowsWhileThePortIsOpen) {
  SerialPort other;
  EXPECT_STREQ("SerialPort", other.ToString());
  const struct {
    const char* step;
    std::function<void()> act;
    unsigned number;
  } steps[] = {
      {"fresh", [] {}, ~0u},
      {"open by name", [&] { ASSERT_TRUE(other.Open("\\\\.\\COM3")) << Context(); }, 0},
      {"closed", [&] { other.Close(); }, ~0u},
      {"open by number", [&] { ASSERT_TRUE(other.Open(12)) << Context(); }, 12},
      {"closed again", [&] { other.Close(); }, ~0u},
      {"open by name again", [&] { ASSERT_TRUE(other.Open("\\\\.\\COM3")) << Context(); }, 12},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.act();
    EXPECT_EQ(s.number, other.GetPortNumber());
  }
}

TEST_F(SerialPortDevice, PortNumbersAboveNineNeedNothingElse) {
  ASSERT_TRUE(port.Open(12)) << Context();
  // The port from SetUp is still open, so the log starts with its close and the new open follows.
  EXPECT_EQ("close", device.Log()[0]);  // the open port is closed first
  EXPECT_EQ("open \\\\.\\COM12 share 0 flags " + std::to_string(FILE_FLAG_OVERLAPPED), device.Log()[1]);
  EXPECT_EQ(12u, port.GetPortNumber());
}

TEST_F(SerialPortDevice, ANameOfTheFormCOMnOpensTheDevicePath) {
  const struct {
    const char* name;
    const char* opened;
  } cases[] = {
      {"COM33", "\\\\.\\COM33"}, {"com7", "\\\\.\\com7"},  {"COM", "COM"},
      {"COM3x", "COM3x"},         {"LPT33", "LPT33"},       {"\\\\.\\COM33", "\\\\.\\COM33"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    device.ClearLog();
    EXPECT_TRUE(port.Open(c.name)) << Context();
    EXPECT_EQ("open " + std::string(c.opened) + " share 0 flags " + std::to_string(FILE_FLAG_OVERLAPPED),
              device.Log().at(1));
  }
}

TEST_F(SerialPortDevice, NamesThatCannotBeOpened) {
  const struct {
    const char* name;
    const char* context;
    // How many opens reach the device: names refused up front reach none, while the third name
    // reaches the one open that FailingOpens makes fail.
    unsigned opens;
  } cases[] = {
      {"", "No hay puerto especificado", 0},
      // 30 characters do not fit the 29 a port keeps: refused, never cut to another device's name.
      {"\\\\.\\COM123456789012345678901234", "Device name too long: \\\\.\\COM123456789012345678901234", 0},
      {"\\\\.\\COM9", "Can't open \\\\.\\COM9", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    device.FailingOpens = 1;
    device.ClearLog();
    EXPECT_FALSE(port.Open(c.name));
    EXPECT_EQ(E::IO_OPEN_ERROR, Code());
    EXPECT_EQ(c.context, Context());
    EXPECT_FALSE(port.OK());
    EXPECT_EQ(c.opens, device.Count("open "));
  }
}

// The open itself succeeds but writing the default state fails with the Windows error 87; the open
// fails with IO_PARAM_ERROR and the handle is closed again.
TEST_F(SerialPortDevice, DefaultsThatCannotBeAppliedFailTheOpen) {
  port.Close();
  device.ClearLog();
  device.SetStateError = ERROR_INVALID_PARAMETER;
  EXPECT_FALSE(port.Open("\\\\.\\COM3"));
  EXPECT_EQ(E::IO_PARAM_ERROR, Code());
  EXPECT_EQ("Error setting serial params, ErrNo 87", Context());
  EXPECT_FALSE(port.OK());
  EXPECT_EQ(1u, device.Count("close"));
}

// fTXContinueOnXoff is 1 except with outgoing XON/XOFF. Outgoing DSR/DTR sets fOutxDsrFlow and
// fDsrSensitivity, while incoming DSR/DTR sets fDsrSensitivity and handshake DTR control.
TEST_F(SerialPortDevice, SettingsWriteTheDeviceControlBlock) {
  using S = SerialPort;
  const struct {
    const char* name;
    S::SerialParams params;
    DWORD baud;
    BYTE size, parity, stop;
    // fOutX, fInX, fTXContinueOnXoff, fOutxCtsFlow, fRtsControl, fOutxDsrFlow, fDsrSensitivity, fDtrControl
    unsigned flow[8];
  } cases[] = {
      {"9600 8N1", Params(S::BAUDRATE_9600), 9600, 8, NOPARITY, ONESTOPBIT, {0, 0, 1, 0, 0, 0, 0, 0}},
      {"even", Params(S::BAUDRATE_110, S::STOP_2, S::PARITYMODE_EVEN, S::WORD_LENGTH_7), 110, 7, EVENPARITY,
       TWOSTOPBITS, {0, 0, 1, 0, 0, 0, 0, 0}},
      {"odd", Params(S::BAUDRATE_14400, S::STOP_1_5, S::PARITYMODE_ODD, S::WORD_LENGTH_5), 14400, 5, ODDPARITY,
       ONE5STOPBITS, {0, 0, 1, 0, 0, 0, 0, 0}},
      {"mark", Params(S::BAUDRATE_230400, S::STOP_1, S::PARITYMODE_MARK, S::WORD_LENGTH_6), 230400, 6, MARKPARITY,
       ONESTOPBIT, {0, 0, 1, 0, 0, 0, 0, 0}},
      {"space", Params(S::BAUDRATE_300, S::STOP_1, S::PARITYMODE_SPACE), 300, 8, SPACEPARITY, ONESTOPBIT,
       {0, 0, 1, 0, 0, 0, 0, 0}},
      {"xon/xoff in", Params(S::BAUDRATE_9600, S::STOP_1, S::PARITYMODE_NONE, S::WORD_LENGTH_8, {S::FLOW_XONXOFF_RX}),
       9600, 8, NOPARITY, ONESTOPBIT, {0, 1, 1, 0, 0, 0, 0, 0}},
      {"xon/xoff out", Params(S::BAUDRATE_9600, S::STOP_1, S::PARITYMODE_NONE, S::WORD_LENGTH_8, {S::FLOW_XONXOFF_TX}),
       9600, 8, NOPARITY, ONESTOPBIT, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"rts/cts", Params(S::BAUDRATE_9600, S::STOP_1, S::PARITYMODE_NONE, S::WORD_LENGTH_8,
                         {S::FLOW_RTSCTS_RX, S::FLOW_RTSCTS_TX}),
       9600, 8, NOPARITY, ONESTOPBIT, {0, 0, 1, 1, RTS_CONTROL_HANDSHAKE, 0, 0, 0}},
      {"dsr/dtr out", Params(S::BAUDRATE_9600, S::STOP_1, S::PARITYMODE_NONE, S::WORD_LENGTH_8, {S::FLOW_DSRDTR_TX}),
       9600, 8, NOPARITY, ONESTOPBIT, {0, 0, 1, 0, 0, 1, 1, 0}},
      {"dsr/dtr in", Params(S::BAUDRATE_9600, S::STOP_1, S::PARITYMODE_NONE, S::WORD_LENGTH_8, {S::FLOW_DSRDTR_RX}),
       9600, 8, NOPARITY, ONESTOPBIT, {0, 0, 1, 0, 0, 0, 1, DTR_CONTROL_HANDSHAKE}},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(port.SetSerialParams(c.params)) << Context();
    const DCB& d = device.State;
    EXPECT_EQ(c.baud, d.BaudRate);
    EXPECT_EQ(c.size, d.ByteSize);
    EXPECT_EQ(c.parity, d.Parity);
    EXPECT_EQ(c.stop, d.StopBits);
    const unsigned flow[8] = {d.fOutX, d.fInX, d.fTXContinueOnXoff, d.fOutxCtsFlow,
                              d.fRtsControl, d.fOutxDsrFlow, d.fDsrSensitivity, d.fDtrControl};
    EXPECT_EQ(std::vector<unsigned>(c.flow, c.flow + 8), std::vector<unsigned>(flow, flow + 8));
  }
}

// Settings are checked before the device is touched: no state write is logged and the baud rate
// stays at the 115200 of the open. The number in each context is the value of the member as given.
TEST_F(SerialPortDevice, InvalidSettingsLeaveThePortAsItWas) {
  using S = SerialPort;
  const struct {
    S::SerialParams params;
    const char* context;
  } cases[] = {
      {Params(S::BAUDRATE_460800), "Invalid BaudRate (22)"},
      {Params(S::BAUDRATE_INVALID), "Invalid BaudRate (23)"},
      {Params(S::BAUDRATE_50), "Invalid BaudRate (1)"},
      // Only the first invalid member is told.
      {Params(S::BAUDRATE_9600, S::STOP_1, static_cast<S::ParityModes>(9), S::INVALID_WORD_LENGTH),
       "Invalid WordLength (0)"},
      {Params(S::BAUDRATE_9600, S::STOP_1, static_cast<S::ParityModes>(9)), "Invalid Parity (9)"},
      {Params(S::BAUDRATE_9600, static_cast<S::StopBitsValues>(0)), "Invalid StopBits (0)"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.context);
    device.ClearLog();
    EXPECT_FALSE(port.SetSerialParams(c.params));
    EXPECT_EQ(E::IO_PARAM_ERROR, Code());
    EXPECT_EQ(c.context, Context());
    EXPECT_TRUE(port.OK());
    EXPECT_EQ(0u, device.Count("setstate"));
    EXPECT_EQ(115200u, device.State.BaudRate);
  }
}

// The device state is set directly, and p starts filled with other values, so every member must be
// overwritten by the read. A flow flag f shows as bit f - 1, and a rate or size with no row gives
// the INVALID value.
TEST_F(SerialPortDevice, SettingsAreReadBack) {
  using S = SerialPort;
  const struct {
    DWORD baud;
    BYTE size, parity, stop;
    bool outX, inX;
    DWORD rts;
    S::BaudRates rate;
    S::WordLengths length;
    S::ParityModes mode;
    S::StopBitsValues stopBits;
    std::uint32_t flow;
  } cases[] = {
      {14400, 7, ODDPARITY, TWOSTOPBITS, true, false, RTS_CONTROL_HANDSHAKE, S::BAUDRATE_14400, S::WORD_LENGTH_7,
       S::PARITYMODE_ODD, S::STOP_2, 1u << (S::FLOW_XONXOFF_TX - 1) | 1u << (S::FLOW_RTSCTS_RX - 1)},
      {9600, 8, EVENPARITY, ONESTOPBIT, false, true, RTS_CONTROL_DISABLE, S::BAUDRATE_9600, S::WORD_LENGTH_8,
       S::PARITYMODE_EVEN, S::STOP_1, 1u << (S::FLOW_XONXOFF_RX - 1)},
      // Values without a row.
      {460800, 9, NOPARITY, ONESTOPBIT, false, false, RTS_CONTROL_DISABLE, S::BAUDRATE_INVALID,
       S::INVALID_WORD_LENGTH, S::PARITYMODE_NONE, S::STOP_1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.baud);
    device.State.BaudRate = c.baud;
    device.State.ByteSize = c.size;
    device.State.Parity = c.parity;
    device.State.StopBits = c.stop;
    device.State.fOutX = c.outX;
    device.State.fInX = c.inX;
    device.State.fRtsControl = c.rts;
    device.State.fOutxCtsFlow = 0;
    device.State.fOutxDsrFlow = 0;
    device.State.fDtrControl = DTR_CONTROL_DISABLE;
    S::SerialParams p = Params(S::BAUDRATE_110, S::STOP_1_5, S::PARITYMODE_MARK, S::WORD_LENGTH_5, {S::FLOW_DSRDTR_TX});
    ASSERT_TRUE(port.GetSerialParams(&p)) << Context();
    EXPECT_EQ(c.rate, p.BaudRate);
    EXPECT_EQ(c.length, p.WordLength);
    EXPECT_EQ(c.mode, p.Parity);
    EXPECT_EQ(c.stopBits, p.StopBits);
    EXPECT_EQ(c.flow, p.FlowControl.Bits());
  }
  // A failing state read gives IO_OPEN_ERROR and leaves the port closed.
  device.GetStateFails = true;
  S::SerialParams p;
  EXPECT_FALSE(port.GetSerialParams(&p));
  EXPECT_EQ(E::IO_OPEN_ERROR, Code());
  EXPECT_EQ("Can't GetCommState", Context());
  EXPECT_FALSE(port.OK());
}

// Time-outs are compared with the last one requested, not with what was written: the sequence 200,
// 200, 50, WAIT_FOREVER, WAIT_FOREVER - 1, 200 writes five lines, skips the second 200, and writes
// both large requests though they give the same value.
TEST_F(SerialPortDevice, ReadTimeOutsAreWrittenOnlyWhenTheyChange) {
  for (unsigned timeout : {200u, 200u, 50u, WAIT_FOREVER, WAIT_FOREVER - 1, 200u}) {
    device.Reads.push_back({ComDevice::AT_ONCE, "x"});
    EXPECT_EQ("x", Read(8, timeout));
  }
  std::vector<std::string> written;
  for (const std::string& l : device.Log())
    if (l.rfind("timeouts", 0) == 0) written.push_back(l);
  EXPECT_EQ((std::vector<std::string>{"timeouts 4294967295/4294967295/200 write 0/0",
                                      "timeouts 4294967295/4294967295/50 write 0/0",
                                      // No limit: as long as the settings can say, still done at the first byte.
                                      "timeouts 4294967295/4294967295/4294967294 write 0/0",
                                      "timeouts 4294967295/4294967295/4294967294 write 0/0",
                                      "timeouts 4294967295/4294967295/200 write 0/0"}),
            written);
}

// A read asks for what is queued up to the count, or for one byte when nothing is queued: 0 gives
// 1, 5 gives 5, 300 is capped at 256.
TEST_F(SerialPortDevice, ReadsAskForWhatIsQueuedOrForTheFirstByte) {
  const struct {
    DWORD queued;
    unsigned count;
    std::string asked;
  } cases[] = {{0, 256, "read 1"}, {5, 256, "read 5"}, {300, 256, "read 256"}};
  for (const auto& c : cases) {
    device.Queued = c.queued;
    device.Reads.push_back({ComDevice::AT_ONCE, "abc"});
    device.ClearLog();
    Read(c.count, 100);
    EXPECT_EQ(1u, device.Count(c.asked)) << c.queued;
  }
}

// A call that fails at once is reported as a time-out but still resets the port; a failed result
// gives IO_READ_ERROR with the Windows error and also resets it. queued defaults to 0, so most
// cases ask for one byte.
TEST_F(SerialPortDevice, EveryWayAReadEnds) {
  const struct {
    const char* name;
    ComDevice::Step step;
    unsigned timeout;
    std::string got;
    E::ErrNo code;
    const char* context;
    bool reset;
    DWORD queued = 0;
  } cases[] = {
      {"bytes at once", {ComDevice::AT_ONCE, "abc"}, 100, "abc", 0, "", false, 3},
      // Nothing was queued: the read asked for the first byte.
      {"bytes through the event", {ComDevice::PENDING, "xy"}, 100, "x", 0, "", false},
      // Nothing is no reason to reset the port.
      {"nothing at once", {ComDevice::AT_ONCE, ""}, 100, "", E::IO_TIMEOUT_ERROR, "Timeout reading from Serial Port",
       false},
      {"nothing through the event", {ComDevice::PENDING, ""}, 100, "", E::IO_TIMEOUT_ERROR,
       "Timeout ovl reading from Serial Port", false},
      {"fails at once", {ComDevice::FAILS, "", ERROR_ACCESS_DENIED}, 100, "", E::IO_TIMEOUT_ERROR,
       "Timeout reading from Serial Port", true},
      {"result fails", {ComDevice::RESULT_FAILS, "", ERROR_GEN_FAILURE}, 100, "", E::IO_READ_ERROR,
       "Error reading. ErrNo 31", true},
      // A device that keeps no time-out: the port's own bound ends the read, with what came.
      {"never ends, something came", {ComDevice::NEVER, "p"}, 20, "p", 0, "", false},
      {"never ends", {ComDevice::NEVER, ""}, 20, "", E::IO_TIMEOUT_ERROR, "Timeout ovl reading from Serial Port",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    device.Reads.push_back(c.step);
    device.Queued = c.queued;
    device.ClearLog();
    E::OK();
    EXPECT_EQ(c.got, Read(64, c.timeout));
    EXPECT_EQ(c.code, Code());
    EXPECT_EQ(c.context, Context());
    EXPECT_EQ(c.reset, WasReset());
    // For a read that never ends on its own, the log must end with the cancel followed by the wait
    // for its result.
    if (c.step.What == ComDevice::NEVER) {
      // Cancelled, and waited for before returning: nothing reaches the buffer afterwards.
      const std::vector<std::string> log = device.Log();
      ASSERT_GE(log.size(), 2u);
      EXPECT_EQ("cancel", log[log.size() - 2]);
      EXPECT_EQ("result wait", log.back());
    }
  }
}

// With a zero time-out and nothing queued no read is issued at all, yet the port stays open.
TEST_F(SerialPortDevice, ReadWithoutTimeOutAndNothingQueuedAsksNothing) {
  EXPECT_EQ("", Read(64, 0));
  EXPECT_EQ(E::IO_TIMEOUT_ERROR, Code());
  EXPECT_EQ(0u, device.Count("read"));
  EXPECT_TRUE(port.OK());
}

TEST_F(SerialPortDevice, AbortEndsTheReadThatWaits) {
  device.Reads.push_back({ComDevice::NEVER, "lost"});
  std::string got = "unset";
  E::ErrNo code = 0;
  std::string context;
  // The reader waits with no limit on its own thread; its results are copied out for the checks
  // after join.
  std::thread reader([&] {
    got = Read(64, WAIT_FOREVER);
    code = Code();
    context = Context();
  });
  // Blocks until the device's wait has begun, so the abort hits a read that is already waiting.
  ASSERT_TRUE(device.WaitStarted());
  EXPECT_TRUE(port.Abort());
  reader.join();
  EXPECT_EQ("", got);
  EXPECT_EQ(E::SYSTEM_ABORTED_PROCESS, code);
  EXPECT_EQ("Error reading: aborted", context);
  EXPECT_TRUE(WasReset());
  // Cancelled and waited for before the port was reset.
  const std::vector<std::string> log = device.Log();
  const auto cancel = std::find(log.begin(), log.end(), "cancel");
  ASSERT_LE(3, log.end() - cancel);
  EXPECT_EQ((std::vector<std::string>{"cancel", "result wait", "close"}), std::vector<std::string>(cancel, cancel + 3));

  // The abort is spent: the next read works.
  device.Queued = 2;
  device.Reads.push_back({ComDevice::PENDING, "ok"});
  EXPECT_EQ("ok", Read(64, WAIT_FOREVER));
}

TEST_F(SerialPortDevice, AbortBeforehandEndsTheNextReadThatHasToWait) {
  EXPECT_TRUE(port.Abort());
  // A read that completes at once does not look at it.
  device.Queued = 3;
  device.Reads.push_back({ComDevice::AT_ONCE, "now"});
  EXPECT_EQ("now", Read(64, 100));
  device.Queued = 0;
  device.Reads.push_back({ComDevice::NEVER, ""});
  device.ClearLog();
  EXPECT_EQ("", Read(64, WAIT_FOREVER));
  EXPECT_EQ(E::SYSTEM_ABORTED_PROCESS, Code());
  EXPECT_TRUE(WasReset());
}

// In two parts, the first call takes 4 bytes and the second the other 6, so two write calls are
// counted. A failure at once does not reset the port, while a failed result does. Count("write ")
// with its space counts only write calls.
TEST_F(SerialPortDevice, EveryWayAWriteEnds) {
  const std::string ten = "0123456789";
  const struct {
    const char* name;
    std::vector<ComDevice::Step> steps;
    unsigned written;
    E::ErrNo code;
    const char* context;
    unsigned calls;
    bool reset;
  } cases[] = {
      {"at once", {{ComDevice::AT_ONCE, ten}}, 10, 0, "", 1, false},
      {"through the event", {{ComDevice::PENDING, ten}}, 10, 0, "", 1, false},
      {"in two parts", {{ComDevice::AT_ONCE, "0123"}, {ComDevice::PENDING, "456789"}}, 10, 0, "", 2, false},
      // Started again it would never end.
      {"nothing written", {{ComDevice::AT_ONCE, ""}}, 0, E::IO_WRITE_ERROR, "Error writing: nothing written", 1,
       false},
      {"part, then nothing", {{ComDevice::PENDING, "01"}, {ComDevice::PENDING, ""}}, 2, E::IO_WRITE_ERROR,
       "Error writing: nothing written", 2, false},
      {"fails at once", {{ComDevice::FAILS, "", ERROR_ACCESS_DENIED}}, 0, E::IO_WRITE_ERROR, "Error writing. ErrNo 5",
       1, false},
      {"result fails", {{ComDevice::RESULT_FAILS, "", ERROR_GEN_FAILURE}}, 0, E::IO_WRITE_ERROR,
       "Error writing. ErrNo 31", 1, true},
      // The line takes nothing more: the time-out ends the write, what went is counted.
      {"never ends", {{ComDevice::NEVER, "012"}}, 3, E::IO_TIMEOUT_ERROR, "Timeout writing to Serial Port", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    device.Writes.assign(c.steps.begin(), c.steps.end());
    device.ClearLog();
    E::OK();
    EXPECT_EQ(c.written, Write(ten, 50));
    EXPECT_EQ(c.code, Code());
    EXPECT_EQ(c.context, Context());
    EXPECT_EQ(c.calls, device.Count("write "));
    EXPECT_EQ(c.reset, WasReset());
  }
  // An empty write returns 0 without calling the device.
  device.ClearLog();
  EXPECT_EQ(0u, Write(""));
  EXPECT_EQ(0u, device.Count("write"));
}

// The write took 2 bytes before it had to wait; the pending abort ends it with those 2 counted and
// resets the port.
TEST_F(SerialPortDevice, AbortEndsTheWriteThatWaits) {
  EXPECT_TRUE(port.Abort());
  device.Writes.push_back({ComDevice::NEVER, "01"});
  EXPECT_EQ(2u, Write("0123456789", WAIT_FOREVER));
  EXPECT_EQ(E::SYSTEM_ABORTED_PROCESS, Code());
  EXPECT_EQ("Error writing. ErrNo 997", Context());
  EXPECT_TRUE(WasReset());
}

// Nothing queued is no failure, so the error set beforehand is left unchanged.
TEST_F(SerialPortDevice, PeekCountsTheQueuedBytes) {
  device.Queued = 7;
  EXPECT_EQ(7u, port.Peek());
  // Nothing waiting is no failure.
  E::SetWithContext(E::IO_READ_ERROR, "before");
  device.Queued = 0;
  EXPECT_EQ(0u, port.Peek());
  EXPECT_EQ(E::IO_READ_ERROR, Code());
  EXPECT_EQ("before", Context());
}

// Each call on a closed port gives IO_NOT_OPEN, or the GetCommState context for settings, and
// Abort still returns true; the empty log shows none of them reached the device.
TEST_F(SerialPortDevice, AClosedPortIsHarmless) {
  port.Close();
  device.ClearLog();
  EXPECT_EQ(0u, port.Peek());
  EXPECT_EQ(E::IO_NOT_OPEN, Code());
  EXPECT_TRUE(port.Abort());
  EXPECT_EQ("", Read(4, 10));
  EXPECT_EQ(E::IO_NOT_OPEN, Code());
  EXPECT_EQ(0u, Write("x"));
  EXPECT_EQ(E::IO_NOT_OPEN, Code());
  SerialPort::SerialParams p = Params(SerialPort::BAUDRATE_9600);
  EXPECT_FALSE(port.SetSerialParams(p));
  EXPECT_EQ("Can't GetCommState", Context());
  EXPECT_TRUE(device.Log().empty());
}

// The failed result resets the port, and the reopen fails too, so the port stays closed and the
// next read gives IO_NOT_OPEN.
TEST_F(SerialPortDevice, AResetThatCannotOpenAgainLeavesThePortClosed) {
  device.Reads.push_back({ComDevice::RESULT_FAILS, "", ERROR_GEN_FAILURE});
  device.FailingOpens = 1;
  EXPECT_EQ("", Read(8, 100));
  EXPECT_EQ(E::IO_READ_ERROR, Code());
  EXPECT_FALSE(port.OK());
  EXPECT_EQ("", Read(8, 100));
  EXPECT_EQ(E::IO_NOT_OPEN, Code());
}

// ---------------------------------------------------------------------------------------------
// Ports of the USB gadget device

class GadgetPort : public ::testing::Test {
 protected:
  // COM3 is an ordinary USB device and COM4 the gadget, so the tests below can tell which port
  // gets the restart.
  void SetUp() override {
    installer.Devices = {{"Puerto (COM3)", "", "USB\\VID_1234&PID_0001\\1"},
                         {"Gadget Serial (COM4)", "", GadgetDevices::GADGET}};
  }
  GadgetDevices installer;
  ComDevice device;
  SerialPort port;
};

// The first open of COM4 fails; the installer log shows the gadget device restarted between the
// two opens, and the trace lines must appear in this order.
TEST_F(GadgetPort, ThatCannotBeOpenedIsRestartedAndTriedOnceMore) {
  TestSupport::TraceCapture trace({Sorn::Debug::IO});
  device.FailingOpens = 1;
  ASSERT_TRUE(port.Open(4)) << Context();
  EXPECT_EQ(2u, device.Count("open "));
  EXPECT_EQ((std::vector<std::string>{"destroy", "params 2", "restart 2", "destroy", "sleep 500"}), installer.Log);
  std::string missing;
  EXPECT_TRUE(TestSupport::TraceCapture::InOrder(
      {"IsGadgetUSB true", "Resteando USB Gadget", "Intentando reapertura"}, &missing))
      << missing << "\n" << TestSupport::TraceCapture::Dump();

  // Tried once more only.
  device.FailingOpens = 2;
  device.ClearLog();
  EXPECT_FALSE(port.Open(4));
  EXPECT_EQ(2u, device.Count("open "));
}

// COM3 is not the gadget: one failed open and no restart, only the destroy the installer logs.
TEST_F(GadgetPort, OtherPortsAreTriedOnce) {
  TestSupport::TraceCapture trace({Sorn::Debug::IO});
  device.FailingOpens = 1;
  EXPECT_FALSE(port.Open(3));
  EXPECT_EQ(1u, device.Count("open "));
  EXPECT_EQ(std::vector<std::string>{"destroy"}, installer.Log);
  EXPECT_TRUE(TestSupport::TraceCapture::Contains("IsGadgetUSB false"));
  // By name, no device is looked for.
  installer.Log.clear();
  device.FailingOpens = 1;
  EXPECT_FALSE(port.Open("\\\\.\\COM4x"));
  EXPECT_TRUE(installer.Log.empty());
}

// A failed read result resets the port; for the gadget that also restarts the device, and the port
// is open again afterwards.
TEST_F(GadgetPort, IsRestartedWhenItIsReset) {
  ASSERT_TRUE(port.Open(4)) << Context();
  installer.Log.clear();
  device.Reads.push_back({ComDevice::RESULT_FAILS, "", ERROR_GEN_FAILURE});
  Byte b[4];
  EXPECT_EQ(0u, port.ReadBuffer(b, sizeof b, 100));
  EXPECT_TRUE(port.OK());
  EXPECT_EQ((std::vector<std::string>{"params 2", "restart 2", "destroy", "sleep 500"}), installer.Log);
}

// Speeds outside the table give false and BAUDRATE_INVALID, with 134.5 showing that a fractional
// speed has no row. rate starts at 9600 so an untouched value would show.
TEST(SerialPortOnWindows, SpeedsOfTheWindowsTable) {
  const struct {
    double speed;
    SerialPort::BaudRates rate;
  } cases[] = {{110, SerialPort::BAUDRATE_110},       {9600, SerialPort::BAUDRATE_9600},
               {14400, SerialPort::BAUDRATE_14400},   {230400, SerialPort::BAUDRATE_230400},
               {460800, SerialPort::BAUDRATE_INVALID}, {50, SerialPort::BAUDRATE_INVALID},
               {1800, SerialPort::BAUDRATE_INVALID},  {134.5, SerialPort::BAUDRATE_INVALID}};
  for (const auto& c : cases) {
    SerialPort::BaudRates rate = SerialPort::BAUDRATE_9600;
    EXPECT_EQ(c.rate != SerialPort::BAUDRATE_INVALID, SerialPort::GetBaudRate(c.speed, rate)) << c.speed;
    EXPECT_EQ(c.rate, rate) << c.speed;
  }
}

// Creating a virtual port fails and leaves the error set beforehand untouched.
TEST(SerialPortOnWindows, NoVirtualPorts) {
  E::SetWithContext(E::IO_READ_ERROR, "before");
  EXPECT_FALSE(SerialPort::CreateVirtualPort(5, "sim"));
  EXPECT_EQ(E::IO_READ_ERROR, Code());
  EXPECT_EQ("before", Context());
}

}  // namespace
