// The 3D renderer on a 1024 x 1024 x 3 float image, one thread, beside a
// hand-written reference renderer (the limit): it projects the same
// triangles, culls the back faces and fills the rest with a plain scanline
// loop over a 1/z buffer, with the same vertex brightness for gouraud
// shading, but neither validates, orders nor lights anything. Objects: a
// sphere of radius 300 subdivided 6 times (81,920 triangles) and a soup of
// 100,000 random triangles, rendered flat (type 2) and gouraud-shaded
// (type 4) through a z-buffer. A repeated phong render is timed too, with
// the number of light textures it built (0 after the first render). The
// closing table gives our time divided by the reference's.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include "library/d3/mesh.h"
#include "library/kovo.h"

using kovo_library::Kovo;
using kovo_library::KovoList;

namespace {

constexpr unsigned int side = 1024;
constexpr float focale = 700, light[3] = { 0, 0, -500000000.0f };

struct mesh {
  Kovo<float> vertices;  // N x 3
  KovoList<unsigned int> primitives;
  KovoList<float> colors;
  KovoList<unsigned char> colors8;
  std::vector<unsigned int> triangles;  // 3 indices each
};

void finish(mesh &m, std::mt19937 &rng) {
  std::uniform_int_distribution<int> value(30, 255);
  const unsigned int P = (unsigned int)(m.triangles.size() / 3);
  m.primitives.assign(P);
  m.colors.assign(P);
  m.colors8.assign(P);
  for (unsigned int p = 0; p < P; ++p) {
    m.primitives[p].assign(&m.triangles[3 * (std::size_t)p], 1, 3, 1, 1);
    const unsigned char c[3] = { (unsigned char)value(rng), (unsigned char)value(rng), (unsigned char)value(rng) };
    m.colors8[p].assign(c, 1, 1, 1, 3);
    m.colors[p].assign(m.colors8[p]);
  }
}

// sphere3d 300,6.
const mesh &sphere() {
  static mesh m;
  if (m.triangles.empty()) {
    kovo_library::kovo::d3::vertex_list vertices;
    kovo_library::kovo::d3::primitive_list triangles(3);
    kovo_library::kovo::d3::unit_sphere(6, vertices, triangles);
    for (float &v : vertices.xyz) v *= 300;
    m.vertices = vertices.joined();
    m.triangles = triangles.indices;
    std::mt19937 rng(7);
    finish(m, rng);
  }
  return m;
}

// 100,000 triangles of circumradius 5 to 40 pixels spread over the view,
// at depths 0 to 600, in either winding.
const mesh &soup() {
  static mesh m;
  if (m.triangles.empty()) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> unit(0, 1);
    const unsigned int P = 100000;
    m.vertices.assign(3 * P, 3, 1, 1);
    for (unsigned int p = 0; p < P; ++p) {
      const float z = 600 * unit(rng), scale = (z + focale) / focale;
      const float cx = (unit(rng) - 0.5f) * side * scale, cy = (unit(rng) - 0.5f) * side * scale;
      const float r = (5 + 35 * unit(rng)) * scale, turn = 6.2831853f * unit(rng);
      for (unsigned int k = 0; k < 3; ++k) {
        const float a = turn + 2.0943951f * k;
        m.vertices(3 * p + k, 0) = cx + r * std::cos(a);
        m.vertices(3 * p + k, 1) = cy + r * std::sin(a);
        m.vertices(3 * p + k, 2) = z + 10 * unit(rng);
        m.triangles.push_back(3 * p + (unit(rng) < 0.5f ? k : 2 - k));
      }
    }
    finish(m, rng);
  }
  return m;
}

const mesh &object(int which) { return which ? soup() : sphere(); }

// ---- The reference renderer ----

struct projected {
  int x, y;
  float iz, b;  // 1/z and brightness
};

