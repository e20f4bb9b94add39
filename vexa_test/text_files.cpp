#include "text_files.h"

#include <fcntl.h>

#include <cstring>

#include <sorn/error.h>
#include <sorn/file_system.h>

namespace VexaTest {

namespace {

constexpr std::size_t BLOCK = 65536;

bool IsSeparator(char c) { return c == '/' || c == Sorn::FileSystem::slash(); }

// The name as the file system resolves it, absolute, with "." and ".." taken out.
std::string AbsoluteName(const std::string& name) {
  const char* actual = Sorn::FileSystem::get_actual_filename(name.c_str(), Sorn::FileSystem::PRIMARY);
  std::string path = actual != nullptr ? actual : name;
  const bool absolute = (!path.empty() && IsSeparator(path[0])) || (path.size() > 1 && path[1] == ':');
  if (!absolute) {
    char cwd[Sorn::FileSystem::MAX_PATH_LENGTH];
    if (Sorn::FileSystem::getcwd(cwd, sizeof cwd) != nullptr) path = std::string(cwd) + '/' + path;
  }
  std::vector<std::string_view> parts;
  std::string_view rest = path;
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::string_view part = rest.substr(0, end);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
  }
  std::string normal;
  for (const std::string_view part : parts) (normal += '/') += part;
  return normal;
}

}  // namespace

bool LineReader::Open(const std::string& name) {
  Buffer.resize(BLOCK);
  Begin = End = 0;
  return File.open(Sorn::FileSystem::PRIMARY, name.c_str(), O_RDONLY);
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
    unsigned count = static_cast<unsigned>(Buffer.size());
    if (!File.read(Buffer.data(), count)) return FAILED;
    Begin = 0;
    End = count;
    // The last line may lack its line feed.
    if (count == 0) return line.empty() ? END : LINE;
  }
}

bool LineWriter::Create(const std::string& name) {
  return File.open(Sorn::FileSystem::PRIMARY, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
}

bool LineWriter::Write(std::string_view line) {
  Pending.assign(line);
  Pending += '\n';
  return File.write(Pending.data(), static_cast<unsigned>(Pending.size()));
}

bool LineWriter::Close() { return File.close(); }

bool SameFile(const std::string& a, const std::string& b) { return AbsoluteName(a) == AbsoluteName(b); }

}  // namespace VexaTest
