// Mesh generation and editing of the 3D object family: the vertex and
// primitive collectors that the marching walks fill, the isolines and
// isosurfaces of an image's channels, the subdivided unit sphere, the
// polyline of traced points, the axis rotation matrix and the split of a
// Kovo3d into its property vectors. The walks over a sampled grid and the
// streamline tracer are templates, in marching.h and streamline_trace.h.
#ifndef KOVO_D3_MESH_H
#define KOVO_D3_MESH_H

#include <vector>

#include "library/d3/d3.h"

namespace kovo_library {
namespace kovo {
namespace d3 {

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

// A grid axis of nodes over [a, b]: 'size' nodes, or for a negated size
// that percentage of the range (at least one node).
grid_axis axis_over_range(float a, float b, float size);

// Marching squares and marching cubes over the values of an image's first
// channel (node (x, y, z) is the pixel (x, y, z), origin 0, step 1). New
// vertices and primitives are appended to the lists, numbered from their
// current sizes. The abort flag is polled once per row or slice.
void isolines_of_image(const Kovo<float> &img, float isovalue, vertex_list &vertices, primitive_list &segments);
void isosurface_of_image(const Kovo<float> &img, float isovalue, vertex_list &vertices, primitive_list &triangles);

// The colour rows of the isolines and isosurfaces of an image of s
// channels: 220 with uniform noise of amplitude 35 (clamped to 0..255),
// then grey for one channel, red, green and blue for the first three.
Kovo<unsigned char> channel_colours(unsigned int s);

// The Kovo3d of the isolines (arity 2) or isosurfaces (arity 3) of every
// channel of a non-empty image, each channel's primitives in its colour of
// channel_colours(). The isovalue is 'value', or with is_percent that
// percentage of each channel's range. Isolines of an image of several
// slices throw KovoInstanceException. 'vertex_count' receives the number
// of vertices found.
Kovo<float> channel_meshes(const Kovo<float> &img, double value, bool is_percent, unsigned int arity,
                           unsigned int &vertex_count);

// The Kovo3d of gathered vertices and primitives (colours 200, opacities 1).
Kovo<float> pack_mesh(const vertex_list &vertices, const primitive_list &primitives);

// The Kovo3d of a polyline through the columns of 'points' (rows x, y, z;
// missing rows 0): N vertices and N - 1 segments, none below two points.
Kovo<float> polyline_object(const Kovo<float> &points);

// The icosahedron subdivided 'recursions' times, every vertex on the unit
// sphere: vertices and triangles in the order of the subdivision. The
// abort flag is polled once per round.
void unit_sphere(unsigned int recursions, vertex_list &vertices, primitive_list &triangles);

// The Kovo3d of the sphere of 'radius' subdivided 'recursions' times (a
// whole number at least 0). Beyond 12 rounds the counts no longer fit a
// Kovo3d: KovoInstanceException.
Kovo<float> sphere_object(float radius, float recursions);

// The rotation of 'angle' degrees around the axis (u, v, w), (0, 0, 1) when
// the axis is null: a 3 x 3 matrix whose rows give the new coordinates.
Kovo<float> axis_rotation_matrix(double u, double v, double w, double angle);

// Cuts a Kovo3d that passes the quick check into column vectors appended
// to 'parts': the magic word, the counts, the vertices, then the
// primitives, colours and opacities, each section whole or (is_fine) one
// vector per entry. False when its entries do not fit the vector.
bool split_Kovo3d(const Kovo<float> &img, bool is_fine, KovoList<float> &parts);

} // namespace d3
} // namespace kovo
} // namespace kovo_library

#endif
