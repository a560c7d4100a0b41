// A console reporter that also keeps the real time of every run, by name,
// for the ratio tables that the peer benchmarks print at the end.
#ifndef VAMO_BENCH_RATIO_REPORTER_H
#define VAMO_BENCH_RATIO_REPORTER_H

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace vamo_bench {

class ratio_reporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> ms, cpu_ms;
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs)
      if (!r.error_occurred) {
        ms[r.benchmark_name()] = r.GetAdjustedRealTime();
        cpu_ms[r.benchmark_name()] = r.GetAdjustedCPUTime();
      }
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of a run by name, 0 when it did not run.
  double get(const std::string &name) const {
    const auto it = ms.find(name);
    return it == ms.end() ? 0.0 : it->second;
  }
  // The CPU time of a run by name (what a busy machine inflates least), 0
  // when it did not run.
  double get_cpu(const std::string &name) const {
    const auto it = cpu_ms.find(name);
    return it == cpu_ms.end() ? 0.0 : it->second;
  }
  // Prints `what`, padded to `width`, and the ratio of the CPU times of two
  // runs (of their real times when `real`); nothing when either did not run.
  void print_ratio(const char *what, const std::string &ours, const std::string &peer, int width = 44,
                   bool real = false) const {
    const std::map<std::string, double> &times = real ? ms : cpu_ms;
    const auto a = times.find(ours), b = times.find(peer);
    if (a == times.end() || b == times.end() || b->second <= 0) return;
    std::printf("%-*s %.2f\n", width, what, a->second / b->second);
  }
};

} // namespace vamo_bench

#endif
