// The mesh generators against their limits, one thread:
// - isosurface of a 256^3 float volume (distance to a torus), packing
//   included, against a bare marching-cubes loop over the same volume and
//   tables that writes flat arrays;
// - the formula form of isosurface3d on a 128^3 grid against `fill` of the
//   same formula on a 128^3 image, both through the interpreter;
// - sphere3d 1,7 against the same subdivision writing flat arrays only.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include "interpreter/vamo.h"
#include "library/d3/mesh.h"
#include "library/kovo.h"

using kovo_library::Kovo;
using kovo_library::KovoList;
namespace mesh3d = kovo_library::kovo::d3;

namespace {

// Distance to a torus of radii 80 and 30 centred in a 256^3 volume.
const Kovo<float> &torus() {
  // Filled on the first call and kept for the process. The benchmarks take the reference before
  // their timing loop, so the fill is never timed.
  static Kovo<float> volume;
  if (volume.is_empty()) {
    volume.assign(256, 256, 256, 1);
    for (unsigned int z = 0; z < 256; ++z)
      for (unsigned int y = 0; y < 256; ++y)
        for (unsigned int x = 0; x < 256; ++x) {
          // 127.5 is the midpoint of the indices 0 to 255, so the volume is symmetric and no
          // sample falls on the centre.
          const float dx = x - 127.5f, dy = y - 127.5f, dz = z - 127.5f;
          const float q = std::sqrt(dx * dx + dy * dy) - 80;
          // Negative inside the tube: at (207, 127, 127), q is about -0.5 and dz is -0.5, giving
          // about -29.3. The torus reaches 110 from the centre, short of the border at 127.5, so
          // its surface is closed.
          volume(x, y, z) = std::sqrt(q * q + dz * dz) - 30;
        }
  }
  return volume;
}

void isosurface_image(benchmark::State &state) {
  const Kovo<float> &volume = torus();
  for (auto _ : state) {
    mesh3d::vertex_list vertices;
    mesh3d::primitive_list triangles(3);
    mesh3d::isosurface_of_image(volume, 0, vertices, triangles);
    // The flat mesh holds raw pointers into both lists, which must stay alive and unchanged until
    // packing returns. Packing is part of the measured time.
    Kovo<float> object = kovo_library::kovo::d3::pack_flat_mesh(kovo_library::kovo::d3::flat_mesh{
      vertices.xyz.data(), vertices.size(), triangles.indices.data(), 3, triangles.size(), nullptr });
    benchmark::DoNotOptimize(object.data);
  }
}

// The limit: one pass over the cells with the edge vertices of the current
// and next slices kept in flat arrays, vertices and triangles appended to
// flat vectors.
void isosurface_limit(benchmark::State &state) {
  const Kovo<float> &volume = torus();
  const unsigned int n = 256;
  const std::uint16_t *const edges = kovo_library::kovo::d3::marching_cubes_edges();
  const std::int8_t(*const table)[16] = kovo_library::kovo::d3::marching_cubes_triangles();
  const std::uint8_t(*const ends)[2] = kovo_library::kovo::d3::marching_cubes_edge_corners();
  const std::size_t plane = (std::size_t)n * n;
  for (auto _ : state) {
    std::vector<float> xyz;
    std::vector<unsigned int> tri;
    // Each array holds three planes of vertex indices, for the edges along x, y and z that start
    // at each sample; -1 means no vertex yet.
    std::vector<int> cur(3 * plane, -1), next(3 * plane, -1);
    for (unsigned int z = 0; z + 1 < n; ++z) {
      // After a swap this holds the indices of an older slice, which would be taken for vertices
      // of the new one.
      std::fill(next.begin(), next.end(), -1);
      const float *const s0 = volume.data + z * plane, *const s1 = s0 + plane;
      for (unsigned int y = 0; y + 1 < n; ++y)
        for (unsigned int x = 0; x + 1 < n; ++x) {
          const std::size_t i = (std::size_t)y * n + x;
          // The corners go round the face at z, then round the face at z + 1, in the same order as
          // the offsets in corner below.
          const float c[8] = { s0[i], s0[i + 1], s0[i + n + 1], s0[i + n], s1[i], s1[i + 1], s1[i + n + 1], s1[i + n] };
          unsigned int conf = 0;
          // Bit k is set when corner k is below 0; a value of exactly 0 counts as outside. With
          // only corners 0 and 3 negative, conf is 1 + 8 = 9.
          for (unsigned int k = 0; k < 8; ++k) conf |= (c[k] < 0 ? 1U : 0U) << k;
          // All corners lie on one side, so the surface does not cross this cell.
          if (!conf || conf == 255) continue;
          // Edges 0 to 3 lie in slice z, 4 to 7 in slice z + 1, and 8 to 11 join the two.
          // Neighbouring cells reach the same slot for a shared edge: edge 1 here is edge 3 of the
          // cell at x + 1.
          int *const slot[12] = { &cur[i], &cur[plane + i + 1], &cur[i + n], &cur[plane + i],
                                  &next[i], &next[plane + i + 1], &next[i + n], &next[plane + i],
                                  &cur[2 * plane + i], &cur[2 * plane + i + 1], &cur[2 * plane + i + n + 1],
                                  &cur[2 * plane + i + n] };
          static const float corner[8][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 },
                                              { 0, 0, 1 }, { 1, 0, 1 }, { 1, 1, 1 }, { 0, 1, 1 } };
          for (unsigned int e = 0; e < 12; ++e) {
            // A slot already filled by a neighbouring cell is reused, so each crossing is stored
            // once.
            if (!(edges[conf] & (1U << e)) || *slot[e] >= 0) continue;
            const unsigned int a = ends[e][0], b = ends[e][1];
            // Linear interpolation to level 0: values -1 and 3 give t = 0.25. The ends of a
            // crossed edge lie on different sides, so the divisor is not zero.
            const float t = -c[a] / (c[b] - c[a]);
            *slot[e] = (int)(xyz.size() / 3);
            xyz.push_back(x + corner[a][0] + t * (corner[b][0] - corner[a][0]));
            xyz.push_back(y + corner[a][1] + t * (corner[b][1] - corner[a][1]));
            xyz.push_back(z + corner[a][2] + t * (corner[b][2] - corner[a][2]));
          }
          // A negative entry ends the row. The second and third corners are exchanged on output,
          // which reverses the winding of the table.
          for (const std::int8_t *p = table[conf]; *p >= 0; p += 3)
            tri.insert(tri.end(), { (unsigned int)*slot[p[0]], (unsigned int)*slot[p[2]], (unsigned int)*slot[p[1]] });
        }
      // The edges found at z + 1 become the lower face of the next cells. Their z plane is still
      // all -1, since edges 8 to 11 are written only to cur.
      cur.swap(next);
    }
    benchmark::DoNotOptimize(xyz.data());
    benchmark::DoNotOptimize(tri.data());
  }
}

