// File-system functions: names under the data directory, their conversion to the system's form and
// back, the checks and error contexts, the directory listings and the walk of mkdir, the part that
// is the same on every platform. The system calls and the system's form of a name are the
// operating system's (posix/file_system.inc, windows/file_system.inc).
#include <sorn/file_system.h>

#include <sorn/debug.h>
#include <sorn/error.h>
#include <sorn/thread_local_pointer.h>

#include <dirent.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Sorn::FileSystem {

namespace {

// A folder's listing as the system keeps it: MinGW's C runtime lists folders as POSIX does, its
// wide-character form giving the system's own names.
#if defined(_WIN32)
using Directory = _WDIR;
#else
using Directory = DIR;
#endif

// Operating-system part: the system's calls on names in its own form, answering as the C library
// does (errno set on failure), without setting the current error.
int SysOpen(const SystemChar* path, int flags, int mode);
long SysRead(int fd, void* buffer, unsigned count);
long SysWrite(int fd, const void* buffer, unsigned count);
long SysSeek(int fd, long offset, int whence);
int SysTruncate(int fd, long length);
int SysClose(int fd);
int SysUnlink(const SystemChar* path);
// Replaces an existing file of the new name.
int SysRename(const SystemChar* from, const SystemChar* to);
int SysAccess(const SystemChar* path, int mode);
int SysChdir(const SystemChar* path);
SystemChar* SysGetcwd(SystemChar* buffer, unsigned size);
int MakeDirectory(const SystemChar* path);
bool ModificationTime(const SystemChar* path, std::time_t& time);
bool IsDirectory(const SystemChar* path);
// The path reaches an existing file that is not a regular one.
bool IsSpecial(const SystemChar* path);
// Both paths reach one existing file.
bool SameFile(const SystemChar* a, const SystemChar* b);
Directory* OpenDirectory(const SystemChar* path);
// The next entry's name; null at the end (errno untouched) or on a failure (errno set).
const SystemChar* ReadDirectory(Directory* directory);
void CloseDirectory(Directory* directory);
// The variable's value as the system gives it, in buffer or the system's own storage; value null
// when it is not set. False when it cannot be read whole.
bool SysGetenv(const char* variable, SystemChar (&buffer)[MAX_PATH_LENGTH], const SystemChar*& value);
// The system's form of a local name, NUL-terminated, each local character as its own code point;
// false when it does not fit in size.
bool ToSystemName(const char* name, SystemChar* out, std::size_t size);
// The system's form of count bytes of a name as the system keeps names in bytes (POSIX: as they
// stand; Windows: in the ANSI code page), never longer than count; 0 when they are none there.
std::size_t BytesForm(const char* bytes, std::size_t count, SystemChar* out);
// What the two forms of a name are called, for the refusal of a name two files answer to.
extern const char* const TWO_FORMS;
// A name as a person writes it, in the local set in out; false when it is taken as its bytes as
// they stand.
bool FromWrittenName(const char* text, char* out, std::size_t size);
// Something is there under the path (a link that leads nowhere too). A named pipe is never looked
// at: that would take one of its writer's connections.
bool Exists(const SystemChar* path);
// A character that separates the parts of a path, in a local name or in its system form, and the
// length of the part that names where a path starts (its root): 0 for a path relative to the
// working directory.
bool IsSeparator(char c);
bool IsSeparator(SystemChar c);
std::size_t RootLength(const char* path);
// Whether a data directory names where it is by itself; any other goes under the working
// directory.
bool AbsoluteDataPath(const char* path);

// The operations on names, each with the context it refuses a file system it does not serve with.
enum Operation { OPEN, REMOVE, RENAME, ACCESS, CHDIR, MKDIR, GETMODTIME, OPENDIR, ISDIR, COMPARE, ISSPECIAL, OPERATIONS };
// The file systems the platform serves; the context of a refusal (a format taking the name), null
// when the operation refuses without an error.
bool Served(FileSystems fs);
const char* Refusal(Operation operation);

// Process-wide data-directory state: written by Init, read afterwards.
struct State {
  bool WithDataDir = false;
  char DataPath[MAX_PATH_LENGTH] = {};
  char StartingPath[MAX_PATH_LENGTH] = {};
  char BasePath[MAX_PATH_LENGTH] = {};
};

State& Data() {
  static State* s = new State;  // never destroyed: files may be opened until the process ends
  return *s;
}

const Debug::Debugger& FsDebugger() {
  static const Debug::Debugger d(Debug::SYSTEM, "Filesystem");
  return d;
}

// One open listing and the local name of the entry it gave last. Both systems name an entry with at
// most 255 characters, which take at most three bytes each in an ANSI code page.
struct Listing {
  Directory* Entries = nullptr;
  char Name[1024] = {};
};

struct PerThreadData {
  Listing Listings[MAX_OPEN_LISTINGS];
  unsigned Depth = 0;
  char Resolved[MAX_PATH_LENGTH] = {};
  char DirName[MAX_PATH_LENGTH] = {};

