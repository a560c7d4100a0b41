// The gathered vertex and primitive lists of a mesh: their list forms, and
// their packing into a Kovo3d, also for the polyline of traced points.
#include "library/d3/mesh.h"

namespace kovo_library {
namespace kovo {
namespace d3 {

Kovo<float> vertex_list::joined() const {
  const unsigned int n = size();
  Kovo<float> res;
  if (!n) return res;
  res.assign(n, 3, 1, 1);
  for (unsigned int v = 0; v < n; ++v)
    for (unsigned int c = 0; c < 3; ++c) res(v, c) = xyz[3 * (std::size_t)v + c];
  return res;
}

KovoList<unsigned int> primitive_list::to_list() const {
  const unsigned int n = size();
  KovoList<unsigned int> res(n);
  for (unsigned int k = 0; k < n; ++k) res[k].assign(indices.data() + (std::size_t)k * arity, 1, arity, 1, 1);
  return res;
}

Kovo<float> pack_mesh(const vertex_list &vertices, const primitive_list &primitives) {
  return pack_flat_mesh(flat_mesh{ vertices.xyz.data(), vertices.size(), primitives.indices.data(), primitives.arity,
                                   primitives.size(), nullptr });
}

Kovo<float> polyline_object(const Kovo<float> &points) {
  const unsigned int N = points.is_empty() ? 0 : points.width;
  vertex_list vertices;
  primitive_list segments(2);
  if (N >= 2) {
    vertices.xyz.resize(3 * (std::size_t)N);
    for (unsigned int k = 0; k < N; ++k)
      for (unsigned int c = 0; c < 3; ++c) vertices.xyz[3 * (std::size_t)k + c] = c < points.height ? points(k, c) : 0;
    for (unsigned int k = 0; k + 1 < N; ++k) {
      segments.indices.push_back(k);
      segments.indices.push_back(k + 1);
    }
  }
  return pack_mesh(vertices, segments);
}

} // namespace d3
} // namespace kovo
} // namespace kovo_library
