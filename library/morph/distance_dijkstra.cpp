// Geodesic distances by Dijkstra's algorithm on the pixel grid: a step onto
// a pixel costs its metric value times the step's length, pixels leave the
// priority queue (keyed by the negated cost, in double precision) nearest
// first, and each pixel keeps the cost and direction of the step that
// reached it first. The seed scan polls per row and the queue per pixel
// taken out of it.
#include <limits>

#include "library/core/abort.h"
#include "library/core/list.h"
#include "library/morph/priority_queue.h"

namespace kovo_library {
namespace {

// The steps in the order they are tried: offset, length factor, and the
// path code pointing back along the step.
struct grid_step {
  int dx, dy, dz;
  float factor;
  unsigned char code;
};
const float root2 = 1.4142135f, root3 = 1.7320508f;
const grid_step grid_steps[26] = {
  { -1, 0, 0, 1, 2 },        { 1, 0, 0, 1, 1 },        { 0, -1, 0, 1, 8 },        { 0, 1, 0, 1, 4 },
  { 0, 0, -1, 1, 32 },       { 0, 0, 1, 1, 16 },       { -1, -1, 0, root2, 10 },  { 1, -1, 0, root2, 9 },
  { -1, 1, 0, root2, 6 },    { 1, 1, 0, root2, 5 },    { -1, 0, -1, root2, 34 },  { 1, 0, -1, root2, 33 },
  { 0, -1, -1, root2, 40 },  { 0, 1, -1, root2, 36 },  { -1, -1, -1, root3, 42 }, { 1, -1, -1, root3, 41 },
  { -1, 1, -1, root3, 38 },  { 1, 1, -1, root3, 37 },  { -1, 0, 1, root2, 18 },   { 1, 0, 1, root2, 17 },
  { 0, -1, 1, root2, 24 },   { 0, 1, 1, root2, 20 },   { -1, -1, 1, root3, 26 },  { 1, -1, 1, root3, 25 },
  { -1, 1, 1, root3, 22 },   { 1, 1, 1, root3, 21 },
};

} // namespace

template<typename T>
Kovo<double> Kovo<T>::get_distance_dijkstra(const T &value, const Kovo<T> &metric, bool is_high_connectivity,
                                            Kovo<T> &return_path) const {
  if (is_empty()) {
    return_path.assign();
    return Kovo<double>();
  }
  if (metric.width != width || metric.height != height || metric.depth != depth)
    kovo::throw_image<KovoArgumentException>(
      *this, "distance_dijkstra(): image instance and metric map (%u,%u,%u,%u) have incompatible dimensions.",
      metric.width, metric.height, metric.depth, metric.spectrum);
  // Pixels of a channel without seeds are never reached: they keep these.
  Kovo<double> res(width, height, depth, spectrum, (double)std::numeric_limits<float>::max());
  Kovo<bool> marker(width, height, depth, 1);
  Kovo<double> queue;
  const bool is_path = !return_path.is_empty();
  if (is_path) return_path.assign(width, height, depth, spectrum, (T)0);
  const std::size_t n = (std::size_t)width * height * depth, wh = (std::size_t)width * height;
  const std::int64_t w = width, h = height, d = depth;
  const unsigned int nb_steps = is_high_connectivity ? 26 : 6;
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  for (unsigned int c = 0; c < spectrum; ++c) {
    const T *const in = data + c * n, *const f = metric.data + (c % metric.spectrum) * n;
    double *const dist = res.data + c * n;
    T *const path = is_path ? return_path.data + c * n : nullptr;
    bool *const marked = marker.data;
    std::fill(marked, marked + n, false);
    unsigned int count = 0;
    std::size_t off = 0;
    for (unsigned int z = 0; z < depth; ++z)
      for (unsigned int y = 0; y < height; ++y) {
        poll(width);
        for (unsigned int x = 0; x < width; ++x, ++off)
          if (in[off] == value) {
            kovo_detail::queue_push(queue, count, 0.0, x, y, z);
            marked[off] = true;
            dist[off] = 0;
            if (path) path[off] = 0;
          }
      }
    while (count) {
      poll(nb_steps);
      const std::size_t qw = queue.width;
      const double key = queue.data[0];
      const std::int64_t x = (std::int64_t)queue.data[qw], y = (std::int64_t)queue.data[2 * qw],
                         z = (std::int64_t)queue.data[3 * qw];
      kovo_detail::queue_remove_top<T>(queue, count);
      for (unsigned int s = 0; s < nb_steps; ++s) {
        const grid_step &step = grid_steps[s];
        const std::int64_t nx = x + step.dx, ny = y + step.dy, nz = z + step.dz;
        if (nx < 0 || ny < 0 || nz < 0 || nx >= w || ny >= h || nz >= d) continue;
        const std::size_t noff = (std::size_t)nx + (std::size_t)w * (std::size_t)ny + wh * (std::size_t)nz;
        if (marked[noff]) continue;
        const double metric_value = (double)f[noff];
        const double cost = (step.factor == 1 ? metric_value : (double)((float)f[noff] * step.factor)) - key;
        kovo_detail::queue_push(queue, count, -cost, (unsigned int)nx, (unsigned int)ny, (unsigned int)nz);
        marked[noff] = true;
        dist[noff] = cost;
        if (path) path[noff] = (T)step.code;
      }
    }
  }
  return res;
}

template<typename T>
Kovo<T> Kovo<T>::distance_dijkstra(const T &value, const Kovo<T> &metric, bool is_high_connectivity) const {
  Kovo<T> no_path;
  return Kovo<T>(get_distance_dijkstra(value, metric, is_high_connectivity, no_path));
}

#define KOVO_INSTANTIATE_DIJKSTRA(T) \
  template Kovo<double> Kovo<T>::get_distance_dijkstra(const T &, const Kovo<T> &, bool, Kovo<T> &) const; \
  template Kovo<T> Kovo<T>::distance_dijkstra(const T &, const Kovo<T> &, bool) const;
KOVO_INSTANTIATE_DIJKSTRA(float)
KOVO_INSTANTIATE_DIJKSTRA(double)
#undef KOVO_INSTANTIATE_DIJKSTRA

} // namespace kovo_library
