// Connected-component labelling: pixels whose channel vectors lie within a
// tolerance of a neighbour's are joined in a union-find forest kept in the
// result itself (each entry the offset of its parent, never above its
// own), then the roots are numbered in storage order. The forest is built
// row by row in one pass over the image; abort is polled once per row.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "library/core/abort.h"
#include "library/core/list.h"

namespace kovo_library {
namespace {

// Joins the trees of offsets p and q, then points every entry on the two
// walked paths at the node where they meet.
inline void join(kovo_uint64 *parent, kovo_uint64 p, kovo_uint64 q) {
  kovo_uint64 a = std::max(p, q), b = std::min(p, q);
  while (a != b) {
    const kovo_uint64 r = parent[a];
    if (r == a) {
      parent[a] = b;
      a = b;
    } else if (r < b) {
      a = b;
      b = r;
    } else
      a = r;
  }
  const kovo_uint64 meeting = a;
  for (kovo_uint64 x = p; x > meeting;) {
    const kovo_uint64 next = parent[x];
    parent[x] = meeting;
    x = next;
  }
  for (kovo_uint64 x = q; x > meeting;) {
    const kovo_uint64 next = parent[x];
    parent[x] = meeting;
    x = next;
  }
}

// The distance of two pixels whose first channels lie at a and b, channel
// values `stride` apart: the absolute difference for one channel, else the
// sum of squared (L2) or absolute (L1) differences. Kinds 1 to 4 are
// channel counts; kind 0 handles any count.
template<typename T, int kind, bool is_L2>
struct pixel_distance {
  std::size_t stride;
  unsigned int channels;
  static T term(T d) { return is_L2 ? d * d : (T)std::abs(d); }
  T operator()(const T *a, const T *b) const {
    if (kind == 1) return (T)std::abs(*a - *b);
    if (kind == 2) return term(a[0] - b[0]) + term(a[stride] - b[stride]);
    if (kind == 3) return term(a[0] - b[0]) + term(a[stride] - b[stride]) + term(a[2 * stride] - b[2 * stride]);
    if (kind == 4)
      return term(a[0] - b[0]) + term(a[stride] - b[stride]) + term(a[2 * stride] - b[2 * stride]) +
             term(a[3 * stride] - b[3 * stride]);
    T sum = 0;
    unsigned int c = 0;
    for (; c + 1 < channels; c += 2)
      sum += term(a[c * stride] - b[c * stride]) + term(a[(c + 1) * stride] - b[(c + 1) * stride]);
    if (c < channels) sum += term(a[c * stride] - b[c * stride]);
    return sum;
  }
};

struct direction {
  int dx, dy, dz;
};

// The rows of the image are taken in storage order. A row is first linked
// along x (each pixel to the start of its run of joined pixels: nothing
// else points into the row yet), then every pair it forms with an earlier
// row is joined. Joins only follow parent links, which never lead to a
// later offset, so the labels come out as if the pairs were joined one
// direction at a time: each region's root is its smallest offset whatever
// the order of the joins.
template<typename T, typename Distance>
struct row_joiner {
  const Kovo<T> &img;
  kovo_uint64 *parent;
  const direction *dirs;
  unsigned int nb_dirs;
  T tolerance;
  const Distance &distance;
  std::int64_t w, h, d;
  // Per pixel of the current and previous row (same plane): joined to its
  // left neighbour; per pixel of the current row: known to be connected to
  // the pixel above.
  std::vector<unsigned char> joined_left, previous_left, vertical;

  row_joiner(const Kovo<T> &image, kovo_uint64 *forest, const direction *directions, unsigned int count, T tol,
             const Distance &dist)
    : img(image), parent(forest), dirs(directions), nb_dirs(count), tolerance(tol), distance(dist), w(image.width),
      h(image.height), d(image.depth), joined_left(image.width), previous_left(image.width), vertical(image.width) {}

  bool close(std::int64_t p, std::int64_t q) const { return !(distance(img.data + p, img.data + q) > tolerance); }

