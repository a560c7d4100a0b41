// Resizing by axis passes: the plan of each pass, the two passes that only
// place source values (the nearest rule and the grid), and the driver that
// runs the passes in the order x, y, z, c, skipping unchanged axes. When x
// and y both change, the y pass reads the x pass's rows band by band from
// a small buffer instead of a whole intermediate image.
#include "library/geom/resize_pass.h"

#include "library/core/huge_pages.h"
#include "library/core/abort.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace kovo_library {
namespace resize_pass {

axis_plan axis_plan::make(int mode, std::size_t n, unsigned int m, unsigned int boundary_conditions,
                          float centering) {
  axis_plan p;
  p.mode = mode;
  p.n = n;
  p.m = m;
  if (mode == 1) p.how = kind::nearest;
  else if (mode == 2) p.how = m > n ? kind::nearest : kind::average;
  else if (mode == 4) p.how = m < n ? kind::nearest : kind::grid;
  else p.how = n == 1 ? kind::nearest : n > m ? kind::average : kind::interpolate;
  switch (p.how) {
  case kind::nearest:
    p.index.assign(m);
    for (std::uint64_t k = 0; k < m; ++k) p.index[k] = (unsigned int)(k * n / m);
    break;
  case kind::average: make_average(p); break;
  case kind::interpolate: make_interpolate(p, boundary_conditions); break;
  case kind::grid: {
    // err starts at 2n + centering * (2m - 2n) (single precision, truncated).
    const std::int64_t n2 = 2 * (std::int64_t)n, m2 = 2 * (std::int64_t)m;
    std::int64_t err = (std::int64_t)((float)n2 + centering * (float)(m2 - n2));
    p.index.assign((unsigned int)n);
    for (unsigned int k = 0; k < m && p.placed < n; ++k) {
      err -= n2;
      if (err <= 0) {
        p.index[p.placed++] = k;
        err += m2;
      }
    }
    break;
  }
  }
  return p;
}

bool axis_plan::source_range(unsigned int k0, unsigned int k1, std::size_t &lo, std::size_t &hi) const {
  switch (how) {
  case kind::nearest: lo = index[k0], hi = index[k1 - 1]; return true;
  case kind::average: lo = first[k0], hi = (std::size_t)first[k1 - 1] + count[k1 - 1] - 1; return true;
  case kind::interpolate: lo = neighbours[4 * (std::size_t)k0], hi = neighbours[4 * (std::size_t)k1 - 1]; return true;
  default: {
    const unsigned int *const begin = index.data, *const end = index.data + placed;
    lo = (std::size_t)(std::lower_bound(begin, end, k0) - begin);
    hi = (std::size_t)(std::lower_bound(begin, end, k1) - begin);
    if (lo == hi) return false;
    --hi;
    return true;
  }
  }
}

template<typename T> void run_lines(const axis_plan &p, const T *src, T *dst, std::size_t count) {
  switch (p.how) {
  case axis_plan::kind::nearest:
    for (std::size_t o = 0; o < count; ++o, src += p.n)
      for (unsigned int k = 0; k < p.m; ++k) *(dst++) = src[p.index[k]];
    break;
  case axis_plan::kind::average: average_lines(p, src, dst, count); break;
  case axis_plan::kind::interpolate: interpolate_lines(p, src, dst, count); break;
  case axis_plan::kind::grid:
    for (std::size_t o = 0; o < count; ++o, src += p.n, dst += p.m) {
      std::fill(dst, dst + p.m, (T)0);
      for (std::size_t j = 0; j < p.placed; ++j) dst[p.index[j]] = src[j];
    }
    break;
  }
}

template<typename T>
void run_rows(const axis_plan &p, const T *rows, std::size_t first_row, T *dst, unsigned int k0, unsigned int k1,
              std::size_t inner) {
  const std::size_t bytes = inner * sizeof(T);
  switch (p.how) {
  case axis_plan::kind::nearest:
    for (unsigned int k = k0; k < k1; ++k, dst += inner)
      std::memcpy((void *)dst, (const void *)(rows + (p.index[k] - first_row) * inner), bytes);
    break;
  case axis_plan::kind::average: average_rows(p, rows, first_row, dst, k0, k1, inner); break;
  case axis_plan::kind::interpolate: interpolate_rows(p, rows, first_row, dst, k0, k1, inner); break;
  case axis_plan::kind::grid:
    std::fill(dst, dst + (std::size_t)(k1 - k0) * inner, (T)0);
    for (std::size_t j = 0; j < p.placed; ++j)
      if (p.index[j] >= k0 && p.index[j] < k1)
        std::memcpy((void *)(dst + (p.index[j] - k0) * inner), (const void *)(rows + (j - first_row) * inner), bytes);
    break;
  }
}

namespace {

// A new image of the given sizes, written once front to back (so a large
// one is advised huge pages).
template<typename T> Kovo<T> new_result(unsigned int w, unsigned int h, unsigned int d, unsigned int s) {
  Kovo<T> res(w, h, d, s);
  kovo_detail::advise_huge_pages(res.data, res.size() * sizeof(T));
  return res;
}

// The arguments of the mode, common to every pass.
struct pass_settings {
  int mode;
  unsigned int boundary_conditions;
  const float *centering;
  axis_plan plan(int axis, std::size_t n, unsigned int m) const {
    return axis_plan::make(mode, n, m, boundary_conditions, centering[axis]);
  }
};

// One pass along one axis over the whole image (the result is allocated
// before the tables, so that a size too large fails before any work).
template<typename T> Kovo<T> single_pass(const Kovo<T> &img, int axis, unsigned int m, const pass_settings &ps) {
  const std::size_t s[4] = { img.width, img.height, img.depth, img.spectrum };
  std::size_t inner = 1, outer = 1;
  for (int a = 0; a < axis; ++a) inner *= s[a];
  for (int a = axis + 1; a < 4; ++a) outer *= s[a];
  unsigned int r[4] = { img.width, img.height, img.depth, img.spectrum };
  r[axis] = m;
  Kovo<T> res = new_result<T>(r[0], r[1], r[2], r[3]);
  const axis_plan p = ps.plan(axis, s[axis], m);
  kovo::abort_poll poll;
  if (inner == 1) {
    // Lines in groups of about a million source values, polled between.
    const std::size_t group = std::max<std::size_t>(1, ((std::size_t)1 << 20) / std::max<std::size_t>(p.n, 1));
    for (std::size_t o = 0; o < outer; o += group) {
      poll((std::uint64_t)std::min(group, outer - o) * p.m);
      run_lines(p, img.data + o * p.n, res.data + o * p.m, std::min(group, outer - o));
    }
  } else
    for (std::size_t o = 0; o < outer; ++o)
      for (unsigned int k = 0; k < p.m; ++k) {
        poll(inner);
        run_rows(p, img.data + o * p.n * inner, 0, res.data + (o * p.m + k) * inner, k, k + 1, inner);
      }
  return res;
}

// The x and y passes together, plane by plane: the rows of the x pass that
// a band of result rows needs are computed into a buffer of a few rows,
// then combined by the y pass.
template<typename T>
Kovo<T> xy_passes(const Kovo<T> &img, unsigned int mx, unsigned int my, const pass_settings &ps) {
  const std::size_t w = img.width, h = img.height;
  Kovo<T> res = new_result<T>(mx, my, img.depth, img.spectrum);
  const axis_plan px = ps.plan(0, w, mx), py = ps.plan(1, h, my);
  const std::size_t wanted_rows = std::max<std::size_t>(16, (std::size_t)(256 * 1024) / ((std::size_t)mx * sizeof(T)));
  Kovo<T> band;
  kovo::abort_poll poll;
  for (std::size_t plane = 0; plane < (std::size_t)img.depth * img.spectrum; ++plane) {
    const T *const src = img.data + plane * w * h;
    T *const dst = res.data + plane * (std::size_t)mx * my;
    for (unsigned int k0 = 0; k0 < my;) {
      // The longest band from k0 whose source rows fit the wanted count
      // (always at least one result row).
      unsigned int k1 = k0 + 1;
      std::size_t lo = 0, hi = 0;
      while (k1 < my && !(py.source_range(k0, k1 + 1, lo, hi) && hi - lo + 1 > wanted_rows)) ++k1;
      poll((std::uint64_t)(k1 - k0) * mx);
      const bool reads = py.source_range(k0, k1, lo, hi);
      if (reads) {
        const std::size_t rows = hi - lo + 1;
        if ((std::size_t)band.height < rows) band.assign(px.m, (unsigned int)std::max(rows, wanted_rows));
        run_lines(px, src + lo * w, band.data, rows);
      }
      run_rows(py, band.data, lo, dst + (std::size_t)k0 * mx, k0, k1, (std::size_t)mx);
      k0 = k1;
    }
  }
  return res;
}

} // namespace

template<typename T>
Kovo<T> resize_by_passes(const Kovo<T> &img, const unsigned int s[4], int mode, unsigned int boundary_conditions,
                         const float centering[4]) {
  const pass_settings ps = { mode, boundary_conditions, centering };
  Kovo<T> current;
  const Kovo<T> *source = &img;
  for (int axis = 0; axis < 4;) {
    const unsigned int n[4] = { source->width, source->height, source->depth, source->spectrum };
    if (n[axis] == s[axis]) {
      ++axis;
      continue;
    }
    Kovo<T> next;
    if (axis == 0 && n[1] != s[1]) {
      next = xy_passes(*source, s[0], s[1], ps);
      axis = 2;
    } else {
      next = single_pass(*source, axis, s[axis], ps);
      ++axis;
    }
    current.swap(next);  // the previous intermediate goes with 'next'
    source = &current;
  }
  if (source == &img) return Kovo<T>(img, false);
  return current;
}

#define KOVO_INSTANTIATE_RESIZE_PASS(T) \
  template void run_lines(const axis_plan &, const T *, T *, std::size_t); \
  template void run_rows(const axis_plan &, const T *, std::size_t, T *, unsigned int, unsigned int, std::size_t); \
  template Kovo<T> resize_by_passes(const Kovo<T> &, const unsigned int[4], int, unsigned int, const float[4]);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_RESIZE_PASS)
#undef KOVO_INSTANTIATE_RESIZE_PASS

} // namespace resize_pass
} // namespace kovo_library
