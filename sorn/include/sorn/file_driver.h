// Text drivers over files: the line-editor history and the program's XML and JSON documents are read
// and written through them.
#pragma once

#include <sorn/file.h>
#include <sorn/text_driver.h>

namespace Sorn::Driver {

// Reads a file on the PRIMARY file system as local text. Construction does not fail: OK tells
// whether the file opened (the current error says why not). The open never waits: a FIFO that no
// writer holds opens and reads as empty.
class EncodedFileReader : public EncodedCharReader {
 public:
  explicit EncodedFileReader(const char* name);
  ~EncodedFileReader() override;

  bool OK() const override;
  // Whether the open file is a regular one (on Windows, a file on disk): not a FIFO, a device or a
  // folder.
  bool Regular() const;

 protected:
  // One read of the file; 0 at its end or on failure. The time-out is not used.
  unsigned ReadBufferImplementation(Byte* data, unsigned count, unsigned timeout) override;

 private:
  File f;
};

// Writes local text to a file on the PRIMARY file system as Latin-1, creating or emptying it.
// Output is buffered: flush before destroying the writer, which does not. The open never waits: a
// FIFO that nobody reads is not opened.
class EncodedFileWriter : public EncodedStringWriter {
 public:
  static constexpr unsigned BUFFER_SIZE = 16384;

  explicit EncodedFileWriter(const char* name);
  ~EncodedFileWriter() override;

  bool OK() const override;
  // Whether the open file is a regular one (on Windows, a file on disk): not a FIFO, a device or a
  // folder.
  bool Regular() const;

 protected:
  // One write to the file; the bytes written, 0 on failure. The time-out is not used.
  unsigned WriteBufferImplementation(const Byte* data, unsigned count, unsigned timeout) override;

 private:
  File f;
};

}  // namespace Sorn::Driver
