// Our side and a peer's side of the same work, timed in alternation in
// process CPU time, with their ratio printed as peer / ours (above 1: ours is
// faster), median and min.
//
// Warm figures measure compute only: call keep_freed_memory() once, so that
// freed blocks are reused instead of returned to the system, and let each
// side write into outputs that exist already (one untimed call of each side
// comes first). Cold figures measure what a one-shot run pays: pass
// release_freed_memory as the untimed step before each call, so that every
// call starts on fresh memory.
#ifndef VAMO_BENCH_ALTERNATING_H
#define VAMO_BENCH_ALTERNATING_H

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace vamo_bench {

inline double process_cpu_ms() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

// Freed memory stays with the process (no trimming, no separate mappings).
inline void keep_freed_memory() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 0);
}

// Gives freed memory back, so the next allocation starts on fresh pages.
inline void release_freed_memory() { malloc_trim(0); }

struct cpu_samples {
  std::vector<double> ms;
  double median() const {
    if (ms.empty()) return 0;
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    return s.size() % 2 ? s[s.size() / 2] : 0.5 * (s[s.size() / 2 - 1] + s[s.size() / 2]);
  }
  double min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
};

struct alternation {
  cpu_samples ours, peer;
};

// One untimed call of each side (unless `untimed_first` is false), then
// `rounds` timed pairs, the order swapped every round; `before` runs untimed
// before every call.
inline alternation alternate(const std::function<void()> &ours, const std::function<void()> &peer, int rounds,
                             const std::function<void()> &before = {}, bool untimed_first = true) {
  alternation res;
  auto timed = [&](const std::function<void()> &f, cpu_samples &out) {
    if (before) before();
    const double t0 = process_cpu_ms();
    f();
    out.ms.push_back(process_cpu_ms() - t0);
  };
  if (untimed_first) {
    if (before) before();
    ours();
    if (before) before();
    peer();
  }
  for (int r = 0; r < rounds; ++r)
    if (r % 2) {
      timed(peer, res.peer);
      timed(ours, res.ours);
    } else {
      timed(ours, res.ours);
      timed(peer, res.peer);
    }
  return res;
}

// One row: what, "warm" or "cold", the ratios, and both medians.
inline void print_alternation(const char *what, const char *mode, const alternation &a) {
  const double om = a.ours.median(), pm = a.peer.median(), on = a.ours.min(), pn = a.peer.min();
  std::printf("%-48s %-4s peer/ours median %6.2f  min %6.2f   (ours %9.2f ms, peer %9.2f ms)\n", what, mode,
              om > 0 ? pm / om : 0.0, on > 0 ? pn / on : 0.0, om, pm);
  std::fflush(stdout);
}

} // namespace vamo_bench

#endif
