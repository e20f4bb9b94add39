#include <sorn/log.h>

#include <sorn/debug.h>
#include <sorn/error.h>
#include <sorn/file.h>
#include <sorn/mutex.h>
#include <sorn/system.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Sorn::Log {

namespace {

constexpr unsigned MAX_STAMP = 40;  // date, blank, time, ": " with room to spare
constexpr unsigned MAX_LINE = MAX_STAMP + 1 + MAX_MODULE + 2 + MAX_MESSAGE + 2;

struct State {
  const char* Basename = "log";
  const char* Extension = "log";
  std::size_t MaxSize = DEFAULT_MAX_LOG_SIZE;
  bool First = true;       // file 1 is the current file
  bool FirstTime = true;   // the current file has not been chosen yet for this base
  File log;                // the current file, opened on the first write
  char Name[MAX_LOG_NAME] = {};
  char Buffer[MAX_MESSAGE + 1] = {};
  char Line[MAX_LINE + 1] = {};
  // Reading back.
  bool ReadFirstLog = true;
  bool ReadLogChanged = false;
  long ReadLogOffset = 0;
};

State& TheState() {
  static State state;
  return state;
}

Mutex& TheMutex() {
  static Mutex mut("log");
  return mut;
}

// Holds the log's lock and keeps the caller's current error as it was, whatever the file
// operations set meanwhile. A copy is kept rather than a Push, so a full error stack cannot make
// the restore pick someone else's error.
class Guard {
 public:
  Guard() : saved(Error::GetLastError()) { TheMutex().Enter(); }
  ~Guard() {
    TheMutex().Leave();
    Error::Set(saved);
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  Error::ErrInfo saved;
};

const char* NameOf(State& s, unsigned number) {
  if (number != 1 && number != 2) return nullptr;
  const int n = std::snprintf(s.Name, sizeof s.Name, "%s%u.%s", s.Basename, number, s.Extension);
  if (n < 0 || static_cast<unsigned>(n) >= sizeof s.Name) return nullptr;  // never a cut name
  return s.Name;
}

struct FileInfo {
  bool Present = false;
  long Size = 0;
  std::filesystem::file_time_type Modified{};
};

FileInfo Measure(State& s, unsigned number) {
  FileInfo info;
  const char* name = NameOf(s, number);
  if (name == nullptr) return info;
  File f;
  if (!f.open(FileSystem::PRIMARY, name, O_RDONLY)) return info;
  info.Present = true;
  info.Size = f.filesize();
  if (const char* path = FileSystem::get_actual_filename(name, FileSystem::PRIMARY)) {
    std::error_code failed;
    const auto modified = std::filesystem::last_write_time(FileSystem::SystemName(path).c_str(), failed);
    if (!failed) info.Modified = modified;
  }
  return info;
}

// The file, 1 or 2, that holds the newest lines: the one written last. Files written within the
// same clock tick fall back to the smaller one, which is the one a rotation has just emptied.
unsigned Newest(State& s) {
  const FileInfo one = Measure(s, 1);
  const FileInfo two = Measure(s, 2);
  if (!two.Present) return 1;
  if (!one.Present) return 2;
  if (one.Modified != two.Modified) return one.Modified > two.Modified ? 1 : 2;
  return one.Size < two.Size ? 1 : 2;
}

// Which file holds the newest lines: the writer knows once it has chosen; otherwise the files
// tell.
unsigned CurrentNumber(State& s) {
  if (!s.FirstTime) return s.First ? 1 : 2;
  return Newest(s);
}

bool OpenCurrent(State& s) {
  if (s.FirstTime) {
    s.First = Newest(s) == 1;
    s.FirstTime = false;
  }
  const char* name = NameOf(s, s.First ? 1 : 2);
  return name != nullptr && s.log.open(FileSystem::PRIMARY, name, O_RDWR | O_CREAT);
}

// Appends one whole line to the current file, moving to the other file first when the line would
// take the current one past the limit. An empty file takes any line, so a line longer than the
// limit never empties the other file for nothing.
void WriteLine(State& s, const char* data, unsigned n) {
  if (!s.log.is_open() && !OpenCurrent(s)) return;
  long size = 0;
  if (!s.log.lseek(size, SEEK_END)) return;
  if (size > 0 && s.MaxSize < static_cast<std::size_t>(size) + n) {
    s.log.close();
    s.First = !s.First;
    if (!OpenCurrent(s)) return;
    s.log.truncate(0);
    size = 0;
    if (!s.log.lseek(size, SEEK_END)) return;
  }
  const unsigned exact = n;
  s.log.write(data, exact);
}

unsigned Append(char* line, unsigned length, const char* text, unsigned limit) {
  const std::size_t n = text != nullptr ? strnlen(text, limit) : 0;
  std::memcpy(line + length, text, n);
  return length + static_cast<unsigned>(n);
}

}  // namespace

void Write(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vWriteWithModule(nullptr, format, args);
  va_end(args);
}

void vWrite(const char* format, va_list args) { vWriteWithModule(nullptr, format, args); }

void WriteWithModule(const char* module, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vWriteWithModule(module, format, args);
  va_end(args);
}

void vWriteWithModule(const char* module, const char* format, va_list args) {
  Guard guard;
  State& s = TheState();
  s.Buffer[0] = '\0';
  if (format != nullptr && std::vsnprintf(s.Buffer, sizeof s.Buffer, format, args) < 0) s.Buffer[0] = '\0';

  char date[MAX_STAMP / 2], time[MAX_STAMP / 2];
  System::GetDate().ToString(date, sizeof date, DateFormat);
  System::GetTime().ToString(time, sizeof time, TimeFormat);

  unsigned n = 0;
  n = Append(s.Line, n, date, sizeof date);
  n = Append(s.Line, n, " ", 1);
  n = Append(s.Line, n, time, sizeof time);
  n = Append(s.Line, n, ": ", 2);
  if (module != nullptr) {
    n = Append(s.Line, n, "[", 1);
    n = Append(s.Line, n, module, MAX_MODULE);
    n = Append(s.Line, n, "] ", 2);
  }
  n = Append(s.Line, n, s.Buffer, MAX_MESSAGE);
  n = Append(s.Line, n, "\r\n", 2);
  WriteLine(s, s.Line, n);
}

bool ReadFirst(char* buffer, unsigned& size) {
  {
    Lock<Mutex> lock(TheMutex());
    State& s = TheState();
    s.ReadFirstLog = CurrentNumber(s) == 2;  // the other file holds the older lines
    s.ReadLogOffset = 0;
    s.ReadLogChanged = false;
  }
  return ReadNext(buffer, size);
}

bool ReadNext(char* buffer, unsigned& size) {
  Lock<Mutex> lock(TheMutex());
  State& s = TheState();
  const unsigned capacity = size;
  for (;;) {
    File f;
    const char* name = NameOf(s, s.ReadFirstLog ? 1 : 2);
    long offset = s.ReadLogOffset;
    unsigned count = capacity;
    // A missing file reads as an empty one, so the other file is still read.
    if (name != nullptr && f.open(FileSystem::PRIMARY, name, O_RDONLY) && f.lseek(offset, SEEK_SET) &&
        f.read(buffer, count) && count > 0) {
      s.ReadLogOffset += static_cast<long>(count);
      size = count;
      return true;
    }
    if (s.ReadLogChanged) return Error::SetWithContext(Error::IO_EOF_REACHED, "End of the log");
    s.ReadFirstLog = !s.ReadFirstLog;
    s.ReadLogOffset = 0;
    s.ReadLogChanged = true;
  }
}

void SetFilename(const char* base) {
  Guard guard;
  State& s = TheState();
  s.log.close();
  s.Basename = base != nullptr ? base : "log";
  s.FirstTime = true;
}

void SetMaxSize(std::size_t bytes) {
  Guard guard;
  TheState().MaxSize = bytes;
}

std::size_t GetMaxSize() {
  Guard guard;
  return TheState().MaxSize;
}

const char* GetLogName(unsigned number) {
  Guard guard;
  return NameOf(TheState(), number);
}

}  // namespace Sorn::Log

namespace Sorn::Debug {

void Debugger::Log(const char* format, ...) const {
  va_list args;
  va_start(args, format);
  vLog(format, args);
  va_end(args);
}

void Debugger::vLog(const char* format, va_list args) const {
  va_list again;
  va_copy(again, args);
  vPrint(format, args);
  Sorn::Log::vWriteWithModule(GetID(), format, again);
  va_end(again);
}

}  // namespace Sorn::Debug
