// The 3D object family of the Kovo library. A 3D object travels through
// image lists as a Kovo3d: one column of values holding a magic word, the
// vertex and primitive counts, the vertices, the primitives, one colour or
// texture and one opacity per primitive. Its Kovo<T> members (checks,
// editing, conversions to and from the list form of vertices, primitives,
// colours and opacities) are declared in image_d3.inc; this header adds the
// integer encoding of the column, the marching-cubes tables of the mesh
// extraction commands and the packing of flat meshes.
#ifndef KOVO_D3_D3_H
#define KOVO_D3_D3_H

#include <cmath>
#include <cstdint>
#include <cstring>

#include "library/core/image.h"
#include "library/core/list.h"

namespace kovo_library {
namespace kovo {

  // Stores a count (an unsigned 32-bit value) as a float: below 2^19 the
  // float equal to it, from 2^19 on the float whose bit pattern is the count
  // with its two top bits set (a negative float). Counts of 2^30 or more
  // have no representation (their two top bits are lost).
  inline float count_to_float(unsigned int count) {
    if (count < 524288U) return (float)count;
    const std::uint32_t bits = count | 0xC0000000U;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }

  // Reads a count stored by count_to_float: a float with its sign bit set
  // gives its bit pattern without the two top bits; any other float its
  // value truncated toward zero, modulo 2^32 (NaN and infinity give 0).
  inline unsigned int float_to_count(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    if (bits & 0x80000000U) return bits & 0x3FFFFFFFU;
    if (!std::isfinite(value)) return 0;
    if (value < 4294967296.0f) return (unsigned int)value;
    return (unsigned int)(std::uint64_t)std::fmod((double)value, 4294967296.0);
  }
  // A double vector holds the single-precision pattern widened: narrow first.
  inline unsigned int float_to_count(double value) { return float_to_count((float)value); }

  namespace d3 {

    // Largest count that a Kovo3d can store.
    constexpr unsigned int max_count = 0x3FFFFFFFU;

    // Marching cubes, with corners 0 (0,0,0), 1 (1,0,0), 2 (1,1,0), 3 (0,1,0)
    // and 4 to 7 the same one step along z, and edges 0 (0-1), 1 (1-2),
    // 2 (3-2), 3 (0-3), 4 (4-5), 5 (5-6), 6 (7-6), 7 (4-7), 8 (0-4), 9 (1-5),
    // 10 (2-6), 11 (3-7). A configuration has bit k set when corner k lies
    // below the isovalue.
    //
    // Edge table: bit e of entry c is set when edge e joins corners on
    // different sides in configuration c.
    const std::uint16_t *marching_cubes_edges();
    // Triangle table: for each configuration up to five triples of edge
    // numbers, ended by -1 (16 entries per configuration).
    const std::int8_t (*marching_cubes_triangles())[16];
    // Corners joined by edge e.
    const std::uint8_t (*marching_cubes_edge_corners())[2];

    // A mesh of V vertices and P primitives of one size held in flat arrays
    // (the form in which the isoline and isosurface commands gather their
    // results): xyz holds x, y, z of each vertex, indices 'arity' vertex
    // indices per primitive, colours (or null) three bytes per primitive.
    struct flat_mesh {
      const float *xyz;
      unsigned int vertex_count;
      const unsigned int *indices;
      unsigned int arity;
      unsigned int primitive_count;
      const unsigned char *colours;
    };

    // The Kovo3d of a flat mesh: the vector that object3dtoKovo3d makes of
    // the same object in list form (colours 200 when none, opacities 1).
    // Counts above max_count throw KovoInstanceException.
    Kovo<float> pack_flat_mesh(const flat_mesh &mesh);

    // Number of light textures the renderer has built (given or default)
    // since the process started; a render that reuses a cached one adds 0.
    unsigned long light_texture_builds();

  } // namespace d3
} // namespace kovo
} // namespace kovo_library

#endif