  ~PerThreadData() {
    while (Depth > 0) CloseDirectory(Listings[--Depth].Entries);
  }
};

ThreadLocalPointer<PerThreadData> LocalData;

const char* SystemText() { return std::strerror(errno); }

// Formats into a buffer of MAX_PATH_LENGTH; false (nothing cut) when the text does not fit.
bool FormatPath(char* to, const char* format, ...) SORN_PRINTF(2, 3);
bool FormatPath(char* to, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(to, MAX_PATH_LENGTH, format, args);
  va_end(args);
  return n >= 0 && static_cast<unsigned>(n) < MAX_PATH_LENGTH;
}

// The name a PRIMARY file lives under, in the thread's buffer; ROOT names unchanged. Null, with
// IO_FS_ERROR set, when the path does not fit.
const char* GetFilename(const char* name, FileSystems fs) {
  const State& s = Data();
  if (fs != PRIMARY || !s.WithDataDir) return name;
  char* buffer = LocalData.GetPointer()->Resolved;
  if (!FormatPath(buffer, "%s%c%s", s.BasePath, slash(), name)) {
    Error::SetWithContext(Error::IO_FS_ERROR, "Path too long: %s%c%s", s.BasePath, slash(), name);
    return nullptr;
  }
  return buffer;
}

// The path in the system's form; false, with the error set, when that is too long or two files
// answer to it.
bool ForSystem(const char* path, SystemName& system) { return system.SetReporting(path); }

// Whether the bytes hold one beyond ASCII.
bool HasHighBytes(const char* begin, const char* end) {
  for (const char* p = begin; p != end; ++p)
    if (static_cast<unsigned char>(*p) >= 0x80) return true;
  return false;
}

// The text's first byte beyond ASCII, or null when it has none.
const char* FirstHighByte(const char* text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0 && *p < 0x80) ++p;
  return *p != 0 ? reinterpret_cast<const char*>(p) : nullptr;
}

// What became of a name on its way to the system.
enum Reached { REACHED, TOO_LONG, TWO_FILES };

// Puts a part's bytes form, bytesLength units, in path at n in place of its converted form,
// convertedLength units, the rest of the path following it. A bytes form is never the longer one.
void TakeBytesForm(SystemChar* path, std::size_t n, std::size_t convertedLength, const SystemChar* bytes,
                   std::size_t bytesLength) {
  const SystemChar* rest = path + n + convertedLength;
  std::memmove(path + n + bytesLength, rest, (std::char_traits<SystemChar>::length(rest) + 1) * sizeof(SystemChar));
  std::memcpy(path + n, bytes, bytesLength * sizeof(SystemChar));
}