  void link_along_x(std::int64_t row) {
    kovo_uint64 root = (kovo_uint64)row;
    parent[row] = root;
    joined_left[0] = 0;
    for (std::int64_t x = 1; x < w; ++x) {
      const std::int64_t p = row + x;
      const bool joined = close(p - 1, p);
      joined_left[(std::size_t)x] = joined;
      if (!joined) root = (kovo_uint64)p;
      parent[p] = root;
    }
  }

  // Pairs with the row above in the same plane. Where both pixels are
  // joined to their left neighbours and those two are connected, the pair
  // is connected already.
  void join_with_row_above(std::int64_t row) {
    bool connected = false;
    for (std::int64_t x = 0; x < w; ++x) {
      const std::int64_t q = row + x, p = q - w;
      if (!(connected && joined_left[(std::size_t)x] && previous_left[(std::size_t)x])) {
        connected = close(p, q);
        if (connected && parent[p] != parent[q]) join(parent, (kovo_uint64)p, (kovo_uint64)q);
      }
      vertical[(std::size_t)x] = connected;
    }
  }

  // Diagonal pairs with the row above in the same plane, after the pairs
  // straight above: (x - 1, y - 1) with (x, y) when `is_falling`, else
  // (x, y) with (x + 1, y - 1). A pair is connected already when a path of
  // two known links (along a row, then up, or up, then along a row) joins it.
  void join_diagonals_above(std::int64_t row, bool is_falling) {
    const unsigned char *const left = joined_left.data(), *const above_left = previous_left.data(),
                        *const up = vertical.data();
    for (std::int64_t x = is_falling ? 1 : 0; x < (is_falling ? w : w - 1); ++x) {
      const std::size_t a = (std::size_t)(is_falling ? x - 1 : x), b = a + 1; // the two columns
      const bool known = is_falling ? (up[a] && left[b]) || (up[b] && above_left[b])
                                    : (up[a] && above_left[b]) || (up[b] && left[b]);
      const std::int64_t p = is_falling ? row - w + x - 1 : row + x, q = is_falling ? row + x : row - w + x + 1;
      if (known || parent[p] == parent[q] || !close(p, q)) continue;
      join(parent, (kovo_uint64)p, (kovo_uint64)q);
    }
  }

  // Pairs (p, p + dir) with one pixel in this row (y, z) and the other in
  // an earlier row.
  void join_with_earlier_row(const direction &dir, std::int64_t y, std::int64_t z) {
    const std::int64_t offset = dir.dx + w * (dir.dy + h * (std::int64_t)dir.dz);
    const bool is_later = dir.dy + h * dir.dz > 0; // this row holds p + dir
    const std::int64_t oy = is_later ? y - dir.dy : y + dir.dy, oz = is_later ? z - dir.dz : z + dir.dz;
    if (oy < 0 || oy >= h || oz < 0 || oz >= d) return;
    const std::int64_t sx = is_later ? -dir.dx : dir.dx; // x of the other pixel minus x of this one
    const std::int64_t x0 = std::max<std::int64_t>(0, -sx), x1 = w - 1 - std::max<std::int64_t>(0, sx);
    const std::int64_t row = w * (y + h * z);
    for (std::int64_t x = x0; x <= x1; ++x) {
      const std::int64_t here = row + x, p = is_later ? here - offset : here, q = p + offset;
      if (parent[p] == parent[q] || !close(p, q)) continue;
      join(parent, (kovo_uint64)p, (kovo_uint64)q);
    }
  }

