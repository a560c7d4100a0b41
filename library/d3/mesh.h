// The 3D object commands: the mesh collectors that the isoline and
// isosurface commands fill while they walk their grids, and the walks
// themselves, shared with the tests and the benchmarks.
#ifndef VAMO_INTERPRETER_CMD_OBJECT3D_H
#define VAMO_INTERPRETER_CMD_OBJECT3D_H

#include <atomic>
#include <vector>

#include "library/kovo.h"

namespace vamo_lang {
namespace mesh3d {

using kovo_library::Kovo;
using kovo_library::KovoList;

// The vertices gathered by a walk, in creation order: x, y and z of each.
struct vertex_list {
  std::vector<float> xyz;
  unsigned int size() const { return (unsigned int)(xyz.size() / 3); }
  // The vertices joined along x: a size() x 3 image (rows x, y, z), empty
  // when there is no vertex.
  Kovo<float> joined() const;
};

// The primitives gathered by a walk, all of one size (2 for segments, 3 for
// triangles): their vertex indices in creation order.
struct primitive_list {
  unsigned int arity;
  std::vector<unsigned int> indices;
  explicit primitive_list(unsigned int arity) : arity(arity) {}
  unsigned int size() const { return (unsigned int)(indices.size() / arity); }
  // One column image per primitive.
  KovoList<unsigned int> to_list() const;
};

// The collectors: each appends one entry at the end of its list.
struct isoline3d_add_vertex {
  vertex_list &list;
  void operator()(float x, float y) const {
    list.xyz.push_back(x);
    list.xyz.push_back(y);
    list.xyz.push_back(0);
  }
};
struct isosurface3d_add_vertex {
  vertex_list &list;
  void operator()(float x, float y, float z) const {
    list.xyz.push_back(x);
    list.xyz.push_back(y);
    list.xyz.push_back(z);
  }
};
struct isoline3d_add_segment {
  primitive_list &list;
  void operator()(unsigned int i0, unsigned int i1) const {
    list.indices.push_back(i0);
    list.indices.push_back(i1);
  }
};
struct isosurface3d_add_triangle {
  primitive_list &list;
  void operator()(unsigned int i0, unsigned int i1, unsigned int i2) const {
    list.indices.push_back(i0);
    list.indices.push_back(i1);
    list.indices.push_back(i2);
  }
};

// A grid axis: n nodes at origin, origin + step, ... (accumulated by
// repeated single-precision addition).
struct grid_axis {
  unsigned int n;
  float origin, step;
};

// Marching squares and marching cubes over the values of an image's first
// channel (node (x, y, z) is the pixel (x, y, z), origin 0, step 1). New
// vertices and primitives are appended to the lists, numbered from their
// current sizes. The abort flag is polled once per row or slice.
void isolines_of_image(const Kovo<float> &img, float isovalue, vertex_list &vertices, primitive_list &segments,
                       const std::atomic<bool> *abort_flag);
void isosurface_of_image(const Kovo<float> &img, float isovalue, vertex_list &vertices, primitive_list &triangles,
                         const std::atomic<bool> *abort_flag);

// The icosahedron subdivided 'recursions' times, every vertex on the unit
// sphere: vertices and triangles in the order of the subdivision.
void unit_sphere(unsigned int recursions, vertex_list &vertices, primitive_list &triangles,
                 const std::atomic<bool> *abort_flag);

} // namespace mesh3d
} // namespace vamo_lang

#endif
