// The plans kept for the Fourier transforms (see fft_plans.h).
#include "library/filter/fft_plans.h"

#include <sched.h>

#include <climits>
#include <cstring>
#include <vector>

#include "library/core/huge_pages.h"

namespace kovo_library {
namespace kovo {
namespace filter {
namespace {

// FFTW's thread support is set up once, when the program starts.
const struct fftw_threads_setup {
  fftw_threads_setup() { fftw_init_threads(); }
} fftw_threads_at_start;

struct kept_entry {
  fftw_shape shape;
  int threads, alignment;
  fftw_plan plan;
};

bool same_shape(const fftw_shape &a, const fftw_shape &b) {
  return a.kind == b.kind && a.rank == b.rank && a.count == b.count && a.sign == b.sign &&
         !std::memcmp(a.n, b.n, sizeof a.n);
}

// The kept plans, the most recently used last. A few shapes are kept: a
// filter run transforms one or two shapes over and over.
struct plan_table {
  static constexpr std::size_t most = 8;
  std::vector<kept_entry> entries;
  ~plan_table() {
    for (const kept_entry &e : entries) fftw_destroy_plan(e.plan);
  }
};

plan_table &kept_plans() {
  static plan_table table;
  return table;
}

fftw_plan make_plan(const fftw_shape &s, fftw_complex *buffer) {
  switch (s.kind) {
  case fftw_plan_kind::complex_all:
    return fftw_plan_dft(s.rank, s.n, buffer, buffer, s.sign, FFTW_ESTIMATE);
  case fftw_plan_kind::real_all:
    return fftw_plan_dft_r2c(s.rank, s.n, (double *)buffer, buffer, FFTW_ESTIMATE);
  case fftw_plan_kind::complex_lines:
    return fftw_plan_many_dft(1, s.n, s.count, buffer, nullptr, 1, s.n[0], buffer, nullptr, 1, s.n[0], s.sign,
                              FFTW_ESTIMATE);
  }
  return nullptr;
}

} // namespace

int fftw_thread_count() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set)) return 1;
  const int n = CPU_COUNT(&set);
  return n < 1 ? 1 : n;
}

fftw_plan kept_plan(const fftw_shape &shape, fftw_complex *buffer) {
  const int threads = fftw_thread_count(), alignment = fftw_alignment_of((double *)buffer);
  std::vector<kept_entry> &entries = kept_plans().entries;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const kept_entry e = entries[k];
    if (e.threads != threads || e.alignment != alignment || !same_shape(e.shape, shape)) continue;
    entries.erase(entries.begin() + (std::ptrdiff_t)k);
    entries.push_back(e);
    return e.plan;
  }
  fftw_plan_with_nthreads(threads);
  const fftw_plan plan = make_plan(shape, buffer);
  if (!plan) return nullptr;
  if (entries.size() >= plan_table::most) {
    fftw_destroy_plan(entries.front().plan);
    entries.erase(entries.begin());
  }
  entries.push_back({ shape, threads, alignment, plan });
  return plan;
}

bool fftw_buffer::allocate(std::uint64_t count) {
  release();
  if (count > (std::uint64_t)PTRDIFF_MAX / sizeof(fftw_complex)) return false;
  data_ = (fftw_complex *)kovo_detail::allocate_buffer((std::size_t)count * sizeof(fftw_complex));
  if (!data_) return false;
  count_ = count;
  return true;
}

void fftw_buffer::release() {
  if (data_) kovo_detail::release_buffer(data_);
  data_ = nullptr;
  count_ = 0;
}

} // namespace filter
} // namespace kovo
} // namespace kovo_library
