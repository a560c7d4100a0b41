// FFTW plans kept per shape for the Fourier transforms, FFTW's thread count,
// and the buffer a transform runs in. A transform runs as blocks of
// one-dimensional lines, so that it can stop between two blocks; the plan
// of a block is made once per shape, thread count and alignment, always in
// place, and run later on other blocks and buffers. Everything here
// expects the fftw lock to be held by the caller.
#ifndef KOVO_FILTER_FFT_PLANS_H
#define KOVO_FILTER_FFT_PLANS_H

#include <cstdint>
#include <fftw3.h>

namespace kovo_library {
namespace kovo {
namespace filter {

// The processors the process may run on (its affinity mask), at least 1.
int fftw_thread_count();

enum class fftw_plan_kind : int {
  complex_lines, // complex to complex
  real_lines,    // real to half-complex: n real values in, n / 2 + 1 complex values out
};

// `count` lines of n values, `stride` apart within a line and `dist` apart
// from one line to the next, transformed in place. Real lines lie one after
// another (stride 1), each padded to `dist` = n / 2 + 1 complex slots, which
// its half-complex transform fills.
struct fftw_shape {
  fftw_plan_kind kind;
  std::int64_t n, count, stride, dist;
  int sign; // FFTW_FORWARD or FFTW_BACKWARD (FFTW_FORWARD for real lines)
};

// The plan of `shape` made in place at `first`, kept for later calls; null
// when FFTW cannot make it.
fftw_plan kept_plan(const fftw_shape &shape, fftw_complex *first);

// Complex doubles for one transform, advised as huge pages from 2 MiB up,
// released at the end of the transform.
class fftw_buffer {
public:
  fftw_buffer() = default;
  fftw_buffer(const fftw_buffer &) = delete;
  fftw_buffer &operator=(const fftw_buffer &) = delete;
  ~fftw_buffer() { release(); }
  // Room for `count` complex values; false when it cannot be had (the old
  // buffer is released either way).
  bool allocate(std::uint64_t count);
  void release();
  fftw_complex *data() const { return data_; }
  std::uint64_t count() const { return count_; }

private:
  fftw_complex *data_ = nullptr;
  std::uint64_t count_ = 0;
};

} // namespace filter
} // namespace kovo
} // namespace kovo_library

#endif
