// The priority queue of the region-growing and front-propagation
// algorithms: a max-heap of (key, x, y, z) entries stored as the columns of
// a 4-row image (row 0 the keys), with an entry count kept by the caller.
// Insertion grows the queue to 64 columns from empty and doubles it when
// the count reaches its width; an entry rises while its key is strictly
// above its parent's. Removal moves the last entry to the top and lets it
// sink, the moving key read in a chosen type (the queue's own, or the
// pixel type of an algorithm that keeps its keys in higher precision).
#ifndef KOVO_MORPH_PRIORITY_QUEUE_H
#define KOVO_MORPH_PRIORITY_QUEUE_H

#include <algorithm>
#include <cstddef>
#include <utility>

#include "library/core/list.h"

namespace kovo_library {
namespace kovo_detail {

template<typename Q>
inline void swap_queue_entries(Q *q, std::size_t width, std::size_t i, std::size_t j) {
  for (unsigned int r = 0; r < 4; ++r) std::swap(q[i + r * width], q[j + r * width]);
}

// Adds (key, x, y, z) and increases count.
template<typename Q>
void queue_push(Kovo<Q> &queue, unsigned int &count, Q key, unsigned int x, unsigned int y, unsigned int z) {
  ++count;
  if (count >= queue.width) {
    if (queue.is_empty()) queue.assign(64, 4, 1, 1);
    else if (queue.width <= 0x3FFFFFFFU) queue.resize((int)(2 * queue.width), 4, 1, 1, 0,
                                                      kovo::boundary::dirichlet, 0, 0, 0, 0);
    else {
      // Beyond the sizes that resize takes: the same widening by hand.
      const std::size_t w = queue.width;
      Kovo<Q> grown(w <= 0x7FFFFFFFU ? (unsigned int)(2 * w) : 0xFFFFFFFFU, 4, 1, 1, (Q)0);
      for (unsigned int r = 0; r < 4; ++r) std::copy(queue.data + r * w, queue.data + (r + 1) * w, grown.data + r * grown.width);
      grown.move_to(queue);
    }
  }
  Q *const q = queue.data;
  const std::size_t w = queue.width;
  std::size_t pos = count - 1;
  q[pos] = key;
  q[pos + w] = (Q)x;
  q[pos + 2 * w] = (Q)y;
  q[pos + 3 * w] = (Q)z;
  while (pos) {
    const std::size_t parent = (pos + 1) / 2 - 1;
    if (!(q[pos] > q[parent])) break;
    swap_queue_entries(q, w, pos, parent);
    pos = parent;
  }
}

// Removes the top entry (count at least 1): the last entry moves to the
// top and swaps with the right child when that key is above the moving
// key (with the left one instead when its key is strictly above the right
// one's), else with a left child above it. The moving key is read as a K.
template<typename K, typename Q>
void queue_remove_top(Kovo<Q> &queue, unsigned int &count) {
  Q *const q = queue.data;
  const std::size_t w = queue.width, last = count - 1;
  for (unsigned int r = 0; r < 4; ++r) q[r * w] = q[last + r * w];
  --count;
  const K v = (K)q[0];
  std::size_t pos = 0;
  for (;;) {
    const std::size_t left = 2 * pos + 1, right = left + 1;
    std::size_t child;
    if (right < count && v < q[right]) child = q[right] < q[left] ? left : right;
    else if (left < count && v < q[left]) child = left;
    else break;
    swap_queue_entries(q, w, pos, child);
    pos = child;
  }
}

} // namespace kovo_detail
} // namespace kovo_library

#endif
