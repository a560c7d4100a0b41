// FFTW plans kept per shape for the Fourier transforms, FFTW's thread count,
// and the buffer a transform runs in. Plans are made once per shape, thread
// count and buffer alignment, always in place, and run later on other
// buffers of the same shape. Everything here expects the fftw lock to be
// held by the caller.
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
  complex_all,   // complex to complex over all `rank` axes
  real_all,      // real to half-complex over all `rank` axes (padded rows)
  complex_lines, // `count` complex lines of n[0] values, one after another
};

struct fftw_shape {
  fftw_plan_kind kind;
  int rank;     // 1 to 3; the sizes in n, slowest axis first
  int n[3];
  int count;    // lines of complex_lines; 1 otherwise
  int sign;     // FFTW_FORWARD or FFTW_BACKWARD (FFTW_FORWARD for real_all)
};

// The plan of `shape` made in place on `buffer`, kept for later calls; null
// when FFTW cannot make it.
fftw_plan kept_plan(const fftw_shape &shape, fftw_complex *buffer);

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
