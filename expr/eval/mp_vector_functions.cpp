// Evaluation primitives of the vector functions: copy() between variables
// and image buffers, find() of a value or a sub-sequence in a vector or an
// image of the list, sort(), reverse(), shift(), resize() of a vector,
// dot(), cross() and swap().
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "expr/mp_image.h"
#include "expr/eval/mp_family.h"

namespace kovo_library {

#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

namespace {

// Truncation toward zero to a signed 64-bit integer, saturated at the ends
// of the range (NaN gives 0).
std::int64_t saturated_int64(double v) {
  if (!(v == v)) return 0;
  if (v >= 9223372036854775807.0) return INT64_MAX;
  if (v <= -9223372036854775808.0) return INT64_MIN;
  return (std::int64_t)v;
}

// ---- copy() ----------------------------------------------------------------

// Where one side of a copy lies: n positions first + j * inc in mem or in
// an image buffer.
template<typename T>
struct copy_side {
  double *slots = nullptr;  // mem, for kinds 0 and 1
  T *pixels = nullptr;      // the image buffer, for kinds 2 to 5
  std::int64_t first = 0, size = 0;
  double get(std::int64_t k) const { return slots ? slots[k] : (double)pixels[k]; }
  void set(std::int64_t k, double v) const {
    if (slots) slots[k] = v;
    else pixels[k] = (T)v;
  }
};

// The side of a copy named by the start word and the reference record at
// opcode word 'rec'. 'is_dest' chooses the output image or list (else the input).
template<typename T>
copy_side<T> locate(parser_t<T> &mp, unsigned int start_word, unsigned int rec, bool is_dest) {
  copy_side<T> side;
  const kovo_uint64 *const w = mp.current_opcode.data + rec;
  const std::uint32_t kind = (std::uint32_t)w[0], a = (std::uint32_t)w[1];
  double *const m = mp.mem.data;
  if (kind < 2) {
    side.slots = m;
    side.size = mp.mem.width;
    side.first = kind == 0 ? (std::int64_t)_mp_op(start_word)
                           : (std::int64_t)a + 1 + kovo::mp_to_int64(m[(std::uint32_t)w[2]]);
    return side;
  }
  const Kovo<T> *img;
  if (a == 0xFFFFFFFFU) img = is_dest ? &mp.output_image : &mp.input_image;
  else if (is_dest) img = &kovo::mp_list_image(mp.output_list, m[a]);
  else img = &kovo::mp_list_image(mp.input_list, m[a]);
  side.pixels = const_cast<T *>(img->data);
  side.size = img->data ? (std::int64_t)img->size() : 0;
  std::int64_t pos = 0;
  if ((std::uint32_t)w[2] == 1) {
    std::int64_t p[4];
    for (unsigned int k = 0; k < 4; ++k) p[k] = kovo::mp_to_int64(m[parser_t<T>::slot_x + k]);
    pos = kovo::mp_linear_offset(p[0], p[1], p[2], p[3], img->width, img->height, img->depth);
  }
  if (kind == 3 || kind == 5) {
    std::int64_t c[4] = { 0, 0, 0, 0 };
    for (unsigned int k = 0; k < (kind == 3 ? 4U : 3U); ++k) c[k] = kovo::mp_to_int64(m[(std::uint32_t)w[3 + k]]);
    pos = kovo::mp_wrap_add(pos, kovo::mp_linear_offset(c[0], c[1], c[2], c[3], img->width, img->height, img->depth));
  } else
    pos = kovo::mp_wrap_add(pos, kovo::mp_to_int64(m[(std::uint32_t)w[3]]));
  side.first = pos;
  return side;
}

// Fails unless the n positions first + j * inc lie inside the side.
template<typename T>
void check_span(const copy_side<T> &side, std::int64_t n, std::int64_t inc) {
  const __int128 last = (__int128)side.first + (__int128)inc * (n - 1);
  if (side.first >= 0 && side.first < side.size && last >= 0 && last < side.size) return;
  const long end = (long)(std::int64_t)(std::uint64_t)(unsigned __int128)last;
  if (side.slots)
    throw KovoArgumentException("[vamo_math_parser] Kovo<%s>: Function 'copy()': Out-of-bounds variable pointer "
                                "(length: %ld, increment: %ld, offset start: %ld, offset end: %ld, offset max: %u).",
                                pixel_type_name<T>::name(), (long)n, (long)inc, (long)side.first, end,
                                (unsigned int)(side.size - 1));
  throw KovoArgumentException("[vamo_math_parser] Kovo<%s>: Function 'copy()': Out-of-bounds image pointer "
                              "(length: %ld, increment: %ld, offset start: %ld, offset end: %ld, offset max: %lu).",
                              pixel_type_name<T>::name(), (long)n, (long)inc, (long)side.first, end,
                              (unsigned long)(side.size - 1));
}

// ---- find() ----------------------------------------------------------------

// The step of a search (0 counts as -1) and its start: the omitted start
// (the NaN constant's slot) is 0 forward and L - 1 backward; -1 for a start
// outside [0, L).
inline std::int64_t search_start(kovo_uint64 start_slot, double start, std::int64_t forward, std::int64_t L) {
  std::int64_t s;
  if (start_slot == Kovo<double>::kovo_math_parser::slot_nan) s = forward ? 0 : L - 1;
  else if (!std::isfinite(start)) return -1;
  else s = saturated_int64(start);
  return s >= 0 && s < L ? s : -1;
}

// First position p (start, start + step, ...) inside [0, L) where the m
// values of 'needle' follow in 'values' (a match may not run past L).
template<typename V>
double search(const V &values, std::int64_t L, const double *needle, std::int64_t m, std::int64_t start,
              std::int64_t step) {
  if (start < 0) return -1;
  for (std::int64_t p = start; p >= 0 && p < L; p += step) {
    if (p + m > L) {
      if (step > 0) break;
      continue;
    }
    std::int64_t j = 0;
    while (j < m && (double)values[p + j] == needle[j]) ++j;
    if (j == m) return (double)p;
  }
  return -1;
}

template<typename T>
const Kovo<T> &searched_image(parser_t<T> &mp) {
  return kovo::mp_list_image(mp.input_list, _mp_arg(2));
}

// ---- shift() ---------------------------------------------------------------

// Value at position i - length of a vector of n values by the boundary rule.
inline double shifted(const double *x, std::int64_t n, std::int64_t i, int boundary) {
  if (i >= 0 && i < n) return x[i];
  if (!boundary) return 0;
  return x[kovo::mp_bounded(i, n, boundary)];
}

} // namespace

// [mp_copy, dst, dst start, src start, count, dst stride, src stride,
//  opacity, dst record (7 words), src record (7 words)].
MP_DEF(mp_copy) {
  const std::int64_t n = kovo::mp_to_int64(_mp_arg(4));
  if (n > 0) {
    const std::int64_t inc_d = kovo::mp_to_int64(_mp_arg(5)), inc_s = kovo::mp_to_int64(_mp_arg(6));
    const float opacity = (float)_mp_arg(7);
    const copy_side<T> dst = locate<T>(mp, 2, 8, true), src = locate<T>(mp, 3, 15, false);
    check_span(dst, n, inc_d);
    check_span(src, n, inc_s);
    const bool same_storage = dst.slots ? dst.slots == src.slots : dst.pixels == src.pixels;
    std::vector<double> values;
    if (same_storage) {
      values.resize((std::size_t)n);
      for (std::int64_t j = 0; j < n; ++j) values[j] = src.get(src.first + j * inc_s);
    }
    const double weight = std::fabs(opacity), keep = 1 - std::max(0.0f, opacity);
    for (std::int64_t j = 0; j < n; ++j) {
      const double v = same_storage ? values[j] : src.get(src.first + j * inc_s);
      const std::int64_t k = dst.first + j * inc_d;
      dst.set(k, opacity >= 1 ? v : v * weight + dst.get(k) * keep);
    }
  }
  return _mp_arg(1);
}

// [mp_find, result, A, size of A, value, start, step].
MP_DEF(mp_find) {
  const double *const A = mp.mem.data + _mp_op(2) + 1;
  const std::int64_t L = (std::int64_t)_mp_op(3);
  std::int64_t step = kovo::mp_to_int32(_mp_arg(6));
  if (!step) step = -1;
  const double value = _mp_arg(4);
  return search(A, L, &value, 1, search_start(_mp_op(5), _mp_arg(5), step > 0, L), step);
}

// [mp_find_seq, result, A, size of A, B, size of B, start, step].
MP_DEF(mp_find_seq) {
  const double *const A = mp.mem.data + _mp_op(2) + 1, *const B = mp.mem.data + _mp_op(4) + 1;
  const std::int64_t L = (std::int64_t)_mp_op(3);
  std::int64_t step = kovo::mp_to_int32(_mp_arg(7));
  if (!step) step = -1;
  return search(A, L, B, (std::int64_t)_mp_op(5), search_start(_mp_op(6), _mp_arg(6), step > 0, L), step);
}

// [mp_list_find, result, ind, value, start, step].
MP_DEF(mp_list_find) {
  const Kovo<T> &img = searched_image<T>(mp);
  const std::int64_t L = img.data ? (std::int64_t)img.size() : 0;
  std::int64_t step = kovo::mp_to_int32(_mp_arg(5));
  if (!step) step = -1;
  const double value = _mp_arg(3);
  return search(img.data, L, &value, 1, search_start(_mp_op(4), _mp_arg(4), step > 0, L), step);
}

// [mp_list_find_seq, result, ind, B, size of B, start, step]: the step only
// gives the direction.
MP_DEF(mp_list_find_seq) {
  const Kovo<T> &img = searched_image<T>(mp);
  const std::int64_t L = img.data ? (std::int64_t)img.size() : 0;
  const std::int64_t step = kovo::mp_to_int32(_mp_arg(6)) ? 1 : -1;
  const double *const B = mp.mem.data + _mp_op(3) + 1;
  return search(img.data, L, B, (std::int64_t)_mp_op(4), search_start(_mp_op(5), _mp_arg(5), step > 0, L), step);
}

// [mp_sort, result, X, size of X, is_increasing, nb_elts (slot or ~0), siz_elt].
MP_DEF(mp_sort) {
  double *const m = mp.mem.data;
  const kovo_uint64 N = _mp_op(3);
  const double *const X = m + _mp_op(2) + 1;
  double *const res = m + _mp_op(1) + 1;
  const bool has_nb = _mp_op(5) != ~(kovo_uint64)0;
  const double nb_value = has_nb ? _mp_arg(5) : (double)N, siz_value = _mp_arg(6);
  const kovo_uint64 nb = has_nb ? (std::uint32_t)kovo::mp_to_int64(nb_value) : N,
                    siz = (std::uint32_t)kovo::mp_to_int64(siz_value);
  if (!siz || nb * siz > N)
    throw KovoArgumentException("[vamo_math_parser] Kovo<%s>: Function 'sort()': Arguments 'nb_elts=%g' and "
                                "'siz_elt=%g' are invalid for sorting a vector of size %u.",
                                pixel_type_name<T>::name(), nb_value, siz_value, (unsigned int)N);
  const double inc = _mp_arg(4);
  const bool is_increasing = inc != 0 && inc == inc;
  if (!nb) {
    std::copy(X, X + N, res);
    return nan_value;
  }
  // The first value of each element, sorted with the positions they came from.
  Kovo<double> keys((unsigned int)nb, 1, 1, 1);
  for (kovo_uint64 i = 0; i < nb; ++i) keys[i] = X[i * siz];
  Kovo<int> permutation;
  keys.sort(permutation, is_increasing);
  std::vector<double> sorted(X, X + N);
  for (kovo_uint64 i = 0; i < nb; ++i)
    std::copy(X + (kovo_uint64)permutation[i] * siz, X + ((kovo_uint64)permutation[i] + 1) * siz,
              sorted.begin() + i * siz);
  std::copy(sorted.begin(), sorted.end(), res);
  return nan_value;
}

// [mp_reverse, result, X, size of X].
MP_DEF(mp_reverse) {
  const double *const X = mp.mem.data + _mp_op(2) + 1;
  double *const res = mp.mem.data + _mp_op(1) + 1;
  const kovo_uint64 n = _mp_op(3);
  for (kovo_uint64 i = 0; i < n; ++i) res[i] = X[n - 1 - i];
  return nan_value;
}

// [mp_shift, result, X, size of X, length, boundary]: result[i] = X[i - length].
MP_DEF(mp_shift) {
  const double *const X = mp.mem.data + _mp_op(2) + 1;
  double *const res = mp.mem.data + _mp_op(1) + 1;
  const std::int64_t n = (std::int64_t)_mp_op(3);
  const int boundary = kovo::mp_boundary(_mp_arg(5));
  std::int64_t length = saturated_int64(_mp_arg(4));
  // Reduce the length to an equivalent one of the order of n.
  if (boundary == 2) length %= n;
  else if (boundary == 3) length %= 2 * n;
  else length = std::max(-n, std::min(n, length));
  for (std::int64_t i = 0; i < n; ++i) res[i] = shifted(X, n, i - length, boundary);
  return nan_value;
}

// [mp_vector_resize, result, new size, X, size of X (0: scalar), interpolation, boundary].
MP_DEF(mp_vector_resize) {
  double *const m = mp.mem.data;
  const kovo_uint64 n = _mp_op(2), size_x = _mp_op(4);
  const Kovo<double> X = size_x ? Kovo<double>(m + _mp_op(3) + 1, (unsigned int)size_x, 1, 1, 1, true)
                                : Kovo<double>(m + _mp_op(3), 1, 1, 1, 1, true);
  const kovo::boundary boundary = kovo::boundary_of_code((unsigned int)kovo::mp_boundary(_mp_arg(6)));
  const Kovo<double> res = X.get_resize((int)n, 1, 1, 1, kovo::mp_to_int32(_mp_arg(5)), boundary, 0, 0, 0, 0);
  std::copy(res.begin(), res.end(), m + _mp_op(1) + 1);
  return nan_value;
}

// [mp_dot, result, a, b, size].
MP_DEF(mp_dot) {
  const double *const a = mp.mem.data + _mp_op(2) + 1, *const b = mp.mem.data + _mp_op(3) + 1;
  double s = 0;
  for (kovo_uint64 i = 0, n = _mp_op(4); i < n; ++i) s += a[i] * b[i];
  return s;
}

// [mp_cross, result, a, b].
MP_DEF(mp_cross) {
  double *const m = mp.mem.data;
  Kovo<double> res(m + _mp_op(1) + 1, 1, 3, 1, 1, true);
  std::copy(m + _mp_op(2) + 1, m + _mp_op(2) + 4, res.data);
  res.cross(Kovo<double>(m + _mp_op(3) + 1, 1, 3, 1, 1, true));
  return nan_value;
}

// [mp_swap, a, b, size]: exchanges two scalars (size 0) or two vectors.
MP_DEF(mp_swap) {
  double *const m = mp.mem.data;
  const kovo_uint64 n = _mp_op(3);
  if (!n) std::swap(m[_mp_op(1)], m[_mp_op(2)]);
  else std::swap_ranges(m + _mp_op(1) + 1, m + _mp_op(1) + 1 + n, m + _mp_op(2) + 1);
  return m[_mp_op(1)];
}

KOVO_MP_VECTOR_FUNCTIONS(KOVO_MP_INSTANTIATE)

} // namespace kovo_library

#undef MP_DEF
