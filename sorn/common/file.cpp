// Files and the file-backed text drivers: the part that is the same on every platform, all of it
// but ioctl and the reading of streams, which are the operating system's (posix/file.inc,
// windows/file.inc).
#include <sorn/file.h>
#include <sorn/file_driver.h>

#include <sorn/error.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Sorn {

namespace {

// Whole-count transfers: a short read or write is continued until done, the end of the file or a
// failure. Returns the bytes moved, or -1 when the first call failed.
template <typename Op>
long Transfer(Op op, unsigned count) {
  // Moves the rest of the count on each pass: op gets the offset reached so far and what is left.
  // For a count of 10 where op returns 4 and then 6, the result is 10.
  unsigned done = 0;
  while (done < count) {
    const long n = op(done, count - done);
    // A failure after some bytes have moved reports those bytes, not -1. For example, 4 bytes and
    // then a failure gives 4, which callers then treat as a short transfer.
    if (n < 0) return done == 0 ? -1 : static_cast<long>(done);
    // A zero return means the end of the file (or nothing more accepted), so the loop stops short
    // instead of spinning.
    if (n == 0) break;
    done += static_cast<unsigned>(n);
  }
  return static_cast<long>(done);
}

}  // namespace

// The copy gets its own duplicated descriptor, so each object closes only its own. The name is
// copied only when the source is open.
File::File(const File& other) : fs(other.fs) {
  if (other.fd >= 0) {
    fd = FileSystem::dup(other.fd);
    std::memcpy(filename, other.filename, sizeof filename);
  }
}

File& File::operator=(const File& other) {
  // Without this check, close() would release the descriptor before dup could duplicate it.
  if (this == &other) return *this;
  close();
  fs = other.fs;
  if (other.fd >= 0) {
    fd = FileSystem::dup(other.fd);
    std::memcpy(filename, other.filename, sizeof filename);
  }
  return *this;
}

File::~File() { close(); }

// The current error, with this file named in front of the lower layer's context.
bool File::Fail(unsigned code) {
  return Error::SetAddingContext(code, "\"%s\" (%c)", filename, FileSystem::ToLetter(fs));
}

// The trailing bool is ignored. Every open adds FileSystem::BINARY to the caller's flags.
bool File::open(FileSystem::FileSystems where, const char* name, int flags, bool) {
  close();  // an open descriptor would leak otherwise
  fs = where;
  if (name == nullptr) name = "";
  // The name must leave room for its NUL, so a name exactly sizeof filename long is refused. The
  // stored name is then emptied and fd stays closed.
  if (std::strlen(name) >= sizeof filename) {
    std::snprintf(filename, sizeof filename, "%s", "");
    return Error::SetWithContext(Error::IO_OPEN_ERROR, "File name too long: %.64s...", name);
  }
  std::memcpy(filename, name, std::strlen(name) + 1);
  fd = FileSystem::open(name, flags | FileSystem::BINARY, 0666, fs);
  if (fd >= 0) return true;
  // The file system's own words say it best: the part of the name that two files answer to.
  if (Error::GetLastError().Error == Error::IO_AMBIGUOUS_NAME) return false;
  // Any other failure gets this file's name and file-system letter put in front of the lower
  // layer's message.
  return Fail(Error::IO_OPEN_ERROR);
}

bool File::open_stream(FileSystem::FileSystems where, const char* name) {
  return open_without_waiting(where, name, O_RDONLY);
}

// This overload makes a single read call, and count becomes the bytes actually read. Zero bytes
// still returns true but records IO_EOF_REACHED as the current error.
bool File::read(void* buffer, unsigned& count) {
  const long n = FileSystem::read(fd, buffer, count);
  if (n < 0) {
    count = 0;
    return Fail(Error::IO_READ_ERROR);
  }
  count = static_cast<unsigned>(n);
  if (n == 0) Error::SetWithContext(Error::IO_EOF_REACHED, "%s", filename);
  return true;
}

