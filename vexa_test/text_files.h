// The program's own text files (sequences, recordings, the answers file, the temporary file of a
// request) and request documents as the document readers take them, all through the system
// library's files on the PRIMARY file system, so that they land where the library puts every other
// file. They are written as the system's text files (CR LF line ends on Windows) and read as they
// stand: the line parsers drop everything from a line's first CR, so a CR LF file reads as an LF
// one on every system, and no byte (not even the C runtime's end-of-file mark, Ctrl-Z) ends a file
// before its end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <sorn/error.h>
#include <sorn/file.h>
#include <sorn/text_driver.h>
#include <vexa_test/line_format.h>

namespace VexaTest {

// What a BlockReader asks before each block it reads and, while the file has no bytes ready (a pipe,
// a FIFO whose writer has not come yet), every Interval ms: true ends the reading, as a failure
// with IO_ABORTED as the current error.
struct ReadListener {
  bool (*Cancelled)() = nullptr;
  unsigned Interval = 0;
};

// What one source may cost in memory: the lines kept of a sequence file that cannot be read twice
// or of a loop, and the bytes read of a request document (whose reader holds a whole value). An
// endless pipe must not take the memory.
inline constexpr std::size_t MAX_KEPT = std::size_t{64} << 20;

// A file read a block at a time.
class BlockReader {
 public:
  // False, with the current error set, when the file cannot be opened. The open never waits (a
  // FIFO without a writer opens); with a listener no read waits unheard either.
  bool Open(const std::string& name, ReadListener listener = {});
  // The bytes read and not taken yet.
  std::string_view Block() const { return {Buffer.data() + Begin, End - Begin}; }
  void Take(std::size_t n) { Begin += n; }
  // Reads the next block in place of what is left: an empty block at the end of the file; false,
  // with the current error set, when the file cannot be read or the listener ends the reading.
  bool Fill();
  // Back to the first byte; false, with the position unchanged, for a file whose second reading
  // need not give the same bytes (anything but a regular file: a pipe, a device).
  bool Rewind();
  // Lets the file go (a file still open cannot be removed on Windows).
  void Close() { File.close(); }
  const char* Name() const { return File.getfilename(); }

 private:
  // Waits until a read would not wait; false when the listener ends the reading.
  bool Ready();

  Sorn::File File;
  ReadListener Listen;
  std::vector<char> Buffer;
  std::size_t Begin = 0;  // unread part of Buffer
  std::size_t End = 0;
};

// The lines of a file, each without its line feed. A line is never longer than MAX_LINE: a file
// without line ends (or a device that never ends) cannot fill the memory.
class LineReader : public BlockReader {
 public:
  static constexpr std::size_t MAX_LINE = VexaTest::MAX_LINE;

  enum Result { LINE, END, TOO_LONG, FAILED };

  // The next line; after TOO_LONG and FAILED (current error set) no more lines come.
  Result Next(std::string& line);
};

// A request document as the document readers take it: local text read from the file a block at a
// time while the operator is heard, and no more than MAX_KEPT bytes of it.
class DocumentReader : public Sorn::Driver::EncodedCharReader {
 public:
  DocumentReader(const char* name, ReadListener listener);

  bool OK() const override { return Opened; }
  // Once the readers have failed: true, with it as the current error, when the file ended the
  // reading (Escape or a hang-up: IO_ABORTED; the bound; a read error), which the readers take
  // for an end of the document.
  bool Stopped() const;

 protected:
  // The time-out is not used: the listener is heard instead.
  unsigned ReadBufferImplementation(Sorn::Byte* data, unsigned count, unsigned timeout) override;

 private:
  BlockReader File;
  bool Opened;
  std::size_t Read = 0;          // bytes of the file read
  Sorn::Error::ErrInfo Failure;  // why the file ended the reading; code 0 while it has not
};

// A file that the program makes and takes away again: whatever had its name goes when it is made,
// and it goes with this object, or before it when the process is ended from outside (a signal; on
// Windows Ctrl-C, Ctrl-Break or closing the window), unless it has been kept or has become a file
// of another name.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string name);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const char* Name() const { return Temporary.c_str(); }
  // Gives the file, whole and closed, the name target, replacing a file of that name in one step;
  // false, with the current error set, when it cannot.
  bool RenameTo(const char* target);
  // Leaves the file where it is, as it is, from now on.
  void Keep();

 private:
  void Forget();

  std::string Temporary;
  std::string Path;     // as the system sees it, named to the end of the process
  bool Named = false;
  bool Kept = false;
};

// A file written line by line, each line in one write, so that what was written is in the file.
class LineWriter {
 public:
  // Creates or empties the file, never waiting (a FIFO nobody reads is not opened); false, with
  // the current error set, when it cannot.
  bool Create(const std::string& name);
  bool IsOpen() const { return File.is_open(); }
  // Writes the line and its line end; false, with the current error set, when the file did not
  // take them whole.
  bool Write(std::string_view line);
  bool Close();

 private:
  Sorn::File File;
  std::string Pending;
};

}  // namespace VexaTest
