// Internals of the 3D renderer (draw_object3d): the specular curve, the
// working data of one render and the steps that fill it, each in its own
// source: the light-texture caches (render_light.cpp), projection,
// visibility and drawing order (render_order.cpp), lighting values
// (render_lighting.cpp) and the drawing loop (render_draw.cpp). Not a
// public header.
#ifndef KOVO_D3_RENDER_IMPL_H
#define KOVO_D3_RENDER_IMPL_H

#include <cstddef>
#include <vector>

#include "library/kovo.h"

namespace kovo_library {
namespace kovo_detail {
namespace d3 {

// Projected coordinates are rounded to int only within this magnitude; a
// primitive with a vertex beyond it (or not finite) is not drawn.
constexpr float coordinate_limit = 1073741824.0f;

// The brightness curve of the specular highlight: the identity up to t,
// then a quadratic reaching 1 + shininess at 1.
struct specular_curve {
  float t, a, b, k;
  specular_curve(float lightness, float shininess);
  float operator()(float c) const { return c <= t ? c : (a * c + b) * c + k; }
};

// A vertex after projection: its coordinates, their rounded integers and
// its rasteriser depth; 'usable' when all are finite and within
// coordinate_limit.
struct projected_vertex {
  float X, Y;
  int x, y;
  float depth;
  bool usable;
};

// A rounded projected point with its rasteriser depth.
struct screen_point {
  int x, y;
  float z;
};

// A primitive at its drawing position, with the screen points of its
// (at most four) vertices gathered so that the drawing loop reads it in one
// place.
struct drawn_primitive {
  const unsigned int *values;
  unsigned int index, size;
  screen_point points[4];
};

// The working data of one render.
struct render_frame {
  // The call.
  unsigned int width = 0, height = 0, spectrum = 0;  // of the target
  unsigned int render_type = 0;
  bool is_double_sided = false, zbuffered = false;
  float x0 = 0, y0 = 0, z0 = 0;
  float focale = 0, nf = 0;  // focale and its absolute value
  float lightx = 0, lighty = 0, lightz = 0;
  // The object.
  unsigned int N = 0;                      // vertex count
  const float *vx = nullptr, *vy = nullptr, *vz = nullptr;  // rows of the vertex image
  const KovoList<unsigned int> *primitives = nullptr;
  // Projection of the vertices.
  float depth_limit = 0, zmin = 0, zmax = 0, zoff = 0;
  std::vector<projected_vertex> projected;
  // Drawing order: the primitive at each drawing position.
  std::vector<drawn_primitive> order;
  // Lighting: render type 3 one brightness per drawing position,
  // type 4 one per vertex, type 5 (u, v) per vertex.
  std::vector<float> lighting;
  Kovo<float> light;                       // light texture (type 5), a shared view

  unsigned int size_of(unsigned int p) const {
    const Kovo<unsigned int> &q = (*primitives)[p];
    return q.is_empty() ? 0U : (unsigned int)q.size();
  }
  const unsigned int *values_of(unsigned int p) const { return (*primitives)[p].data; }
};

// Number of vertex indices of a primitive of a valid size.
inline unsigned int vertex_count_of(unsigned int size) { return size <= 4 ? size : size == 5 ? 2 : size / 3; }
inline bool is_valid_size(unsigned int size) {
  return (size >= 1 && size <= 6) || size == 9 || size == 12;
}

// The light texture for this call, a shared view of one of the two
// process-wide caches; the caller holds the light_texture lock. 'given' is the
// extra colour entry, or null for the default texture.
template<typename tc>
Kovo<float> light_texture(const Kovo<tc> *given, const render_frame &f, const specular_curve &spec,
                          float shininess);

// The steps below poll before each vertex or primitive.

// The projection table, the depth limit, zmin, zmax and zoff.
void project_vertices(render_frame &f, kovo::abort_poll &poll);

// The visible primitives in drawing order. 'translucent(p)'
// and the near-first flag come from the caller (they depend on the colour
// and opacity lists).
void order_primitives(render_frame &f, const KovoList<float> &opacities, bool near_first, kovo::abort_poll &poll);

// The lighting values of the render type.
void compute_lighting(render_frame &f, const specular_curve &spec, kovo::abort_poll &poll);

// The drawing loop over f.order.
template<typename tc>
void draw_primitives(Kovo<float> &img, Kovo<float> &zbuffer, const render_frame &f, const KovoList<tc> &colors,
                     const KovoList<float> &opacities, float g_opacity, kovo::abort_poll &poll);

} // namespace d3
} // namespace kovo_detail
} // namespace kovo_library

#endif
