// Erosion and dilation by a box, in place with neumann boundaries: up to
// three separable passes (x, y, z), each giving every position the minimum
// or maximum of the values of its window along the pass axis, the window
// clipped to the line (the edge value repeated, which never changes an
// extreme).
//
// A window of S values is the extreme of two overlapping windows of K
// values, K the largest power of two not above S; windows of 2, 4, ..., K
// values come from pairs of the level below. A line costs log2(K) + 1
// element-wise extremes per value whatever S, and every level is a plain
// sweep over contiguous values, vectorised (AVX2 where the processor has
// it).
//
// The x pass works on a padded copy of each line. The y and z passes treat
// whole rows as their elements: the levels of the rows around the output row
// live in small rings of rows, so that the image is read and written once
// per pass; when the box is short enough for the rings of full rows to stay
// in the cache, the x pass of each row is done as the row enters the y pass.
// Long boxes take the y pass in strips of columns instead.
//
// The same passes serve a result made from a source left alone
// (library/morph/erode_box.h): the first pass that runs reads the source
// and writes the result, the later ones work in place on the result, so the
// source is never copied first.
#include "library/morph/erode_box.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <immintrin.h>

#include "library/core/abort.h"
#include "library/core/list.h"
#include "library/core/simd.h"

namespace kovo_library {
namespace {

// The minimum or maximum of u and v, as the vector kernels take it.
template<bool is_max, typename T> inline T erode_box_extreme(T u, T v) {
  return is_max ? (u > v ? u : v) : (u < v ? u : v);
}

// dst[i] = the minimum or maximum of a[i] and b[i], for i < n. dst may be a
// (or lie before b): each vector is loaded before it is stored, front to
// back.
template<typename T, bool is_max, int bytes>
inline __attribute__((always_inline)) void extreme_rows(T *dst, const T *a, const T *b, std::size_t n) {
  constexpr std::size_t lanes = bytes / sizeof(T);
  typedef T vec __attribute__((vector_size(bytes)));
  std::size_t i = 0;
  for (; i + 2 * lanes <= n; i += 2 * lanes) {
    vec a0, a1, b0, b1;
    std::memcpy(&a0, a + i, bytes);
    std::memcpy(&a1, a + i + lanes, bytes);
    std::memcpy(&b0, b + i, bytes);
    std::memcpy(&b1, b + i + lanes, bytes);
    const vec r0 = is_max ? (a0 > b0 ? a0 : b0) : (a0 < b0 ? a0 : b0);
    const vec r1 = is_max ? (a1 > b1 ? a1 : b1) : (a1 < b1 ? a1 : b1);
    std::memcpy(dst + i, &r0, bytes);
    std::memcpy(dst + i + lanes, &r1, bytes);
  }
  for (; i < n; ++i) {
    dst[i] = erode_box_extreme<is_max>(a[i], b[i]);
  }
}

template<typename T, bool is_max>
KOVO_AVX2 void extreme_rows_avx2(T *dst, const T *a, const T *b, std::size_t n) {
  extreme_rows<T, is_max, 32>(dst, a, b, n);
}

template<typename T, bool is_max>
void extreme_rows_generic(T *dst, const T *a, const T *b, std::size_t n) {
  extreme_rows<T, is_max, 16>(dst, a, b, n);
}

// Stores one vector at p (aligned to its size) past the caches.
inline void erode_box_stream(float *p, __m128 v) { _mm_stream_ps(p, v); }
inline void erode_box_stream(double *p, __m128d v) { _mm_stream_pd(p, v); }
KOVO_AVX2 inline void erode_box_stream(float *p, __m256 v) { _mm256_stream_ps(p, v); }
KOVO_AVX2 inline void erode_box_stream(double *p, __m256d v) { _mm256_stream_pd(p, v); }

// As extreme_rows, into a dst that does not overlap a or b, with the
// vectors stored past the caches: a result that is not read again soon
// then costs no read of its memory before the write. The caller ends its
// stores with a fence.
template<typename T, bool is_max, int bytes>
inline __attribute__((always_inline)) void extreme_rows_stream(T *dst, const T *a, const T *b, std::size_t n) {
  constexpr std::size_t lanes = bytes / sizeof(T);
  typedef T vec __attribute__((vector_size(bytes)));
  std::size_t i = 0;
  for (; i < n && (std::uintptr_t)(dst + i) % bytes != 0; ++i) {
    dst[i] = erode_box_extreme<is_max>(a[i], b[i]);
  }
  for (; i + lanes <= n; i += lanes) {
    vec a0, b0;
    std::memcpy(&a0, a + i, bytes);
    std::memcpy(&b0, b + i, bytes);
    erode_box_stream(dst + i, is_max ? (a0 > b0 ? a0 : b0) : (a0 < b0 ? a0 : b0));
  }
  for (; i < n; ++i) {
    dst[i] = erode_box_extreme<is_max>(a[i], b[i]);
  }
}

template<typename T, bool is_max>
KOVO_AVX2 void extreme_rows_stream_avx2(T *dst, const T *a, const T *b, std::size_t n) {
  extreme_rows_stream<T, is_max, 32>(dst, a, b, n);
}

template<typename T, bool is_max>
void extreme_rows_stream_generic(T *dst, const T *a, const T *b, std::size_t n) {
  extreme_rows_stream<T, is_max, 16>(dst, a, b, n);
}

template<typename T>
using extreme_kernel = void (*)(T *, const T *, const T *, std::size_t);

template<typename T, bool is_max>
extreme_kernel<T> choose_stream_kernel() {
  return kovo_detail::use_avx2() ? extreme_rows_stream_avx2<T, is_max> : extreme_rows_stream_generic<T, is_max>;
}

template<typename T, bool is_max>
extreme_kernel<T> choose_kernel() {
  return kovo_detail::use_avx2() ? extreme_rows_avx2<T, is_max> : extreme_rows_generic<T, is_max>;
}

// The window of one pass: S values (clipped to at most 2n - 1 on a line of
// n, which already covers every line whole), r1 before a position and r2
// after it, and K the largest power of two not above S, 2^k.
struct box_window {
  std::int64_t S, r1, r2, K;
  int k;
  box_window(unsigned int size, std::int64_t n, bool is_max) {
    S = std::min<std::int64_t>(size, 2 * n - 1);
    const std::int64_t a = S / 2, b = S - 1 - a;
    r1 = is_max ? a : b;
    r2 = is_max ? b : a;
    k = 0;
    while ((std::int64_t)2 << k <= S) ++k;
    K = (std::int64_t)1 << k;
  }
};

// One line of n values: out[p] = the extreme of in[p - r1 .. p + r2] clipped
// to the line. `pad` holds n + S - 1 values; in and out may be the same.
template<typename T>
void line_pass(extreme_kernel<T> kernel, const box_window &win, const T *in, T *out, std::int64_t n, T *pad) {
  const std::int64_t m = n + win.S - 1;
  int l = 0;
  if (win.k >= 1 && n >= 2) {
    // Level 1 straight from the line: the padding values pair with equal
    // ones, which leaves them as they are.
    std::fill(pad, pad + win.r1, in[0]);
    kernel(pad + win.r1, in, in + 1, (std::size_t)(n - 1));
    std::fill(pad + win.r1 + n - 1, pad + m - 1, in[n - 1]);
    l = 1;
  } else {
    std::fill(pad, pad + win.r1, in[0]);
    std::memcpy(pad + win.r1, in, (std::size_t)n * sizeof(T));
    std::fill(pad + win.r1 + n, pad + m, in[n - 1]);
  }
  // Level l + 1 from level l: pad[i] takes the extreme of 2^(l+1) values.
  for (; l < win.k; ++l) {
    const std::int64_t step = (std::int64_t)1 << l;
    kernel(pad, pad, pad + step, (std::size_t)(m - 2 * step + 1));
  }
  kernel(out, pad, pad + (win.S - win.K), (std::size_t)n);
}

// The rows a pass along y or z runs over: n rows of `width` values (a strip
// of them, from column x0), row i read at src + i * stride and written at
// dst + i * stride. src may be dst: an output row is written only after
// every row its window reads has been read.
template<typename T>
struct row_set {
  const T *src;
  T *dst;
  std::int64_t n;
  std::size_t stride, width;
};

// The pass along the rows of `rows` for columns [x0, x0 + span). Padded row
// q (0 .. n + S - 2) is image row clamp(q - r1); level l of padded row j is
// the extreme of level 0 of rows j .. j + 2^l - 1, kept in a ring of 2^l + 1
// rows (S - K + 1 for the top level), and output row y is the extreme of
// the top level at y and y + S - K, by `out_kernel`. With a non-null `xwin`
// (whole rows only), each row entering level 0 gets the x pass on the way.
template<typename T>
class row_levels {
public:
  row_levels(extreme_kernel<T> kernel, extreme_kernel<T> out_kernel, const box_window &win, std::size_t span)
      : kernel(kernel), out_kernel(out_kernel), win(win), span(span) {
    for (int l = 0; l <= win.k; ++l) {
      ring_size[l] = l < win.k ? ((std::int64_t)1 << l) + 1 : win.S - win.K + 1;
      ring_start[l] = total;
      total += ring_size[l];
    }
    rings.resize((std::size_t)total * span);
  }