// A non-const unsigned lvalue binds to the unsigned& overload; a literal or const count comes
// here. This form demands the whole count, so asking for 100 bytes with 60 left fails and reports
// "only 60".
bool File::read(void* buffer, const unsigned& count) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  const long n = Transfer([&](unsigned at, unsigned left) { return FileSystem::read(fd, bytes + at, left); }, count);
  if (n < 0) return Fail(Error::IO_READ_ERROR);
  if (static_cast<unsigned>(n) == count) return true;
  return Error::SetWithContext(Error::IO_READ_ERROR, "Could not read %u bytes on \"%s\" (%c), only %u", count,
                               filename, FileSystem::ToLetter(fs), static_cast<unsigned>(n));
}

// This is a single write call, and count becomes the bytes written, which may be fewer than asked.
bool File::write(const void* buffer, unsigned& count) {
  const long n = FileSystem::write(fd, buffer, count);
  if (n < 0) {
    count = 0;
    return Fail(Error::IO_WRITE_ERROR);
  }
  count = static_cast<unsigned>(n);
  return true;
}

bool File::write(const void* buffer, const unsigned& count) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  const long n = Transfer([&](unsigned at, unsigned left) { return FileSystem::write(fd, bytes + at, left); }, count);
  if (n < 0) return Fail(Error::IO_WRITE_ERROR);
  if (static_cast<unsigned>(n) == count) return true;
  return Error::SetWithContext(Error::IO_WRITE_ERROR, "Could not write %u bytes on \"%s\" (%c), only %u", count,
                               filename, FileSystem::ToLetter(fs), static_cast<unsigned>(n));
}

// offset is in/out: on success it receives the new position from the start of the file.
bool File::lseek(long& offset, int whence) {
  const long r = FileSystem::lseek(fd, offset, whence);
  if (r < 0) return Fail(Error::IO_SEEK_ERROR);
  offset = r;
  return true;
}

bool File::lseek(const long& offset, int whence) {
  // The copy lets a const or literal offset reuse the in/out overload.
  long position = offset;
  return lseek(position, whence);
}

bool File::truncate(long length) { return FileSystem::truncate(fd, length) == 0 || Fail(Error::IO_FS_ERROR); }

bool File::sync() { return FileSystem::sync(fd) == 0 || Fail(Error::IO_FS_ERROR); }

bool File::close() {
  // An already-closed file returns true, so the destructor and open can call this freely.
  if (fd < 0) return true;
  const int r = FileSystem::close(fd);
  // The descriptor is gone even when close reports an error: never close it twice, it may already
  // belong to another file.
  const bool ok = r == 0 || Fail(Error::IO_CLOSE_ERROR);
  fd = -1;
  filename[0] = '\0';
  return ok;
}

// Saves the position, seeks to the end and then restores it; for a 100-byte file read up to 10,
// the result is 100 and the position stays 10. Any seek failure yields 0, the same as an empty
// file.
long File::filesize() {
  const long position = FileSystem::lseek(fd, 0, SEEK_CUR);
  if (position < 0) return 0;
  const long end = FileSystem::lseek(fd, 0, SEEK_END);
  if (end < 0) return 0;
  if (FileSystem::lseek(fd, position, SEEK_SET) < 0) return 0;
  return end;
}

// Reads up to size-1 bytes, cuts at the first newline, then seeks to just past it. With size 8 and
// "ab\ncdef", it reads 7 bytes, leaves size 2 and seeks to start+3. Without a newline, the whole
// chunk comes back and the position stays after it.
bool File::getline(char* buffer, unsigned& size) {
  if (size == 0) return false;
  long start = 0;
  if (!lseek(start, SEEK_CUR)) return false;
  unsigned count = size - 1;
  // Returns false on a read failure or at the end of the file.
  if (!read(buffer, count) || count == 0) return false;
  // Since count is at most size-1, this terminator always fits.
  buffer[count] = '\0';
  if (const void* lf = std::memchr(buffer, '\n', count)) {
    const unsigned length = static_cast<unsigned>(static_cast<const char*>(lf) - buffer);
    buffer[length] = '\0';
    size = length;
    const long next = start + static_cast<long>(length) + 1;
    return lseek(next, SEEK_SET);
  }
  size = count;
  return true;
}

