// A line of the operations log as Sorn::Debug::TransportFile writes it to a regular file (opened,
// sought to its end, written and closed for each line, moved aside past MAX_SIZE), beside the bare
// system calls that such a line needs, made in the same run on a file of its own: open, lseek to the
// end, one write of the same bytes, close. Their ratio is what the transport adds to a line beyond
// them: its formatting, and any system call more than those four. The files live in a temporary
// folder removed after each run.
#include <sorn/datetime.h>
#include <sorn/debug.h>
#include <sorn/debug_transports.h>

#include "ratios.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

namespace D = Sorn::Debug;

// A fresh folder, removed with the files named in it.
class Folder {
 public:
  Folder() {
    char pattern[] = "/tmp/log_file_bench.XXXXXX";
    if (::mkdtemp(pattern) != nullptr) Path = pattern;
  }
  ~Folder() {
    if (Path.empty()) return;
    for (const char* name : {"/ops.log", "/ops.l_g"}) ::unlink((Path + name).c_str());
    ::rmdir(Path.c_str());
  }
  std::string Path;
};

// A line of the length the program's traces have, as a command's trace sends it.
const std::string TEXT = "Write: [STX][0x43][FS]ImprimeSubtotal[FS]DisplaySi[ETX]";

D::Packet MakePacket() {
  D::Packet p;
  p.Module = D::INIT;
  std::snprintf(p.ID, sizeof p.ID, "%s", "TrelkPacketProtocol");
  p.Date = Sorn::Types::Date(2026, 12, 13).GetBinaryRepresentation();
  p.Time = Sorn::Types::Time(5, 27, 43).GetBinaryRepresentation();
  p.Length = static_cast<std::uint32_t>(TEXT.size());
  return p;
}

void TransportLine(benchmark::State& state) {
  D::Init();
  const Folder folder;
  const std::string path = folder.Path + "/ops.log";
  D::TransportFile file(path.c_str());
  const D::Packet packet = MakePacket();
  for (auto _ : state) file.Send(packet, TEXT.c_str());
  if (folder.Path.empty() || !file.Enabled()) state.SkipWithError("the log could not be written");
}
BENCHMARK(TransportLine);

// The same line's bytes, and the same moves aside past MAX_SIZE.
void BareLine(benchmark::State& state) {
  const Folder folder;
  const std::string path = folder.Path + "/ops.log";
  const std::string backup = folder.Path + "/ops.l_g";
  const std::string line = "12/13/26 05:27:43 INIT                 TrelkPacketProtocol            " + TEXT + "\n";
  bool written = !folder.Path.empty();
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
    if (::lseek(fd, 0, SEEK_END) > D::TransportFile::MAX_SIZE) {
      ::close(fd);
      std::rename(path.c_str(), backup.c_str());
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
    }
    written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && written;
    ::close(fd);
  }
  if (!written) state.SkipWithError("the file could not be written");
}
BENCHMARK(BareLine);

}  // namespace

int main(int argc, char** argv) { return Bench::RunWithRatios(argc, argv, {{"TransportLine", "BareLine"}}); }
