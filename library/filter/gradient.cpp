// First derivatives of an image along the axes named by letters, with one
// of seven schemes: backward, centred or forward differences, the Sobel and
// rotation-invariant 3x3 differences, or Deriche's and van Vliet's
// recursive first-derivative filters. Neighbours outside the image are
// replaced by the nearest ones inside.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "library/core/list.h"
#include "library/filter/deriv_spans.h"
#include "library/filter/filter_lines.h"

namespace kovo_library {
namespace {

using namespace kovo::filter;

// Weights of the rotation-invariant scheme, evaluated in single precision
// from sqrt(2) rounded to single precision.
constexpr float sqrt2_single = 1.41421356237309504880f;
constexpr float weight_corner = 0.25f * (2.0f - sqrt2_single);
constexpr float weight_middle = 0.5f * (sqrt2_single - 1.0f);

// Backward (-1), centred (0) or forward (1) differences along x, row by row.
template<typename T>
void difference_x(const Kovo<T> &img, Kovo<T> &res, int scheme) {
  const std::size_t w = img.width, rows = img.size() / w;
  for (std::size_t r = 0; r < rows; ++r) {
    const T *const in = img.data + r * w;
    T *const out = res.data + r * w;
    if (scheme < 0) {
      out[0] = 0;
      span_difference(out + 1, in + 1, in, w - 1);
    } else if (scheme > 0) {
      span_difference(out, in + 1, in, w - 1);
      out[w - 1] = 0;
    } else {
      out[0] = (T)0.5 * (in[1] - in[0]);
      span_scaled_difference(out + 1, in + 2, in, w - 2, (T)0.5);
      out[w - 1] = (T)0.5 * (in[w - 1] - in[w - 2]);
    }
  }
}

// The same along y or z: whole rows (or slices) of `span` values, `n` of
// them in each of `groups` blocks.
template<typename T>
void difference_across(const Kovo<T> &img, Kovo<T> &res, int scheme, std::size_t span, std::size_t n,
                       std::size_t groups) {
  for (std::size_t g = 0; g < groups; ++g) {
    const T *const in = img.data + g * span * n;
    T *const out = res.data + g * span * n;
    for (std::size_t i = 0; i < n; ++i) {
      const T *const prev = in + (i ? i - 1 : 0) * span, *const cur = in + i * span,
                     *const next = in + std::min(i + 1, n - 1) * span;
      T *const o = out + i * span;
      if (scheme < 0) {
        if (i) span_difference(o, cur, prev, span);
        else std::fill(o, o + span, (T)0);
      } else if (scheme > 0) {
        if (i + 1 < n) span_difference(o, next, cur, span);
        else std::fill(o, o + span, (T)0);
      } else
        span_scaled_difference(o, next, prev, span, (T)0.5);
    }
  }
}

// Sums of a row's horizontal neighbours: I(x-1) + 2 I(x) + I(x+1) (Sobel)
// or I(x-1) + I(x+1) (rotation invariant), clamped at both ends.
template<typename T>
void horizontal_sum(const T *row, T *sum, std::size_t w, bool is_rotation_invariant) {
  auto at = [&](std::size_t x) {
    const T l = row[x ? x - 1 : 0], r = row[std::min(x + 1, w - 1)];
    return is_rotation_invariant ? l + r : (l + (T)2 * row[x]) + r;
  };
  sum[0] = at(0);
  if (w < 2) return;
  if (is_rotation_invariant) span_sum101(sum + 1, row, row + 2, w - 2);
  else span_sum121(sum + 1, row, row + 1, row + 2, w - 2);
  sum[w - 1] = at(w - 1);
}

// Sobel or rotation-invariant derivative along x of one w x h slice (w >= 2).
template<typename T>
void kernel3x3_x(const T *in, T *out, std::size_t w, std::size_t h, bool is_rotation_invariant,
                 std::vector<T> &buffer) {
  T *const u = buffer.data();
  const T wa = (T)weight_corner, wb = (T)weight_middle;
  for (std::size_t y = 0; y < h; ++y) {
    const T *const p = in + (y ? y - 1 : 0) * w, *const c = in + y * w, *const n = in + std::min(y + 1, h - 1) * w;
    T *const o = out + y * w;
    // u: the vertical sums of the three rows, then differences of u two columns apart.
    if (is_rotation_invariant) span_sum101(u, p, n, w);
    else span_sum121(u, p, c, n, w);
    auto end_value = [&](std::size_t x) {
      const std::size_t xm = x ? x - 1 : 0, xp = std::min(x + 1, w - 1);
      return is_rotation_invariant ? wa * (u[xp] - u[xm]) + wb * (c[xp] - c[xm]) : u[xp] - u[xm];
    };
    o[0] = end_value(0);
    if (is_rotation_invariant) span_weighted_difference(o + 1, u + 2, u, c + 2, c, w - 2, wa, wb);
    else span_difference(o + 1, u + 2, u, w - 2);
    o[w - 1] = end_value(w - 1);
  }
}

// Sobel or rotation-invariant derivative along y of one w x h slice (h >= 2):
// differences of the horizontal sums of the rows above and below, kept in
// a ring of three rows.
template<typename T>
void kernel3x3_y(const T *in, T *out, std::size_t w, std::size_t h, bool is_rotation_invariant,
                 std::vector<T> &buffer) {
  const T wa = (T)weight_corner, wb = (T)weight_middle;
  auto sums = [&](std::size_t y) { return buffer.data() + (y % 3) * w; };
  std::size_t computed = 0;  // rows whose sums are in the ring: [computed - 3, computed)
  for (std::size_t y = 0; y < h; ++y) {
    const std::size_t ym = y ? y - 1 : 0, yp = std::min(y + 1, h - 1);
    for (; computed <= yp; ++computed) horizontal_sum(in + computed * w, sums(computed), w, is_rotation_invariant);
    T *const o = out + y * w;
    if (is_rotation_invariant) span_weighted_difference(o, sums(yp), sums(ym), in + yp * w, in + ym * w, w, wa, wb);
    else span_difference(o, sums(yp), sums(ym), w);
  }
}

template<typename T>
void kernel3x3(const Kovo<T> &img, Kovo<T> &res, char axis, bool is_rotation_invariant) {
  const std::size_t w = img.width, h = img.height, wh = w * h, slices = (std::size_t)img.depth * img.spectrum;
  std::vector<T> buffer(3 * w);
  for (std::size_t s = 0; s < slices; ++s) {
    if (axis == 'x') kernel3x3_x(img.data + s * wh, res.data + s * wh, w, h, is_rotation_invariant, buffer);
    else kernel3x3_y(img.data + s * wh, res.data + s * wh, w, h, is_rotation_invariant, buffer);
  }
}

// The derivative of a non-empty image along an axis of size 2 or more.
template<typename T>
Kovo<T> derivative(const Kovo<T> &img, char axis, int scheme) {
  if (scheme == 4 || scheme == 5) {
    Kovo<T> res(img, false);
    if (scheme == 4) res.deriche(0, 1, axis, kovo::boundary::neumann);
    else res.vanvliet(0, 1, axis, kovo::boundary::neumann);
    return res;
  }
  Kovo<T> res(img.width, img.height, img.depth, img.spectrum);
  if ((scheme == 2 || scheme == 3) && axis != 'z') {
    kernel3x3(img, res, axis, scheme == 3);
    return res;
  }
  if (scheme != -1 && scheme != 1) scheme = 0;
  const std::size_t w = img.width, wh = w * img.height;
  if (axis == 'x') difference_x(img, res, scheme);
  else if (axis == 'y') difference_across(img, res, scheme, w, img.height, (std::size_t)img.depth * img.spectrum);
  else difference_across(img, res, scheme, wh, img.depth, img.spectrum);
  return res;
}

} // namespace

template<typename T>
KovoList<T> Kovo<T>::get_gradient(const char *axes, int scheme) const {
  char defaults[4] = { 0 };
  if (!axes) {
    char *p = defaults;
    if (width >= 2) *p++ = 'x';
    if (height >= 2) *p++ = 'y';
    if (depth >= 2) *p++ = 'z';
    axes = defaults;
  }
  KovoList<T> res;
  for (const char *a = axes; *a; ++a) {
    const char axis = axis_of(*a);
    if (axis == 'c')
      kovo::throw_image<KovoArgumentException>(*this, "get_gradient(): Invalid specified axes '%s'.", axes);
    const unsigned int n = axis == 'x' ? width : axis == 'y' ? height : depth;
    Kovo<T> d;
    if (n == 1) d.assign(width, height, depth, spectrum, (T)0);
    else if (!is_empty()) d = derivative(*this, axis, scheme);
    d.move_to(res);
  }
  return res;
}

#define KOVO_INSTANTIATE_GRADIENT(T) template KovoList<T> Kovo<T>::get_gradient(const char *, int) const;
KOVO_INSTANTIATE_GRADIENT(float)
KOVO_INSTANTIATE_GRADIENT(double)
#undef KOVO_INSTANTIATE_GRADIENT

} // namespace kovo_library