// The system's form of a local name, reaching the file the name means. A name all in ASCII is
// converted and nothing more: no part of it is looked at or up. In any other, each part that holds
// bytes beyond ASCII takes the form that is there: converted, each local character as its own code
// point, or its bytes as the system keeps them (an older program's names, a copy from another
// system). Both there and not one file: TWO_FILES, with ambiguous the length of the name up to the
// end of that part. From the first such part that neither form reaches on, the converted form, so
// that a file made here gets its Unicode name. Each such part up to there costs a lookup of each
// form (one where its bytes form is the converted one or none), and two more where both are there.
Reached Reach(const char* name, SystemChar (&out)[MAX_PATH_LENGTH], std::size_t& ambiguous) {
  if (!ToSystemName(name, out, MAX_PATH_LENGTH)) return TOO_LONG;
  const char* high = FirstHighByte(name);
  if (high == nullptr) return REACHED;
  // The parts before the one that holds it are ASCII: taken as converted, one unit per byte, and
  // never walked again.
  const char* part = high;
  while (part != name && !IsSeparator(part[-1])) --part;
  // out holds the parts taken so far, then the converted rest. Separators are ASCII in both forms,
  // so the converted form splits where the name does.
  SystemChar bytes[MAX_PATH_LENGTH];
  std::size_t n = static_cast<std::size_t>(part - name);
  for (;;) {
    const char* end = part;
    while (*end != '\0' && !IsSeparator(*end)) ++end;
    std::size_t convertedLength = 0;
    while (out[n + convertedLength] != 0 && !IsSeparator(out[n + convertedLength])) ++convertedLength;
    std::size_t partLength = convertedLength;  // in out, whichever form it takes
    if (HasHighBytes(part, end)) {
      // A NUL ends the path after this part for the lookups; what it stands on is put back after them.
      const SystemChar after = out[n + convertedLength];
      out[n + convertedLength] = 0;
      std::memcpy(bytes, out, n * sizeof(SystemChar));
      const std::size_t bytesLength = BytesForm(part, static_cast<std::size_t>(end - part), bytes + n);
      bytes[n + bytesLength] = 0;
      const bool convertedThere = Exists(out);
      const bool bytesThere =
          bytesLength != 0 &&
          (bytesLength != convertedLength ||
           std::char_traits<SystemChar>::compare(bytes + n, out + n, convertedLength) != 0) &&
          Exists(bytes);
      if (convertedThere && bytesThere && !SameFile(out, bytes)) {
        ambiguous = static_cast<std::size_t>(end - name);
        return TWO_FILES;
      }
      out[n + convertedLength] = after;
      if (!convertedThere && !bytesThere) return REACHED;
      if (!convertedThere) {
        TakeBytesForm(out, n, convertedLength, bytes + n, bytesLength);
        partLength = bytesLength;
      }
    }
    if (*end == '\0') return REACHED;
    n += partLength + 1;
    part = end + 1;
  }
}

// Resolves a name for an operation; refuses a file system the platform does not serve.
const char* Resolve(const char* name, FileSystems fs, Operation operation) {
  if (name == nullptr) {
    Error::SetWithContext(Error::IO_PARAM_ERROR, "No file name");
    return nullptr;
  }
  if (!Served(fs)) {
    if (const char* refusal = Refusal(operation)) Error::SetWithContext(Error::IO_FS_ERROR, refusal, name);
    return nullptr;
  }
  return GetFilename(name, fs);
}

// Resolves a name for an operation and converts it; the resolved path (for the messages), or null
// with the current error set.
const char* Resolve(const char* name, FileSystems fs, Operation operation, SystemName& system) {
  const char* path = Resolve(name, fs, operation);
  return path != nullptr && ForSystem(path, system) ? path : nullptr;
}

// The working directory in the local set; false, with errno set, when it cannot be had or named.
bool CurrentDirectory(char* buffer, std::size_t size) {
  SystemChar path[MAX_PATH_LENGTH];
  return SysGetcwd(path, MAX_PATH_LENGTH) != nullptr && FromSystemName(path, buffer, size);
}