  // The number of ring rows these windows take.
  static std::int64_t rows_for(const box_window &win) { return win.S + win.k; }

  void run(const row_set<T> &rows, std::size_t x0, extreme_kernel<T> xkernel, const box_window *xwin, T *pad,
           kovo::abort_poll &poll) {
    const std::int64_t n = rows.n, last = n + win.S - 2;
    std::int64_t loaded = -1;  // the image row level 0 last received
    for (std::int64_t q = 0; q <= last; ++q) {
      poll(span);
      const std::int64_t i = std::min(std::max<std::int64_t>(q - win.r1, 0), n - 1);
      T *const slot = row(0, q);
      if (i == loaded) std::memcpy(slot, row(0, q - 1), span * sizeof(T));
      else {
        const T *const src = rows.src + (std::size_t)i * rows.stride + x0;
        if (xwin) line_pass(xkernel, *xwin, src, slot, (std::int64_t)span, pad);
        else std::memcpy(slot, src, span * sizeof(T));
        loaded = i;
      }
      for (int l = 1; l <= win.k; ++l) {
        const std::int64_t j = q - ((std::int64_t)1 << l) + 1;
        if (j < 0) break;
        kernel(row(l, j), row(l - 1, j), row(l - 1, j + ((std::int64_t)1 << (l - 1))), span);
      }
      const std::int64_t y = q - win.S + 1;
      if (y >= 0)
        out_kernel(rows.dst + (std::size_t)y * rows.stride + x0, row(win.k, y), row(win.k, y + win.S - win.K), span);
    }
  }

private:
  extreme_kernel<T> kernel, out_kernel;
  const box_window &win;
  std::size_t span;
  std::int64_t ring_size[64] = {}, ring_start[64] = {}, total = 0;
  std::vector<T> rings;

