// Connected-component labelling: pixels whose channel vectors lie within a
// tolerance of a neighbour's are joined in a union-find forest kept in the
// result itself (each entry the offset of its parent, never above its
// own), then the roots are numbered in storage order.
#include <algorithm>
#include <cmath>
#include <cstdint>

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

// Joins every pair (p, p + direction) whose distance is not above the
// tolerance (a NaN distance joins).
template<typename T, typename Distance>
void join_pairs(const Kovo<T> &img, kovo_uint64 *parent, const direction *dirs, unsigned int nb_dirs, T tolerance,
                const Distance &distance) {
  const std::int64_t w = img.width, h = img.height, d = img.depth;
  for (unsigned int k = 0; k < nb_dirs; ++k) {
    const direction &dir = dirs[k];
    const std::int64_t offset = dir.dx + w * (dir.dy + h * (std::int64_t)dir.dz);
    const std::int64_t x0 = std::max(0, -dir.dx), x1 = w - 1 - std::max(0, dir.dx);
    const std::int64_t y0 = std::max(0, -dir.dy), y1 = h - 1 - std::max(0, dir.dy);
    const std::int64_t z0 = std::max(0, -dir.dz), z1 = d - 1 - std::max(0, dir.dz);
    for (std::int64_t z = z0; z <= z1; ++z)
      for (std::int64_t y = y0; y <= y1; ++y) {
        const std::int64_t row = w * (y + h * z);
        if (k == 0) {
          // Along x, first: q = p + 1 is still a root, so the join links it
          // to p; linking it to p's parent instead is that join followed by
          // the compression of q's one-step path.
          for (std::int64_t x = x0; x <= x1; ++x) {
            const std::int64_t p = row + x;
            if (!(distance(img.data + p, img.data + p + 1) > tolerance)) parent[p + 1] = parent[p];
          }
          continue;
        }
        for (std::int64_t x = x0; x <= x1; ++x) {
          const std::int64_t p = row + x, q = p + offset;
          // Two entries with one parent are joined already.
          if (parent[p] == parent[q] || distance(img.data + p, img.data + q) > tolerance) continue;
          join(parent, (kovo_uint64)p, (kovo_uint64)q);
        }
      }
  }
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
  for (kovo_uint64 p = 0; p < n; ++p) parent[p] = p;
  const bool is_squared = is_L2_norm && spectrum >= 2;
  const T compared = is_squared ? tolerance * tolerance : tolerance;
  if (is_squared) join_by_channels<T, true>(*this, parent, dirs, nb_dirs, compared);
  else join_by_channels<T, false>(*this, parent, dirs, nb_dirs, compared);
  kovo_uint64 counter = 0;
  for (kovo_uint64 p = 0; p < n; ++p) parent[p] = parent[p] == p ? counter++ : parent[parent[p]];
  return res;
}

#define KOVO_INSTANTIATE_LABEL(T) \
  template Kovo<kovo_uint64> Kovo<T>::get_label_map(bool, T, bool) const;
KOVO_INSTANTIATE_LABEL(float)
KOVO_INSTANTIATE_LABEL(double)
#undef KOVO_INSTANTIATE_LABEL

} // namespace kovo_library