// A variable's value in the local set, in the thread's directory text; value null when it is not
// set. False, with IO_FS_ERROR set, when it cannot be read or named.
bool Environment(const char* variable, const char*& value) {
  SystemChar buffer[MAX_PATH_LENGTH];
  const SystemChar* system = nullptr;
  value = nullptr;
  char* local = LocalData.GetPointer()->DirName;
  if (SysGetenv(variable, buffer, system) && (system == nullptr || FromSystemName(system, local, MAX_PATH_LENGTH))) {
    if (system != nullptr) value = local;
    return true;
  }
  return Error::SetWithContext(Error::IO_FS_ERROR, "%s: %s", variable, SystemText());
}

// The last separator of a path, or null.
const char* LastSeparator(const char* path) {
  const char* last = nullptr;
  for (const char* p = path; *p != '\0'; ++p)
    if (IsSeparator(*p)) last = p;
  return last;
}

}  // namespace

char ToLetter(FileSystems fs) {
  switch (fs) {
    case ROOT:
      return 'R';
    case PRIMARY:
      return 'P';
    case SECONDARY:
      return 'S';
    case USB:
      return 'U';
    default:
      return '?';
  }
}

bool Init(bool use, const char* text) {
  const Debug::Debugger& debugger = FsDebugger();
  State& s = Data();
  if (!use) {
    s.DataPath[0] = '\0';
    s.WithDataDir = false;
    return true;
  }
  char dataPath[MAX_PATH_LENGTH];
  const char* env;
  if (!Environment("DATAFILES", env)) return false;
  bool fits;
  if (text != nullptr) {
    fits = env != nullptr ? FormatPath(dataPath, "%s%c%s", env, slash(), text) : FormatPath(dataPath, "%s", text);
  } else if (env != nullptr) {
    debugger.Print("[DATAFILES] = %s", env);
    fits = FormatPath(dataPath, "%s", env);
  } else {
    fits = FormatPath(dataPath, "%s", "data");
  }
  if (!fits) return Error::SetWithContext(Error::IO_FS_ERROR, "Data path too long: %s", text != nullptr ? text : env);

  char startingPath[MAX_PATH_LENGTH];
  if (!CurrentDirectory(startingPath, sizeof startingPath))
    return Error::SetWithContext(Error::IO_FS_ERROR, "getcwd: %s", SystemText());

  // The base path is fixed by the first configuration for the life of the process.
  if (s.BasePath[0] == '\0') {
    char basePath[MAX_PATH_LENGTH];
    fits = AbsoluteDataPath(dataPath) ? FormatPath(basePath, "%s", dataPath)
                                      : FormatPath(basePath, "%s%c%s", startingPath, slash(), dataPath);
    if (!fits)
      return Error::SetWithContext(Error::IO_FS_ERROR, "Base path too long: %s%c%s", startingPath, slash(), dataPath);
    std::memcpy(s.BasePath, basePath, sizeof basePath);
  }
  std::memcpy(s.DataPath, dataPath, sizeof dataPath);
  std::memcpy(s.StartingPath, startingPath, sizeof startingPath);
  SystemName base;
  if (!ForSystem(s.BasePath, base)) return false;
  if (SysAccess(base.c_str(), 0 /* existence */) != 0) MakeDirectory(base.c_str());
  debugger.Print("Base: %s", s.BasePath);
  s.WithDataDir = true;
  return true;
}

int open(const char* name, int flags, int mode, FileSystems fs) {
  SystemName system;
  const char* path = Resolve(name, fs, OPEN, system);
  if (path == nullptr) return -1;
  const int fd = SysOpen(system.c_str(), flags, mode);
  if (fd < 0) {
    const int e = errno;
    FsDebugger().Print("Error abriendo %s, errno %s", path, std::strerror(e));
    Error::SetWithContext(Error::IO_OPEN_ERROR, "Error opening %s (%s)", path, std::strerror(e));
    return -1;
  }
  FsDebugger().Print("Open %s -> %d", name, fd);
  return fd;
}

