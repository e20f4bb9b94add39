// File-system functions: a selector and a name, the name resolved under the data directory when one
// is configured, the system's operation, and a failure turned into the thread's current error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

// The flags of open (O_RDONLY, O_CREAT, ...): the C library's, on every platform.
#include <fcntl.h>

namespace Sorn::FileSystem {

// Added to the flags of an open whose bytes pass as they are: Windows' C runtime would otherwise
// translate line ends. Nothing elsewhere.
#if defined(_WIN32)
inline constexpr int BINARY = O_BINARY;
#else
inline constexpr int BINARY = 0;
#endif

// POSIX serves ROOT and PRIMARY, Windows PRIMARY alone. The operations on names refuse any other
// with IO_FS_ERROR ("Filesystem not supported ..."): -1, null or false; get_actual_filename and
// getblocksize answer null and 0 without an error, and so does isdir (false) on Windows.
enum FileSystems {
  ROOT = 0,     // names used unchanged
  PRIMARY = 1,  // names placed under the data directory once one is configured
  SECONDARY = 2,
  USB = 3,
  SPI_SD = 4,
  MAX_FILESYSTEMS = 5,
};

// Longest path, terminating NUL included, that a resolved name, a directory part or a stored file
// name can hold, and that the system is given in its own form (a name with letters beyond ASCII
// takes more there). Longer paths fail with IO_FS_ERROR; they are never cut.
constexpr unsigned MAX_PATH_LENGTH = 4096;

// Names are local text here, and UTF-8 (POSIX) or UTF-16 (Windows) where they meet the system,
// each local character as its own code point (Sorn::ASCII::CodePoint): every operation below
// converts the names it is given and the names the system gives back, so that a name means the
// file that the system's own tools show under it. Names kept in bytes by older programs or copied
// from other systems stay reachable: a name the system gives that is not all local characters
// comes here as its bytes as they stand (POSIX) or in the ANSI code page (Windows). Going to the
// system, each part of a name that holds bytes beyond ASCII takes, folder by folder, the form that
// is there, converted or its bytes; where both are there and are not one file, the name is refused
// with IO_AMBIGUOUS_NAME, never resolved to one of them; where neither is, the converted form: a
// file made here gets the converted name, unless a folder on its way is there in bytes only.
#if defined(_WIN32)
using SystemChar = wchar_t;
#else
using SystemChar = char;
#endif

// A local name in the system's form, reaching the file it means as above, for the few system calls
// made elsewhere (the log file, the files removed at an end, the opener, a serial device). Nothing
// here allocates: a signal handler may use it.
class SystemName {
 public:
  SystemName() { Text[0] = 0; }
  explicit SystemName(const char* name) { Set(name); }
  // False, and empty, when the system's form does not fit MAX_PATH_LENGTH or two files answer to
  // the name. Set leaves the current error as it is; SetReporting then sets it to say which
  // (IO_FS_ERROR, IO_AMBIGUOUS_NAME).
  bool Set(const char* name);
  bool SetReporting(const char* name);
  // A name in the system's own form, as it gave it; false, and empty, when it does not fit.
  bool SetAsGiven(const SystemChar* name);
  bool ok() const { return Fits; }
  const SystemChar* c_str() const { return Text; }

 private:
  // Keeps Text when the name was reached, else empties it; whether it was.
  bool Keep(bool reached);

  SystemChar Text[MAX_PATH_LENGTH];
  bool Fits = false;
};

// A name the system gives in the local set, NUL-terminated in out: all local characters as such,
// any other as its bytes (POSIX) or in the ANSI code page (Windows). Only on Windows can a name be
// neither: false with errno EILSEQ, unless missing is given, which then stands for each character
// the local set lacks. False, with errno ERANGE, when it does not fit in size characters.
bool FromSystemName(const SystemChar* name, char* out, std::size_t size, char missing = '\0');

// A name as a person writes it (in a sequence file): UTF-8 read as such when the local set (on
// Windows also the ANSI code page) holds it, as an editor writes it; any other as its bytes as they
// stand, as the program's own files and older editors keep them.
std::string NameAsWritten(const std::string& text);

// Directory listings one thread may have open at once.
constexpr unsigned MAX_OPEN_LISTINGS = 15;

// "R", "P", "S", "U" or "?": the selector in error contexts.
char ToLetter(FileSystems fs);

// Configures the data directory. With use true, PRIMARY names go under dataDirectory (below
// $DATAFILES when set; "data" when null), which is created when missing. False when the path
// does not fit or $DATAFILES cannot be named.
bool Init(bool use, const char* dataDirectory);

int open(const char* name, int flags, int mode, FileSystems fs);
long read(int fd, void* buffer, unsigned count);
long write(int fd, const void* buffer, unsigned count);
long lseek(int fd, long offset, int whence);
int truncate(int fd, long length);
int close(int fd);
int sync(int fd);
void sync();
int dup(int fd);
int remove(const char* name, FileSystems fs);
int rename(const char* oldName, const char* newName, FileSystems fs);
int access(const char* name, int mode, FileSystems fs);
int chdir(const char* name, FileSystems fs);
// Creates the directory and any missing parents; a name ending in "/." creates the parents only.
int mkdir(const char* name, FileSystems fs);
char* getcwd(char* buffer, unsigned size);
int getmodtime(const char* name, std::time_t& time, FileSystems fs);
bool isdir(const char* name, FileSystems fs);
// Whether the name reaches an existing file that is not a regular one (a directory, a pipe, a
// device), which opening to write could block on or not hold.
bool isspecial(const char* name, FileSystems fs);
// Whether both names reach one existing file, whatever the paths, links or directories that lead
// to it; false when either does not exist. A named pipe is never opened for it (on Windows it is
// told by its name), so its writer keeps every connection for its readers.
bool same_file(const char* a, const char* b, FileSystems fs);
int getdiskspace(std::uint64_t& total, std::uint64_t& free, FileSystems fs);
unsigned getblocksize(FileSystems fs);
bool mounted(FileSystems fs);
bool write_mark(FileSystems fs, const unsigned char* bytes, unsigned length);
bool read_mark(FileSystems fs, unsigned char* bytes, unsigned length);

// The path a name resolves to (valid until the thread resolves the next one); null for an
// unsupported selector or a path too long.
const char* get_actual_filename(const char* name, FileSystems fs);
// Listing: the first entry of a directory, then each next one ("." and ".." included); null at the
// end, with the listing closed. Read a listing to its end before starting another on the thread.
const char* get_first_file(const char* directory, FileSystems fs);
const char* get_next_file();
// On Windows the system's matching, always without regard to case.
bool match_filename(const char* name, const char* pattern, bool ignoreCase);
const char* match_all_files();
char slash();
// The part after the last separator ("/", and on Windows "\\" too; a pointer into path).
const char* basename(const char* path);
// The part up to and including the last separator (valid until the thread's next call); empty
// without one; null when the path is too long.
const char* dirname(const char* path);
// POSIX: $TMPDIR, $TMP, $TEMP, $TEMPDIR, else "/tmp". Windows: the system's temporary folder, with
// its closing backslash. In the same per-thread text as dirname; null, with the error set, when it
// cannot be had or named.
const char* get_temporary_directory();
// The value of an environment variable that names a file or a folder, in the local set, in the
// same per-thread text as dirname; null when it is not set, and, with the error set, when it
// cannot be read.
const char* getenv(const char* variable);
// The same value as the system keeps it, for a file made under it; false when the variable is not
// set. A value that cannot be read whole leaves value not ok, with the error set.
bool getenv(const char* variable, SystemName& value);

}  // namespace Sorn::FileSystem
