// The index inside an axis of n values (n > 0) that a coordinate outside it
// reads by a boundary rule: 1 nearest, 2 periodic, 3 (and any other code)
// mirror. Shared by cropping and correlation.
#ifndef KOVO_GEOM_BOUNDARY_INDEX_H
#define KOVO_GEOM_BOUNDARY_INDEX_H

#include <cstdint>

namespace kovo_library {
namespace kovo {

inline std::int64_t boundary_index(std::int64_t v, std::int64_t n, unsigned int rule) {
  switch (rule) {
  case 1: return v < 0 ? 0 : v >= n ? n - 1 : v;
  case 2: {
    const std::int64_t r = v % n;
    return r < 0 ? r + n : r;
  }
  default: {
    std::int64_t m = v % (2 * n);
    if (m < 0) m += 2 * n;
    return m < n ? m : 2 * n - 1 - m;
  }
  }
}

} // namespace kovo
} // namespace kovo_library

#endif