long read(int fd, void* buffer, unsigned count) {
  const long n = SysRead(fd, buffer, count);
  if (n < 0) Error::SetWithContext(Error::IO_READ_ERROR, "%s", SystemText());
  return n;
}

long write(int fd, const void* buffer, unsigned count) {
  const long n = SysWrite(fd, buffer, count);
  if (n < 0) Error::SetWithContext(Error::IO_WRITE_ERROR, "%s", SystemText());
  return n;
}

long lseek(int fd, long offset, int whence) {
  const long r = SysSeek(fd, offset, whence);
  if (r < 0) Error::SetWithContext(Error::IO_SEEK_ERROR, "%s", SystemText());
  return r;
}

int truncate(int fd, long length) {
  if (SysTruncate(fd, length) == 0) return 0;
  Error::SetWithContext(Error::IO_FS_ERROR, "truncate: %s", SystemText());
  return -1;
}

int close(int fd) {
  if (SysClose(fd) == 0) return 0;
  Error::SetWithContext(Error::IO_CLOSE_ERROR, "%s", SystemText());
  return -1;
}

int remove(const char* name, FileSystems fs) {
  SystemName system;
  const char* path = Resolve(name, fs, REMOVE, system);
  if (path == nullptr) return -1;
  if (SysUnlink(system.c_str()) == 0) return 0;
  Error::SetWithContext(Error::IO_FS_ERROR, "unlink %s: %s", path, SystemText());
  return -1;
}

int rename(const char* oldName, const char* newName, FileSystems fs) {
  SystemName systemFrom, systemTo;
  const char* resolvedOld = Resolve(oldName, fs, RENAME, systemFrom);
  if (resolvedOld == nullptr) return -1;
  // Both names resolve into the same per-thread buffer: keep the old one apart.
  char from[MAX_PATH_LENGTH];
  std::memcpy(from, resolvedOld, std::strlen(resolvedOld) + 1);
  const char* to = Resolve(newName, fs, RENAME, systemTo);
  if (to == nullptr) return -1;
  if (SysRename(systemFrom.c_str(), systemTo.c_str()) == 0) return 0;
  Error::SetWithContext(Error::IO_FS_ERROR, "rename %s to %s: %s", from, to, SystemText());
  return -1;
}

int access(const char* name, int mode, FileSystems fs) {
  SystemName system;
  const char* path = Resolve(name, fs, ACCESS, system);
  if (path == nullptr) return -1;
  const int r = SysAccess(system.c_str(), mode);
  if (r != 0) Error::SetWithContext(Error::IO_FS_ERROR, "Access %s: %s", path, SystemText());
  return r;
}

int chdir(const char* name, FileSystems fs) {
  SystemName system;
  const char* path = Resolve(name, fs, CHDIR, system);
  if (path == nullptr) return -1;
  if (SysChdir(system.c_str()) == 0) return 0;
  Error::SetWithContext(Error::IO_FS_ERROR, "chdir %s: %s", path, SystemText());
  return -1;
}

