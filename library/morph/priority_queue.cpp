// The public face of the priority queue: insertion guarded by a marker
// image that keeps a pixel from being queued twice, and removal of the top
// entry.
#include "library/core/list.h"
#include "library/morph/priority_queue.h"

namespace kovo_library {

template<typename T>
bool Kovo<T>::priority_queue_insert(Kovo<unsigned int> &marker, unsigned int &count, T priority, unsigned int x,
                                    unsigned int y, unsigned int z, unsigned int n) {
  unsigned int &mark = marker.data[x + (std::size_t)marker.width * (y + (std::size_t)marker.height * z)];
  if (mark) return false;
  mark = n;
  kovo_detail::queue_push(*this, count, priority, x, y, z);
  return true;
}

template<typename T>
Kovo<T> &Kovo<T>::priority_queue_remove(unsigned int &count) {
  kovo_detail::queue_remove_top<T>(*this, count);
  return *this;
}

#define KOVO_INSTANTIATE_PRIORITY_QUEUE(T) \
  template bool Kovo<T>::priority_queue_insert(Kovo<unsigned int> &, unsigned int &, T, unsigned int, unsigned int, \
                                               unsigned int, unsigned int); \
  template Kovo<T> &Kovo<T>::priority_queue_remove(unsigned int &);
KOVO_INSTANTIATE_PRIORITY_QUEUE(float)
KOVO_INSTANTIATE_PRIORITY_QUEUE(double)
#undef KOVO_INSTANTIATE_PRIORITY_QUEUE

} // namespace kovo_library
