// The plans kept for the Fourier transforms (see fft_plans.h).
#include "library/filter/fft_plans.h"

#include <sched.h>

#include <climits>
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
  return a.kind == b.kind && a.n == b.n && a.count == b.count && a.stride == b.stride && a.dist == b.dist &&
         a.sign == b.sign;
}

// The kept plans, the most recently used last. A transform uses a few
// shapes (a full block and the last one along each axis), and a filter run
// transforms one or two image sizes over and over.
struct plan_table {
  static constexpr std::size_t most = 24;
  std::vector<kept_entry> entries;
  ~plan_table() {
    for (const kept_entry &e : entries) fftw_destroy_plan(e.plan);
  }
};

plan_table &kept_plans() {
  static plan_table table;
  return table;
}

fftw_plan make_plan(const fftw_shape &s, fftw_complex *first) {
  if (s.kind == fftw_plan_kind::real_lines) {
    const fftw_iodim64 line{ s.n, 1, 1 }, lines{ s.count, 2 * s.dist, s.dist };
    return fftw_plan_guru64_dft_r2c(1, &line, 1, &lines, (double *)first, first, FFTW_ESTIMATE);
  }
  const fftw_iodim64 line{ s.n, s.stride, s.stride }, lines{ s.count, s.dist, s.dist };
  return fftw_plan_guru64_dft(1, &line, 1, &lines, first, first, s.sign, FFTW_ESTIMATE);
}

} // namespace

int fftw_thread_count() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set)) return 1;
  const int n = CPU_COUNT(&set);
  return n < 1 ? 1 : n;
}

fftw_plan kept_plan(const fftw_shape &shape, fftw_complex *first) {
  const int threads = fftw_thread_count(), alignment = fftw_alignment_of((double *)first);
  std::vector<kept_entry> &entries = kept_plans().entries;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const kept_entry e = entries[k];
    if (e.threads != threads || e.alignment != alignment || !same_shape(e.shape, shape)) continue;
    entries.erase(entries.begin() + (std::ptrdiff_t)k);
    entries.push_back(e);
    return e.plan;
  }
  fftw_plan_with_nthreads(threads);
  const fftw_plan plan = make_plan(shape, first);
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