int mkdir(const char* name, FileSystems fs) {
  SystemName system;
  const char* path = Resolve(name, fs, MKDIR, system);
  if (path == nullptr) return -1;
  if (name[0] == '\0') {
    Error::SetWithContext(Error::IO_FS_ERROR, "mkdir: empty name");
    return -1;
  }
  if (MakeDirectory(system.c_str()) == 0) return 0;
  if (errno != ENOENT) {
    Error::SetWithContext(Error::IO_FS_ERROR, "mkdir %s: %s", path, SystemText());
    return -1;
  }
  const Debug::Debugger& debugger = FsDebugger();
  debugger.Print("Creating parent path for %s", path);

  // Create every parent, walking the name as given, after its root, which exists.
  const std::size_t length = std::strlen(name);
  char prefix[MAX_PATH_LENGTH];
  if (length >= sizeof prefix) {
    Error::SetWithContext(Error::IO_FS_ERROR, "Path too long: %s", name);
    return -1;
  }
  int result = 0;
  for (std::size_t i = RootLength(name) + 1; i < length; ++i) {
    if (!IsSeparator(name[i])) continue;
    std::memcpy(prefix, name, i);
    prefix[i] = '\0';
    const char* parent = GetFilename(prefix, fs);
    if (parent == nullptr || !ForSystem(parent, system)) return -1;
    debugger.Print("Create %s", parent);
    result = MakeDirectory(system.c_str());
    if (result != 0) {
      if (errno != EEXIST) {
        Error::SetWithContext(Error::IO_FS_ERROR, "multiple mkdir %s: %s", parent, SystemText());
        return -1;
      }
      result = 0;
    }
  }
  // "a/b/." asks for the parents only.
  if (name[length - 1] == '.') return result;
  path = Resolve(name, fs, MKDIR, system);
  if (path == nullptr) return -1;
  debugger.Print("After creating parent paths, create %s", path);
  if (MakeDirectory(system.c_str()) == 0) return 0;
  Error::SetWithContext(Error::IO_FS_ERROR, "after multiple mkdir %s: %s", path, SystemText());
  return -1;
}

char* getcwd(char* buffer, unsigned size) {
  if (CurrentDirectory(buffer, size)) return buffer;
  Error::SetWithContext(Error::IO_FS_ERROR, "getcwd: %s", SystemText());
  return nullptr;
}

int getmodtime(const char* name, std::time_t& time, FileSystems fs) {
  SystemName system;
  const char* path = Resolve(name, fs, GETMODTIME, system);
  if (path == nullptr) return -1;
  if (ModificationTime(system.c_str(), time)) return 0;
  Error::SetWithContext(Error::IO_FS_ERROR, "stat(%s): %s", path, SystemText());
  return -1;
}

bool isdir(const char* name, FileSystems fs) {
  SystemName system;
  return Resolve(name, fs, ISDIR, system) != nullptr && IsDirectory(system.c_str());
}

bool isspecial(const char* name, FileSystems fs) {
  SystemName system;
  return Resolve(name, fs, ISSPECIAL, system) != nullptr && IsSpecial(system.c_str());
}

bool same_file(const char* a, const char* b, FileSystems fs) {
  SystemName first, second;
  return Resolve(a, fs, COMPARE, first) != nullptr && Resolve(b, fs, COMPARE, second) != nullptr &&
         SameFile(first.c_str(), second.c_str());
}

bool mounted(FileSystems fs) { return fs != SECONDARY; }

bool write_mark(FileSystems, const unsigned char*, unsigned) { return false; }

bool read_mark(FileSystems, unsigned char*, unsigned) { return false; }

const char* get_actual_filename(const char* name, FileSystems fs) {
  if (name == nullptr || !Served(fs)) return nullptr;
  return GetFilename(name, fs);
}

const char* get_first_file(const char* directory, FileSystems fs) {
  SystemName system;
  const char* path = Resolve(directory, fs, OPENDIR, system);
  if (path == nullptr) return nullptr;
  PerThreadData* d = LocalData.GetPointer();
  if (d->Depth >= MAX_OPEN_LISTINGS) {
    Error::SetWithContext(Error::IO_FS_ERROR, "opendir(%s): %u listings already open", path, d->Depth);
    return nullptr;
  }
  Directory* entries = OpenDirectory(system.c_str());
  if (entries == nullptr) {
    Error::SetWithContext(Error::IO_FS_ERROR, "opendir(%s): %s", path, SystemText());
    return nullptr;
  }
  d->Listings[d->Depth++].Entries = entries;
  return get_next_file();
}

