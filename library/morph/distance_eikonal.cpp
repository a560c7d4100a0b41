// The eikonal distance by fast marching: an upwind finite-difference update
// over the face neighbours, accepted in increasing order of distance
// through the priority queue (keyed by the negated distance). A pixel can
// be queued several times; entries of frozen pixels are skipped.
#include <algorithm>
#include <cmath>
#include <limits>

#include "library/core/abort.h"
#include "library/core/list.h"
#include "library/morph/priority_queue.h"

namespace kovo_library {
namespace {

// Anything below the smallest normal float, negative values and NaN included, gives 0; the bound
// is float's even when T is double.
template<typename T> inline T root(T v) { return v >= std::numeric_limits<float>::min() ? std::sqrt(v) : (T)0; }

// The update from the two smaller axis minima a <= b.
template<typename T> T two_axis(T a, T b, T f) {
  // With b unknown only the axis of a contributes, a plain step from a; this also keeps the
  // largest value of T out of the squares below.
  if (b >= std::numeric_limits<T>::max()) return a + f;
  // Larger root u of (u - a)^2 + (u - b)^2 = f^2, that is (2s + sqrt(J)) / 4. For a = 0, b = 1, f
  // = 1: s = 1, J = 4, u = 1.
  const T s = a + b, J = (2 * s) * (2 * s) - 8 * (a * a + b * b - f * f);
  // J equals 8f^2 - 4(b - a)^2, so it turns negative once b - a exceeds f * sqrt(2), and the step
  // then comes from a alone.
  if (J >= 0) return std::max((root(J) + 2 * s) * (T)0.25, b);
  return a + f;
}

// Pixel states: no candidate yet, queued at least once, final.
const unsigned char far_state = 0, trial_state = 1, frozen_state = 2;

} // namespace

// Computes a candidate distance for one pixel from its face neighbours in `distances`, one channel
// laid out x first. The pixel's own entry is not read, and neighbours not reached yet must hold
// the largest value of T.
template<typename T>
T Kovo<T>::eikonal_update(unsigned int w, unsigned int h, unsigned int d, const T *distances, unsigned int x,
                          unsigned int y, unsigned int z, T f) {
  const T unknown = std::numeric_limits<T>::max();
  const std::size_t wh = (std::size_t)w * h, off = x + (std::size_t)w * y + wh * z;
  // The nearer of the two neighbours on the axis; a side outside the image counts as unknown.
  const T ax = std::min(x > 0 ? distances[off - 1] : unknown, x + 1 < w ? distances[off + 1] : unknown);
  if (h < 2 && d < 2) return f <= 0 ? ax : ax + f;
  const T ay = std::min(y > 0 ? distances[off - w] : unknown, y + 1 < h ? distances[off + w] : unknown);
  if (d < 2) {
    if (f <= 0) return std::min(ax, ay);
    return two_axis(std::min(ax, ay), std::max(ax, ay), f);
  }
  const T az = std::min(z > 0 ? distances[off - wh] : unknown, z + 1 < d ? distances[off + wh] : unknown);
  T v[3] = { ax, ay, az };
  // Ascending order puts unknown axes last, so dropping c, then b, leaves the closest ones.
  std::sort(v, v + 3);
  const T a = v[0], b = v[1], c = v[2];
  if (f <= 0) return a;
  if (c < unknown) {
    // The same equation with three terms, u = (2s + sqrt(M)) / 6. For a = b = c = 0 and f = 1: M =
    // 12, u = 0.577.
    const T s = a + b + c, M = (2 * s) * (2 * s) - 12 * (a * a + b * b + c * c - f * f);
    if (M >= 0) return std::max((root(M) + 2 * s) * (T)0.16666667, c);
  }
  return two_axis(a, b, f);
}

// For each channel, seeds are frozen at 0, their neighbours become the first candidates, and the
// front then advances until the queue is empty.
template<typename T>
Kovo<T> Kovo<T>::distance_eikonal(const T &value, const Kovo<T> &metric) const {
  if (is_empty()) return Kovo<T>();
  if (metric.width != width || metric.height != height || metric.depth != depth)
    kovo::throw_image<KovoArgumentException>(
      *this, "distance_eikonal(): image instance and metric map (%u,%u,%u,%u) have incompatible dimensions.",
      metric.width, metric.height, metric.depth, metric.spectrum);
  // The fill value must match `unknown` in eikonal_update, which reads these distances while they
  // are being built.
  Kovo<T> res(width, height, depth, spectrum, std::numeric_limits<T>::max());
  Kovo<unsigned char> state(width, height, depth, 1);
  Kovo<T> queue;
  const std::size_t n = (std::size_t)width * height * depth, wh = (std::size_t)width * height;
  const unsigned int w = width, h = height, d = depth;
  // The scans poll per row, the queue per pixel taken out of it.
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  for (unsigned int c = 0; c < spectrum; ++c) {
    // Metric channels are reused cyclically: with 2 of them, image channel 2 takes metric channel
    // 0.
    const T *const in = data + c * n, *const f = metric.data + (c % metric.spectrum) * n;
    T *const dist = res.data + c * n;
    unsigned char *const st = state.data;
    std::fill(st, st + n, far_state);
    unsigned int count = 0;
    // All seeds are frozen before any candidate is computed, so the first updates already see
    // every seed around them.
    for (std::size_t row = 0; row < n; row += w) {
      poll(w);
      for (std::size_t k = row; k < row + w; ++k)
        if (in[k] == value) {
          dist[k] = 0;
          st[k] = frozen_state;
        }
    }
    // Calls visit(nx, ny, nz, offset) for the face neighbours inside the image.
    auto for_each_face = [&](unsigned int x, unsigned int y, unsigned int z, std::size_t off, auto visit) {
      // Testing before subtracting keeps the unsigned coordinates from wrapping below 0.
      if (x > 0) visit(x - 1, y, z, off - 1);
      if (x + 1 < w) visit(x + 1, y, z, off + 1);
      if (y > 0) visit(x, y - 1, z, off - w);
      if (y + 1 < h) visit(x, y + 1, z, off + w);
      if (z > 0) visit(x, y, z - 1, off - wh);
      if (z + 1 < d) visit(x, y, z + 1, off + wh);
    };
    std::size_t off = 0;
    for (unsigned int z = 0; z < d; ++z)
      for (unsigned int y = 0; y < h; ++y) {
        poll(w);
        for (unsigned int x = 0; x < w; ++x, ++off) {
          // Only seeds are frozen at this stage, since this scan sets nothing beyond trial_state.
          if (st[off] != frozen_state) continue;
          for_each_face(x, y, z, off, [&](unsigned int nx, unsigned int ny, unsigned int nz, std::size_t noff) {
            // A neighbour shared by several seeds is queued once.
            if (st[noff] != far_state) return;
            const T D = eikonal_update(w, h, d, dist, nx, ny, nz, f[noff]);
            dist[noff] = D;
            kovo_detail::queue_push(queue, count, -D, nx, ny, nz);
            st[noff] = trial_state;
          });
        }
      }
    while (count) {
      poll(6);
      // The first queue row holds the keys and the next three hold x, y and z; the top entry sits
      // in column 0 and is copied out before its removal.
      const std::size_t qw = queue.width;
      const unsigned int x = (unsigned int)queue.data[qw], y = (unsigned int)queue.data[2 * qw],
                         z = (unsigned int)queue.data[3 * qw];
      kovo_detail::queue_remove_top<T>(queue, count);
      const std::size_t poff = x + (std::size_t)w * y + wh * z;
      // A pixel queued at 5 and later lowered to 4 is frozen by the entry at 4; the one at 5 ends
      // here.
      if (st[poff] == frozen_state) continue;
      st[poff] = frozen_state;
      for_each_face(x, y, z, poff, [&](unsigned int nx, unsigned int ny, unsigned int nz, std::size_t noff) {
        if (st[noff] == frozen_state) return;
        const T D = eikonal_update(w, h, d, dist, nx, ny, nz, f[noff]);
        // The strict comparison means each new entry lowers the distance, so equal candidates are
        // not queued again.
        if (D < dist[noff]) {
          dist[noff] = D;
          kovo_detail::queue_push(queue, count, -D, nx, ny, nz);
          st[noff] = trial_state;
        }
      });
    }
  }
  return res;
}

// The member templates are defined in this source file, so other sources can link only against the
// types instantiated here.
#define KOVO_INSTANTIATE_EIKONAL(T) \
  template Kovo<T> Kovo<T>::distance_eikonal(const T &, const Kovo<T> &) const; \
  template T Kovo<T>::eikonal_update(unsigned int, unsigned int, unsigned int, const T *, unsigned int, unsigned int, \
                                     unsigned int, T);
KOVO_INSTANTIATE_EIKONAL(float)
KOVO_INSTANTIATE_EIKONAL(double)
#undef KOVO_INSTANTIATE_EIKONAL

} // namespace kovo_library
