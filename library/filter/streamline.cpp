// Streamlines of 2-D and 3-D vector fields: fixed steps along the sampled
// field from a start point, by nearest-pixel, first-, second- or
// fourth-order integration, optionally following orientations (vectors
// known up to their sign). Every combination of field kind, sampler and
// order has its own step loop.
#include <algorithm>
#include <cmath>

#include "library/core/list.h"
#include "library/morph/cell_sample.h"

namespace kovo_library {
namespace {

using kovo_detail::bilinear;
using kovo_detail::cell_axis;
using kovo_detail::trilinear;

// Both field kinds share this type and so one step loop; a 2-D trace carries its start z along
// unchanged.
struct vec3 {
  float x, y, z;
};
inline vec3 operator+(const vec3 &a, const vec3 &b) { return { a.x + b.x, a.y + b.y, a.z + b.z }; }
inline vec3 operator-(const vec3 &a, const vec3 &b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
inline vec3 operator*(float s, const vec3 &a) { return { s * a.x, s * a.y, s * a.z }; }

// A coordinate clamped into [0, last] (NaN as 0) with its integer part,
// the next index (only where the fraction is above 0) and the fraction.
struct plain_axis {
  unsigned int i, n;
  float f;
  // size must be at least 1, since size - 1 would wrap at 0. For size 5, u = 3.25 gives i = 3, n =
  // 4, f = 0.25, while u = 7 is clamped to 4 and gives i = n = 4, f = 0, so the last pixel is
  // never paired with one beyond it.
  plain_axis(float u, unsigned int size) {
    const unsigned int last = size - 1;
    const float c = u > 0 ? (u < (float)last ? u : (float)last) : 0.0f;
    i = cell_axis::clamp_index(std::floor(c), last);
    f = c - (float)i;
    if (!(f > 0)) f = 0;
    n = f > 0 && i < last ? i + 1 : i;
  }
};

// The field, read by the sampler of its kind: plain or oriented, 2-D (in
// one plane) or 3-D.
template<typename T, bool is_3d, bool is_oriented>
struct field_sampler {
  const Kovo<T> &field;
  // Oriented reads find their corner values here, so although operator() is const, a scratch image
  // can serve only one trace at a time.
  Kovo<T> &scratch;
  // Used by 2-D reads only; 3-D traces pass 0.
  unsigned int plane;
  // Number of values per component: component c of the vector starts at field.data + c * whd.
  std::size_t whd;

  vec3 operator()(const vec3 &p) const {
    const unsigned int w = field.width, h = field.height;
    if (is_oriented) {
      if (is_3d) {
        // This call must come before the reads of scratch below. It returns the first component
        // only; the other two are interpolated here from the corner values in scratch, 8 per
        // component, hence the offsets 8 and 16.
        const T u = field.linear_vector_atXYZ(scratch, p.x, p.y, p.z);
        const float fx = cell_axis(p.x, w).offset, fy = cell_axis(p.y, h).offset,
                    fz = cell_axis(p.z, field.depth).offset;
        const T *const s1 = scratch.data + 8, *const s2 = scratch.data + 16;
        const T v = trilinear<T>(s1[0], s1[1], s1[2], s1[3], s1[4], s1[5], s1[6], s1[7], fx, fy, fz);
        const T ww = trilinear<T>(s2[0], s2[1], s2[2], s2[3], s2[4], s2[5], s2[6], s2[7], fx, fy, fz);
        return { (float)u, (float)v, (float)ww };
      }
      // Same order as in 3-D, with 4 corners per component, so the second component starts at
      // offset 4.
      const T u = field.linear_vector_atXY(scratch, p.x, p.y, (float)plane);
      const float fx = cell_axis(p.x, w).offset, fy = cell_axis(p.y, h).offset;
      const T *const s1 = scratch.data + 4;
      return { (float)u, (float)bilinear<T>(s1[0], s1[1], s1[2], s1[3], fx, fy), 0.0f };
    }
    const plain_axis ax(p.x, w), ay(p.y, h);
    if (is_3d) {
      const plain_axis az(p.z, field.depth);
      auto at = [&](unsigned int x, unsigned int y, unsigned int z) {
        return x + (std::size_t)w * (y + (std::size_t)h * z);
      };
      // Corners are listed with x varying fastest, then y, then z, the order in which trilinear
      // receives them together with the three fractions. At a border n equals i, so a corner may
      // repeat but stays inside the field.
      const std::size_t o[8] = { at(ax.i, ay.i, az.i), at(ax.n, ay.i, az.i), at(ax.i, ay.n, az.i),
                                 at(ax.n, ay.n, az.i), at(ax.i, ay.i, az.n), at(ax.n, ay.i, az.n),
                                 at(ax.i, ay.n, az.n), at(ax.n, ay.n, az.n) };
      float r[3];
      for (unsigned int c = 0; c < 3; ++c) {
        const T *const d = field.data + c * whd;
        r[c] = (float)trilinear<T>(d[o[0]], d[o[1]], d[o[2]], d[o[3]], d[o[4]], d[o[5]], d[o[6]], d[o[7]], ax.f,
                                   ay.f, az.f);
      }
      return { r[0], r[1], r[2] };
    }
    const std::size_t base = (std::size_t)w * h * plane, row_i = base + (std::size_t)w * ay.i,
                      row_n = base + (std::size_t)w * ay.n;
    const T *const d0 = field.data, *const d1 = field.data + whd;
    return { (float)bilinear<T>(d0[row_i + ax.i], d0[row_i + ax.n], d0[row_n + ax.i], d0[row_n + ax.n], ax.f, ay.f),
             (float)bilinear<T>(d1[row_i + ax.i], d1[row_i + ax.n], d1[row_n + ax.i], d1[row_n + ax.n], ax.f, ay.f),
             0.0f };
  }
};

// Half away from zero, as the nearest-pixel order samples.
inline float round_coordinate(float c) { return c > 0 ? std::trunc(c + 0.5f) : std::trunc(c - 0.5f); }

// True when p lies inside the box [0, w-1] x [0, h-1] x [0, d-1] (the
// z range is {0} for a 2-D field); NaN lies outside.
struct bounds_box {
  float xm, ym, zm;
  // Each test is written so that a NaN coordinate fails it, which ends a bounded trace instead of
  // letting it run on.
  bool contains(const vec3 &p) const {
    return p.x >= 0 && p.x <= xm && p.y >= 0 && p.y <= ym && p.z >= 0 && p.z <= zm;
  }
};

// Traces up to N points into the rows of `res`; returns how many were stored.
template<typename T, bool is_3d, bool is_oriented, int order, bool is_bounded>
unsigned int trace(const field_sampler<T, is_3d, is_oriented> &sample, const bounds_box &box, vec3 p,
                   unsigned int N, float dl, bool is_backward, Kovo<float> &res) {
  // The direction is applied only when p moves, through sense, so the vectors compared in flip
  // keep the sign of the field in backward traces too.
  const float half = dl * 0.5f, sense = is_backward ? -1.0f : 1.0f;
  const float third = 1.0f / 3, two_thirds = 2.0f / 3;
  // The rows are res.width values apart, so res must have at least N columns and 3 rows.
  float *const rx = res.data, *const ry = rx + res.width, *const rz = ry + res.width;
  vec3 previous = { 0, 0, 0 };
  // An orientation has no sign of its own: the first sample, taken at the start point, fixes the
  // sense in which the whole line is followed.
  if (is_oriented) previous = dl * sample(p);
  // Negates a sample that points against the last step, so the line does not turn back where the
  // stored sign changes. Stages within one step are all compared with the same previous step. A
  // zero dot product leaves the sample as it is. For plain fields this does nothing.
  auto flip = [&](vec3 v) {
    if (is_oriented && v.x * previous.x + v.y * previous.y + (is_3d ? v.z * previous.z : 0.0f) < 0)
      v = { -v.x, -v.y, -v.z };
    return v;
  };
  auto field_at = [&](const vec3 &q) {
    // At whole coordinates the interpolation fractions are 0, so the same sampler returns the
    // value of a single pixel.
    if (order == 0) return sample({ round_coordinate(q.x), round_coordinate(q.y), round_coordinate(q.z) });
    return sample(q);
  };
  for (unsigned int n = 0; n < N; ++n) {
    rx[n] = p.x;
    ry[n] = p.y;
    rz[n] = p.z;
    // The last point needs no further step, so the field is not sampled for it.
    if (n + 1 == N) return N;
    vec3 d;
    if (order <= 1) d = flip(dl * field_at(p));
    else if (order == 2) {
      // k1 is a half step: the field is sampled again at the midpoint it leads to, and that sample
      // gives the full step.
      const vec3 k1 = flip(half * field_at(p));
      d = flip(dl * field_at(p + k1));
    } else {
      const vec3 k1 = flip(half * field_at(p));
      const vec3 k2 = flip(half * field_at(p + k1));
      const vec3 k3 = flip(half * field_at(p + k2));
      const vec3 k4 = flip(half * field_at(p + k3));
      // The k are already scaled by dl / 2, so these weights add up to a full step: for a constant
      // vector v, (2/3 + 4/3) * (dl / 2) * v = dl * v.
      d = third * (k1 + k4) + two_thirds * (k2 + k3);
    }
    if (!is_3d) d.z = 0;
    if (is_oriented) previous = d;
    p = p + sense * d;
    // The point that left the box is not stored; n + 1 counts the points written so far.
    if (is_bounded && !box.contains(p)) return n + 1;
  }
  return N;
}

// Turns the run-time order and bounds flag into template arguments, so the step loop does not test
// them at each point. Every case returns through the macro, so none falls into the next.
template<typename T, bool is_3d, bool is_oriented>
unsigned int trace_by_order(const field_sampler<T, is_3d, is_oriented> &sample, const bounds_box &box,
                            bool is_bounded, unsigned int order, const vec3 &p, unsigned int N, float dl,
                            bool is_backward, Kovo<float> &res) {
#define KOVO_TRACE(o) \
  return is_bounded ? trace<T, is_3d, is_oriented, o, true>(sample, box, p, N, dl, is_backward, res) \
                    : trace<T, is_3d, is_oriented, o, false>(sample, box, p, N, dl, is_backward, res)
  switch (order) {
  case 0: KOVO_TRACE(0);
  case 1: KOVO_TRACE(1);
  case 2: KOVO_TRACE(2);
  default: KOVO_TRACE(3);
  }
#undef KOVO_TRACE
}

} // namespace

template<typename T>
Kovo<float> Kovo<T>::streamline(float x, float y, float z, float L, float dl, unsigned int interpolation,
                                bool is_backward, bool is_oriented) const {
  if (spectrum != 2 && spectrum != 3)
    kovo::throw_image<KovoInstanceException>(*this, "streamline(): Instance is not a 2D or 3D vector field.");
  // Written as a negation so that NaN is rejected as well; a NaN or non-positive L gives an empty
  // result instead.
  if (!(dl > 0))
    throw KovoArgumentException("Kovo<%s>::streamline(): Invalid specified integration length %g (should be >0).",
                                kovo::type_name<T>(), (double)dl);
  if (!(L > 0)) return Kovo<float>();
  const bool is_3d = spectrum == 3;
  // A field of a single pixel has no bounds: reads are clamped to that pixel and the trace runs
  // for all N points.
  const bool is_bounded = width > 1 || height > 1 || (is_3d && depth > 1);
  // For two components the z range is just 0, so in a bounded 2-D field a start with another z
  // gives an empty result.
  const bounds_box box = { (float)(width - 1), (float)(height - 1), is_3d ? (float)(depth - 1) : 0.0f };
  const vec3 start = { x, y, z };
  if (is_bounded && !box.contains(start)) return Kovo<float>();
  // L / dl rounded to the nearest whole number of steps, plus one for the start point: L = 10, dl
  // = 3 gives floor(4.83) = 4 points, 3 steps apart. The count is at least 1.
  const float count = std::floor(L / dl + 1.5f);
  // The limit is 2^32. Infinity and NaN fail the test too, which matters because converting such a
  // value to unsigned int is undefined.
  if (!(count < 4294967296.0f))
    throw KovoArgumentException("Kovo<%s>::streamline(): Specified length %g and step %g give too many points.",
                                kovo::type_name<T>(), (double)L, (double)dl);
  const unsigned int N = (unsigned int)count, order = interpolation > 3 ? 3 : interpolation;
  Kovo<float> res(N, 3, 1, 1);
  Kovo<T> scratch;
  // One value per corner and component: 2 x 2 x 2 x 3 in 3-D, 2 x 2 x 1 x 2 in 2-D, matching the
  // offsets used by field_sampler.
  if (is_oriented) scratch.assign(2, 2, is_3d ? 2 : 1, is_3d ? 3 : 2);
  // The plane of a 2-D trace (kept inside the field when it is a single pixel).
  const float plane_z = order == 0 ? round_coordinate(z) : std::trunc(z);
  const unsigned int plane = cell_axis::clamp_index(plane_z, depth - 1);
  const std::size_t whd = (std::size_t)width * height * depth;
  unsigned int stored;
  if (is_3d) {
    if (is_oriented)
      stored = trace_by_order(field_sampler<T, true, true>{ *this, scratch, 0, whd }, box, is_bounded, order, start,
                              N, dl, is_backward, res);
    else
      stored = trace_by_order(field_sampler<T, true, false>{ *this, scratch, 0, whd }, box, is_bounded, order,
                              start, N, dl, is_backward, res);
  } else if (is_oriented)
    stored = trace_by_order(field_sampler<T, false, true>{ *this, scratch, plane, whd }, box, is_bounded, order,
                            start, N, dl, is_backward, res);
  else
    stored = trace_by_order(field_sampler<T, false, false>{ *this, scratch, plane, whd }, box, is_bounded, order,
                            start, N, dl, is_backward, res);
  if (stored < N) {
    // The width is passed to resize as an int, so a larger count is narrowed by hand.
    if (stored <= 0x7FFFFFFFU) res.resize((int)stored, 3, 1, 1, 0, kovo::boundary::dirichlet, 0, 0, 0, 0);
    else {
      Kovo<float> narrowed(stored, 3, 1, 1);
      // Row r begins at r * N in the wide image but at r * stored in the narrow one, so each row
      // is copied on its own.
      for (unsigned int r = 0; r < 3; ++r)
        std::copy(res.data + (std::size_t)r * N, res.data + (std::size_t)r * N + stored,
                  narrowed.data + (std::size_t)r * stored);
      narrowed.move_to(res);
    }
  }
  return res;
}

#define KOVO_INSTANTIATE_STREAMLINE(T) \
  template Kovo<float> Kovo<T>::streamline(float, float, float, float, float, unsigned int, bool, bool) const;
KOVO_INSTANTIATE_STREAMLINE(float)
KOVO_INSTANTIATE_STREAMLINE(double)
#undef KOVO_INSTANTIATE_STREAMLINE

} // namespace kovo_library
