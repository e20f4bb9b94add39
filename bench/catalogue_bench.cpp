// Building the whole catalogue: every call allocates all commands, fields and options anew.
#include <vexa/test_structures.h>

#include <benchmark/benchmark.h>

namespace {

void BuildCatalogue(benchmark::State& state) {
  for (auto _ : state) {
    Vexa::Test::GroupsOfCommands catalogue = Vexa::Test::GetGroupsOfCommands();
    benchmark::DoNotOptimize(catalogue);
  }
}
BENCHMARK(BuildCatalogue)->Unit(benchmark::kMicrosecond);

// Copying a built catalogue, as the console does when it keeps one.
void CopyCatalogue(benchmark::State& state) {
  const Vexa::Test::GroupsOfCommands source = Vexa::Test::GetGroupsOfCommands();
  for (auto _ : state) {
    Vexa::Test::GroupsOfCommands copy = source;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(CopyCatalogue)->Unit(benchmark::kMicrosecond);

}  // namespace
