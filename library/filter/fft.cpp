// The discrete Fourier transform of a pair of images (real and imaginary
// parts) along one axis or over all spatial axes, one channel at a time in
// a buffer of complex doubles, computed by FFTW with as many threads as
// there are online processors. Every use of FFTW in the program runs under
// the fftw lock. The forward transform is unscaled; the inverse one is
// divided by the number of values transformed together.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <fftw3.h>
#include <unistd.h>

#include "library/core/list.h"
#include "library/filter/filter_lines.h"

namespace kovo_library {
namespace {

// FFTW's thread support is set up once, when the program starts.
const struct fftw_threads_setup {
  fftw_threads_setup() { fftw_init_threads(); }
} fftw_threads_at_start;

int online_processors() {
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n <= 0 ? 1 : n > INT_MAX ? INT_MAX : (int)n;
}

// The state of one transform. Built: the fftw lock held, FFTW's thread count
// set. Destroyed: the plan, the buffer, FFTW's threads, then the lock.
struct fftw_session {
  kovo::mutex_guard lock{ kovo::kovo_lock::fftw };
  fftw_complex *buffer = nullptr;
  fftw_plan plan = nullptr;
  fftw_session() { fftw_plan_with_nthreads(online_processors()); }
  ~fftw_session() {
    if (plan) fftw_destroy_plan(plan);
    if (buffer) fftw_free(buffer);
    fftw_cleanup_threads();
  }
  // Allocates the buffer for one channel of `img` (its byte count in
  // `bytes`, saturated); false when it cannot.
  template<typename T>
  bool allocate(const Kovo<T> &img, std::uint64_t &bytes) {
    std::uint64_t count = 0;
    const bool overflow =
      __builtin_mul_overflow((std::uint64_t)img.width * img.height, (std::uint64_t)img.depth, &count) ||
      __builtin_mul_overflow(count, (std::uint64_t)sizeof(fftw_complex), &bytes);
    if (overflow) bytes = UINT64_MAX;
    if (overflow || bytes > SIZE_MAX) return false;
    buffer = (fftw_complex *)fftw_malloc((std::size_t)bytes);
    return buffer != nullptr;
  }
};

// Values of one channel (the buffer holding them was allocated, so no overflow).
template<typename T>
std::uint64_t spatial_count(const Kovo<T> &img) {
  return (std::uint64_t)img.width * img.height * img.depth;
}

template<typename T>
bool same_sizes(const Kovo<T> &a, const Kovo<T> &b) {
  return a.width == b.width && a.height == b.height && a.depth == b.depth && a.spectrum == b.spectrum;
}

// Allocation and planning failures: the buffer of one channel or a plan
// that FFTW cannot make.
template<typename T>
[[noreturn]] void throw_allocation(const Kovo<T> &real, std::uint64_t bytes, bool is_one_axis) {
  throw KovoInstanceException(is_one_axis ? "KovoList<%s>::FFT(): Failed to allocate memory (%s) for computing FFT "
                                            "of image (%u,%u,%u,%u) along the X-axis."
                                          : "KovoList<%s>::FFT(): Failed to allocate memory (%s) for computing FFT "
                                            "of image (%u,%u,%u,%u).",
                              kovo::type_name<T>(), kovo::strbuffersize(bytes), real.width, real.height, real.depth,
                              real.spectrum);
}

template<typename T>
[[noreturn]] void throw_plan(const Kovo<T> &real) {
  throw KovoInstanceException("KovoList<%s>::FFT(): Failed to plan FFT of image (%u,%u,%u,%u).",
                              kovo::type_name<T>(), real.width, real.height, real.depth, real.spectrum);
}

template<typename T>
[[noreturn]] void throw_different_sizes(const char *frame, const Kovo<T> &real, const Kovo<T> &imag) {
  throw KovoInstanceException("%s<%s>::FFT(): Specified real part (%u,%u,%u,%u,%p) and imaginary part "
                              "(%u,%u,%u,%u,%p) have different dimensions.",
                              frame, kovo::type_name<T>(), real.width, real.height, real.depth, real.spectrum,
                              (const void *)real.data, imag.width, imag.height, imag.depth, imag.spectrum,
                              (const void *)imag.data);
}

// A missing imaginary part: zeros of the real part's sizes.
template<typename T>
void zero_imaginary(const Kovo<T> &real, Kovo<T> &imag) {
  if (imag.is_empty()) imag.assign(real.width, real.height, real.depth, real.spectrum, (T)0);
}

// Pair preparation of the list forms: false for an empty list (nothing to
// do); a single image gets an empty imaginary part; more than two images
// are warned about, and only the first two are used.
template<typename T>
bool prepare_pair(KovoList<T> &list) {
  if (!list.size) return false;
  if (list.size == 1) list.insert(Kovo<T>());
  else if (list.size > 2) kovo::warn_list(list, "FFT(): Instance has more than 2 images");
  return true;
}

// Calls op(value, at) for every value of one channel, `value` its offset
// in the channel and `at` its place in the buffer: element n of line l
// (along the axis) at l * N + n. Adjacent lines are taken 16 at a time, so
// that reads and writes both move through memory in runs.
template<typename Op>
void for_each_line_value(const kovo::filter::axis_lines &lines, Op op) {
  const std::uint64_t N = lines.length, block = 16;
  std::uint64_t l = 0;
  for (std::uint64_t g = 0; g < lines.groups; ++g)
    for (std::uint64_t i = 0; i < lines.group_size; i += block) {
      const std::uint64_t count = std::min(block, lines.group_size - i);
      for (std::uint64_t n = 0; n < N; ++n) {
        const std::uint64_t first = g * lines.group_step + i + n * lines.stride;
        for (std::uint64_t b = 0; b < count; ++b) op(first + b, (l + b) * N + n);
      }
      l += count;
    }
}

} // namespace

template<typename T>
void Kovo<T>::FFT(Kovo<T> &real, Kovo<T> &imag, char axis, bool is_inverse) {
  if (real.is_empty())
    throw KovoInstanceException("Kovo<%s>::FFT(): Specified real part is empty.", kovo::type_name<T>());
  zero_imaginary(real, imag);
  if (!same_sizes(real, imag)) throw_different_sizes("Kovo", real, imag);
  const char a = kovo::filter::axis_of(axis);
  if (a == 'c')
    throw KovoArgumentException("KovoList<%s>::FFT(): Invalid specified axis '%c' for real and imaginary parts "
                                "(%u,%u,%u,%u) (should be { x | y | z }).",
                                kovo::type_name<T>(), axis, real.width, real.height, real.depth, real.spectrum);
  fftw_session session;
  std::uint64_t bytes = 0;
  if (!session.allocate(real, bytes)) throw_allocation(real, bytes, true);
  const std::uint64_t whd = spatial_count(real);
  const kovo::filter::axis_lines lines(real.get_shared_channel(0), a);
  const std::uint64_t N = lines.length, count = whd / N;
  if (N > INT_MAX || count > INT_MAX) throw_plan(real);
  const int n = (int)N;
  session.plan = fftw_plan_many_dft(1, &n, (int)count, session.buffer, nullptr, 1, n, session.buffer, nullptr, 1, n,
                                    is_inverse ? FFTW_BACKWARD : FFTW_FORWARD, FFTW_ESTIMATE);
  if (!session.plan) throw_plan(real);
  const double scale = is_inverse ? 1.0 / (double)N : 1.0;
  fftw_complex *const buffer = session.buffer;
  for (unsigned int c = 0; c < real.spectrum; ++c) {
    const Kovo<T> re = real.get_shared_channels(c, c), im = imag.get_shared_channels(c, c);
    for_each_line_value(lines, [&](std::uint64_t value, std::uint64_t at) {
      buffer[at][0] = (double)re.data[value];
      buffer[at][1] = (double)im.data[value];
    });
    fftw_execute(session.plan);
    for_each_line_value(lines, [&](std::uint64_t value, std::uint64_t at) {
      re.data[value] = (T)(buffer[at][0] * scale);
      im.data[value] = (T)(buffer[at][1] * scale);
    });
  }
}

template<typename T>
KovoList<T> &KovoList<T>::FFT(char axis, bool is_inverse) {
  if (prepare_pair(*this)) Kovo<T>::FFT(data[0], data[1], axis, is_inverse);
  return *this;
}

template<typename T>
KovoList<T> &KovoList<T>::FFT(bool is_inverse) {
  if (!prepare_pair(*this)) return *this;
  Kovo<T> &real = data[0], &imag = data[1];
  if (real.is_empty())
    throw KovoInstanceException("KovoList<%s>::FFT(): Empty specified real part.", kovo::type_name<T>());
  zero_imaginary(real, imag);
  if (!same_sizes(real, imag)) throw_different_sizes("KovoList", real, imag);
  fftw_session session;
  std::uint64_t bytes = 0;
  if (!session.allocate(real, bytes)) throw_allocation(real, bytes, false);
  const std::uint64_t whd = spatial_count(real);
  if (real.width > INT_MAX || real.height > INT_MAX || real.depth > INT_MAX) throw_plan(real);
  const int sign = is_inverse ? FFTW_BACKWARD : FFTW_FORWARD;
  fftw_complex *const buffer = session.buffer;
  if (real.depth >= 2)
    session.plan = fftw_plan_dft_3d((int)real.depth, (int)real.height, (int)real.width, buffer, buffer, sign,
                                    FFTW_ESTIMATE);
  else if (real.height >= 2)
    session.plan = fftw_plan_dft_2d((int)real.height, (int)real.width, buffer, buffer, sign, FFTW_ESTIMATE);
  else session.plan = fftw_plan_dft_1d((int)real.width, buffer, buffer, sign, FFTW_ESTIMATE);
  if (!session.plan) throw_plan(real);
  const double scale = is_inverse ? 1.0 / (double)whd : 1.0;
  for (unsigned int c = 0; c < real.spectrum; ++c) {
    const T *const re = real.data + c * whd, *const im = imag.data + c * whd;
    for (std::uint64_t k = 0; k < whd; ++k) {
      buffer[k][0] = (double)re[k];
      buffer[k][1] = (double)im[k];
    }
    fftw_execute(session.plan);
    T *const ore = real.data + c * whd, *const oim = imag.data + c * whd;
    for (std::uint64_t k = 0; k < whd; ++k) {
      ore[k] = (T)(buffer[k][0] * scale);
      oim[k] = (T)(buffer[k][1] * scale);
    }
  }
  return *this;
}

#define KOVO_INSTANTIATE_FFT(T)                                               \
  template void Kovo<T>::FFT(Kovo<T> &, Kovo<T> &, char, bool);              \
  template KovoList<T> &KovoList<T>::FFT(char, bool);                        \
  template KovoList<T> &KovoList<T>::FFT(bool);
KOVO_INSTANTIATE_FFT(float)
KOVO_INSTANTIATE_FFT(double)
#undef KOVO_INSTANTIATE_FFT

} // namespace kovo_library
