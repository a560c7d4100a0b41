// Appending one object in list form to another: vertices along x, and
// copies of the second object's primitives with their vertex indices raised
// by the first object's vertex count.
#include "library/d3/d3_impl.h"

namespace kovo_library {

template<typename T>
Kovo<T> &Kovo<T>::append_object3d(KovoList<unsigned int> &primitives, const Kovo<T> &vertices2,
                                  const KovoList<unsigned int> &primitives2) {
  if (!vertices2.data || !primitives2.size) return *this;
  if (vertices2.height != 3 || vertices2.depth > 1 || vertices2.spectrum > 1)
    kovo::throw_image<KovoInstanceException>(
      *this, "append_object3d(): Specified vertice image (%u,%u,%u,%u,%p) is not a set of 3D vertices.",
      vertices2.width, vertices2.height, vertices2.depth, vertices2.spectrum, (void *)vertices2.data);
  if (is_empty()) {
    if (&primitives != &primitives2) primitives.assign(primitives2);
    return assign(vertices2, false);
  }
  if (height != 3 || depth != 1 || spectrum != 1)
    kovo::throw_image<KovoInstanceException>(*this, "append_object3d(): Instance is not a set of 3D vertices.");
  const unsigned int V1 = width;
  // Copies first: primitives2 may be the list that grows.
  KovoList<unsigned int> added(primitives2);
  for (Kovo<unsigned int> &prim : added) {
    const std::size_t n = prim.is_empty() ? 0 : prim.size();
    const unsigned int m = n == 1 ? 1 : n == 2 || n == 5 || n == 6 ? 2 : n == 3 || n == 9 ? 3 : n == 4 || n == 12 ? 4 : 0;
    for (unsigned int l = 0; l < m; ++l) prim[l] += V1;
  }
  append(vertices2, 'x');
  added.move_to(primitives, primitives.size);
  return *this;
}

#define KOVO_D3_INSTANTIATE_APPEND_OBJECT(T) \
  template Kovo<T> &Kovo<T>::append_object3d(KovoList<unsigned int> &, const Kovo<T> &, \
                                             const KovoList<unsigned int> &);
KOVO_D3_FOR_TYPES(KOVO_D3_INSTANTIATE_APPEND_OBJECT)
#undef KOVO_D3_INSTANTIATE_APPEND_OBJECT

} // namespace kovo_library
