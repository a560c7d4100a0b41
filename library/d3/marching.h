// The marching walks over a sampled grid: marching squares (isolines of a
// plane) and marching cubes (isosurfaces of a volume). The sampler is a
// template parameter so that an image, a formula or any other source of
// node values is walked without a call through a pointer.
#ifndef KOVO_D3_MARCHING_H
#define KOVO_D3_MARCHING_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include "library/d3/mesh.h"

namespace kovo_library {
namespace kovo {
namespace d3 {

namespace marching_detail {

// Node coordinates of an axis, accumulated by repeated addition.
inline std::vector<float> node_coordinates(const grid_axis &axis) {
  std::vector<float> res(axis.n ? axis.n : 1);
  float v = axis.origin;
  for (float &r : res) {
    r = v;
    v += axis.step;
  }
  return res;
}

// Segments of each marching-squares configuration, pairs of edges (0
// bottom, 1 right, 2 top, 3 left), ended by -1.
inline const signed char square_segments[16][5] = {
  { -1 },         { 0, 3, -1 },   { 0, 1, -1 },        { 1, 3, -1 }, { 1, 2, -1 }, { 0, 1, 2, 3, -1 },
  { 0, 2, -1 },   { 2, 3, -1 },   { 2, 3, -1 },        { 0, 2, -1 }, { 0, 3, 1, 2, -1 },
  { 1, 2, -1 },   { 1, 3, -1 },   { 0, 1, -1 },        { 0, 3, -1 }, { -1 },
};

} // namespace marching_detail

// Marching squares. sample(x, y, X, Y) gives the value at node (x, y) of
// coordinates (X, Y); nodes are sampled row after row, the next row's first
// node before its cells, each cell sampling the next row's node at its right.
template<typename S>
void march_squares(const grid_axis &ax, const grid_axis &ay, float v, S &sample, vertex_list &vertices,
                   primitive_list &segments) {
  const unsigned int nx = ax.n ? ax.n : 1, rows = ay.n ? ay.n - 1 : 0;
  const std::vector<float> X = marching_detail::node_coordinates({ nx, ax.origin, ax.step });
  const float dx = ax.step, dy = ay.step;
  std::vector<float> cur(nx), next(nx);
  std::vector<int> icur(2 * (std::size_t)nx, -1), inext(2 * (std::size_t)nx, -1);
  isoline3d_add_vertex add_vertex{ vertices };
  isoline3d_add_segment add_segment{ segments };
  unsigned int count = vertices.size();
  float Y = ay.origin;
  for (unsigned int x = 0; x < nx; ++x) cur[x] = sample(x, 0U, X[x], Y);
  abort_poll poll(abort_poll::at_once);
  for (unsigned int y = 0; y < rows; ++y) {
    poll(nx);
    const float Yn = Y + dy;
    std::fill(inext.begin(), inext.end(), -1);
    next[0] = sample(0U, y + 1, X[0], Yn);
    for (unsigned int x = 0; x + 1 < nx; ++x) {
      next[x + 1] = sample(x + 1, y + 1, X[x + 1], Yn);
      const float q00 = cur[x], q10 = cur[x + 1], q11 = next[x + 1], q01 = next[x];
      const unsigned int conf = (q00 < v ? 1U : 0U) | (q10 < v ? 2U : 0U) | (q11 < v ? 4U : 0U) | (q01 < v ? 8U : 0U);
      if (!conf || conf == 15) continue;
      const float Xc = X[x];
      int *const slot[4] = { &icur[x], &icur[nx + x + 1], &inext[x], &icur[nx + x] };
      const bool crossed[4] = { ((conf ^ (conf >> 1)) & 1) != 0, (((conf >> 1) ^ (conf >> 2)) & 1) != 0,
                                (((conf >> 3) ^ (conf >> 2)) & 1) != 0, ((conf ^ (conf >> 3)) & 1) != 0 };
      for (unsigned int e = 0; e < 4; ++e) {
        if (!crossed[e] || *slot[e] >= 0) continue;
        switch (e) {
        case 0: add_vertex(Xc + dx * (v - q00) / (q10 - q00), Y); break;
        case 1: add_vertex(Xc + dx, Y + dy * (v - q10) / (q11 - q10)); break;
        case 2: add_vertex(Xc + dx * (v - q01) / (q11 - q01), Y + dy); break;
        default: add_vertex(Xc, Y + dy * (v - q00) / (q01 - q00)); break;
        }
        *slot[e] = (int)count++;
      }
      for (const signed char *s = marching_detail::square_segments[conf]; *s >= 0; s += 2)
        add_segment((unsigned int)*slot[s[0]], (unsigned int)*slot[s[1]]);
    }
    cur.swap(next);
    icur.swap(inext);
    Y = Yn;
  }
}

// Marching cubes. sample(x, y, z, X, Y, Z) gives the value at node (x, y, z);
// the first slice is sampled row by row, then for each cell slice the next
// slice's first row, and for each cell row the next slice's first node of
// the following row, each cell sampling the next slice's node at (x+1, y+1).
template<typename S>
void march_cubes(const grid_axis &ax, const grid_axis &ay, const grid_axis &az, float v, S &sample,
                 vertex_list &vertices, primitive_list &triangles) {
  const unsigned int nx = ax.n ? ax.n : 1, ny = ay.n ? ay.n : 1, slices = az.n ? az.n - 1 : 0;
  const std::vector<float> X = marching_detail::node_coordinates({ nx, ax.origin, ax.step }),
                           Y = marching_detail::node_coordinates({ ny, ay.origin, ay.step });
  const float dx = ax.step, dy = ay.step, dz = az.step;
  const std::size_t plane = (std::size_t)nx * ny;
  std::vector<float> cur(plane), next(plane);
  std::vector<int> icur(3 * plane, -1), inext(3 * plane, -1);
  const std::uint16_t *const edge_table = marching_cubes_edges();
  const std::int8_t(*const triangle_table)[16] = marching_cubes_triangles();
  isosurface3d_add_vertex add_vertex{ vertices };
  isosurface3d_add_triangle add_triangle{ triangles };
  unsigned int count = vertices.size();
  float Z = az.origin;
  for (unsigned int y = 0; y < ny; ++y)
    for (unsigned int x = 0; x < nx; ++x) cur[y * nx + x] = sample(x, y, 0U, X[x], Y[y], Z);
  abort_poll poll(abort_poll::at_once);
  for (unsigned int z = 0; z < slices; ++z) {
    poll(plane);
    const float Zn = Z + dz;
    std::fill(inext.begin(), inext.end(), -1);
    for (unsigned int x = 0; x < nx; ++x) next[x] = sample(x, 0U, z + 1, X[x], Y[0], Zn);
    for (unsigned int y = 0; y + 1 < ny; ++y) {
      const std::size_t row = (std::size_t)y * nx, row1 = row + nx;
      next[row1] = sample(0U, y + 1, z + 1, X[0], Y[y + 1], Zn);
      for (unsigned int x = 0; x + 1 < nx; ++x) {
        next[row1 + x + 1] = sample(x + 1, y + 1, z + 1, X[x + 1], Y[y + 1], Zn);
        const float c[8] = { cur[row + x],  cur[row + x + 1],  cur[row1 + x + 1],  cur[row1 + x],
                             next[row + x], next[row + x + 1], next[row1 + x + 1], next[row1 + x] };
        unsigned int conf = 0;
        for (unsigned int k = 0; k < 8; ++k) conf |= (c[k] < v ? 1U : 0U) << k;
        if (!conf || conf == 255) continue;
        int *const slot[12] = {
          &icur[row + x],  &icur[plane + row + x + 1],  &icur[row1 + x],  &icur[plane + row + x],
          &inext[row + x], &inext[plane + row + x + 1], &inext[row1 + x], &inext[plane + row + x],
          &icur[2 * plane + row + x], &icur[2 * plane + row + x + 1], &icur[2 * plane + row1 + x + 1],
          &icur[2 * plane + row1 + x],
        };
        const float Xc = X[x], Yc = Y[y];
        const unsigned int edges = edge_table[conf];
        for (unsigned int e = 0; e < 12; ++e) {
          if (!(edges & (1U << e)) || *slot[e] >= 0) continue;
          switch (e) {
          case 0: add_vertex(Xc + dx * (v - c[0]) / (c[1] - c[0]), Yc, Z); break;
          case 1: add_vertex(Xc + dx, Yc + dy * (v - c[1]) / (c[2] - c[1]), Z); break;
          case 2: add_vertex(Xc + dx * (v - c[3]) / (c[2] - c[3]), Yc + dy, Z); break;
          case 3: add_vertex(Xc, Yc + dy * (v - c[0]) / (c[3] - c[0]), Z); break;
          case 4: add_vertex(Xc + dx * (v - c[4]) / (c[5] - c[4]), Yc, Z + dz); break;
          case 5: add_vertex(Xc + dx, Yc + dy * (v - c[5]) / (c[6] - c[5]), Z + dz); break;
          case 6: add_vertex(Xc + dx * (v - c[7]) / (c[6] - c[7]), Yc + dy, Z + dz); break;
          case 7: add_vertex(Xc, Yc + dy * (v - c[4]) / (c[7] - c[4]), Z + dz); break;
          case 8: add_vertex(Xc, Yc, Z + dz * (v - c[0]) / (c[4] - c[0])); break;
          case 9: add_vertex(Xc + dx, Yc, Z + dz * (v - c[1]) / (c[5] - c[1])); break;
          case 10: add_vertex(Xc + dx, Yc + dy, Z + dz * (v - c[2]) / (c[6] - c[2])); break;
          default: add_vertex(Xc, Yc + dy, Z + dz * (v - c[3]) / (c[7] - c[3])); break;
          }
          *slot[e] = (int)count++;
        }
        for (const std::int8_t *t = triangle_table[conf]; *t >= 0; t += 3)
          add_triangle((unsigned int)*slot[t[0]], (unsigned int)*slot[t[2]], (unsigned int)*slot[t[1]]);
      }
    }
    cur.swap(next);
    icur.swap(inext);
    Z = Zn;
  }
}

} // namespace d3
} // namespace kovo
} // namespace kovo_library

#endif