  T *row(int l, std::int64_t j) {
    return rings.data() + (std::size_t)(ring_start[l] + j % ring_size[l]) * span;
  }
};

// Ring rows of at most this many bytes take the x pass along (whole rows);
// strips of columns keep their rings within the second. A result of at
// least stream_bytes written from another image goes past the caches.
constexpr std::size_t fused_ring_bytes = (std::size_t)2 << 20, strip_ring_bytes = (std::size_t)256 << 10,
                      stream_bytes = (std::size_t)16 << 20;

// The x pass alone, on every line of one channel, from `src` (which may be
// `dst`) into `dst`.
template<typename T, bool is_max>
void x_pass(const T *src, T *dst, std::size_t w, std::size_t lines, unsigned int size, kovo::abort_poll &poll) {
  const box_window win(size, (std::int64_t)w, is_max);
  const extreme_kernel<T> kernel = choose_kernel<T, is_max>();
  std::vector<T> pad(w + (std::size_t)win.S - 1);
  for (std::size_t line = 0; line < lines; ++line) {
    if (!(line & 15)) poll(16 * w);
    line_pass(kernel, win, src + line * w, dst + line * w, (std::int64_t)w, pad.data());
  }
}

// The pass along the rows of `rows` (n >= 2), with the x pass of each row
// on the way when `size_x` is at least 2 and the rings of whole rows are
// small enough; otherwise the x pass (if any) comes first, from the source
// rows into the result rows, and the result rows go through in strips of
// columns. With is_stream, rows written from other rows (src is not dst) are
// stored past the caches.
template<typename T, bool is_max>
void rows_pass(const row_set<T> &rows, unsigned int size, unsigned int size_x, bool is_stream,
               kovo::abort_poll &poll) {
  const box_window win(size, rows.n, is_max);
  const extreme_kernel<T> kernel = choose_kernel<T, is_max>();
  const bool streams = is_stream && rows.src != rows.dst;
  const extreme_kernel<T> out_kernel = streams ? choose_stream_kernel<T, is_max>() : kernel;
  struct fence {  // the streamed stores are complete when the pass returns or throws
    bool is_needed;
    ~fence() {
      if (is_needed) _mm_sfence();
    }
  } const end_of_stores{ streams };
  const std::size_t ring_rows = (std::size_t)row_levels<T>::rows_for(win);
  const bool has_x = size_x >= 2 && rows.width >= 2;
  if (has_x && ring_rows * rows.width * sizeof(T) <= fused_ring_bytes) {
    const box_window xwin(size_x, (std::int64_t)rows.width, is_max);
    std::vector<T> pad(rows.width + (std::size_t)xwin.S - 1);
    row_levels<T> levels(kernel, out_kernel, win, rows.width);
    levels.run(rows, 0, kernel, &xwin, pad.data(), poll);
    return;
  }
  row_set<T> strips = rows;
  if (has_x) {  // rows of the y pass: they follow each other
    x_pass<T, is_max>(rows.src, rows.dst, rows.width, (std::size_t)rows.n, size_x, poll);
    strips.src = rows.dst;
  }
  std::size_t span = strip_ring_bytes / (ring_rows * sizeof(T));
  span = std::min(rows.width, std::max<std::size_t>(16, span & ~(std::size_t)15));
  const extreme_kernel<T> strip_out_kernel = strips.src == strips.dst ? kernel : out_kernel;
  row_levels<T> levels(kernel, strip_out_kernel, win, span);
  for (std::size_t x0 = 0; x0 < rows.width; x0 += span) {
    if (x0 + span > rows.width) {
      row_levels<T> tail(kernel, strip_out_kernel, win, rows.width - x0);
      tail.run(strips, x0, kernel, nullptr, nullptr, poll);
    } else
      levels.run(strips, x0, kernel, nullptr, nullptr, poll);
  }
}

// The box on every channel of a w x h x d image of `spectrum` channels, from
// `src` into `dst` (the same buffer, or one that does not overlap it).
template<typename T, bool is_max>
void erode_box_channels(const T *src, T *dst, std::size_t w, std::size_t h, std::size_t d, unsigned int spectrum,
                        unsigned int size_x, unsigned int size_y, unsigned int size_z) {
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  const bool has_x = size_x >= 2 && w >= 2, has_y = size_y >= 2 && h >= 2, has_z = size_z >= 2 && d >= 2;
  const std::size_t channel_size = w * h * d;
  const bool is_stream = src != dst && channel_size * spectrum * sizeof(T) >= stream_bytes;
  for (unsigned int c = 0; c < spectrum; ++c) {
    const T *in = src + (std::size_t)c * channel_size;
    T *const out = dst + (std::size_t)c * channel_size;
    if (has_y) {
      for (std::size_t z = 0; z < d; ++z)
        rows_pass<T, is_max>(row_set<T>{ in + z * w * h, out + z * w * h, (std::int64_t)h, w, w }, size_y,
                             has_x ? size_x : 1, is_stream, poll);
      in = out;
    } else if (has_x) {
      x_pass<T, is_max>(in, out, w, h * d, size_x, poll);
      in = out;
    }
    if (has_z)
      for (std::size_t y = 0; y < h; ++y)
        rows_pass<T, is_max>(row_set<T>{ in + y * w, out + y * w, (std::int64_t)d, w * h, w }, size_z, 1, is_stream,
                             poll);
    else if (in != out)  // no pass runs on this image: the result is the source
      std::memcpy(out, in, channel_size * sizeof(T));
  }
}

template<typename T, bool is_max>
Kovo<T> &box_morph(Kovo<T> &img, unsigned int size_x, unsigned int size_y, unsigned int size_z) {
  if (img.is_empty() || (size_x <= 1 && size_y <= 1 && size_z <= 1)) return img;
  erode_box_channels<T, is_max>(img.data, img.data, img.width, img.height, img.depth, img.spectrum, size_x, size_y,
                                size_z);
  return img;
}

// Whether two images hold the same buffer with the same sizes.
template<typename T>
bool erode_box_same_image(const Kovo<T> &a, const Kovo<T> &b) {
  return a.data == b.data && a.width == b.width && a.height == b.height && a.depth == b.depth &&
         a.spectrum == b.spectrum;
}

// Whether the values of two images share memory.
template<typename T>
bool erode_box_overlap(const Kovo<T> &a, const Kovo<T> &b) {
  const std::uintptr_t a0 = (std::uintptr_t)a.data, a1 = a0 + a.size() * sizeof(T), b0 = (std::uintptr_t)b.data,
                       b1 = b0 + b.size() * sizeof(T);
  return a.data && b.data && a0 < b1 && b0 < a1;
}

template<typename T, bool is_max>
Kovo<T> &erode_box_morph_into(const Kovo<T> &src, Kovo<T> &dst, unsigned int size_x, unsigned int size_y,
                              unsigned int size_z) {
  if (erode_box_same_image(src, dst)) return box_morph<T, is_max>(dst, size_x, size_y, size_z);
  if (src.is_empty()) return dst.assign();
  if (erode_box_overlap(src, dst)) {  // dst views part of the source: work from a copy of it
    const Kovo<T> copy(src, false);
    return erode_box_morph_into<T, is_max>(copy, dst, size_x, size_y, size_z);
  }
  dst.assign(src.width, src.height, src.depth, src.spectrum);
  if (size_x <= 1 && size_y <= 1 && size_z <= 1) std::memcpy(dst.data, src.data, src.size() * sizeof(T));
  else
    erode_box_channels<T, is_max>(src.data, dst.data, src.width, src.height, src.depth, src.spectrum, size_x,
                                  size_y, size_z);
  return dst;
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::erode(unsigned int size_x, unsigned int size_y, unsigned int size_z) {
  return box_morph<T, false>(*this, size_x, size_y, size_z);
}
template<typename T>
Kovo<T> &Kovo<T>::dilate(unsigned int size_x, unsigned int size_y, unsigned int size_z) {
  return box_morph<T, true>(*this, size_x, size_y, size_z);
}

template<typename T>
Kovo<T> &erode_box_into(const Kovo<T> &src, Kovo<T> &dst, unsigned int size_x, unsigned int size_y,
                        unsigned int size_z) {
  return erode_box_morph_into<T, false>(src, dst, size_x, size_y, size_z);
}
template<typename T>
Kovo<T> &dilate_box_into(const Kovo<T> &src, Kovo<T> &dst, unsigned int size_x, unsigned int size_y,
                         unsigned int size_z) {
  return erode_box_morph_into<T, true>(src, dst, size_x, size_y, size_z);
}

template<typename T>
Kovo<T> &Kovo<T>::erode(unsigned int size) {
  return erode(size, size, size);
}
template<typename T>
Kovo<T> &Kovo<T>::dilate(unsigned int size) {
  return dilate(size, size, size);
}

#define KOVO_INSTANTIATE_ERODE_BOX(T) \
  template Kovo<T> &Kovo<T>::erode(unsigned int); \
  template Kovo<T> &Kovo<T>::dilate(unsigned int); \
  template Kovo<T> &Kovo<T>::erode(unsigned int, unsigned int, unsigned int); \
  template Kovo<T> &Kovo<T>::dilate(unsigned int, unsigned int, unsigned int); \
  template Kovo<T> &erode_box_into(const Kovo<T> &, Kovo<T> &, unsigned int, unsigned int, unsigned int); \
  template Kovo<T> &dilate_box_into(const Kovo<T> &, Kovo<T> &, unsigned int, unsigned int, unsigned int);
KOVO_INSTANTIATE_ERODE_BOX(float)
KOVO_INSTANTIATE_ERODE_BOX(double)
#undef KOVO_INSTANTIATE_ERODE_BOX

} // namespace kovo_library
