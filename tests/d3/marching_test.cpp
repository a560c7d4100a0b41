// The marching-cubes tables row by row, closed isosurfaces of convex
// volumes, and the subdivided sphere against the literal nearest-vertex
// scan of its midpoints.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "library/d3/mesh.h"
#include "tests/d3/d3_test_util.h"

namespace marching_test {

using namespace d3_test;
namespace mesh3d = kovo_library::kovo::d3;

namespace {

// Corners joined by each edge, as the commands number them.
const int corners_of_edge[12][2] = { { 0, 1 }, { 1, 2 }, { 3, 2 }, { 0, 3 }, { 4, 5 }, { 5, 6 },
                                     { 7, 6 }, { 4, 7 }, { 0, 4 }, { 1, 5 }, { 2, 6 }, { 3, 7 } };

// Bit i of the row number c stands for corner i, and an edge is crossed when the bits of its two
// corners differ. For c = 1 only corner 0 is set, so edges 0, 3 and 8 are crossed and the mask
// must be 1 + 8 + 256 = 265.
TEST(MarchingCubesTables, EveryRow) {
  const std::uint16_t *const edges = kovo::d3::marching_cubes_edges();
  const std::int8_t(*const triangles)[16] = kovo::d3::marching_cubes_triangles();
  for (unsigned int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    unsigned int crossed = 0;
    for (unsigned int e = 0; e < 12; ++e)
      if (((c >> corners_of_edge[e][0]) & 1) != ((c >> corners_of_edge[e][1]) & 1)) crossed |= 1U << e;
    EXPECT_EQ(edges[c], crossed);
    unsigned int used = 0, k = 0;
    // A row is a list of edge numbers ended by -1. Stopping at 15 leaves the last slot to the loop
    // below, which requires -1 from k onward, so even a row of five triangles must keep its end
    // mark.
    for (; k < 15 && triangles[c][k] >= 0; ++k) {
      ASSERT_LT(triangles[c][k], 12);
      used |= 1U << triangles[c][k];
    }
    EXPECT_EQ(k % 3, 0U);
    EXPECT_LE(k, 15U);
    for (unsigned int r = k; r < 16; ++r) EXPECT_EQ(triangles[c][r], -1);
    EXPECT_EQ(used, crossed);
  }
  // Row 254 is the complement of row 1: the same edges are crossed, but the triangle is wound the
  // other way, 0, 3, 8 against 0, 8, 3. The inner loop runs one past the quoted values to check
  // the -1 after them.
  const std::vector<int> quoted[4] = { { 0, 8, 3 }, { 0, 1, 9 }, { 1, 8, 3, 9, 8, 1 }, { 0, 3, 8 } };
  const unsigned int rows[4] = { 1, 2, 3, 254 };
  for (unsigned int q = 0; q < 4; ++q)
    for (unsigned int k = 0; k <= quoted[q].size(); ++k)
      EXPECT_EQ(triangles[rows[q]][k], k < quoted[q].size() ? quoted[q][k] : -1) << rows[q];
}

// Every edge of the mesh lies in exactly two triangles, and no triangle is
// degenerate in its indices.
void expect_closed(const mesh3d::primitive_list &triangles) {
  std::map<std::pair<unsigned int, unsigned int>, int> count;
  const std::vector<unsigned int> &t = triangles.indices;
  for (std::size_t k = 0; k < t.size(); k += 3) {
    ASSERT_TRUE(t[k] != t[k + 1] && t[k] != t[k + 2] && t[k + 1] != t[k + 2]);
    for (unsigned int e = 0; e < 3; ++e) {
      const unsigned int a = t[k + e], b = t[k + (e + 1) % 3];
      // The smaller index goes first, so that two triangles sharing an edge reach the same key
      // whichever way each runs along it.
      ++count[{ std::min(a, b), std::max(a, b) }];
    }
  }
  // A count of 1 would be an open rim, and more than 2 would be several sheets meeting in one
  // edge.
  for (const auto &c : count) EXPECT_EQ(c.second, 2) << c.first.first << "-" << c.first.second;
}

TEST(MarchingCubes, ConvexVolumesGiveClosedMeshes) {
  struct {
    float cx, cy, cz, rx, ry, rz;
  } shapes[] = { { 10, 10, 10, 6, 6, 6 }, { 10.3f, 9.7f, 10.1f, 8, 4.5f, 3 }, { 12, 11, 9, 3.2f, 7.1f, 5.5f } };
  for (const auto &s : shapes) {
    // The values are negative inside the ellipsoid, 0 on it and positive outside. Each shape stays
    // within nodes 0 to 21, for example up to 10.3 + 8 = 18.3 in x, so the border of the volume
    // does not cut the surface.
    Kovo<float> volume(22, 22, 22, 1);
    for (unsigned int z = 0; z < 22; ++z)
      for (unsigned int y = 0; y < 22; ++y)
        for (unsigned int x = 0; x < 22; ++x)
          volume(x, y, z) = std::pow((x - s.cx) / s.rx, 2.0f) + std::pow((y - s.cy) / s.ry, 2.0f) +
                            std::pow((z - s.cz) / s.rz, 2.0f) - 1;
    mesh3d::vertex_list vertices;
    mesh3d::primitive_list triangles(3);
    mesh3d::isosurface_of_image(volume, 0, vertices, triangles);
    // An empty mesh would pass expect_closed, so a minimum size is required first.
    ASSERT_GT(triangles.size(), 20U);
    expect_closed(triangles);
    // Every vertex lies on a grid edge, between two nodes.
    for (unsigned int v = 0; v < vertices.size(); ++v) {
      unsigned int on_grid = 0;
      for (unsigned int c = 0; c < 3; ++c) on_grid += vertices.xyz[3 * v + c] == std::floor(vertices.xyz[3 * v + c]);
      EXPECT_GE(on_grid, 2U);
    }
  }
}

TEST(MarchingCubes, SingleCornerConfiguration) {
  // Only corner 0 below: one triangle of the vertices on edges 0, 3 and 8,
  // made in that order and appended as (0, 3, 8) -> slots (a, c, b).
  Kovo<float> volume(2, 2, 2, 1);
  volume.fill(1.0f);
  volume(0, 0, 0) = 0;
  mesh3d::vertex_list vertices;
  mesh3d::primitive_list triangles(3);
  mesh3d::isosurface_of_image(volume, 0.5f, vertices, triangles);
  EXPECT_EQ(vertices.xyz, (std::vector<float>{ 0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f }));
  EXPECT_EQ(triangles.indices, (std::vector<unsigned int>{ 0, 1, 2 }));
}

// The subdivision as the literal scan: each midpoint takes the last vertex
// closer than the tolerance, or becomes a new vertex.
void literal_sphere(unsigned int recursions, std::vector<float> &xyz, std::vector<unsigned int> &tri) {
  mesh3d::vertex_list v;
  mesh3d::primitive_list t(3);
  mesh3d::unit_sphere(0, v, t);
  xyz = v.xyz;
  std::vector<unsigned int> list = t.indices;
  float h = (float)0.5257311082596874;
  for (unsigned int r = 0; r < recursions; ++r) {
    h /= 2;
    const float threshold = h * h;
    // Fixed before the loop, because each pass takes one triangle off the front and puts four at
    // the back; after count passes only the new ones remain.
    const std::size_t count = list.size() / 3;
    for (std::size_t n = 0; n < count; ++n) {
      const unsigned int p[3] = { list[0], list[1], list[2] };
      const std::pair<int, int> pairs[3] = { { 0, 1 }, { 0, 2 }, { 1, 2 } };
      unsigned int m[3];
      for (unsigned int k = 0; k < 3; ++k) {
        // These point into xyz, whose storage the insertion below may move, so they are taken anew
        // for each midpoint.
        const float *a = &xyz[3 * p[pairs[k].first]], *b = &xyz[3 * p[pairs[k].second]];
        const float mx = (a[0] + b[0]) / 2, my = (a[1] + b[1]) / 2, mz = (a[2] + b[2]) / 2;
        const float norm = std::sqrt(mx * mx + my * my + mz * mz);
        const float q[3] = { mx / norm, my / norm, mz / norm };
        int found = -1;
        for (std::size_t i = 0; i < xyz.size() / 3; ++i) {
          const float dx = xyz[3 * i] - q[0], dy = xyz[3 * i + 1] - q[1], dz = xyz[3 * i + 2] - q[2];
          if (dx * dx + dy * dy + dz * dz < threshold) found = (int)i;
        }
        if (found < 0) {
          found = (int)(xyz.size() / 3);
          xyz.insert(xyz.end(), q, q + 3);
        }
        m[k] = (unsigned int)found;
      }
      list.erase(list.begin(), list.begin() + 3);
      // Three corner triangles, then the middle one; m[0], m[1] and m[2] lie on sides 0-1, 0-2 and
      // 1-2. The index lists are compared exactly, so this order counts.
      list.insert(list.end(), { p[0], m[0], m[1], m[0], p[1], m[2], m[1], m[2], p[2], m[1], m[0], m[2] });
    }
  }
  tri = list;
}

TEST(Sphere, NumberingEqualsTheLiteralScan) {
  for (unsigned int r = 0; r <= 5; ++r) {
    SCOPED_TRACE(r);
    std::vector<float> xyz;
    std::vector<unsigned int> tri;
    literal_sphere(r, xyz, tri);
    mesh3d::vertex_list v;
    mesh3d::primitive_list t(3);
    mesh3d::unit_sphere(r, v, t);
    EXPECT_EQ(v.xyz, xyz);
    EXPECT_EQ(t.indices, tri);
    // This gives 12 vertices for r = 0, 42 for r = 1 and 10242 for r = 5.
    EXPECT_EQ(v.size(), 10 * (1U << (2 * r)) + 2);
    if (r == 3) expect_closed(t);
  }
}

} // namespace

} // namespace marching_test
