#include "text_files.h"

#include <fcntl.h>

#include <cstring>
#include <utility>

#include <sorn/console.h>
#include <sorn/error.h>
#include <sorn/file_system.h>

namespace VexaTest {

// Bytes read from a file at a time.
constexpr std::size_t BLOCK = 65536;

bool LineReader::Open(const std::string& name, ReadListener listener) {
  Buffer.resize(BLOCK);
  Begin = End = 0;
  Listen = listener;
  if (Listen.Cancelled == nullptr) return File.open(Sorn::FileSystem::PRIMARY, name.c_str(), O_RDONLY);
  return File.open_stream(Sorn::FileSystem::PRIMARY, name.c_str());
}

bool LineReader::Ready() {
  if (Listen.Cancelled == nullptr) return true;
  do {
    if (Listen.Cancelled()) return Sorn::Error::SetWithContext(Sorn::Error::IO_ABORTED, "%s", File.getfilename());
  } while (!File.wait_readable(Listen.Interval));
  return true;
}

LineReader::Result LineReader::Next(std::string& line) {
  line.clear();
  for (;;) {
    const char* data = Buffer.data();
    const void* lf = std::memchr(data + Begin, '\n', End - Begin);
    const std::size_t end = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : End;
    if (line.size() + (end - Begin) > MAX_LINE) return TOO_LONG;
    line.append(data + Begin, end - Begin);
    if (end < End) {
      Begin = end + 1;
      return LINE;
    }
    if (!Ready()) return FAILED;
    unsigned count = static_cast<unsigned>(Buffer.size());
    if (!File.read(Buffer.data(), count)) return FAILED;
    Begin = 0;
    End = count;
    // The last line may lack its line feed.
    if (count == 0) return line.empty() ? END : LINE;
  }
}

bool LineReader::Rewind() {
  if (!File.is_regular() || !File.lseek(0, SEEK_SET)) return false;
  Begin = End = 0;
  return true;
}

TemporaryFile::TemporaryFile(std::string name) : Temporary(std::move(name)) {
  Sorn::FileSystem::remove(Name(), Sorn::FileSystem::PRIMARY);
  if (const char* path = Sorn::FileSystem::get_actual_filename(Name(), Sorn::FileSystem::PRIMARY)) {
    Path = path;
    Named = Sorn::Console::RemoveAtEnd(Path.c_str());
  }
}

TemporaryFile::~TemporaryFile() {
  if (!Kept) Sorn::FileSystem::remove(Name(), Sorn::FileSystem::PRIMARY);
  Forget();
}

bool TemporaryFile::RenameTo(const char* target) {
  if (Sorn::FileSystem::rename(Name(), target, Sorn::FileSystem::PRIMARY) != 0) return false;
  Kept = true;
  Forget();
  return true;
}

void TemporaryFile::Forget() {
  if (Named) Sorn::Console::ForgetAtEnd(Path.c_str());
  Named = false;
}

bool LineWriter::Create(const std::string& name) {
  return File.open(Sorn::FileSystem::PRIMARY, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
}

bool LineWriter::Write(std::string_view line) {
  Pending.clear();
  Sorn::AppendTextLine(Pending, line);
  return File.write(Pending.data(), static_cast<unsigned>(Pending.size()));
}

bool LineWriter::Close() { return File.close(); }

}  // namespace VexaTest
