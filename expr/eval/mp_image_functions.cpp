// Evaluation primitives of the image functions: crop() reads a block of
// the input image (or an input-list image) into a vector; draw() blends a
// vector as a sprite into the output image (or an output-list image);
// ellipse() and polygon() check their value lists and draw shapes;
// resize(#ind,...) resizes an image of the output list; convolve() and
// correlate() filter a vector taken as an image.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "expr/mp_image.h"
#include "expr/eval/mp_text.h"
#include "expr/eval/mp_family.h"

namespace kovo_library {

#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

namespace {

inline bool no_index(kovo_uint64 word) { return (word & 0xFFFFFFFFU) == 0xFFFFFFFFU; }

// The image written by draw(), ellipse() and polygon(): the output image,
// or the output-list image named by the index slot.
template<typename T>
Kovo<T> &drawing_target(parser_t<T> &mp, kovo_uint64 index_word) {
  if (no_index(index_word)) return *mp.eval_output;
  return kovo::mp_list_image(mp.output_list, mp.mem.data[index_word]);
}

// Value at position p of an axis of size n under a boundary code, or -1
// when the position reads 0.
inline std::int64_t bounded(std::int64_t p, std::int64_t n, int boundary) {
  if (p >= 0 && p < n) return p;
  return boundary ? kovo::mp_bounded(p, n, boundary) : -1;
}

// Copies the block of src at (x, y, z, c) of sizes d[4] into dst (x fastest).
template<typename T>
void copy_block(const Kovo<T> &src, const std::int64_t p[4], const std::uint64_t d[4], int boundary,
                double *dst) {
  const std::int64_t n[4] = { src.width, src.height, src.depth, src.spectrum };
  bool inside = true;
  for (unsigned int a = 0; a < 4; ++a) inside &= p[a] >= 0 && p[a] + (std::int64_t)d[a] <= n[a];
  if (inside) {
    for (std::uint64_t c = 0; c < d[3]; ++c)
      for (std::uint64_t z = 0; z < d[2]; ++z)
        for (std::uint64_t y = 0; y < d[1]; ++y) {
          const T *const row = src.data + src.offset((unsigned int)p[0], (unsigned int)(p[1] + y),
                                                     (unsigned int)(p[2] + z), (unsigned int)(p[3] + c));
          for (std::uint64_t x = 0; x < d[0]; ++x) *dst++ = (double)row[x];
        }
    return;
  }
  for (std::uint64_t c = 0; c < d[3]; ++c) {
    const std::int64_t sc = bounded(p[3] + (std::int64_t)c, n[3], boundary);
    for (std::uint64_t z = 0; z < d[2]; ++z) {
      const std::int64_t sz = bounded(p[2] + (std::int64_t)z, n[2], boundary);
      for (std::uint64_t y = 0; y < d[1]; ++y) {
        const std::int64_t sy = bounded(p[1] + (std::int64_t)y, n[1], boundary);
        for (std::uint64_t x = 0; x < d[0]; ++x) {
          const std::int64_t sx = bounded(p[0] + (std::int64_t)x, n[0], boundary);
          *dst++ = sx < 0 || sy < 0 || sz < 0 || sc < 0 ? 0.0 :
            (double)src((unsigned int)sx, (unsigned int)sy, (unsigned int)sz, (unsigned int)sc);
        }
      }
    }
  }
}

// The values of a shape's argument list written for its error message:
// "%.17g" each, separated by ",".
template<typename T>
std::string shape_values(const parser_t<T> &mp) {
  const kovo_uint64 *const op = mp.current_opcode.data;
  std::string s;
  for (kovo_uint64 k = 4; k < op[2]; ++k) {
    if (k > 4) s += ',';
    kovo::mp_append_number(s, mp.mem.data[op[k]]);
  }
  return s;
}

template<typename T>
[[noreturn]] void invalid_shape(const parser_t<T> &mp, const char *function) {
  const std::string values = shape_values<T>(mp);
  const kovo_uint64 ind = mp.current_opcode.data[3];
  if (no_index(ind))
    throw KovoArgumentException("[vamo_math_parser] Kovo<%s>: Function '%s()': Invalid arguments '%s'. ",
                                pixel_type_name<T>::name(), function, values.c_str());
  const unsigned int n = mp.output_list.size;
  const double v = mp.mem.data[ind];
  const unsigned int k = n ? kovo::mp_image_position(v, n) : (unsigned int)kovo::mp_to_int32(v);
  throw KovoArgumentException("[vamo_math_parser] Kovo<%s>: Function '%s()': Invalid arguments '#%u%s%s'. ",
                              pixel_type_name<T>::name(), function, k, values.empty() ? "" : ",",
                              values.c_str());
}

// The colour of a shape: one value per channel of the target, the given
// values in order, repeated cyclically when fewer are given.
template<typename T>
Kovo<T> shape_colour(const parser_t<T> &mp, kovo_uint64 first, unsigned int spectrum) {
  const kovo_uint64 *const op = mp.current_opcode.data;
  Kovo<T> colour(spectrum ? spectrum : 1, 1, 1, 1, (T)0);
  const kovo_uint64 given = first < op[2] ? op[2] - first : 0;
  if (given)
    for (unsigned int k = 0; k < colour.width; ++k) colour.data[k] = (T)mp.mem.data[op[first + k % given]];
  return colour;
}

// A line pattern: truncated, taken as 32 bits.
inline unsigned int pattern_of(double v) { return (unsigned int)(std::uint64_t)kovo::mp_to_int64(v); }

// A coordinate rounded with halves upward.
inline int rounded(double v) { return kovo::mp_to_int32(std::floor(v + 0.5)); }

} // namespace

// [mp_image_crop, result, ind, x, y, z, c, dx, dy, dz, dc, boundary].
MP_DEF(mp_image_crop) {
  const Kovo<T> &src = no_index(_mp_op(2)) ? *mp.eval_input : kovo::mp_list_image(mp.input_list, _mp_arg(2));
  const std::uint64_t d[4] = { _mp_op(7), _mp_op(8), _mp_op(9), _mp_op(10) };
  double *const dst = &_mp_slot(1) + 1;
  if (!src.data || src.is_empty()) {
    std::fill(dst, dst + d[0] * d[1] * d[2] * d[3], 0.0);
    return nan_value;
  }
  const std::int64_t p[4] = { kovo::mp_to_int32(_mp_arg(3)), kovo::mp_to_int32(_mp_arg(4)),
                              kovo::mp_to_int32(_mp_arg(5)), kovo::mp_to_int32(_mp_arg(6)) };
  copy_block(src, p, d, kovo::mp_boundary(_mp_arg(11)), dst);
  return nan_value;
}

// [mp_image_draw, S, size of S, ind, x, y, z, c, dx, dy, dz, dc, opacity, M,
// size of M, max_M]. The value stored into S's slot is S's own value for
// a scalar S, NaN (a vector's head) otherwise.
MP_DEF(mp_image_draw) {
  Kovo<T> &target = drawing_target<T>(mp, _mp_op(3));
  const unsigned int target_dims[4] = { target.width, target.height, target.depth, target.spectrum };
  unsigned int d[4];
  for (unsigned int k = 0; k < 4; ++k)
    d[k] = no_index(_mp_op(8 + k)) ? target_dims[k] : (unsigned int)kovo::mp_to_int32(_mp_arg(8 + k));
  const std::uint64_t n = (std::uint64_t)d[0] * d[1] * d[2] * d[3];
  const std::uint64_t size = _mp_op(2);
  const double value = size ? nan_value : _mp_slot(1);
  if (size < n)
    throw KovoArgumentException("[vamo_math_parser] Kovo<%s>: Function 'draw()': Sprite dimension (%lu values) "
                                "and specified sprite geometry (%u,%u,%u,%u) (%lu values) do not match.",
                                pixel_type_name<T>::name(), (unsigned long)size, d[0], d[1], d[2], d[3],
                                (unsigned long)n);
  if (!target.data || target.is_empty() || !n) return value;
  const bool has_mask = !no_index(_mp_op(13));
  if (has_mask) {
    const std::uint64_t mask_size = _mp_op(14), whd = (std::uint64_t)d[0] * d[1] * d[2];
    if (mask_size < whd)
      throw KovoArgumentException("[vamo_math_parser] Kovo<%s>: Function 'draw()': Mask dimension (%lu values) "
                                  "and specified sprite geometry (%u,%u,%u,%u) (%lu values) do not match.",
                                  pixel_type_name<T>::name(), (unsigned long)mask_size, d[0], d[1], d[2], d[3],
                                  (unsigned long)n);
  }
  Kovo<T> sprite(d[0], d[1], d[2], d[3]);
  const double *const values = &_mp_slot(1) + 1;
  for (std::uint64_t k = 0; k < n; ++k) sprite.data[k] = (T)values[k];
  const int x = kovo::mp_to_int32(_mp_arg(4)), y = kovo::mp_to_int32(_mp_arg(5)),
            z = kovo::mp_to_int32(_mp_arg(6)), c = kovo::mp_to_int32(_mp_arg(7));
  const float opacity = (float)_mp_arg(12);
  if (!has_mask) {
    target.draw_image(x, y, z, c, sprite, opacity);
    return value;
  }
  // The mask: dx*dy*dz values per channel, as many whole channels as M holds.
  const std::uint64_t whd = (std::uint64_t)d[0] * d[1] * d[2];
  const Kovo<double> mask(&_mp_slot(13) + 1, d[0], d[1], d[2], (unsigned int)(_mp_op(14) / whd), true);
  target.draw_image(x, y, z, c, sprite, mask, opacity, (float)_mp_arg(15));
  return value;
}

// [mp_ellipse, 29, length, ind, xc, yc, r1[, r2[, angle[, opacity[, pattern]]]], colour...].
MP_DEF(mp_ellipse) {
  const kovo_uint64 *const op = mp.current_opcode.data;
  const kovo_uint64 count = op[2] - 4;
  if (count < 3) invalid_shape<T>(mp, "ellipse");
  const auto arg = [&](kovo_uint64 k) { return mp.mem.data[op[4 + k]]; };
  Kovo<T> &target = drawing_target<T>(mp, op[3]);
  float r1 = (float)arg(2), r2 = count > 3 ? (float)arg(3) : r1;
  const bool is_outlined = count > 5 && r1 < 0 && r2 < 0;
  kovo_uint64 next = count > 5 ? 6 : count;
  unsigned int pattern = ~0U;
  if (is_outlined) {
    r1 = -r1;
    r2 = -r2;
    if (next < count) pattern = pattern_of(arg(next++));
  }
  const Kovo<T> colour = shape_colour<T>(mp, 4 + next, target.spectrum);
  if (!target.data || target.is_empty()) return nan_value;
  const float angle = count > 4 ? (float)arg(4) : 0.0f, opacity = count > 5 ? (float)arg(5) : 1.0f;
  target.draw_ellipse(rounded(arg(0)), rounded(arg(1)), r1, r2, angle, colour.data, opacity, pattern, !is_outlined);
  return nan_value;
}

// [mp_polygon, 29, length, ind, N, x0, y0, ..., opacity[, pattern], colour...].
MP_DEF(mp_polygon) {
  const kovo_uint64 *const op = mp.current_opcode.data;
  const kovo_uint64 count = op[2] - 4;
  const auto arg = [&](kovo_uint64 k) { return mp.mem.data[op[4 + k]]; };
  const std::int64_t N = count ? kovo::mp_to_int32(arg(0)) : 0;
  const std::uint64_t vertices = (std::uint64_t)(N < 0 ? -N : N);
  if (!N || count - 1 < 2 * vertices) invalid_shape<T>(mp, "polygon");
  Kovo<T> &target = drawing_target<T>(mp, op[3]);
  Kovo<int> points((unsigned int)vertices, 2);
  for (std::uint64_t k = 0; k < vertices; ++k) {
    points((unsigned int)k, 0) = rounded(arg(1 + 2 * k));
    points((unsigned int)k, 1) = rounded(arg(2 + 2 * k));
  }
  kovo_uint64 next = 1 + 2 * vertices;
  const float opacity = next < count ? (float)arg(next++) : 1.0f;
  const unsigned int pattern = N < 0 && next < count ? pattern_of(arg(next++)) : ~0U;
  const Kovo<T> colour = shape_colour<T>(mp, 4 + next, target.spectrum);
  if (!target.data || target.is_empty()) return nan_value;
  if (N > 0) target.draw_polygon(points, colour.data, opacity);
  else target.draw_polygon(points, colour.data, opacity, pattern);
  return nan_value;
}

// [mp_image_resize, 29, ind, w, h, d, s, interpolation, boundary, cx, cy, cz, cc].
MP_DEF(mp_image_resize) {
  KovoList<T> &list = mp.output_list;
  if (!list.size || !list.data) return nan_value;
  kovo::mutex_guard lock(kovo::kovo_lock::c_library);
  Kovo<T> &img = list.data[kovo::mp_image_position(_mp_arg(2), list.size)];
  const unsigned int dims[4] = { img.width, img.height, img.depth, img.spectrum };
  int sizes[4];
  for (unsigned int k = 0; k < 4; ++k) {
    const double v = no_index(_mp_op(3 + k)) ? -100 : _mp_arg(3 + k);
    const double size = v < 0 ? -v / 100 * dims[k] : v;
    // Sizes that no image can have stay in the range of the operation.
    sizes[k] = !(size >= 0) ? 0 : size >= (double)INT_MAX ? INT_MAX : (int)size;
  }
  if (mp.fill_mode && img.data && img.data == mp.eval_output->data) {
    lock.unlock();
    throw KovoArgumentException("[vamo_math_parser] Kovo<%s>: Function 'resize()': Cannot both fill and resize "
                                "image (%u,%u,%u,%u) to new dimensions (%u,%u,%u,%u).",
                                pixel_type_name<T>::name(), dims[0], dims[1], dims[2], dims[3],
                                (unsigned int)sizes[0], (unsigned int)sizes[1], (unsigned int)sizes[2],
                                (unsigned int)sizes[3]);
  }
  const int interpolation = kovo::mp_to_int32(_mp_arg(7));
  const kovo::boundary boundary = kovo::boundary_of_code((unsigned int)kovo::mp_to_int32(_mp_arg(8)));
  const float centering[4] = { (float)_mp_arg(9), (float)_mp_arg(10), (float)_mp_arg(11), (float)_mp_arg(12) };
  // The library formats its errors under mutex 6: released first.
  lock.unlock();
  img.resize(sizes[0], sizes[1], sizes[2], sizes[3], interpolation, boundary, centering[0], centering[1],
             centering[2], centering[3]);
  return nan_value;
}

// [mp_convolve or mp_correlate, result, A, wA, hA, dA, sA, M, wM, hM, dM, sM,
// boundary, normalize, channel mode, centres, starts, ends, strides,
// dilations]: A filtered by M, both vectors taken as images, written into
// the result vector in buffer order.
template<typename T>
double filter_vectors(parser_t<T> &mp, bool is_convolve) {
  const auto image = [&](unsigned int k) {
    return Kovo<double>(&_mp_slot(k) + 1, (unsigned int)_mp_op(k + 1), (unsigned int)_mp_op(k + 2),
                        (unsigned int)_mp_op(k + 3), (unsigned int)_mp_op(k + 4), true);
  };
  const Kovo<double> A = image(2), M = image(7);
  const auto centre = [&](unsigned int k) { return (unsigned int)kovo::mp_to_int32(_mp_arg(k)); };
  const auto word = [&](unsigned int k) { return (unsigned int)_mp_op(k); };
  const kovo::boundary boundary = kovo::boundary_of_code((unsigned int)kovo::mp_to_int32(_mp_arg(12)));
  const Kovo<double> result =
    A.correlate(M, boundary, _mp_arg(13) != 0, word(14), (float)_mp_arg(24),
                (float)_mp_arg(25), (float)_mp_arg(26), (float)_mp_arg(27), (float)_mp_arg(28), (float)_mp_arg(29),
                centre(15), centre(16), centre(17), word(18), word(19), word(20), word(21), word(22), word(23),
                is_convolve);
  // The size of the result vector, as the compiler reserved it (strides are
  // constants): the copy never runs past it.
  std::uint64_t size = kovo::mp_convolve_channels(_mp_op(14), _mp_op(6), _mp_op(11));
  for (unsigned int a = 0; a < 3; ++a)
    size *= kovo::mp_convolve_axis_size(word(18 + a), word(21 + a), (float)_mp_arg(24 + a));
  const std::uint64_t n = std::min<std::uint64_t>(size, result.size());
  double *const dst = &_mp_slot(1) + 1;
  std::copy(result.data, result.data + n, dst);
  std::fill(dst + n, dst + size, 0.0);
  return nan_value;
}

MP_DEF(mp_convolve) { return filter_vectors<T>(mp, true); }
MP_DEF(mp_correlate) { return filter_vectors<T>(mp, false); }

KOVO_MP_IMAGE_FUNCTIONS(KOVO_MP_INSTANTIATE)

} // namespace kovo_library

#undef MP_DEF
