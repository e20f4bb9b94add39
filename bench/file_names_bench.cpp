// Resolving a local name to the system's form through Sorn::FileSystem::SystemName, with the file
// there: a name all in ASCII, which goes to the system converted, beside names with a local letter
// beyond ASCII (ñ), whose part is looked up in both its forms: in a short folder, after four
// folders and after a folder of 196 bytes (the ASCII parts before its part cost their conversion
// and one look for a byte beyond ASCII, nothing more). The files live in a temporary folder that
// the bench makes its working directory and removes after each run.
#include <sorn/file_system.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace FS = Sorn::FileSystem;

// A fresh folder holding the name's folders and its file, the working directory while it lives.
class Folder {
 public:
  explicit Folder(const char* name) : Name(name) {
    char pattern[] = "/tmp/file_names_bench.XXXXXX";
    if (::getcwd(Previous, sizeof Previous) == nullptr || ::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0)
      return;
    Path = pattern;
    for (std::size_t i = Name.find('/'); i != std::string::npos; i = Name.find('/', i + 1)) {
      Folders.push_back(Name.substr(0, i));
      if (FS::mkdir(Folders.back().c_str(), FS::ROOT) != 0) return;
    }
    const int fd = FS::open(name, O_CREAT | O_WRONLY, 0644, FS::ROOT);
    Made = fd >= 0 && FS::close(fd) == 0;
  }
  ~Folder() {
    if (Path.empty()) return;
    FS::remove(Name.c_str(), FS::ROOT);
    for (auto folder = Folders.rbegin(); folder != Folders.rend(); ++folder) ::rmdir(folder->c_str());
    if (::chdir(Previous) == 0) ::rmdir(Path.c_str());
  }
  bool Made = false;

 private:
  const std::string Name;
  std::vector<std::string> Folders;  // outermost first
  char Previous[FS::MAX_PATH_LENGTH] = {};
  std::string Path;
};

void Resolve(benchmark::State& state, const char* name) {
  const Folder folder(name);
  FS::SystemName system;
  if (!folder.Made || !system.Set(name) || ::access(system.c_str(), F_OK) != 0) {
    state.SkipWithError("the file could not be made or reached");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(system.Set(name));
}
BENCHMARK_CAPTURE(Resolve, ascii, "sub/plain-cmd.seq");
BENCHMARK_CAPTURE(Resolve, local_letter, "sub/lat\xA4.seq");
BENCHMARK_CAPTURE(Resolve, local_letter_after_four_folders, "aaaa/bbbb/cccc/dddd/x\xA4.seq");
// Defined before its row, which takes the text when the program starts.
const std::string AFTER_LONG_FOLDER = std::string(196, 'f') + "/x\xA4.seq";
BENCHMARK_CAPTURE(Resolve, local_letter_after_long_folder, AFTER_LONG_FOLDER.c_str());

}  // namespace
