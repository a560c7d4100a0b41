// The renderer's geometry: the specular curve, the projection of the
// vertices, the visibility test and depth key of every primitive, and the
// drawing order (nearest first through a z-buffer, else farthest first).
#include <algorithm>
#include <cmath>
#include <limits>

#include "library/d3/render_impl.h"

namespace kovo_library {
namespace kovo_detail {
namespace d3 {

// Lightness is clamped to 0..1 and negative shininess to 0; a NaN fails the comparisons and
// becomes 0 too. The coefficients make a*x*x + b*x + k meet the line y = x at t with slope 1 and
// reach 1 + h at x = 1. For lightness 0.5 and shininess 1: t = 0.5, a = 4, b = -3, k = 1, which
// gives 0.5 at 0.5 and 2 at 1.
specular_curve::specular_curve(float lightness, float shininess) {
  const float s = lightness > 1 ? 1.0f : lightness >= 0 ? lightness : 0.0f;
  const float h = shininess > 0 ? shininess : 0.0f;
  t = 1 - s;
  a = h / (s * s);
  b = 1 - 2 * a * t;
  k = 1 + h - a - b;
}

void project_vertices(render_frame &f, kovo::abort_poll &poll) {
  const unsigned int N = f.N;
  const float nf = f.nf, x0 = f.x0, y0 = f.y0, z0 = f.z0;
  f.projected.resize(N);
  f.zmin = f.zmax = 0;
  if (N) {
    const auto range = std::minmax_element(f.vz, f.vz + N);
    if (!nf) f.zmin = *range.first;
    // zmax is the mirror for translucent keys in order_primitives. With zmax 100, keys 80 and 20
    // become 120 and 180, so an ascending sort takes the farther one first.
    if (f.zbuffered) f.zmax = *range.second;
  }
  // With a focal length, Z > 1.5 - nf means that the divisor Z + nf stays above 1.5.
  f.depth_limit = nf ? 1.5f - nf : std::numeric_limits<float>::lowest();
  // Without perspective the smallest vz lands on z0 + 100000: for z0 = 0 and vz from -50 to 50,
  // depths run from 100000 to 100100.
  f.zoff = nf ? z0 + nf : z0 + 100000 - f.zmin;
  for (unsigned int i = 0; i < N; ++i) {
    poll(1);
    float X, Y;
    if (nf) {
      const float d = f.vz[i] + z0 + nf;
      X = x0 + f.vx[i] * nf / d;
      Y = y0 + f.vy[i] * nf / d;
    } else {
      X = f.vx[i] + x0;
      Y = f.vy[i] + y0;
    }
    // Adding 0.5 before the truncating cast rounds to the nearest pixel: X = 2.7 gives 3. X and Y
    // themselves stay unrounded for the visibility tests.
    const float rx = X + 0.5f, ry = Y + 0.5f, depth = f.vz[i] + f.zoff;
    // The cast to int is undefined for values out of range or NaN, so it is made only for usable
    // vertices. A zero divisor d ends up here as well, through an infinite or NaN X.
    const bool usable = std::fabs(rx) < coordinate_limit && std::fabs(ry) < coordinate_limit &&
                        std::isfinite(f.vz[i] + z0) && std::isfinite(depth);
    f.projected[i] = { X, Y, usable ? (int)rx : 0, usable ? (int)ry : 0, depth, usable };
  }
}

namespace {

// Visibility and depth key of primitive p (size already checked).
bool visible_primitive(const render_frame &f, unsigned int p, float &key) {
  const unsigned int size = f.size_of(p);
  const unsigned int *const v = f.values_of(p);
  const float L = f.depth_limit, z0 = f.z0;
  // A sphere is given by the two ends of a diameter. g holds half the perspective scale at the
  // centre, so the sum of the ends times g is the centre and their distance times g the radius.
  // The square around the disc must touch the image.
  if (size == 5) {
    const unsigned int i0 = v[0], i1 = v[1];
    const float Zc = (f.vz[i0] + f.vz[i1]) / 2 + z0;
    const float g = f.nf ? 0.5f * f.nf / (Zc + f.nf) : 0.5f;
    const float dx = f.vx[i1] - f.vx[i0], dy = f.vy[i1] - f.vy[i0], dz = f.vz[i1] - f.vz[i0];
    const float r = std::sqrt(dx * dx + dy * dy + dz * dz) * g;
    const float cx = (f.vx[i0] + f.vx[i1]) * g + f.x0, cy = (f.vy[i0] + f.vy[i1]) * g + f.y0;
    key = Zc;
    return cx + r >= 0 && cy + r >= 0 && cx - r < (float)f.width && cy - r < (float)f.height && Zc > L;
  }
  const unsigned int n = vertex_count_of(size);
  float zsum = 0, xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int i = v[k];
    const float Z = f.vz[i] + z0;
    const projected_vertex &q = f.projected[i];
    // One vertex too near or unusable drops the whole primitive; nothing is clipped. The negated
    // test also catches a NaN Z.
    if (!(Z > L) || !q.usable) return false;
    zsum += Z;
    if (!k) {
      xmin = xmax = q.X;
      ymin = ymax = q.Y;
    } else {
      xmin = std::min(xmin, q.X);
      xmax = std::max(xmax, q.X);
      ymin = std::min(ymin, q.Y);
      ymax = std::max(ymax, q.Y);
    }
  }
  // A point is accepted without comparing it with the image bounds.
  if (n == 1) {
    key = zsum;
    return true;
  }
  if (!(xmax >= 0 && ymax >= 0 && xmin < (float)f.width && ymin < (float)f.height)) return false;
  if (n == 2) {
    key = zsum / 2;
    return true;
  }
  if (!f.is_double_sided) {
    const projected_vertex &a = f.projected[v[0]], &b = f.projected[v[1]], &c = f.projected[v[2]];
    // Faces whose first three projected vertices give a cross product of zero or more are culled,
    // flat ones included. (0,0), (0,1), (1,0) gives -1 and stays; the reverse order gives 1 and
    // goes.
    if ((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X) >= 0) return false;
  }
  key = n == 3 ? zsum * 0.33333334f : zsum / 4;
  return true;
}

} // namespace

// Needs project_vertices first, for the projected points, depth_limit and zmax.
void order_primitives(render_frame &f, const KovoList<float> &opacities, bool near_first, kovo::abort_poll &poll) {
  const unsigned int P = f.primitives->size;
  std::vector<drawn_primitive> visible;
  std::vector<float> keys;
  visible.reserve(P);
  keys.reserve(P);
  for (unsigned int p = 0; p < P; ++p) {
    poll(1);
    float key = 0;
    if (!visible_primitive(f, p, key)) continue;
    // Translucent primitives come after the opaque ones, farthest first.
    if (near_first && p < opacities.size && !opacities[p].is_empty() && opacities[p].size() == 1 &&
        opacities[p][0] != 1)
      key = 2 * f.zmax - key;
    drawn_primitive d = { f.values_of(p), p, f.size_of(p), {} };
    if (d.size != 5)
      for (unsigned int k = 0, n = vertex_count_of(d.size); k < n; ++k) {
        const projected_vertex &q = f.projected[d.values[k]];
        d.points[k] = { q.x, q.y, q.depth };
      }
    visible.push_back(d);
    // A NaN key has no place in an ordering, so it is replaced by the largest float.
    keys.push_back(key != key ? std::numeric_limits<float>::max() : key);
  }
  f.order.clear();
  const unsigned int n = (unsigned int)visible.size();
  if (!n) return;
  Kovo<float> sorted(keys.data(), n, 1, 1, 1);
  Kovo<int> permutation;
  sorted.sort(permutation, near_first);
  poll(0);
  f.order.resize(n);
  // permutation[l] is the index in visible of the l-th primitive to draw. Flat-shaded lighting is
  // stored by this same l, so compute_lighting has to run after the sort.
  for (unsigned int l = 0; l < n; ++l) f.order[l] = visible[(unsigned int)permutation[l]];
}

} // namespace d3
} // namespace kovo_detail
} // namespace kovo_library
