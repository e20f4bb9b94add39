/*
 * Tests ToBuffer, a write-only memory target. A fixed block takes bytes until it is full and then
 * refuses writes, setting IO_WRITE_ERROR. A GROWS block accepts every write in full. Reset empties
 * the contents but keeps the room already allocated. Any read fails with IO_WRITE_ONLY.
 */
#include <sorn/mem_driver.h>

#include <gtest/gtest.h>

#include <string>

#include <sorn/error.h>

using Sorn::Byte;
using Sorn::Driver::ToBuffer;

namespace {

std::string Contents(const ToBuffer& buffer) {
  // GetBuffer overwrites n with the byte count, so an empty buffer gives 0, not the starting 99.
  unsigned n = 99;
  const Byte* data = buffer.GetBuffer(n);
  return std::string(reinterpret_cast<const char*>(data), n);
}

TEST(ToBuffer, FillsUpAndReportsAFullBlock) {
  ToBuffer buffer(4);
  EXPECT_STREQ(buffer.ToString(), "ToBuffer");
  EXPECT_TRUE(buffer.OK());
  EXPECT_EQ(Contents(buffer), "");
  const Byte six[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  // A 4-byte block keeps the first 4 of the 6 bytes and reports 4 as the count written.
  EXPECT_EQ(buffer.WriteBuffer(six, 6, 0), 4u);
  EXPECT_EQ(Contents(buffer), "abcd");

  // Once the block is full, a buffer write returns 0 and sets an error, and a single-byte write
  // sets a different context.
  EXPECT_EQ(buffer.WriteBuffer(six, 1, 0), 0u);
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_WRITE_ERROR);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "No memory available");

  EXPECT_FALSE(buffer.WriteByte('x', 0));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_WRITE_ERROR);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Write exceeds available memory (4 bytes)");
  EXPECT_FALSE(buffer.WriteString("x", 0));
  EXPECT_EQ(Contents(buffer), "abcd");

  buffer.Reset();
  EXPECT_EQ(Contents(buffer), "");
  // After Reset, 3 bytes fit again into the 4-byte block.
  EXPECT_TRUE(buffer.WriteByte('z', 0));
  EXPECT_TRUE(buffer.WriteString("yx", 0));
  EXPECT_EQ(Contents(buffer), "zyx");
}

TEST(ToBuffer, AGrowingBlockTakesEveryWriteWhole) {
  ToBuffer buffer(4, ToBuffer::GROWS);
  const Byte six[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  EXPECT_EQ(buffer.WriteBuffer(six, 6, 0), 6u);
  EXPECT_TRUE(buffer.WriteByte('x', 0));
  const std::string big(70000, 'g');
  EXPECT_EQ(buffer.WriteBuffer(reinterpret_cast<const Byte*>(big.data()), 70000, 0), 70000u);
  EXPECT_EQ(Contents(buffer), "abcdefx" + big);
  buffer.Reset();
  EXPECT_EQ(Contents(buffer), "");
  // 6 + 1 + 70000 = 70007 bytes were held before Reset.
  EXPECT_GE(buffer.GetBufferSize(), 70007u);  // the room stays for the next message
}

TEST(ToBuffer, IsWriteOnly) {
  ToBuffer buffer(16);
  Byte b;
  EXPECT_FALSE(buffer.ReadByte(b, 0));
  EXPECT_EQ(Sorn::Error::GetLastError().Error, Sorn::Error::IO_WRITE_ONLY);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Buffer::Read");
  Byte data[4];
  // A buffer read returns 0 bytes and sets the same context as ReadByte.
  EXPECT_EQ(buffer.ReadBuffer(data, 4, 0), 0u);
  EXPECT_STREQ(Sorn::Error::GetLastError().Context, "Buffer::Read");
}

}  // namespace
