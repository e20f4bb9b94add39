// Serial ports on real COM ports of Wine, joined to each other by a pair of pseudo-terminals
// (scripts/wine_com_pair gives their numbers): opening by number and by name, settings, bytes in
// both directions, time-outs, the queue and aborts. What Wine's COM ports do not keep (read
// time-outs, exclusive use, parity on a pseudo-terminal) is in serial_port_windows_test.cpp.
#include <sorn/error.h>
#include <sorn/serial_port.h>
#include <sorn/types.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "sorn/stream_test_util.h"

namespace E = Sorn::Error;
using Sorn::Byte;
using Sorn::SerialPort;
using Sorn::Constants::WAIT_FOREVER;

namespace {

using namespace StreamTestUtil;

// Unset gives 0, and strtoul also gives 0 for text without leading digits, so either way SetUp
// skips the test.
unsigned PortNumber(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr ? static_cast<unsigned>(std::strtoul(value, nullptr, 10)) : 0;
}

// Reads until n bytes came or a read found nothing within the bound.
std::string ReadExactly(SerialPort& port, std::size_t n) {
  std::string got;
  std::vector<Byte> buffer(4096);
  while (got.size() < n) {
    // Asks for no more than the buffer holds or is still missing, e.g. 4096 of 20000 at first and
    // only the last 3616 at the end.
    const unsigned want = static_cast<unsigned>(std::min(buffer.size(), n - got.size()));
    const unsigned r = port.ReadBuffer(buffer.data(), want, EVENT_WAIT);
    // A read that got nothing within EVENT_WAIT ends the loop, so a lost byte gives a short string
    // instead of a hang.
    if (r == 0) break;
    got.append(reinterpret_cast<const char*>(buffer.data()), r);
  }
  return got;
}

// The two ends of one line, first opened by number and second by its device path, so each test
// also covers both ways of opening.
class ComPair : public ::testing::Test {
 protected:
  void SetUp() override {
    a = PortNumber("VEXA_COM_A");
    b = PortNumber("VEXA_COM_B");
    if (a == 0 || b == 0) GTEST_SKIP() << "run through scripts/wine_com_pair";
    ASSERT_TRUE(first.Open(a)) << Context();
    // The device path form, e.g. b = 12 gives \\.\COM12.
    std::snprintf(name, sizeof name, "\\\\.\\COM%u", b);
    ASSERT_TRUE(second.Open(name)) << Context();
  }

