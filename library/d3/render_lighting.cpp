// The renderer's lighting values: vertex normals summed over the visible
// faces (front and back apart when double-sided), the brightness of every
// vertex (gouraud), its light-texture coordinates (phong) or the brightness
// of every face (flat-shaded), all through the specular curve.
#include <algorithm>
#include <cmath>

#include "library/d3/render_impl.h"

namespace kovo_library {
namespace kovo_detail {
namespace d3 {

namespace {

struct vec3 {
  float x, y, z;
};
inline vec3 operator-(const vec3 &a, const vec3 &b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
inline vec3 cross(const vec3 &a, const vec3 &b) {
  return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}
inline float dot(const vec3 &a, const vec3 &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float norm(const vec3 &a) { return std::sqrt(dot(a, a)); }

inline vec3 vertex(const render_frame &f, unsigned int i) { return { f.vx[i], f.vy[i], f.vz[i] }; }

// The unnormalised normal of the first three vertices of a face.
inline vec3 face_normal(const render_frame &f, const unsigned int *v) {
  const vec3 a = vertex(f, v[0]);
  return cross(vertex(f, v[1]) - a, vertex(f, v[2]) - a);
}

inline bool is_face(unsigned int size) { return size == 3 || size == 4 || size == 9 || size == 12; }

// The vertex normals: the front sums (3 per vertex), after the back sums
// of a double-sided render have taken over where they are longer.
std::vector<float> vertex_normals(const render_frame &f, kovo::abort_poll &poll) {
  const unsigned int N = f.N;
  std::vector<float> front(3 * (std::size_t)N, 0.0f), back;
  if (f.is_double_sided) back.assign(3 * (std::size_t)N, 0.0f);
  // Faces in index order: the drawing order sorted back.
  std::vector<unsigned int> faces;
  faces.reserve(f.order.size());
  for (const drawn_primitive &d : f.order)
    if (is_face(d.size)) faces.push_back(d.index);
  std::sort(faces.begin(), faces.end());
  for (const unsigned int p : faces) {
    poll(1);
    const unsigned int size = f.size_of(p), *const v = f.values_of(p);
    vec3 m = face_normal(f, v);
    const float n = norm(m) + 0.00001f;
    m = { m.x / n, m.y / n, m.z / n };
    float *const sums = m.z > 0 && f.is_double_sided ? back.data() : front.data();
    for (unsigned int k = 0, count = vertex_count_of(size); k < count; ++k) {
      float *const s = sums + 3 * (std::size_t)v[k];
      s[0] += m.x;
      s[1] += m.y;
      s[2] += m.z;
    }
  }
  if (f.is_double_sided)
    for (std::size_t i = 0; i < 3 * (std::size_t)N; i += 3) {
      const float *const b = &back[i];
      float *const s = &front[i];
      if (b[0] * b[0] + b[1] * b[1] + b[2] * b[2] > s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) {
        s[0] = -b[0];
        s[1] = -b[1];
        s[2] = -b[2];
      }
    }
  return front;
}

// A light coordinate within 0..size-1 (NaN: 0).
inline float clamp_coordinate(float u, unsigned int size) {
  const float last = size ? (float)(size - 1) : 0.0f;
  return u > last ? last : u >= 0 ? u : 0.0f;
}

} // namespace

void compute_lighting(render_frame &f, const specular_curve &spec, kovo::abort_poll &poll) {
  const unsigned int N = f.N;
  f.lighting.clear();
  const vec3 light = { f.lightx, f.lighty, f.lightz }, offset = { f.x0, f.y0, f.z0 };
  switch (f.render_type) {
  case 3: {
    f.lighting.resize(f.order.size());
    for (std::size_t l = 0; l < f.order.size(); ++l) {
      poll(1);
      float brightness = 1;
      if (is_face(f.order[l].size)) {
        const unsigned int *const v = f.order[l].values;
        const vec3 a = vertex(f, v[0]), b = vertex(f, v[1]), c = vertex(f, v[2]);
        const vec3 C = { (a.x + b.x + c.x) / 3 + offset.x - light.x, (a.y + b.y + c.y) / 3 + offset.y - light.y,
                         (a.z + b.z + c.z) / 3 + offset.z - light.z };
        const vec3 m = face_normal(f, v);
        brightness = spec(std::fabs(dot(C, m)) / ((norm(C) + 0.00001f) * (norm(m) + 0.00001f)));
      }
      f.lighting[l] = brightness;
    }
    break;
  }
  case 4: {
    const std::vector<float> normals = vertex_normals(f, poll);
    f.lighting.resize(N);
    for (unsigned int i = 0; i < N; ++i) {
      poll(1);
      const vec3 n = { normals[3 * (std::size_t)i], normals[3 * (std::size_t)i + 1], normals[3 * (std::size_t)i + 2] };
      const vec3 D = { f.vx[i] + offset.x - light.x, f.vy[i] + offset.y - light.y, f.vz[i] + offset.z - light.z };
      const float c = -dot(D, n) / ((norm(D) + 0.00001f) * (norm(n) + 0.00001f));
      f.lighting[i] = spec(c > 0 ? c : 0.0f);
    }
    break;
  }
  case 5: {
    const std::vector<float> normals = vertex_normals(f, poll);
    const unsigned int LW = f.light.width, LH = f.light.height;
    const float fu = (float)(LW / 2) - 1, fv = (float)(LH / 2) - 1;
    f.lighting.resize(2 * (std::size_t)N);
    for (unsigned int i = 0; i < N; ++i) {
      poll(1);
      const float *const n = &normals[3 * (std::size_t)i];
      const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) + 0.00001f;
      f.lighting[2 * (std::size_t)i] = clamp_coordinate((n[0] / len + 1) * fu, LW);
      f.lighting[2 * (std::size_t)i + 1] = clamp_coordinate((n[1] / len + 1) * fv, LH);
    }
    break;
  }
  default: break;
  }
}

} // namespace d3
} // namespace kovo_detail
} // namespace kovo_library
