// The discrete Fourier transform of a pair of images (real and imaginary
// parts) along one axis or over all spatial axes, one channel at a time in
// a buffer of complex doubles, computed by FFTW with as many threads as the
// process may use: along x, then y, then z, each axis as blocks of lines
// between which the abort flag is polled. Every use of FFTW in the program
// runs under the fftw lock, which also guards the plans kept per shape
// (fft_plans.h). The forward transform is unscaled; the inverse one is
// divided by the number of values transformed together.
//
// Over all axes, a channel whose imaginary part is zero is transformed from
// real to half-complex, half the work; the other half of the spectrum is
// the complex conjugate of the first (the input being real), and the
// inverse transform of real values is the conjugate of the forward one.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <fftw3.h>

#include "library/core/abort.h"
#include "library/core/list.h"
#include "library/filter/fft_plans.h"
#include "library/filter/filter_lines.h"

namespace kovo_library {
namespace {

using kovo::filter::fftw_buffer;
using kovo::filter::fftw_plan_kind;
using kovo::filter::fftw_shape;

using kovo::abort_poll;

// The state of one transform: the fftw lock held, the buffer released
// before the lock.
struct fftw_session {
  kovo::mutex_guard lock{ kovo::kovo_lock::fftw };
  fftw_buffer buffer;
  // Room for `count` complex values; `bytes` is the byte count of one
  // channel of complex values of `img` (the figure of the failure message).
  template<typename T>
  bool allocate(const Kovo<T> &img, std::uint64_t count, std::uint64_t &bytes) {
    std::uint64_t values = 0;
    const bool overflow =
      __builtin_mul_overflow((std::uint64_t)img.width * img.height, (std::uint64_t)img.depth, &values) ||
      __builtin_mul_overflow(values, (std::uint64_t)sizeof(fftw_complex), &bytes);
    if (overflow) bytes = UINT64_MAX;
    if (overflow || bytes > SIZE_MAX) return false;
    return buffer.allocate(count);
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

// A missing imaginary part: zeros of the real part's sizes, written in
// blocks between which the abort flag is polled (an abort leaves the part
// missing, as it was). True when it was missing.
template<typename T>
bool zero_imaginary(const Kovo<T> &real, Kovo<T> &imag, abort_poll &poll) {
  if (!imag.is_empty()) return false;
  imag.assign(real.width, real.height, real.depth, real.spectrum);
  const std::size_t n = imag.size(), block = (std::size_t)1 << 20;
  try {
    for (std::size_t k = 0; k < n; k += block) {
      poll(block);
      std::fill(imag.data + k, imag.data + std::min(n, k + block), (T)0);
    }
  } catch (...) {
    imag.assign();
    throw;
  }
  return true;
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
// that reads and writes both move through memory in runs. The abort flag is
// polled between groups of lines, unless `poll` is null (a pass that must
// run to its end once begun).
template<typename Op>
void for_each_line_value(const kovo::filter::axis_lines &lines, abort_poll *poll, Op op) {
  const std::uint64_t N = lines.length, block = 16;
  std::uint64_t l = 0;
  for (std::uint64_t g = 0; g < lines.groups; ++g)
    for (std::uint64_t i = 0; i < lines.group_size; i += block) {
      if (poll) (*poll)(block * N);
      const std::uint64_t count = std::min(block, lines.group_size - i);
      for (std::uint64_t n = 0; n < N; ++n) {
        const std::uint64_t first = g * lines.group_step + i + n * lines.stride;
        for (std::uint64_t b = 0; b < count; ++b) op(first + b, (l + b) * N + n);
      }
      l += count;
    }
}

// Transforms lines in place, in blocks of about 2^18 values, polling the
// abort flag between blocks. False when FFTW cannot plan a block.
bool transform_lines(fftw_shape shape, fftw_complex *first, abort_poll &poll) {
  const std::int64_t count = shape.count, block = std::max<std::int64_t>(1, ((std::int64_t)1 << 18) / shape.n);
  for (std::int64_t l = 0; l < count; l += block) {
    poll((std::uint64_t)(block * shape.n));
    shape.count = std::min(block, count - l);
    fftw_complex *const at = first + l * shape.dist;
    const fftw_plan plan = kovo::filter::kept_plan(shape, at);
    if (!plan) return false;
    if (shape.kind == fftw_plan_kind::real_lines) fftw_execute_dft_r2c(plan, (double *)at, at);
    else fftw_execute_dft(plan, at, at);
  }
  return true;
}

// The transform over y then z of complex values laid out in rows of
// `row_length` (width, or the half-complex width), height rows per plane.
bool transform_columns(fftw_complex *buffer, std::int64_t row_length, std::int64_t height, std::int64_t depth,
                       int sign, abort_poll &poll) {
  const std::int64_t plane = row_length * height;
  if (height >= 2)
    for (std::int64_t z = 0; z < depth; ++z)
      if (!transform_lines({ fftw_plan_kind::complex_lines, height, row_length, row_length, 1, sign },
                           buffer + z * plane, poll))
        return false;
  return depth < 2 ||
         transform_lines({ fftw_plan_kind::complex_lines, depth, plane, plane, 1, sign }, buffer, poll);
}

template<typename T>
bool is_zero(const T *values, std::uint64_t count, abort_poll &poll) {
  for (std::uint64_t k = 0; k < count; k += 65536) {
    poll(65536);
    const T *const end = values + std::min(count, k + 65536);
    if (std::find_if(values + k, end, [](T v) { return v != 0; }) != end) return false;
  }
  return true;
}

// One channel, complex to complex, in the image's own order. False when
// FFTW cannot plan it.
template<typename T>
bool transform_complex(const Kovo<T> &img, const T *re, const T *im, T *ore, T *oim, fftw_complex *buffer,
                       bool is_inverse, double scale, abort_poll &poll) {
  const std::int64_t w = img.width, h = img.height, d = img.depth, rows = h * d;
  for (std::int64_t r = 0; r < rows; ++r) {
    poll((std::uint64_t)w);
    fftw_complex *const row = buffer + r * w;
    for (std::int64_t x = 0; x < w; ++x) {
      row[x][0] = (double)re[r * w + x];
      row[x][1] = (double)im[r * w + x];
    }
  }
  const int sign = is_inverse ? FFTW_BACKWARD : FFTW_FORWARD;
  if (!transform_lines({ fftw_plan_kind::complex_lines, w, rows, 1, w, sign }, buffer, poll) ||
      !transform_columns(buffer, w, h, d, sign, poll))
    return false;
  for (std::int64_t k = 0; k < rows * w; ++k) {
    ore[k] = (T)(buffer[k][0] * scale);
    oim[k] = (T)(buffer[k][1] * scale);
  }
  return true;
}

// One channel of real values, real to half-complex in place (each row
// padded to half = width / 2 + 1 complex values). Values past the middle of
// a row come from the conjugate of the mirrored value: the row and plane at
// the opposite index, column width - x. The inverse of real values is the
// conjugate of the forward transform. False when FFTW cannot plan it.
template<typename T>
bool transform_real(const Kovo<T> &img, const T *re, T *ore, T *oim, fftw_complex *buffer, bool is_inverse,
                    double scale, abort_poll &poll) {
  const std::int64_t w = img.width, h = img.height, d = img.depth, rows = h * d, half = w / 2 + 1;
  double *const values = (double *)buffer;
  for (std::int64_t r = 0; r < rows; ++r) {
    poll((std::uint64_t)w);
    double *const row = values + r * 2 * half;
    const T *const in = re + r * w;
    for (std::int64_t x = 0; x < w; ++x) row[x] = (double)in[x];
  }
  if (!transform_lines({ fftw_plan_kind::real_lines, w, rows, 1, half, FFTW_FORWARD }, buffer, poll) ||
      !transform_columns(buffer, half, h, d, FFTW_FORWARD, poll))
    return false;
  // Zeros come out positive (x + 0.0), as a complex transform of the same
  // values gives them: a conjugate would otherwise turn 0 into -0.
  const double imaginary_scale = is_inverse ? -scale : scale;
  for (std::int64_t z = 0; z < d; ++z)
    for (std::int64_t y = 0; y < h; ++y) {
      const std::int64_t r = z * h + y, mirror = ((d - z) % d) * h + (h - y) % h;
      const fftw_complex *const row = buffer + r * half, *const opposite = buffer + mirror * half;
      T *const out_re = ore + r * w, *const out_im = oim + r * w;
      for (std::int64_t x = 0; x < half && x < w; ++x) {
        out_re[x] = (T)(row[x][0] * scale + 0.0);
        out_im[x] = (T)(row[x][1] * imaginary_scale + 0.0);
      }
      for (std::int64_t x = half; x < w; ++x) {
        out_re[x] = (T)(opposite[w - x][0] * scale + 0.0);
        out_im[x] = (T)(opposite[w - x][1] * -imaginary_scale + 0.0);
      }
    }
  return true;
}

} // namespace

template<typename T>
void Kovo<T>::FFT(Kovo<T> &real, Kovo<T> &imag, char axis, bool is_inverse) {
  if (real.is_empty())
    throw KovoInstanceException("Kovo<%s>::FFT(): Specified real part is empty.", kovo::type_name<T>());
  abort_poll poll(abort_poll::at_once);
  zero_imaginary(real, imag, poll);
  if (!same_sizes(real, imag)) throw_different_sizes("Kovo", real, imag);
  const char a = kovo::filter::axis_of(axis);
  if (a == 'c')
    throw KovoArgumentException("KovoList<%s>::FFT(): Invalid specified axis '%c' for real and imaginary parts "
                                "(%u,%u,%u,%u) (should be { x | y | z }).",
                                kovo::type_name<T>(), axis, real.width, real.height, real.depth, real.spectrum);
  fftw_session session;
  std::uint64_t bytes = 0;
  const std::uint64_t whd = spatial_count(real);
  if (!session.allocate(real, whd, bytes)) throw_allocation(real, bytes, true);
  const kovo::filter::axis_lines lines(real.get_shared_channel(0), a);
  const std::uint64_t N = lines.length, count = whd / N;
  if (N > INT_MAX || count > INT_MAX) throw_plan(real);
  fftw_complex *const buffer = session.buffer.data();
  const fftw_shape shape{ fftw_plan_kind::complex_lines, (std::int64_t)N, (std::int64_t)count, 1, (std::int64_t)N,
                          is_inverse ? FFTW_BACKWARD : FFTW_FORWARD };
  const double scale = is_inverse ? 1.0 / (double)N : 1.0;
  for (unsigned int c = 0; c < real.spectrum; ++c) {
    const Kovo<T> re = real.get_shared_channels(c, c), im = imag.get_shared_channels(c, c);
    for_each_line_value(lines, &poll, [&](std::uint64_t value, std::uint64_t at) {
      buffer[at][0] = (double)re.data[value];
      buffer[at][1] = (double)im.data[value];
    });
    if (!transform_lines(shape, buffer, poll)) throw_plan(real);
    for_each_line_value(lines, nullptr, [&](std::uint64_t value, std::uint64_t at) {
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
  abort_poll poll(abort_poll::at_once);
  const bool is_real = zero_imaginary(real, imag, poll);
  if (!same_sizes(real, imag)) throw_different_sizes("KovoList", real, imag);
  fftw_session session;
  const std::uint64_t whd = spatial_count(real), half_count = (std::uint64_t)real.height * real.depth *
                                                                 (real.width / 2 + 1);
  std::uint64_t bytes = 0;
  // The real form's buffer first (the smaller); a channel with an imaginary
  // part then takes the full one.
  if (!session.allocate(real, half_count, bytes)) throw_allocation(real, bytes, false);
  const double scale = is_inverse ? 1.0 / (double)whd : 1.0;
  for (unsigned int c = 0; c < real.spectrum; ++c) {
    const T *const re = real.data + c * whd, *const im = imag.data + c * whd;
    T *const ore = real.data + c * whd, *const oim = imag.data + c * whd;
    bool planned;
    if (is_real || is_zero(im, whd, poll)) {
      if (session.buffer.count() < half_count && !session.allocate(real, half_count, bytes))
        throw_allocation(real, bytes, false);
      planned = transform_real(real, re, ore, oim, session.buffer.data(), is_inverse, scale, poll);
    } else {
      if (session.buffer.count() < whd && !session.allocate(real, whd, bytes)) throw_allocation(real, bytes, false);
      planned = transform_complex(real, re, im, ore, oim, session.buffer.data(), is_inverse, scale, poll);
    }
    if (!planned) throw_plan(real);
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