// Fills a triangle with 1/z (and the brightness when 'shaded') interpolated
// on its plane, scanline by scanline, through the z-buffer.
void fill(Kovo<float> &img, Kovo<float> &zbuffer, projected v0, projected v1, projected v2, const float *colour,
          bool shaded) {
  const float area = (float)((v1.x - v0.x) * (v2.y - v0.y) - (v2.x - v0.x) * (v1.y - v0.y));
  if (area == 0) return;
  const float dzx = ((v1.iz - v0.iz) * (v2.y - v0.y) - (v2.iz - v0.iz) * (v1.y - v0.y)) / area,
              dzy = ((v2.iz - v0.iz) * (v1.x - v0.x) - (v1.iz - v0.iz) * (v2.x - v0.x)) / area,
              dbx = ((v1.b - v0.b) * (v2.y - v0.y) - (v2.b - v0.b) * (v1.y - v0.y)) / area,
              dby = ((v2.b - v0.b) * (v1.x - v0.x) - (v1.b - v0.b) * (v2.x - v0.x)) / area;
  if (v1.y < v0.y) std::swap(v0, v1);
  if (v2.y < v0.y) std::swap(v0, v2);
  if (v2.y < v1.y) std::swap(v1, v2);
  const int W = (int)img.width, H = (int)img.height;
  const std::size_t plane = (std::size_t)img.width * img.height;
  const int y_from = std::max(v0.y, 0), y_to = std::min(v2.y, H - 1);
  for (int y = y_from; y <= y_to; ++y) {
    const auto edge = [y](const projected &a, const projected &b) {
      return a.y == b.y ? (float)a.x : a.x + (float)(b.x - a.x) * (y - a.y) / (float)(b.y - a.y);
    };
    float xa = edge(v0, v2), xb = y < v1.y ? edge(v0, v1) : edge(v1, v2);
    if (xa > xb) std::swap(xa, xb);
    const int x_from = std::max((int)std::lround(xa), 0), x_to = std::min((int)std::lround(xb), W - 1);
    if (x_from > x_to) continue;
    float iz = v0.iz + dzx * (x_from - v0.x) + dzy * (y - v0.y), b = v0.b + dbx * (x_from - v0.x) + dby * (y - v0.y);
    float *const zrow = zbuffer.data + (std::size_t)y * W;
    float *const row = img.data + (std::size_t)y * W;
    for (int x = x_from; x <= x_to; ++x, iz += dzx, b += dbx)
      if (iz >= zrow[x]) {
        zrow[x] = iz;
        const float s = shaded ? std::min(std::max(b, 0.0f), 1.0f) : 1.0f;
        row[x] = colour[0] * s;
        row[x + plane] = colour[1] * s;
        row[x + 2 * plane] = colour[2] * s;
      }
  }
}

// Projection, culling and filling of every triangle; for gouraud shading
// the vertex brightness of the renderer's lighting (given).
void reference(Kovo<float> &img, Kovo<float> &zbuffer, const mesh &m, const std::vector<float> &brightness) {
  const unsigned int N = m.vertices.width;
  const float *const vx = m.vertices.data, *const vy = vx + N, *const vz = vy + N;
  const float x0 = side / 2.0f, y0 = side / 2.0f;
  std::vector<projected> p(N);
  for (unsigned int i = 0; i < N; ++i) {
    const float d = vz[i] + focale;
    p[i] = { (int)(x0 + vx[i] * focale / d + 0.5f), (int)(y0 + vy[i] * focale / d + 0.5f), 1 / (vz[i] + focale),
             brightness.empty() ? 1.0f : brightness[i] };
  }
  const bool shaded = !brightness.empty();
  for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
    const projected &a = p[m.triangles[t]], &b = p[m.triangles[t + 1]], &c = p[m.triangles[t + 2]];
    if ((std::int64_t)(b.x - a.x) * (c.y - a.y) - (std::int64_t)(b.y - a.y) * (c.x - a.x) >= 0) continue;
    fill(img, zbuffer, a, b, c, m.colors[(unsigned int)(t / 3)].data, shaded);
  }
}

// Vertex brightness for the reference: the same normal sums and light
// direction as the renderer, computed once outside the timed loop.
std::vector<float> vertex_brightness(const mesh &m) {
  const unsigned int N = m.vertices.width;
  const float *const vx = m.vertices.data, *const vy = vx + N, *const vz = vy + N;
  std::vector<float> n(3 * (std::size_t)N, 0.0f), res(N);
  for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
    const unsigned int i0 = m.triangles[t], i1 = m.triangles[t + 1], i2 = m.triangles[t + 2];
    const float ax = vx[i1] - vx[i0], ay = vy[i1] - vy[i0], az = vz[i1] - vz[i0];
    const float bx = vx[i2] - vx[i0], by = vy[i2] - vy[i0], bz = vz[i2] - vz[i0];
    const float cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    const float len = std::sqrt(cx * cx + cy * cy + cz * cz) + 0.00001f;
    for (const unsigned int i : { i0, i1, i2 }) {
      n[3 * i] += cx / len;
      n[3 * i + 1] += cy / len;
      n[3 * i + 2] += cz / len;
    }
  }
  for (unsigned int i = 0; i < N; ++i) {
    const float dx = vx[i] + side / 2.0f - light[0], dy = vy[i] + side / 2.0f - light[1], dz = vz[i] - light[2];
    const float *const ni = &n[3 * (std::size_t)i];
    const float c = -(dx * ni[0] + dy * ni[1] + dz * ni[2]) /
                    ((std::sqrt(dx * dx + dy * dy + dz * dz) + 0.00001f) *
                     (std::sqrt(ni[0] * ni[0] + ni[1] * ni[1] + ni[2] * ni[2]) + 0.00001f));
    res[i] = std::max(c, 0.0f);
  }
  return res;
}

