// Flood fill: the region connected to a seed whose colours lie within a
// tolerance of the seed's colour, filled span by span from a stack of
// seeds, with a mask that keeps every pixel from being filled twice.
#include "library/draw/draw_impl.h"

namespace kovo_library {
namespace {

using draw_detail::i64;

// Closeness to the reference colour: the sum over the channels of the
// squared differences, in single precision, at most tolerance^2.
template<typename T> struct close_one {
  const T *data;
  float ref, tol2;
  bool operator()(std::size_t idx) const {
    const float d = (float)data[idx] - ref;
    return d * d <= tol2;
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
};

// The fill of one image: the mask, the seed stack (rows x, y and z, one
// column per entry, enlarged to 2n + 1 entries when full) and the scans.
template<typename T, typename Close, bool High> struct flood {
  Kovo<T> &img;
  Close close;
  const i64 W, H, D;
  unsigned char *mask;
  Kovo<unsigned int> stack;
  unsigned int *sx, *sy, *sz;
  std::size_t count = 0, room = 256;

  flood(Kovo<T> &img, Close close, unsigned char *mask)
      : img(img), close(close), W(img.width), H(img.height), D(img.depth), mask(mask), stack(256, 3) {
    bind();
  }

  void bind() {
    sx = stack.data;
    sy = sx + room;
    sz = sy + room;
  }

  bool eligible(std::size_t idx) const { return !mask[idx] && close(idx); }

  void push(i64 x, i64 y, i64 z) {
    if (count == room) {
      if (room > (std::size_t)(INT32_MAX - 1) / 2)
        kovo::throw_image<KovoInstanceException>(img, "draw_flood_fill(): Seed stack of %lu entries cannot grow.",
                                                 (unsigned long)room);
      stack.resize((int)(2 * room + 1), 3, 1, 1, 0, 0, 0, 0, 0, 0);
      room = 2 * room + 1;
      bind();
    }
    sx[count] = (unsigned int)x;
    sy[count] = (unsigned int)y;
    sz[count] = (unsigned int)z;
    ++count;
  }

  // Pushes (x, y, z) when it is inside the image (y and z are) and eligible;
  // true when pushed.
  bool try_push(i64 x, i64 y, i64 z) {
    if (x < 0 || x >= W || !eligible((std::size_t)((z * H + y) * W + x))) return false;
    push(x, y, z);
    return true;
  }

  // The neighbour (x, y, z) in a row that the run flag 'flag' follows:
  // pushed at the start of each run of eligible pixels.
  void follow(i64 x, i64 y, i64 z, bool &flag) {
    if (eligible((std::size_t)((z * H + y) * W + x))) {
      if (!flag) {
        push(x, y, z);
        flag = true;
      }
    } else
      flag = false;
  }

  // The diagonal neighbours of (X, y, z) in row (ny, nz): X - 1 and X + 1,
  // the one ahead of the scan setting 'flag' when pushed.
  void diagonals(i64 X, i64 ny, i64 nz, i64 ahead, bool &flag) {
    if (try_push(X - 1, ny, nz) && X - 1 == ahead) flag = true;
    if (try_push(X + 1, ny, nz) && X + 1 == ahead) flag = true;
  }
  // The three pixels of row (ny, nz) at X - 1, X and X + 1 (no flag).
  void corner_row(i64 X, i64 ny, i64 nz) {
    try_push(X, ny, nz);
    try_push(X - 1, ny, nz);
    try_push(X + 1, ny, nz);
  }

  // The neighbours of the visited pixel X of row (y, z); 'ahead' is the
  // next pixel of the scan.
  void visit(i64 X, i64 y, i64 z, i64 ahead, bool (&flags)[4]) {
    bool &above = flags[0], &below = flags[1], &front = flags[2], &behind = flags[3];
    if (y >= 1)
      follow(X, y - 1, z, above);
    else
      above = false;
    if (y + 1 < H)
      follow(X, y + 1, z, below);
    else
      below = false;
    if (D >= 2) {
      if (z >= 1) follow(X, y, z - 1, front);
      if (z + 1 < D) follow(X, y, z + 1, behind);
    }
    if (!High) return;
    // Here a set flag means that the pixel right above (below) is
    // eligible: its own span reaches the neighbours in the planes in front
    // and behind. A flag set by the diagonal push just below does not: the
    // pixel ahead is no neighbour of the corner beyond X, so the corner
    // rows are tried by these values.
    const bool above_eligible = above, below_eligible = below;
    if (y >= 1 && !above) diagonals(X, y - 1, z, ahead, above);
    if (y + 1 < H && !below) diagonals(X, y + 1, z, ahead, below);
    if (D < 2) return;
    for (int side = 0; side < 2; ++side) {
      const i64 nz = side ? z + 1 : z - 1;
      bool &flag = side ? behind : front;
      if (nz < 0 || nz >= D || flag) continue;
      diagonals(X, y, nz, ahead, flag);
      if (y >= 1 && !above_eligible) corner_row(X, y - 1, nz);
      if (y + 1 < H && !below_eligible) corner_row(X, y + 1, nz);
    }
  }

  // Works off the stack; paint(row_offset, L, R) fills each span.
  template<typename Paint> void run(i64 x, i64 y, i64 z, Paint &&paint) {
    push(x, y, z);
    while (count) {
      --count;
      x = sx[count];
      y = sy[count];
      z = sz[count];
      const std::size_t row = (std::size_t)((z * H + y) * W);
      if (mask[row + (std::size_t)x]) continue;
      bool flags[4] = { false, false, false, false };
      i64 X = x;
      for (; X >= 0 && eligible(row + (std::size_t)X); --X) visit(X, y, z, X - 1, flags);
      const i64 L = X + 1;
      flags[0] = flags[1] = flags[2] = flags[3] = false;
      for (X = x + 1; X < W && eligible(row + (std::size_t)X); ++X) visit(X, y, z, X + 1, flags);
      const i64 R = X - 1;
      if (L > R) continue;
      std::memset(mask + row + L, 1, (std::size_t)(R - L + 1));
      paint(row, L, R);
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
  Kovo<unsigned char> mask(width, height, depth, 1, (unsigned char)0);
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
    run_flood(*this, close_one<T>{ data, reference[0], tol2 }, is_high_connectivity, mask.data, x, y, z, paint);
  else
    run_flood(*this, close_many<T>{ data, reference.data, tol2, plane, spectrum }, is_high_connectivity, mask.data, x,
              y, z, paint);
  mask.move_to(region);
  return *this;
}

#define KOVO_DRAW_INSTANTIATE(T, tc)                                                                                   \
  template Kovo<T> &Kovo<T>::draw_flood_fill(int, int, int, const tc *, Kovo<unsigned char> &, float, float, bool);
KOVO_DRAW_FOR_EACH_TYPE_PAIR(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE

} // namespace kovo_library
