// Shortest paths from one node of a directed graph given as an adjacency
// matrix: Dijkstra's algorithm over a binary heap of the queued nodes.
#include <limits>
#include <utility>
#include <vector>

#include "library/stats/stats_impl.h"

namespace kovo_library {

template<typename T>
Kovo<T> Kovo<T>::dijkstra(unsigned int starting_node, unsigned int ending_node, Kovo<T> &previous) const {
  if (is_empty() || width != height || depth != 1 || spectrum != 1)
    kovo::throw_image<KovoInstanceException>(*this, "dijkstra(): Instance is not a graph adjacency matrix.");
  const unsigned int N = width;
  if (starting_node >= N)
    throw KovoArgumentException("Kovo<%s>::dijkstra(): Specified index of starting node %u is higher than number of "
                                "nodes %u.",
                                pixel_type(), starting_node, N);
  const T none = std::numeric_limits<T>::max();  // "no edge", and the distance of nodes never reached
  Kovo<T> dist(1, N, 1, 1, none);
  T *const d = dist.data;
  d[starting_node] = (T)0;
  previous.assign(1, N, 1, 1, (T)-1);
  previous[starting_node] = (T)starting_node;

  std::vector<unsigned int> queue(N);
  for (unsigned int i = 0; i < N; ++i) queue[i] = i;
  std::swap(queue[starting_node], queue[0]);
  unsigned int *const Q = queue.data();
  for (std::size_t n = N; n;) {
    const unsigned int u = Q[0];
    if (u == ending_node) break;
    const T *const row = data + (std::size_t)u * N;
    for (std::size_t q = 1; q < n; ++q) {
      const unsigned int v = Q[q];
      const T w = row[v];
      if (!(w < none)) continue;
      const T alt = (T)(d[u] + w);
      if (!(alt < d[v])) continue;
      d[v] = alt;
      previous[v] = (T)u;
      for (std::size_t p = q; p > 0;) {  // rise; an equal parent stops it
        const std::size_t parent = (p + 1) / 2 - 1;
        if (!(d[Q[parent]] > alt)) break;
        std::swap(Q[p], Q[parent]);
        p = parent;
      }
    }
    // Removal of the root: the last node sinks from the top; of two children
    // the left one only when strictly nearer.
    Q[0] = Q[--n];
    const T dm = d[Q[0]];
    for (std::size_t p = 0;;) {
      const std::size_t l = 2 * p + 1, r = l + 1;
      if (!((l < n && dm > d[Q[l]]) || (r < n && dm > d[Q[r]]))) break;
      const std::size_t child = r < n && !(d[Q[l]] < d[Q[r]]) ? r : l;
      std::swap(Q[p], Q[child]);
      p = child;
    }
  }
  return dist;
}

#define KOVO_STATS_INSTANTIATE_DIJKSTRA(T) \
  template Kovo<T> Kovo<T>::dijkstra(unsigned int, unsigned int, Kovo<T> &) const;
KOVO_STATS_FOR_FLOATS(KOVO_STATS_INSTANTIATE_DIJKSTRA)
#undef KOVO_STATS_INSTANTIATE_DIJKSTRA

} // namespace kovo_library
