// Reversing the orientation of the segments, triangles and quadrangles of a
// Kovo3d in place: indices (and the texture coordinates that go with them)
// are exchanged as stored; points, spheres and the other entries stay.
#include <utility>

#include "library/d3/d3_impl.h"

namespace kovo_library {

template<typename T>
Kovo<T> &Kovo<T>::reverse_Kovo3d() {
  using namespace kovo_detail::d3;
  const unsigned int V = checked_vertex_count(*this, "reverse_Kovo3d"), P = kovo::float_to_count(data[7]);
  sections s;
  if (!walk_sections(*this, V, P, false, s)) refuse_kovo3d(*this, "reverse_Kovo3d");
  T *p = data + s.primitives;
  for (unsigned int i = 0; i < P; ++i) {
    const unsigned int n = plain_uint(p[0]);
    T *const v = p + 1;
    switch (n) {
    case 2: case 3: std::swap(v[0], v[1]); break;
    case 4: std::swap(v[0], v[1]); std::swap(v[2], v[3]); break;
    case 6: std::swap(v[0], v[1]); std::swap(v[2], v[4]); std::swap(v[3], v[5]); break;
    case 9: std::swap(v[0], v[1]); std::swap(v[3], v[5]); std::swap(v[4], v[6]); break;
    case 12:
      std::swap(v[0], v[1]); std::swap(v[2], v[3]);
      std::swap(v[4], v[6]); std::swap(v[5], v[7]); std::swap(v[8], v[10]); std::swap(v[9], v[11]);
      break;
    default: break;
    }
    p += 1 + (std::size_t)n;
  }
  return *this;
}

#define KOVO_D3_INSTANTIATE_REVERSE(T) template Kovo<T> &Kovo<T>::reverse_Kovo3d();
KOVO_D3_FOR_TYPES(KOVO_D3_INSTANTIATE_REVERSE)
#undef KOVO_D3_INSTANTIATE_REVERSE

} // namespace kovo_library