  void run() {
    kovo::abort_poll poll(kovo::abort_poll::at_once);
    for (std::int64_t z = 0; z < d; ++z)
      for (std::int64_t y = 0; y < h; ++y) {
        poll((std::uint64_t)w);
        const std::int64_t row = w * (y + h * z);
        link_along_x(row);
        for (unsigned int k = 1; k < nb_dirs; ++k) {
          const direction &dir = dirs[k];
          if (dir.dz == 0 && dir.dy != 0) {
            // In-plane pairs with the row above: straight up comes first in
            // the table, so the diagonals can use what it found.
            if (y == 0) continue;
            if (dir.dx == 0) join_with_row_above(row);
            else join_diagonals_above(row, dir.dy > 0);
          } else
            join_with_earlier_row(dir, y, z);
        }
        joined_left.swap(previous_left);
      }
  }
};

template<typename T, typename Distance>
void join_pairs(const Kovo<T> &img, kovo_uint64 *parent, const direction *dirs, unsigned int nb_dirs, T tolerance,
                const Distance &distance) {
  row_joiner<T, Distance>(img, parent, dirs, nb_dirs, tolerance, distance).run();
}

template<typename T, bool is_L2>
void join_by_channels(const Kovo<T> &img, kovo_uint64 *parent, const direction *dirs, unsigned int nb_dirs,
                      T tolerance) {
  const std::size_t stride = (std::size_t)img.width * img.height * img.depth;
  switch (img.spectrum) {
  case 1: join_pairs(img, parent, dirs, nb_dirs, tolerance, pixel_distance<T, 1, is_L2>{ stride, 1 }); break;
  case 2: join_pairs(img, parent, dirs, nb_dirs, tolerance, pixel_distance<T, 2, is_L2>{ stride, 2 }); break;
  case 3: join_pairs(img, parent, dirs, nb_dirs, tolerance, pixel_distance<T, 3, is_L2>{ stride, 3 }); break;
  case 4: join_pairs(img, parent, dirs, nb_dirs, tolerance, pixel_distance<T, 4, is_L2>{ stride, 4 }); break;
  default:
    join_pairs(img, parent, dirs, nb_dirs, tolerance, pixel_distance<T, 0, is_L2>{ stride, img.spectrum });
  }
}

} // namespace

template<typename T>
Kovo<kovo_uint64> Kovo<T>::get_label_map(bool is_high_connectivity, T tolerance, bool is_L2_norm) const {
  if (is_empty()) return Kovo<kovo_uint64>();
  // The forward half of the neighbourhood, so that each pair is seen once.
  direction dirs[13];
  unsigned int nb_dirs = 0;
  dirs[nb_dirs++] = { 1, 0, 0 };
  dirs[nb_dirs++] = { 0, 1, 0 };
  if (is_high_connectivity) {
    dirs[nb_dirs++] = { 1, 1, 0 };
    dirs[nb_dirs++] = { 1, -1, 0 };
  }
  if (depth > 1) {
    dirs[nb_dirs++] = { 0, 0, 1 };
    if (is_high_connectivity) {
      static const direction volume[8] = { { 1, 1, -1 }, { 1, 0, -1 }, { 1, -1, -1 }, { 0, 1, -1 },
                                           { 0, 1, 1 },  { 1, -1, 1 }, { 1, 0, 1 },   { 1, 1, 1 } };
      for (const direction &dir : volume) dirs[nb_dirs++] = dir;
    }
  }
  Kovo<kovo_uint64> res(width, height, depth, 1);
  kovo_uint64 *const parent = res.data;
  const kovo_uint64 n = (kovo_uint64)width * height * depth;
  const bool is_squared = is_L2_norm && spectrum >= 2;
  const T compared = is_squared ? tolerance * tolerance : tolerance;
  if (is_squared) join_by_channels<T, true>(*this, parent, dirs, nb_dirs, compared);
  else join_by_channels<T, false>(*this, parent, dirs, nb_dirs, compared);
  // Numbering: a root takes the next number, any other entry its parent's
  // (already numbered: parents lie at smaller offsets).
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  kovo_uint64 counter = 0;
  for (kovo_uint64 first = 0; first < n; first += 65536) {
    poll(65536);
    const kovo_uint64 last = std::min(n, first + 65536);
    for (kovo_uint64 p = first; p < last; ++p) parent[p] = parent[p] == p ? counter++ : parent[parent[p]];
  }
  return res;
}

#define KOVO_INSTANTIATE_LABEL(T) \
  template Kovo<kovo_uint64> Kovo<T>::get_label_map(bool, T, bool) const;
KOVO_INSTANTIATE_LABEL(float)
KOVO_INSTANTIATE_LABEL(double)
#undef KOVO_INSTANTIATE_LABEL

} // namespace kovo_library
