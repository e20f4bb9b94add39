// A file: one descriptor with the name and file system it was opened on. Failures set the
// thread's current error with the file named in the context.
#pragma once

#include <sorn/file_system.h>

#include <ctime>
#include <string>
#include <string_view>

namespace Sorn {

class File {
 public:
  File() = default;
  // A copy of an open file has its own duplicated descriptor.
  File(const File& other);
  File& operator=(const File& other);
  ~File();

  // Opens with mode 0666; the name is stored whether or not the open succeeds. The last argument
  // is not used.
  bool open(FileSystem::FileSystems fs, const char* name, int flags, bool unused = false);
  bool is_open() const { return fd >= 0; }
  // Opens as open does, but never waits for the other end: a FIFO opened to write that nobody reads
  // fails at once (POSIX: "No such device or address"), one opened to read that no writer holds
  // opens, as does a line without carrier. Its reads and writes then wait as any file's do.
  bool open_without_waiting(FileSystem::FileSystems fs, const char* name, int flags);
  // Opens for reading a file that may be a stream (a pipe, a FIFO, a device) without waiting for a
  // writer to come; wait_readable then says when a read would not wait.
  bool open_stream(FileSystem::FileSystems fs, const char* name);
  // Waits at most timeout ms until a read would not wait: true once bytes or the end of the file
  // are there (at once for a file on disk), or when that cannot be asked (the read then fails);
  // false when the time ran out. Opened by open_stream, a FIFO whose writer has not come yet is
  // not ready.
  bool wait_readable(unsigned timeout);
  // Whether the file is a regular file (on Windows, a file on disk), which gives the same bytes
  // when it is read again; false for a pipe, a FIFO or a device.
  bool is_regular() const;

  // Reads up to count bytes once; count becomes the number read (0 at end of file, with
  // IO_EOF_REACHED as the current error and the result still true).
  bool read(void* buffer, unsigned& count);
  // Exact read: true only when count bytes were read.
  bool read(void* buffer, const unsigned& count);
  bool write(const void* buffer, unsigned& count);
  bool write(const void* buffer, const unsigned& count);
  bool ioctl(unsigned long request, void* argument, int& result);
  // Moves the position; this form returns the new position in offset.
  bool lseek(long& offset, int whence);
  bool lseek(const long& offset, int whence);
  bool truncate(long length);
  bool sync();
  // True for a closed file too.
  bool close();
  // Size of the open file; 0 when it cannot be found.
  long filesize();
  // Reads one line (without its line feed; a carriage return stays) of at most size - 1 bytes;
  // size becomes its length. A longer line comes in pieces. False at end of file.
  bool getline(char* buffer, unsigned& size);
  bool getline(char* buffer, const unsigned& size);
  // Writes the formatted text (at most 511 characters) and a line feed.
  bool putline(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  // Modification time of the file; the current time when it cannot be read.
  std::time_t getmodtime();
  const char* getfilename() const { return filename; }
  int getfd() const { return fd; }

  static bool exists(FileSystem::FileSystems fs, const char* name);
  static long filesize(FileSystem::FileSystems fs, const char* name);
  static long actualfilesize(FileSystem::FileSystems fs, const char* name);

 private:
  bool Fail(unsigned code);

  int fd = -1;
  char filename[FileSystem::MAX_PATH_LENGTH] = {};
  FileSystem::FileSystems fs = FileSystem::ROOT;
};

// Appends text and a line end to line as this system's text files end their lines: CR LF on
// Windows, LF elsewhere, every line feed inside text so too. Written in one write, such a line never
// mixes with another writer's.
void AppendTextLine(std::string& line, std::string_view text);

}  // namespace Sorn