void run_line(benchmark::State &state, const char *line) {
  // Built once, outside the timing; the lists are new in each pass, so images do not pile up
  // between runs.
  vamo_lang::vamo interpreter(nullptr, nullptr);
  for (auto _ : state) {
    KovoList<float> images;
    KovoList<char> names;
    interpreter.run_command_line(line, images, names);
    benchmark::DoNotOptimize(images.data);
  }
}
void isosurface_formula(benchmark::State &state) {
  run_line(state, "isosurface3d 'sqrt(x^2+y^2+z^2)-2',0,-3,-3,-3,3,3,3,128,128,128");
}
void fill_formula(benchmark::State &state) { run_line(state, "128,128,128 fill 'sqrt(x^2+y^2+z^2)-2'"); }

void sphere_command(benchmark::State &state) {
  for (auto _ : state) {
    mesh3d::vertex_list vertices;
    mesh3d::primitive_list triangles(3);
    mesh3d::unit_sphere(7, vertices, triangles);
    Kovo<float> object = kovo_library::kovo::d3::pack_flat_mesh(kovo_library::kovo::d3::flat_mesh{
      vertices.xyz.data(), vertices.size(), triangles.indices.data(), 3, triangles.size(), nullptr });
    benchmark::DoNotOptimize(object.data);
  }
}

} // namespace

// The macro registers each benchmark under its function's name, and main looks the times up by
// these strings, so a renamed function needs its string changed too.
BENCHMARK(isosurface_image)->Unit(benchmark::kMillisecond);
BENCHMARK(isosurface_limit)->Unit(benchmark::kMillisecond);
BENCHMARK(isosurface_formula)->Unit(benchmark::kMillisecond);
BENCHMARK(fill_formula)->Unit(benchmark::kMillisecond);
BENCHMARK(sphere_command)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nprocessor time ratios (lower is better):\n");
  // The ratios need the times the reporter collected, so they can only be printed after the run.
  reporter.print_ratio("isosurface 256^3 with packing / bare loop (goal 1.5)", "isosurface_image",
                       "isosurface_limit", 52);
  reporter.print_ratio("isosurface formula 128^3 / fill 128^3 (goal 1.3)", "isosurface_formula", "fill_formula",
                       52);
  std::fflush(stdout);
  return 0;
}