void render(Kovo<float> &img, Kovo<float> &zbuffer, const mesh &m, unsigned int type) {
  if (type <= 2)
    img.draw_object3d(zbuffer, side / 2.0f, side / 2.0f, 0, m.vertices, m.primitives, m.colors, KovoList<float>(),
                      type, false, focale, light[0], light[1], light[2], 0.15f, 0.8f, 1);
  else
    img.draw_object3d(zbuffer, side / 2.0f, side / 2.0f, 0, m.vertices, m.primitives, m.colors8, KovoList<float>(),
                      type, false, focale, light[0], light[1], light[2], 0.15f, 0.8f, 1);
}

// Times draw(img, zbuffer) on a cleared target and z-buffer.
template<typename F> void time_renders(benchmark::State &state, F draw) {
  Kovo<float> img(side, side, 1, 3, 0.0f), zbuffer(side, side, 1, 1, 0.0f);
  for (auto _ : state) {
    img.fill(0);
    zbuffer.fill(0);
    draw(img, zbuffer);
    benchmark::DoNotOptimize(img.data);
  }
}

// Arguments: object (0 sphere, 1 soup), render type (2 or 4).
void ours(benchmark::State &state) {
  const mesh &m = object((int)state.range(0));
  const unsigned int type = (unsigned int)state.range(1);
  time_renders(state, [&](Kovo<float> &img, Kovo<float> &zbuffer) { render(img, zbuffer, m, type); });
}

void limit(benchmark::State &state) {
  const mesh &m = object((int)state.range(0));
  const std::vector<float> brightness = state.range(1) == 4 ? vertex_brightness(m) : std::vector<float>();
  time_renders(state, [&](Kovo<float> &img, Kovo<float> &zbuffer) { reference(img, zbuffer, m, brightness); });
}

// Phong renders of the sphere with one light: the light texture is built
// by the first render only.
unsigned long phong_builds = 0;
void phong_repeated(benchmark::State &state) {
  const mesh &m = sphere();
  Kovo<float> first(side, side, 1, 3, 0.0f), zbuffer(side, side, 1, 1, 0.0f);
  render(first, zbuffer, m, 5);
  const unsigned long before = kovo_library::kovo::d3::light_texture_builds();
  time_renders(state, [&](Kovo<float> &img, Kovo<float> &z) { render(img, z, m, 5); });
  phong_builds = kovo_library::kovo::d3::light_texture_builds() - before;
}

BENCHMARK(ours)->Name("ours")->ArgsProduct({ { 0, 1 }, { 2, 4 } })->Unit(benchmark::kMillisecond);
BENCHMARK(limit)->Name("limit")->ArgsProduct({ { 0, 1 }, { 2, 4 } })->Unit(benchmark::kMillisecond);
BENCHMARK(phong_repeated)->Name("phong_repeated")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nOur time / the reference renderer's time (targets: flat 1.5, gouraud 2):\n");
  for (const int which : { 0, 1 })
    for (const int type : { 2, 4 }) {
      const std::string args = "/" + std::to_string(which) + "/" + std::to_string(type);
      const double a = reporter.get("ours" + args), b = reporter.get("limit" + args);
      if (a > 0 && b > 0)
        std::printf("  %-6s %-8s ours/limit %.2f\n", which ? "soup" : "sphere", type == 2 ? "flat" : "gouraud", a / b);
    }
  if (reporter.get("phong_repeated") > 0)
    std::printf("Repeated phong render: %.2f ms, light textures built while repeating: %lu\n",
                reporter.get("phong_repeated"), phong_builds);
  benchmark::Shutdown();
  return 0;
}
