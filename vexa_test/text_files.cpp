/*
 * Reads files a block at a time into one reusable buffer and builds the line and document readers
 * on top of it; writes lines with one write each; and makes temporary files that go at process end
 * unless kept. LineReader and DocumentReader both use BlockReader's Block and Take and call Fill
 * when the block runs out. Open must come first, since it sizes the buffer and resets the unread
 * range.
 */
#include "text_files.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include <sorn/console.h>
#include <sorn/cp437.h>
#include <sorn/error.h>
#include <sorn/file_system.h>

namespace VexaTest {

// Bytes read from a file at a time.
constexpr std::size_t BLOCK = 65536;

bool BlockReader::Open(const std::string& name, ReadListener listener) {
  Buffer.resize(BLOCK);
  Begin = End = 0;
  Listen = listener;
  return File.open_stream(Sorn::FileSystem::PRIMARY, name.c_str());
}

bool BlockReader::Ready() {
  // Without a listener, the read in Fill may block for as long as the file gives no bytes.
  if (Listen.Cancelled == nullptr) return true;
  // Cancelled is asked before every wait of Interval ms, so Escape is heard even while a pipe
  // stays silent.
  do {
    if (Listen.Cancelled()) return Sorn::Error::SetWithContext(Sorn::Error::IO_ABORTED, "%s", File.getfilename());
  } while (!File.wait_readable(Listen.Interval));
  return true;
}

bool BlockReader::Fill() {
  Begin = End = 0;
  if (!Ready()) return false;
  // The buffer's whole size is asked for, and End becomes the count the read leaves. When that
  // count is 0, the block is empty and the file has ended.
  unsigned count = static_cast<unsigned>(Buffer.size());
  if (!File.read(Buffer.data(), count)) return false;
  End = count;
  return true;
}

bool BlockReader::Rewind() {
  // Only a regular file rewinds, because a pipe or a device may give other bytes on a second
  // reading.
  if (!File.is_regular() || !File.lseek(0, SEEK_SET)) return false;
  Begin = End = 0;
  return true;
}

LineReader::Result LineReader::Next(std::string& line) {
  line.clear();
  for (;;) {
    const std::string_view block = Block();
    // find gives npos when the block has no line feed; min turns that into the whole block, which
    // is then appended before more is read.
    const std::size_t end = std::min(block.find('\n'), block.size());
    // The check comes before appending, so a line of exactly MAX_LINE bytes passes and one more
    // byte gives TOO_LONG.
    if (line.size() + end > MAX_LINE) return TOO_LONG;
    line.append(block.data(), end);
    if (end < block.size()) {
      Take(end + 1);
      return LINE;
    }
    if (!Fill()) return FAILED;
    // The last line may lack its line feed.
    if (Block().empty()) return line.empty() ? END : LINE;
  }
}

DocumentReader::DocumentReader(const char* name, ReadListener listener)
    : EncodedCharReader(Sorn::SimpleString(name), Sorn::ASCII::NO_CHARSET, Sorn::ASCII::CP437,
                        Sorn::ASCII::NO_ENTITIES),
      Opened(File.Open(name, listener)) {}

bool DocumentReader::Stopped() const {
  if (Failure.Error == 0) return false;
  Sorn::Error::Set(Failure);
  return true;
}

unsigned DocumentReader::ReadBufferImplementation(Sorn::Byte* data, unsigned count, unsigned) {
  // The first failure is kept in Failure, so every later call gives 0 bytes and Stopped can report
  // why.
  if (Failure.Error != 0) return 0;
  // Every later reading ends there too.
  const auto stop = [this] {
    Failure = Sorn::Error::GetLastError();
    return 0u;
  };
  // The file is read again only once the block is used up. Read counts bytes taken from the file,
  // not bytes handed over.
  if (File.Block().empty()) {
    if (!File.Fill()) return stop();
    Read += File.Block().size();
    // MAX_KEPT is 64 << 20 bytes, so the message reads 64 MiB.
    if (Read > MAX_KEPT) {
      Sorn::Error::SetWithContext(Sorn::Error::IO_FORMAT_ERROR, "%s: documento de más de %u MiB"_cp437, File.Name(),
                                  static_cast<unsigned>(MAX_KEPT >> 20));
      return stop();
    }
  }
  // Empty at the end of the file.
  const std::string_view block = File.Block();
  const std::size_t n = std::min<std::size_t>(count, block.size());
  std::memcpy(data, block.data(), n);
  File.Take(n);
  return static_cast<unsigned>(n);
}

TemporaryFile::TemporaryFile(std::string name) : Temporary(std::move(name)) {
  // Any older file of this name is removed first.
  Sorn::FileSystem::remove(Name(), Sorn::FileSystem::PRIMARY);
  if (const char* path = Sorn::FileSystem::get_actual_filename(Name(), Sorn::FileSystem::PRIMARY)) {
    Path = path;
    // The path is registered for removal at process end, and Named records whether that
    // registration was made.
    Named = Sorn::Console::RemoveAtEnd(Path.c_str());
  }
}

TemporaryFile::~TemporaryFile() {
  if (!Kept) Sorn::FileSystem::remove(Name(), Sorn::FileSystem::PRIMARY);
  Forget();
}

// After a rename the old name no longer exists. Keep stops the destructor from removing it and
// cancels the removal at process end.
bool TemporaryFile::RenameTo(const char* target) {
  if (Sorn::FileSystem::rename(Name(), target, Sorn::FileSystem::PRIMARY) != 0) return false;
  Keep();
  return true;
}

void TemporaryFile::Keep() {
  Kept = true;
  Forget();
}

void TemporaryFile::Forget() {
  if (Named) Sorn::Console::ForgetAtEnd(Path.c_str());
  Named = false;
}

bool LineWriter::Create(const std::string& name) {
  return File.open_without_waiting(Sorn::FileSystem::PRIMARY, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
}

bool LineWriter::Write(std::string_view line) {
  // Pending is reused for each line. AppendTextLine adds the system's line end, so the line and
  // its end go out in one write.
  Pending.clear();
  Sorn::AppendTextLine(Pending, line);
  return File.write(Pending.data(), static_cast<unsigned>(Pending.size()));
}

bool LineWriter::Close() { return File.close(); }

}  // namespace VexaTest