const char* get_next_file() {
  PerThreadData* d = LocalData.GetPointer();
  if (d->Depth == 0) {
    Error::SetWithContext(Error::IO_FS_ERROR, "readdir: no listing open");
    return nullptr;
  }
  Listing& listing = d->Listings[d->Depth - 1];
  // An entry whose name the local set cannot hold is passed over: no local name would reach it.
  // The end of the listing leaves errno 0, a failure sets it.
  for (;;) {
    errno = 0;
    const SystemChar* name = ReadDirectory(listing.Entries);
    if (name == nullptr) break;
    if (FromSystemName(name, listing.Name, sizeof listing.Name)) return listing.Name;
  }
  Error::SetWithContext(Error::IO_FS_ERROR, "readdir: %s", SystemText());
  CloseDirectory(listing.Entries);
  listing.Entries = nullptr;
  --d->Depth;
  return nullptr;
}

const char* getenv(const char* variable) {
  const char* value = nullptr;
  return Environment(variable, value) ? value : nullptr;
}

bool getenv(const char* variable, SystemName& value) {
  SystemChar buffer[MAX_PATH_LENGTH];
  const SystemChar* system = nullptr;
  value = SystemName();  // not ok until the value is in
  if (!SysGetenv(variable, buffer, system)) {
    Error::SetWithContext(Error::IO_FS_ERROR, "%s: %s", variable, SystemText());
    return true;
  }
  if (system == nullptr) return false;
  if (!value.SetAsGiven(system)) Error::SetWithContext(Error::IO_FS_ERROR, "%s: value too long", variable);
  return true;
}

std::string NameAsWritten(const std::string& text) {
  // Never longer than the text it is read from, whichever form it takes.
  std::string name(text.size() + 1, '\0');
  if (!FromWrittenName(text.c_str(), name.data(), name.size())) return text;
  name.resize(std::strlen(name.c_str()));
  return name;
}

bool SystemName::Set(const char* name) {
  std::size_t ambiguous = 0;
  return Keep(Reach(name, Text, ambiguous) == REACHED);
}

bool SystemName::SetReporting(const char* name) {
  std::size_t ambiguous = 0;
  const Reached reached = Reach(name, Text, ambiguous);
  if (Keep(reached == REACHED)) return true;
  if (reached == TOO_LONG) return Error::SetWithContext(Error::IO_FS_ERROR, "Path too long: %s", name);
  return Error::SetWithContext(Error::IO_AMBIGUOUS_NAME, "%.*s: named in %s", static_cast<int>(ambiguous), name,
                               TWO_FORMS);
}

bool SystemName::Keep(bool reached) {
  Fits = reached;
  if (!Fits) Text[0] = 0;
  return Fits;
}

bool SystemName::SetAsGiven(const SystemChar* name) {
  const std::size_t n = std::char_traits<SystemChar>::length(name);
  Fits = n < MAX_PATH_LENGTH;
  std::memcpy(Text, name, Fits ? (n + 1) * sizeof(SystemChar) : sizeof(SystemChar));
  if (!Fits) Text[0] = 0;
  return Fits;
}

const char* basename(const char* path) {
  if (path == nullptr) return nullptr;
  const char* last = LastSeparator(path);
  return last != nullptr ? last + 1 : path;
}

const char* dirname(const char* path) {
  if (path == nullptr) return nullptr;
  const char* last = LastSeparator(path);
  const std::size_t n = last != nullptr ? static_cast<std::size_t>(last - path) + 1 : 0;
  if (n >= MAX_PATH_LENGTH) {
    Error::SetWithContext(Error::IO_FS_ERROR, "Path too long: %s", path);
    return nullptr;
  }
  char* buffer = LocalData.GetPointer()->DirName;
  std::memcpy(buffer, path, n);
  buffer[n] = '\0';
  return buffer;
}

}  // namespace Sorn::FileSystem

#if defined(_WIN32)
#include "../windows/file_system.inc"
#else
#include "../posix/file_system.inc"
#endif
