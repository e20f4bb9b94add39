// A main for benchmarks that are measured against a reference in the same run: it runs the
// registered benchmarks (unless the command line says otherwise, 9 repetitions in random
// interleaving, so that a loaded machine slows subject and reference alike, reported as their
// aggregates), then prints each subject's median real time per iteration divided by its
// reference's.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Bench {

// Benchmark names as registered (BENCHMARK_CAPTURE: "function/capture").
struct Ratio {
  const char* Subject;
  const char* Reference;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_None) {}

  // Each repetition's seconds per iteration, or, when only the aggregates are reported, their
  // median as the console shows it.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || run.iterations == 0 || (run.run_type == Run::RT_Aggregate && !median)) continue;
      Seconds[run.run_name.function_name].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The median seconds per iteration of a benchmark, or 0 when it has not run.
  double Median(const std::string& name) {
    std::vector<double>& s = Seconds[name];
    if (s.empty()) return 0;
    std::sort(s.begin(), s.end());
    return s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
  }

 private:
  std::map<std::string, std::vector<double>> Seconds;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  // Defaults first: a flag given on the command line comes later and wins.
  std::vector<char*> args{argv[0], const_cast<char*>("--benchmark_repetitions=9"),
                          const_cast<char*>("--benchmark_enable_random_interleaving=true"),
                          const_cast<char*>("--benchmark_report_aggregates_only=true")};
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nMedian real time per iteration, against the reference measured in this run:\n");
  for (const Ratio& r : ratios) {
    const double subject = reporter.Median(r.Subject);
    const double reference = reporter.Median(r.Reference);
    if (subject > 0 && reference > 0)
      std::printf("  %-40s %10.1f us  / %-28s %10.1f us  = %6.2fx\n", r.Subject, subject * 1e6, r.Reference,
                  reference * 1e6, subject / reference);
  }
  return 0;
}

}  // namespace Bench
