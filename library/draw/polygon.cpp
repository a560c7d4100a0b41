// Polygons: the outline as a chain of plain lines with one pattern running
// around it, and the filling by the even-odd rule of each row's sorted edge
// crossings.
#include <vector>

#include "library/draw/draw_impl.h"

namespace kovo_library {
namespace {

using draw_detail::i64;
using draw_detail::u64;

// Does not return, so the code after a caller's height test can rely on the rows it reads.
template<typename T>
[[noreturn]] void invalid_point_set(const Kovo<T> &img, const Kovo<int> &points) {
  kovo::throw_image<KovoArgumentException>(img, "draw_polygon(): Invalid specified point set (%u,%u,%u,%u).",
                                           points.width, points.height, points.depth, points.spectrum);
}

// For each point i, the y of the first point after it, cyclically, whose y
// differs from its own (its own y when every point has it).
std::vector<int> next_other_y(const int *py, std::size_t n) {
  std::vector<int> res(n);
  std::vector<char> known(n, 0);
  // Going backwards lets a point reuse its successor's answer, and the second round carries
  // answers across the wrap. For y = 5, 8, 5 the last point finds nothing in the first round, then
  // takes 8 from point 0.
  for (std::size_t k = 2 * n; k-- > 0;) {
    const std::size_t i = k % n, j = (i + 1) % n;
    if (py[j] != py[i]) res[i] = py[j], known[i] = 1;
    else if (known[j]) res[i] = res[j], known[i] = 1;
    else res[i] = py[i];
  }
  return res;
}

// The crossings of the non-horizontal edges with the rows ylo..yhi, as
// keys (row - ylo) << 32 | (x biased to unsigned), so that sorting the keys
// sorts each row's crossings ascending.
std::vector<u64> edge_crossings(const int *px, const int *py, std::size_t n, i64 ylo, i64 yhi) {
  const std::vector<int> next_y = next_other_y(py, n);
  std::vector<u64> keys;
  for (std::size_t a = 0; a < n; ++a) {
    const std::size_t b = a + 1 < n ? a + 1 : 0;
    const i64 xa = px[a], ya = py[a], dx = (i64)px[b] - xa, dy = (i64)py[b] - ya;
    // Horizontal edges add no crossings; the edges on either side supply the ones at their ends.
    if (!dy) continue;
    // The edge records its end row unless the outline goes on in the same direction, where the
    // next edge records it. So y 0, 4, 8 counts row 4 once, while y 0, 4, 0 counts it twice. This
    // keeps the crossings of each row even, which the pairing in the fill needs.
    const i64 sy = dy > 0 ? 1 : -1, ady = dy * sy, rows = draw_detail::sign_of(next_y[b] - py[b]) == sy ? ady : ady + 1;
    // Only the visited rows inside ylo..yhi are recorded.
    const i64 i_from = std::max<i64>(0, sy > 0 ? ylo - ya : ya - yhi),
              i_to = std::min<i64>(rows - 1, sy > 0 ? yhi - ya : ya - ylo);
    // Half the divisor with the sign of dx is the rounding term handed to muldiv.
    const i64 h = draw_detail::sign_of(dx) * (ady / 2);
    for (i64 i = i_from; i <= i_to; ++i) {
      const i64 x = xa + draw_detail::muldiv(i, dx, h, ady), row = ya + i * sy - ylo;
      // Flipping the sign bit makes unsigned order match signed order: -1 becomes 0x7FFFFFFF and 0
      // becomes 0x80000000. The fill flips it back.
      keys.push_back(((u64)row << 32) | (u64)(std::uint32_t)((std::uint32_t)x ^ 0x80000000U));
    }
  }
  return keys;
}

} // namespace

// Outlines the points as connected lines and closes the ring. Just the first line restarts the
// pattern; the others continue the position kept by draw_line.
template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_polygon(const Kovo<int> &points, const tc *color, float opacity, unsigned int pattern) {
  if (is_empty() || points.is_empty()) return *this;
  draw_detail::check_color(*this, color, "draw_polygon");
  // Every form reads the y coordinates of row 1.
  if (points.height < 2) invalid_point_set(*this, points);
  const std::size_t n = points.width;
  const int *const px = points.data, *const py = points.data + n;
  if (n == 1) return draw_point(px[0], py[0], 0, color, opacity);
  if (n == 2) return draw_line(px[0], py[0], px[1], py[1], color, opacity, pattern, true);
  // Holds the indices of points that differ from the last one kept, so repeated points do not
  // produce zero-length lines that would disturb the pattern.
  std::vector<std::size_t> kept(1, 0);
  for (std::size_t i = 1; i < n; ++i)
    if (px[i] != px[kept.back()] || py[i] != py[kept.back()]) kept.push_back(i);
  // Every point coincides, so the outline shrinks to a single position.
  if (kept.size() < 2) return draw_line(px[0], py[0], px[0], py[0], color, opacity, pattern, false);
  for (std::size_t k = 1; k < kept.size(); ++k)
    draw_line(px[kept[k - 1]], py[kept[k - 1]], px[kept[k]], py[kept[k]], color, opacity, pattern, k == 1);
  return draw_line(px[kept.back()], py[kept.back()], px[0], py[0], color, opacity, pattern, false);
}

// Fills the polygon in slice 0: edge_crossings lists where the edges meet the visible rows,
// sorting groups them by row and from left to right, and each pair bounds one run. Small point
// counts go to the simpler shapes.
template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_polygon(const Kovo<int> &points, const tc *color, float opacity) {
  if (is_empty() || points.is_empty()) return *this;
  draw_detail::check_color(*this, color, "draw_polygon");
  if (points.height != 2) invalid_point_set(*this, points);
  const std::size_t n = points.width;
  const int *const px = points.data, *const py = points.data + n;
  if (n == 1) return draw_point(px[0], py[0], 0, color, opacity);
  if (n == 2) return draw_line(px[0], py[0], px[1], py[1], color, opacity, ~0U, true);
  if (n == 3) return fill_triangle_flat(px[0], py[0], px[1], py[1], px[2], py[2], color, opacity, 1.0f);
  const int xmin = *std::min_element(px, px + n), xmax = *std::max_element(px, px + n),
            ymin = *std::min_element(py, py + n), ymax = *std::max_element(py, py + n);
  if (xmax < 0 || ymax < 0 || (i64)xmin >= (i64)width || (i64)ymin >= (i64)height) return *this;
  // A polygon lying on one row has no edge that yields crossings, so it is drawn as a line over
  // its extent.
  if (ymin == ymax) return draw_line(xmin, ymin, xmax, ymin, color, opacity, ~0U, true);

  const i64 ylo = std::max(ymin, 0), yhi = std::min<i64>(ymax, (i64)height - 1);
  std::vector<u64> keys = edge_crossings(px, py, n, ylo, yhi);
  std::sort(keys.begin(), keys.end());
  typedef draw_detail::real_t<T> F;
  const draw_detail::opacity_rule<T> rule(opacity);
  const std::size_t plane = (std::size_t)width * height * depth;
  const i64 W = width;
  for (std::size_t k = 0; k < keys.size();) {
    const u64 row = keys[k] >> 32;
    // k to e delimits the keys of one row, already in ascending x.
    std::size_t e = k;
    while (e < keys.size() && keys[e] >> 32 == row) ++e;
    // W can stand for no previous run, because a run starting there is outside the image anyway.
    i64 previous_end = W;
    for (std::size_t p = k; p + 1 < e; p += 2) {
      const i64 c0 = (i64)(int)((std::uint32_t)keys[p] ^ 0x80000000U),
                c1 = (i64)(int)((std::uint32_t)keys[p + 1] ^ 0x80000000U);
      // A run starting on the pixel where the last one ended begins one further, so that pixel is
      // not blended twice. Crossings 2, 5, 5, 9 give the runs 2 to 5 and 6 to 9.
      const i64 start = std::max<i64>(c0 == previous_end ? c0 + 1 : c0, 0), end = std::min(c1, W - 1);
      previous_end = end;
      if (end < start) continue;
      T *ptr = data + (std::size_t)start + (std::size_t)(ylo + (i64)row) * width;
      for (unsigned int c = 0; c < spectrum; ++c, ptr += plane)
        rule.put_run(ptr, (std::size_t)(end - start + 1), 1, (F)color[c]);
    }
    k = e;
  }
  return *this;
}

#define KOVO_DRAW_INSTANTIATE(T, tc) \
  template Kovo<T> &Kovo<T>::draw_polygon(const Kovo<int> &, const tc *, float, unsigned int); \
  template Kovo<T> &Kovo<T>::draw_polygon(const Kovo<int> &, const tc *, float);
KOVO_DRAW_FOR_EACH_TYPE_PAIR(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE

} // namespace kovo_library
