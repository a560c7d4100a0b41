// Flood fill: the region connected to a seed whose colours lie within a
// tolerance of the seed's colour, filled span by span from a stack of
// seeds, with a mask that keeps every pixel from being filled twice.
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "library/draw/draw_impl.h"

namespace kovo_library {
namespace {

using draw_detail::i64;

// The mark of a filled pixel in the mask.
constexpr unsigned char filled_mark = 1;

// Mask runs: most are a few pixels long, too short for a library call.
inline bool has_mark(const unsigned char *p, std::size_t n, unsigned char mark) {
  if (n > 32) return std::memchr(p, mark, n) != nullptr;
  bool found = false;
  for (std::size_t k = 0; k < n; ++k) found |= p[k] == mark;
  return found;
}
inline void set_marks(unsigned char *p, std::size_t n, unsigned char mark) {
  if (n > 32) std::memset(p, mark, n);
  else
    for (std::size_t k = 0; k < n; ++k) p[k] = mark;
}

// Scans of a row for the ends of a run of eligible pixels (not filled and
// close): the first column from x up to 'last' that is not eligible (last
// + 1 when none), and the first one from x down to 'first' (first - 1).
template<typename Close>
inline i64 scan_up(const Close &close, const unsigned char *mask, std::size_t row, i64 x, i64 last) {
  while (x <= last && mask[row + (std::size_t)x] != filled_mark && close(row + (std::size_t)x)) ++x;
  return x;
}
template<typename Close>
inline i64 scan_down(const Close &close, const unsigned char *mask, std::size_t row, i64 x, i64 first) {
  while (x >= first && mask[row + (std::size_t)x] != filled_mark && close(row + (std::size_t)x)) --x;
  return x;
}

// Closeness to the reference colour: the sum over the channels of the
// squared differences, in single precision, at most tolerance^2.
template<typename T> struct close_one {
  const T *data;
  float ref, tol2;
  bool operator()(std::size_t idx) const {
    const float d = (float)data[idx] - ref;
    return d * d <= tol2;
  }
#if defined(__SSE2__)
  // Bit k set when pixel row + x + k (k < 16) of a float image is eligible.
  int block(const unsigned char *mask, std::size_t idx) const {
    const __m128 r = _mm_set1_ps(ref), t = _mm_set1_ps(tol2);
    int bits = 0;
    for (int q = 0; q < 4; ++q) {
      const __m128 d = _mm_sub_ps(_mm_loadu_ps((const float *)data + idx + 4 * q), r);
      bits |= _mm_movemask_ps(_mm_cmple_ps(_mm_mul_ps(d, d), t)) << (4 * q);
    }
    const __m128i m = _mm_loadu_si128((const __m128i *)(mask + idx));
    return bits & ~_mm_movemask_epi8(_mm_cmpeq_epi8(m, _mm_set1_epi8((char)filled_mark))) & 0xFFFF;
  }
#endif
  i64 run_end(const unsigned char *mask, std::size_t row, i64 x, i64 last) const {
#if defined(__SSE2__)
    if constexpr (std::is_same<T, float>::value)
      for (; x + 15 <= last; x += 16) {
        const int ok = block(mask, row + (std::size_t)x);
        if (ok != 0xFFFF) return x + __builtin_ctz(~ok);
      }
#endif
    return scan_up(*this, mask, row, x, last);
  }
  i64 run_begin(const unsigned char *mask, std::size_t row, i64 x, i64 first) const {
#if defined(__SSE2__)
    if constexpr (std::is_same<T, float>::value)
      for (; x - 15 >= first; x -= 16) {
        const int ok = block(mask, row + (std::size_t)(x - 15));
        if (ok != 0xFFFF) return x - 15 + (31 - __builtin_clz((unsigned int)~ok & 0xFFFFU));
      }
#endif
    return scan_down(*this, mask, row, x, first);
  }
};
template<typename T> struct close_many {
  const T *data;
  const float *ref;
  float tol2;
  std::size_t plane;
  unsigned int spectrum;
  bool operator()(std::size_t idx) const {
    float sum = 0;
    const T *p = data + idx;
    for (unsigned int c = 0; c < spectrum; ++c, p += plane) {
      const float d = (float)*p - ref[c];
      sum += d * d;
    }
    return sum <= tol2;
  }
  i64 run_end(const unsigned char *mask, std::size_t row, i64 x, i64 last) const {
    return scan_up(*this, mask, row, x, last);
  }
  i64 run_begin(const unsigned char *mask, std::size_t row, i64 x, i64 first) const {
    return scan_down(*this, mask, row, x, first);
  }
};

// The fill of one image: the mask, the seed stack (x, y and z of each
// entry, last in first out; room for an eighth of the pixels at first, at
// least 256 entries, enlarged to 2n + 1 entries when full) and the scans.
// A span is the run of eligible pixels through a seed taken from the
// stack; the rows next to it are then walked over the span's columns (one
// more on each side with high connectivity, which takes the diagonal
// neighbours), and each run of eligible pixels there pushes one seed: a
// run flag that is set at the run's first pixel and cleared after it. A
// run that holds a pushed pixel already is not pushed again, so the stack
// holds at most one entry per pixel besides the first seed.
template<typename T, typename Close, bool High> struct flood {
  struct seed {
    unsigned int x, y, z;
  };
  Kovo<T> &img;
  Close close;
  const i64 W, H, D;
  unsigned char *mask;
  std::size_t count = 0, room;
  std::unique_ptr<seed[]> stack;

  flood(Kovo<T> &img, Close close, unsigned char *mask)
      : img(img), close(close), W(img.width), H(img.height), D(img.depth), mask(mask),
        room(std::max<std::size_t>(256, (std::size_t)(W * H * D) / 8)), stack(new seed[room]) {}

  // Marks of the mask while the fill runs: 0 untouched, 1 filled, 2
  // pushed but not filled yet (the span of the pushed pixel will be).
  enum : unsigned char { filled = filled_mark, pushed = 2 };

  // Not filled yet and close to the reference colour.
  bool eligible(std::size_t idx) const { return (mask[idx] != filled) & close(idx); }

  void push(i64 x, i64 y, i64 z) {
    if (count == room) {
      if (room > (SIZE_MAX / sizeof(seed) - 1) / 2)
        kovo::throw_image<KovoInstanceException>(img, "draw_flood_fill(): Seed stack of %lu entries cannot grow.",
                                                 (unsigned long)room);
      std::unique_ptr<seed[]> larger(new seed[2 * room + 1]);
      std::memcpy((void *)larger.get(), (const void *)stack.get(), room * sizeof(seed));
      stack.swap(larger);
      room = 2 * room + 1;
    }
    stack[count++] = seed{ (unsigned int)x, (unsigned int)y, (unsigned int)z };
  }

  // Pushes the first pixel of each run of eligible pixels of row (y, z)
  // between the columns a and b, unless a pixel of the run is pushed
  // already. Each seed records the span [L, R] of row (y - dy, z - dz)
  // that pushes it.
  void push_runs(i64 a, i64 b, i64 y, i64 z) {
    const std::size_t row = (std::size_t)((z * H + y) * W);
    i64 x = a;
    while (x <= b) {
      while (x <= b && !eligible(row + (std::size_t)x)) ++x;
      if (x > b) return;
      const i64 end = close.run_end(mask, row, x + 1, b);
      if (!has_mark(mask + row + x, (std::size_t)(end - x), pushed)) {
        mask[row + (std::size_t)x] = pushed;
        push(x, y, z);
      }
      x = end;
    }
  }

  // Works off the stack; paint(row_offset, L, R) fills each span.
  template<typename Paint> void run(i64 x, i64 y, i64 z, Paint &&paint) {
    push(x, y, z);
    while (count) {
      const seed top = stack[--count];
      x = top.x;
      y = top.y;
      z = top.z;
      const std::size_t row = (std::size_t)((z * H + y) * W);
      if (!eligible(row + (std::size_t)x)) continue;
      const i64 L = close.run_begin(mask, row, x - 1, 0) + 1, R = close.run_end(mask, row, x + 1, W - 1) - 1;
      set_marks(mask + row + L, (std::size_t)(R - L + 1), filled);
      paint(row, L, R);
      const i64 a = High && L > 0 ? L - 1 : L, b = High && R + 1 < W ? R + 1 : R;
      for (i64 dz = -1; dz <= 1; ++dz) {
        const i64 nz = z + dz;
        if (nz < 0 || nz >= D) continue;
        for (i64 dy = -1; dy <= 1; ++dy) {
          const i64 ny = y + dy;
          // Low connectivity: the rows that share a face with the span.
          if (ny < 0 || ny >= H || (!dy && !dz) || (!High && dy && dz)) continue;
          push_runs(a, b, ny, nz);
        }
      }
    }
  }
};

template<typename T, typename Close, typename Paint>
void run_flood(Kovo<T> &img, const Close &close, bool high, unsigned char *mask, int x, int y, int z, Paint &&paint) {
  if (high)
    flood<T, Close, true>(img, close, mask).run(x, y, z, paint);
  else
    flood<T, Close, false>(img, close, mask).run(x, y, z, paint);
}

} // namespace

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_flood_fill(int x, int y, int z, const tc *color, Kovo<unsigned char> &region, float opacity,
                                  float tolerance, bool is_high_connectivity) {
  if (is_empty() || x < 0 || y < 0 || z < 0 || (unsigned int)x >= width || (unsigned int)y >= height ||
      (unsigned int)z >= depth)
    return *this;
  draw_detail::check_color(*this, color, "draw_flood_fill");
  typedef draw_detail::real_t<T> F;
  const std::size_t plane = (std::size_t)width * height * depth;
  const std::size_t seed = offset((unsigned int)x, (unsigned int)y, (unsigned int)z);
  Kovo<float> reference(1, 1, 1, spectrum);
  for (unsigned int c = 0; c < spectrum; ++c) reference[c] = (float)data[seed + c * plane];
  const float tol2 = tolerance * tolerance;
  // The mask is built in region's own buffer when it has the size already
  // (a fill repeated with one region allocates nothing), else in a new one.
  const bool in_place = !region.is_shared && region.width == width && region.height == height &&
                        region.depth == depth && region.spectrum == 1 && !is_overlapped(region);
  Kovo<unsigned char> mask;
  if (in_place)
    region.fill((unsigned char)0);
  else
    mask.assign(width, height, depth, 1, (unsigned char)0);
  unsigned char *const marks = in_place ? region.data : mask.data;
  Kovo<T> colour(1, 1, 1, spectrum);
  for (unsigned int c = 0; c < spectrum; ++c) colour[c] = draw_detail::store<T>((F)color[c]);
  const F keep = (F)(1 - std::max(opacity, 0.0f)), take = (F)std::fabs(opacity);
  T *const base = data;
  const unsigned int channels = spectrum;
  const bool replace = opacity == 1;
  auto paint = [&](std::size_t row, i64 L, i64 R) {
    for (unsigned int c = 0; c < channels; ++c) {
      T *const p = base + row + c * plane;
      const T v = colour[c];
      if (replace)
        std::fill(p + L, p + R + 1, v);
      else {
        const F add = (F)v * take;
        for (i64 k = L; k <= R; ++k) p[k] = draw_detail::store<T>((F)p[k] * keep + add);
      }
    }
  };
  if (spectrum == 1)
    run_flood(*this, close_one<T>{ data, reference[0], tol2 }, is_high_connectivity, marks, x, y, z, paint);
  else
    run_flood(*this, close_many<T>{ data, reference.data, tol2, plane, spectrum }, is_high_connectivity, marks, x, y, z,
              paint);
  if (!in_place) mask.move_to(region);
  return *this;
}

#define KOVO_DRAW_INSTANTIATE(T, tc)                                                                                   \
  template Kovo<T> &Kovo<T>::draw_flood_fill(int, int, int, const tc *, Kovo<unsigned char> &, float, float, bool);
KOVO_DRAW_FOR_EACH_TYPE_PAIR(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE

} // namespace kovo_library
