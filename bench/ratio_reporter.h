// Console output of the benchmarks, plus the real time of every run by
// name, so that a benchmark can print its ratios to a peer at the end.
#ifndef VAMO_BENCH_RATIO_REPORTER_H
#define VAMO_BENCH_RATIO_REPORTER_H

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

class ratio_reporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs)
      if (!r.error_occurred) ms[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

#endif