bool File::getline(char* buffer, const unsigned& size) {
  unsigned n = size;
  return getline(buffer, n);
}

bool File::putline(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  // Text longer than 511 characters is cut by vsnprintf, and a format error writes an empty line.
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) text[0] = '\0';
  const unsigned length = static_cast<unsigned>(std::strlen(text));
  if (!write(text, length)) return false;
  // The newline is a second whole-count write, so a failure here leaves the text without its line
  // end.
  return write("\n", 1u);
}

std::time_t File::getmodtime() {
  std::time_t t = 0;
  // If the time cannot be read, the current time is returned instead of an error.
  if (FileSystem::getmodtime(filename, t, fs) != 0) return std::time(nullptr);
  return t;
}

bool File::exists(FileSystem::FileSystems fs, const char* name) {
  return FileSystem::access(name, 0 /* existence */, fs) == 0;
}

long File::filesize(FileSystem::FileSystems fs, const char* name) {
  // The temporary File closes itself when it goes out of scope; a file that cannot be opened
  // reports size 0.
  File f;
  if (!f.open(fs, name, O_RDONLY)) return 0;
  return f.filesize();
}

long File::actualfilesize(FileSystem::FileSystems fs, const char* name) {
  const long size = filesize(fs, name);
  const long block = static_cast<long>(FileSystem::getblocksize(fs));
  if (size == 0 || block == 0) return size;
  // Rounds up to whole blocks: 1000 bytes with 512-byte blocks gives (1000+511)/512*512 = 1024.
  return (size + block - 1) / block * block;
}

void AppendTextLine(std::string& line, std::string_view text) {
#if defined(_WIN32)
  // As the C runtime's text mode writes them, but into the caller's one write.
  for (const char c : text) {
    // Turns "a\nb" into "a\r\nb\r\n" once the line end below is added.
    if (c == '\n') line += '\r';
    line += c;
  }
  line += "\r\n";
#else
  line.append(text);
  line += '\n';
#endif
}

namespace Driver {

EncodedFileReader::EncodedFileReader(const char* name)
    : EncodedCharReader(SimpleString(name), ASCII::NO_CHARSET, ASCII::CP437, ASCII::NO_ENTITIES) {
  // Failure to open is not reported here; it shows only through OK().
  f.open_without_waiting(FileSystem::PRIMARY, name, O_RDONLY);
}

EncodedFileReader::~EncodedFileReader() = default;

bool EncodedFileReader::OK() const { return f.is_open(); }

bool EncodedFileReader::Regular() const { return f.is_regular(); }

unsigned EncodedFileReader::ReadBufferImplementation(Byte* data, unsigned count, unsigned) {
  unsigned n = count;
  // This is one read call: it returns the bytes read, or 0 on failure. The third parameter is
  // ignored.
  return f.read(data, n) ? n : 0;
}

EncodedFileWriter::EncodedFileWriter(const char* name)
    : EncodedStringWriter(SimpleString(name), ASCII::CP437, ASCII::LATIN1, ASCII::NO_ENTITIES, BUFFER_SIZE) {
  // O_TRUNC empties an existing file as soon as the writer is constructed.
  f.open_without_waiting(FileSystem::PRIMARY, name, O_WRONLY | O_CREAT | O_TRUNC);
}

EncodedFileWriter::~EncodedFileWriter() = default;

bool EncodedFileWriter::OK() const { return f.is_open(); }

bool EncodedFileWriter::Regular() const { return f.is_regular(); }

unsigned EncodedFileWriter::WriteBufferImplementation(const Byte* data, unsigned count, unsigned) {
  unsigned n = count;
  // This is one write call that may move fewer bytes than asked; it returns 0 on failure.
  return f.write(data, n) ? n : 0;
}

}  // namespace Driver

}  // namespace Sorn

#if defined(_WIN32)
#include "../windows/file.inc"
#else
#include "../posix/file.inc"
#endif
