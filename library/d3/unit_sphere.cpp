// The subdivided icosahedron: every triangle cut into four at its edge
// midpoints, pushed back onto the unit sphere; and the sphere object of a
// radius built from it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "library/d3/mesh.h"

namespace kovo_library {
namespace kovo {
namespace d3 {

void unit_sphere(unsigned int recursions, vertex_list &vertices, primitive_list &triangles) {
  const float a = (float)0.5257311082596874, b = (float)0.8506508107373089;
  vertices.xyz = { b, a, 0,  -b, a, 0,  -b, -a, 0,  b, -a, 0,  a, 0, b,  a, 0, -b,
                   -a, 0, -b,  -a, 0, b,  0, b, a,  0, -b, a,  0, -b, -a,  0, b, -a };
  triangles.arity = 3;
  triangles.indices = { 4, 8, 7,  4, 7, 9,  5, 6, 11,  5, 10, 6,  0, 4, 3,  0, 3, 5,  2, 7, 1,
                        2, 1, 6,  8, 0, 11,  8, 11, 1,  9, 10, 3,  9, 2, 10,  8, 4, 0,  11, 0, 5,
                        4, 9, 3,  5, 3, 10,  7, 8, 1,  6, 1, 11,  7, 2, 9,  6, 10, 2 };
  // A midpoint is shared by the two triangles of its edge: it is found by
  // the edge rather than by searching the vertices near it.
  std::unordered_map<std::uint64_t, unsigned int> midpoints;
  abort_poll poll(abort_poll::at_once);
  for (unsigned int r = 0; r < recursions; ++r) {
    poll(triangles.indices.size());
    const std::vector<unsigned int> old = std::move(triangles.indices);
    triangles.indices.clear();
    triangles.indices.reserve(old.size() * 4);
    midpoints.clear();
    midpoints.reserve(old.size());
    auto midpoint = [&](unsigned int i, unsigned int j) {
      const std::uint64_t key = i < j ? ((std::uint64_t)i << 32) | j : ((std::uint64_t)j << 32) | i;
      const auto found = midpoints.emplace(key, vertices.size());
      if (found.second) {
        const float *const p = &vertices.xyz[3 * (std::size_t)i], *const q = &vertices.xyz[3 * (std::size_t)j];
        const float mx = (p[0] + q[0]) / 2, my = (p[1] + q[1]) / 2, mz = (p[2] + q[2]) / 2;
        const float n = std::sqrt(mx * mx + my * my + mz * mz);
        vertices.xyz.push_back(mx / n);
        vertices.xyz.push_back(my / n);
        vertices.xyz.push_back(mz / n);
      }
      return found.first->second;
    };
    for (std::size_t t = 0; t < old.size(); t += 3) {
      const unsigned int p0 = old[t], p1 = old[t + 1], p2 = old[t + 2];
      const unsigned int m01 = midpoint(p0, p1), m02 = midpoint(p0, p2), m12 = midpoint(p1, p2);
      triangles.indices.insert(triangles.indices.end(),
                               { p0, m01, m02, m01, p1, m12, m02, m12, p2, m02, m01, m12 });
    }
  }
}

Kovo<float> sphere_object(float radius, float recursions) {
  // Beyond 12 rounds the counts no longer fit a Kovo3d.
  if (recursions > 12) {
    const double r = std::min(recursions, 16.0f), V = 10 * std::pow(4.0, r) + 2, P = 20 * std::pow(4.0, r);
    throw_image<KovoInstanceException>(Kovo<float>(), "object3dtoKovo3d(): Invalid specified 3D object (%u,%u) "
                                       "(count above 1073741823).", (unsigned int)std::min(V, 4294967295.0),
                                       (unsigned int)std::min(P, 4294967295.0));
  }
  vertex_list vertices;
  primitive_list triangles(3);
  unit_sphere((unsigned int)recursions, vertices, triangles);
  for (float &c : vertices.xyz) c *= radius;
  return pack_mesh(vertices, triangles);
}

} // namespace d3
} // namespace kovo
} // namespace kovo_library