  unsigned a = 0, b = 0;
  char name[32] = {};
  SerialPort first, second;
};

TEST_F(ComPair, OpenedByNumberAndByName) {
  EXPECT_TRUE(first.OK());
  EXPECT_TRUE(second.OK());
  EXPECT_EQ(a, first.GetPortNumber());
  // GetPortNumber is the number when opened by number, 0 when opened by name and ~0u once closed.
  EXPECT_EQ(0u, second.GetPortNumber());  // never opened by number
  first.Close();
  EXPECT_FALSE(first.OK());
  EXPECT_EQ(~0u, first.GetPortNumber());
  // Opened again, and again while open.
  ASSERT_TRUE(first.Open(a)) << Context();
  ASSERT_TRUE(first.Open(a)) << Context();
  EXPECT_EQ(3u, Write(first, "abc"));
  EXPECT_EQ("abc", ReadExactly(second, 3));
}

// Numbers above 9 too, as users write them, in either case.
TEST_F(ComPair, OpenedByTheNameUsersWrite) {
  for (const char* form : {"COM%u", "com%u"}) {
    char written[16];
    std::snprintf(written, sizeof written, form, b);
    SCOPED_TRACE(written);
    second.Close();
    ASSERT_TRUE(second.Open(written)) << Context();
    EXPECT_EQ(2u, Write(first, "ok"));
    EXPECT_EQ("ok", ReadExactly(second, 2));
  }
}

TEST_F(ComPair, BytesCrossTheLineBothWays) {
  EXPECT_EQ(5u, Write(first, "hello"));
  EXPECT_EQ("hello", ReadExactly(second, 5));
  EXPECT_EQ(6u, Write(second, "world!"));
  EXPECT_EQ("world!", ReadExactly(first, 6));

  // 20000 bytes cycling through 23 letters, so a dropped or repeated block would shift the
  // pattern.
  std::string block(20000, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('A' + i % 23);
  std::string got;
  // The reader drains the other port on its own thread while the write runs, so the bytes are
  // taken as they are sent.
  std::thread reader([&] { got = ReadExactly(second, block.size()); });
  EXPECT_EQ(block.size(), Write(first, block, EVENT_WAIT));
  reader.join();
  // Compared as a whole with only the count printed, so a failure does not dump 20000 bytes.
  EXPECT_TRUE(got == block) << got.size() << " bytes came";
}

TEST_F(ComPair, SettingsAreAppliedAndReadBack) {
  const struct {
    SerialPort::BaudRates rate;
    std::initializer_list<SerialPort::FlowControlFlags> flow;
  } cases[] = {{SerialPort::BAUDRATE_9600, {}},
               {SerialPort::BAUDRATE_115200, {SerialPort::FLOW_XONXOFF_RX, SerialPort::FLOW_XONXOFF_TX}},
               {SerialPort::BAUDRATE_1200, {SerialPort::FLOW_XONXOFF_TX}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    SerialPort::SerialParams set;
    set.BaudRate = c.rate;
    set.StopBits = SerialPort::STOP_1;
    set.Parity = SerialPort::PARITYMODE_NONE;
    set.WordLength = SerialPort::WORD_LENGTH_8;
    for (SerialPort::FlowControlFlags f : c.flow) set.FlowControl.Add(f);
    // Each case's rate and flow control are set and then read back from the device, not from the
    // port's memory.
    ASSERT_TRUE(first.SetSerialParams(set)) << Context();
    SerialPort::SerialParams got;
    ASSERT_TRUE(first.GetSerialParams(&got)) << Context();
    EXPECT_EQ(c.rate, got.BaudRate);
    EXPECT_EQ(SerialPort::STOP_1, got.StopBits);
    EXPECT_EQ(set.FlowControl.Bits(), got.FlowControl.Bits());
  }
}

TEST_F(ComPair, ReadsWithNothingTimeOut) {
  // A zero time-out and a short one both end with nothing and IO_TIMEOUT_ERROR, and neither closes
  // the port.
  for (unsigned timeout : {0u, 100u}) {
    Byte buffer[8];
    EXPECT_EQ(0u, second.ReadBuffer(buffer, sizeof buffer, timeout));
    EXPECT_EQ(E::IO_TIMEOUT_ERROR, Code()) << timeout;
    EXPECT_TRUE(second.OK());
  }
  EXPECT_EQ(0u, second.Peek());
}

TEST_F(ComPair, PeekCountsWhatArrived) {
  EXPECT_EQ(3u, Write(first, "xyz"));
  unsigned queued = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(EVENT_WAIT);
  while ((queued = second.Peek()) < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(3u, queued);
  EXPECT_EQ("xyz", ReadExactly(second, 3));
}

TEST_F(ComPair, AbortEndsTheNextReadThatWaitsAndThePortGoesOn) {
  // Aborted while nothing waits; the abort is kept for the next read that has to wait, which here
  // waits with no limit.
  EXPECT_TRUE(second.Abort());
  Byte buffer[8];
  EXPECT_EQ(0u, second.ReadBuffer(buffer, sizeof buffer, WAIT_FOREVER));
  EXPECT_EQ(E::SYSTEM_ABORTED_PROCESS, Code());
  EXPECT_EQ("Error reading: aborted", Context());
  ASSERT_TRUE(second.OK());
  EXPECT_EQ(2u, Write(first, "on"));
  EXPECT_EQ("on", ReadExactly(second, 2));
}

}  // namespace
