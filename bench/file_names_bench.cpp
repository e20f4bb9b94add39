// Resolving a local name to the system's form through Sorn::FileSystem::SystemName, with the file
// there: a name all in ASCII, which goes to the system converted, beside one with a local letter
// beyond ASCII (ñ), whose part is looked up in both its forms. The files live in a temporary folder
// that the bench makes its working directory and removes after each run.
#include <sorn/file_system.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

namespace FS = Sorn::FileSystem;

// A fresh folder holding sub/ and the name's file, the working directory while it lives.
class Folder {
 public:
  explicit Folder(const char* name) : Name(name) {
    char pattern[] = "/tmp/file_names_bench.XXXXXX";
    if (::getcwd(Previous, sizeof Previous) == nullptr || ::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0)
      return;
    Path = pattern;
    const int fd = FS::mkdir("sub", FS::ROOT) == 0 ? FS::open(name, O_CREAT | O_WRONLY, 0644, FS::ROOT) : -1;
    Made = fd >= 0 && FS::close(fd) == 0;
  }
  ~Folder() {
    if (Path.empty()) return;
    FS::remove(Name, FS::ROOT);
    ::rmdir("sub");
    if (::chdir(Previous) == 0) ::rmdir(Path.c_str());
  }
  bool Made = false;

 private:
  const char* Name;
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

}  // namespace
