// Interpolation samplers: an image read at real coordinates with the
// linear or the cubic (Catmull-Rom) kernel along one, two or three axes
// (and the 4-D linear sampler), each with one edge rule: clamped
// (neumann), wrapped (periodic, period the size) or out value
// (dirichlet). Float images compute in single precision; double images
// combine their values in double precision with single-precision fractions.
#include <cmath>

#include "library/core/list.h"
#include "library/geom/sample_axis.h"

namespace kovo_library {

namespace {

using kovo::sample_axis;

// Catmull-Rom through Ip, Ic, In, Ia at the fraction t (Ic at 0, In at 1).
template<typename S>
inline S cubic_kernel(S Ip, S Ic, S In, S Ia, float t) {
  // Horner form in t: t = 0 leaves Ic and t = 1 adds up to In. The result is not limited to the
  // range of its inputs: 0, 1, 1, 0 at t = 0.5 gives 1 + 0.25 * (1 + 0.5 * -1) = 1.125.
  // catmull_rom8 in rotate_tiled.cpp uses the same grouping, and regrouping the terms changes the
  // rounding.
  return Ic + 0.5f * t * ((In - Ip) + t * ((2 * Ip - 5 * Ic + 4 * In - Ia) + t * (3 * (Ic - In) + Ia - Ip)));
}

// Value reader of one edge rule: neumann and periodic neighbours are always
// inside; dirichlet neighbours outside read the out value.
template<typename T>
struct inside_reader {
  // Held by reference, so the image must outlive the reader. The indices are not tested and are
  // cast to unsigned, so -1 would become a huge offset; they must come from the neumann or
  // periodic rule, or be valid as the caller passed them.
  const Kovo<T> &img;
  typename Kovo<T>::sample_type operator()(int x, int y, int z, int c) const {
    return (typename Kovo<T>::sample_type)img.data[img.offset((unsigned int)x, (unsigned int)y,
                                                               (unsigned int)z, (unsigned int)c)];
  }
};

template<typename T>
struct out_value_reader {
  const Kovo<T> &img;
  const T &out;
  typename Kovo<T>::sample_type operator()(int x, int y, int z, int c) const {
    // The test runs on signed values, before the casts to unsigned below. The channel c is not
    // tested and must exist in the image.
    if (x < 0 || y < 0 || z < 0 || x >= (int)img.width || y >= (int)img.height || z >= (int)img.depth)
      return (typename Kovo<T>::sample_type)out;
    return (typename Kovo<T>::sample_type)img.data[img.offset((unsigned int)x, (unsigned int)y,
                                                               (unsigned int)z, (unsigned int)c)];
  }
};

// Linear kernel in x, y, z with the corner values at (i|next) per axis.
template<typename S, typename R>
inline S linear_xyz(const R &read, const sample_axis &ax, const sample_axis &ay, const sample_axis &az,
                    int c) {
  // All eight corners are read even when a fraction is 0, which is why sample_axis::neumann sets
  // next to i in that case instead of pointing past the last value.
  const float dx = ax.d, dy = ay.d, dz = az.d;
  const S Iccc = read(ax.i, ay.i, az.i, c), Incc = read(ax.next, ay.i, az.i, c),
          Icnc = read(ax.i, ay.next, az.i, c), Innc = read(ax.next, ay.next, az.i, c),
          Iccn = read(ax.i, ay.i, az.next, c), Incn = read(ax.next, ay.i, az.next, c),
          Icnn = read(ax.i, ay.next, az.next, c), Innn = read(ax.next, ay.next, az.next, c);
  // Each axis adds a difference to the base corner and the mixed terms correct for the corners
  // shared between axes, so with finite values three zero fractions return Iccc exactly.
  return Iccc + dz * (Iccn - Iccc) + dy * ((Icnc - Iccc) + dz * (Iccc + Icnn - Icnc - Iccn)) +
         dx * ((Incc - Iccc) + dz * (Iccc + Incn - Iccn - Incc) +
               dy * ((Iccc + Innc - Icnc - Incc) + dz * (Iccn + Innn + Icnc + Incc - Icnn - Incn - Iccc - Innc)));
}

template<typename S, typename R>
inline S linear_xy(const R &read, const sample_axis &ax, const sample_axis &ay, int z, int c) {
  const float dx = ax.d, dy = ay.d;
  const S Icc = read(ax.i, ay.i, z, c), Inc = read(ax.next, ay.i, z, c), Icn = read(ax.i, ay.next, z, c),
          Inn = read(ax.next, ay.next, z, c);
  // With Icc = 10, Inc = 20, Icn = 30, Inn = 60, dx = 0.5 and dy = 0.25 this is 10 + 5 + 0.5 * (10
  // + 0.25 * 20) = 22.5. The linear row_avx2 functions follow the same order of operations.
  return Icc + dy * (Icn - Icc) + dx * ((Inc - Icc) + dy * (Icc + Inn - Icn - Inc));
}

// Cubic along x on one row.
template<typename S, typename R>
inline S cubic_x(const R &read, const sample_axis &ax, int y, int z, int c) {
  return cubic_kernel<S>(read(ax.prev, y, z, c), read(ax.i, y, z, c), read(ax.next, y, z, c),
                         read(ax.after, y, z, c), ax.d);
}

// Separable: four rows are interpolated along x, then the four results along y, for 16 reads in
// total.
template<typename S, typename R>
inline S cubic_xy(const R &read, const sample_axis &ax, const sample_axis &ay, int z, int c) {
  // The order must match the kernel's parameters: previous, cell, next, after.
  const int ys[4] = { ay.prev, ay.i, ay.next, ay.after };
  S rows[4];
  for (int k = 0; k < 4; ++k) rows[k] = cubic_x<S>(read, ax, ys[k], z, c);
  return cubic_kernel<S>(rows[0], rows[1], rows[2], rows[3], ay.d);
}

// Adds the z axis by running cubic_xy on four slices, so one value costs 64 reads.
template<typename S, typename R>
inline S cubic_xyz(const R &read, const sample_axis &ax, const sample_axis &ay, const sample_axis &az, int c) {
  const int zs[4] = { az.prev, az.i, az.next, az.after };
  S slices[4];
  for (int k = 0; k < 4; ++k) slices[k] = cubic_xy<S>(read, ax, ay, zs[k], c);
  return cubic_kernel<S>(slices[0], slices[1], slices[2], slices[3], az.d);
}

} // namespace

// Only x is wrapped; y, z and c must be valid indices. With width 5, fx = -0.5 becomes 4.5: cell
// 4, fraction 0.5, neighbours 3, 0 and 1.
template<typename T>
typename Kovo<T>::sample_type Kovo<T>::cubic_atX_periodic(float fx, int y, int z, int c) const {
  return cubic_x<sample_type>(inside_reader<T>{ *this }, sample_axis::periodic(fx, (int)width), y, z, c);
}

// Here y and z may also lie outside, and then the whole row reads as out_value. For fx = -0.25 the
// cell is -1 with fraction 0.75, so the kernel sees out_value twice, then columns 0 and 1.
template<typename T>
typename Kovo<T>::sample_type Kovo<T>::cubic_atX_dirichlet(float fx, int y, int z, int c,
                                                           const T &out_value) const {
  return cubic_x<sample_type>(out_value_reader<T>{ *this, out_value }, sample_axis::dirichlet(fx), y, z, c);
}

// With width 4, fx = 3.5 mixes columns 3 and 0 equally, and fx = 4 is column 0 again.
template<typename T>
typename Kovo<T>::sample_type Kovo<T>::linear_atXY_periodic(float fx, float fy, int z, int c) const {
  return linear_xy<sample_type>(inside_reader<T>{ *this }, sample_axis::periodic(fx, (int)width),
                                sample_axis::periodic(fy, (int)height), z, c);
}

// Values fade into out_value over one step beyond the edge: with width 4, fx = 3.5 is half column
// 3 and half out_value.
template<typename T>
typename Kovo<T>::sample_type Kovo<T>::linear_atXY_dirichlet(float fx, float fy, int z, int c,
                                                             const T &out_value) const {
  return linear_xy<sample_type>(out_value_reader<T>{ *this, out_value }, sample_axis::dirichlet(fx),
                                sample_axis::dirichlet(fy), z, c);
}

// Beyond the edge the coordinate itself is clamped: with width 5, fx = 9 becomes cell 4 with
// fraction 0, which returns column 4. There is no check for an empty image here, so the caller
// must pass a non-empty one.
template<typename T>
typename Kovo<T>::sample_type Kovo<T>::cubic_atXY_neumann(float fx, float fy, int z, int c) const {
  return cubic_xy<sample_type>(inside_reader<T>{ *this }, sample_axis::neumann(fx, (int)width),
                               sample_axis::neumann(fy, (int)height), z, c);
}

// On small images the wrapped neighbours repeat: with width 2, cell 1 has neighbours 0, 0 and 1.
template<typename T>
typename Kovo<T>::sample_type Kovo<T>::cubic_atXY_periodic(float fx, float fy, int z, int c) const {
  return cubic_xy<sample_type>(inside_reader<T>{ *this }, sample_axis::periodic(fx, (int)width),
                               sample_axis::periodic(fy, (int)height), z, c);
}

// The image still has influence up to two steps outside. At fx = -1.5 the columns read are -3 to
// 0, so with out_value 0 a value v in column 0 contributes -0.0625 v.
template<typename T>
typename Kovo<T>::sample_type Kovo<T>::cubic_atXY_dirichlet(float fx, float fy, int z, int c,
                                                            const T &out_value) const {
  return cubic_xy<sample_type>(out_value_reader<T>{ *this, out_value }, sample_axis::dirichlet(fx),
                               sample_axis::dirichlet(fy), z, c);
}

template<typename T>
typename Kovo<T>::sample_type Kovo<T>::linear_atXYZ(float fx, float fy, float fz, int c) const {
  // Clamping needs at least one value to clamp to, so an empty image throws before any index is
  // formed.
  if (is_empty()) kovo::throw_image<KovoInstanceException>(*this, "linear_atXYZ(): Empty instance.");
  return linear_xyz<sample_type>(inside_reader<T>{ *this }, sample_axis::neumann(fx, (int)width),
                                 sample_axis::neumann(fy, (int)height), sample_axis::neumann(fz, (int)depth), c);
}

// With depth 1 every z index wraps to 0, so fz has no effect on finite values.
template<typename T>
typename Kovo<T>::sample_type Kovo<T>::linear_atXYZ_periodic(float fx, float fy, float fz, int c) const {
  return linear_xyz<sample_type>(inside_reader<T>{ *this }, sample_axis::periodic(fx, (int)width),
                                 sample_axis::periodic(fy, (int)height), sample_axis::periodic(fz, (int)depth),
                                 c);
}

// A single slice is not extended along z: with depth 1, fz = 0.5 gives half the slice and half
// out_value.
template<typename T>
typename Kovo<T>::sample_type Kovo<T>::linear_atXYZ_dirichlet(float fx, float fy, float fz, int c,
                                                              const T &out_value) const {
  return linear_xyz<sample_type>(out_value_reader<T>{ *this, out_value }, sample_axis::dirichlet(fx),
                                 sample_axis::dirichlet(fy), sample_axis::dirichlet(fz), c);
}

// With depth 1 the four z indices are all 0 and the fraction is 0, so finite values give the
// result of cubic_atXY_neumann, at four times the reads.
template<typename T>
typename Kovo<T>::sample_type Kovo<T>::cubic_atXYZ_neumann(float fx, float fy, float fz, int c) const {
  return cubic_xyz<sample_type>(inside_reader<T>{ *this }, sample_axis::neumann(fx, (int)width),
                                sample_axis::neumann(fy, (int)height), sample_axis::neumann(fz, (int)depth), c);
}

template<typename T>
typename Kovo<T>::sample_type Kovo<T>::cubic_atXYZ_periodic(float fx, float fy, float fz, int c) const {
  return cubic_xyz<sample_type>(inside_reader<T>{ *this }, sample_axis::periodic(fx, (int)width),
                                sample_axis::periodic(fy, (int)height), sample_axis::periodic(fz, (int)depth),
                                c);
}

// A NaN, infinite or very large coordinate on one axis gets cell -16, whose four neighbours are
// all outside, so the result is out_value.
template<typename T>
typename Kovo<T>::sample_type Kovo<T>::cubic_atXYZ_dirichlet(float fx, float fy, float fz, int c,
                                                             const T &out_value) const {
  return cubic_xyz<sample_type>(out_value_reader<T>{ *this, out_value }, sample_axis::dirichlet(fx),
                                sample_axis::dirichlet(fy), sample_axis::dirichlet(fz), c);
}

// The channel is interpolated and clamped like the other axes. The value is a weighted sum over
// the 16 corners of the 4-D cell instead of a nested difference formula.
template<typename T>
typename Kovo<T>::sample_type Kovo<T>::linear_atXYZC(float fx, float fy, float fz, float fc) const {
  const sample_axis ax[4] = { sample_axis::neumann(fx, (int)width), sample_axis::neumann(fy, (int)height),
                              sample_axis::neumann(fz, (int)depth), sample_axis::neumann(fc, (int)spectrum) };
  sample_type value = 0;
  // Bit k of corner chooses next or i on axis k: corner 5 (binary 0101) takes next in x and z, and
  // i in y and c.
  for (unsigned int corner = 0; corner < 16; ++corner) {
    int p[4];
    float w = 1;
    for (int k = 0; k < 4; ++k) {
      const bool upper = (corner >> k) & 1;
      p[k] = upper ? ax[k].next : ax[k].i;
      // The weight is the product of one factor per axis. With x fraction 0.25 and the others 0,
      // corner 0 weighs 0.75, corner 1 weighs 0.25 and the rest weigh 0.
      w *= upper ? ax[k].d : 1 - ax[k].d;
    }
    // Besides saving reads, this keeps an infinite value at a zero-weight corner from turning the
    // sum into NaN.
    if (w == 0) continue;
    value += w * (sample_type)data[offset((unsigned int)p[0], (unsigned int)p[1], (unsigned int)p[2],
                                          (unsigned int)p[3])];
  }
  return value;
}

// The members are defined in a source file, so other files can link only to what is instantiated
// here. A new sampler needs its own line with the exact signature.
#define KOVO_INSTANTIATE_SAMPLERS(T) \
  template Kovo<T>::sample_type Kovo<T>::cubic_atX_periodic(float, int, int, int) const; \
  template Kovo<T>::sample_type Kovo<T>::cubic_atX_dirichlet(float, int, int, int, const T &) const; \
  template Kovo<T>::sample_type Kovo<T>::linear_atXY_periodic(float, float, int, int) const; \
  template Kovo<T>::sample_type Kovo<T>::linear_atXY_dirichlet(float, float, int, int, const T &) const; \
  template Kovo<T>::sample_type Kovo<T>::cubic_atXY_neumann(float, float, int, int) const; \
  template Kovo<T>::sample_type Kovo<T>::cubic_atXY_periodic(float, float, int, int) const; \
  template Kovo<T>::sample_type Kovo<T>::cubic_atXY_dirichlet(float, float, int, int, const T &) const; \
  template Kovo<T>::sample_type Kovo<T>::linear_atXYZ(float, float, float, int) const; \
  template Kovo<T>::sample_type Kovo<T>::linear_atXYZ_periodic(float, float, float, int) const; \
  template Kovo<T>::sample_type Kovo<T>::linear_atXYZ_dirichlet(float, float, float, int, const T &) const; \
  template Kovo<T>::sample_type Kovo<T>::cubic_atXYZ_neumann(float, float, float, int) const; \
  template Kovo<T>::sample_type Kovo<T>::cubic_atXYZ_periodic(float, float, float, int) const; \
  template Kovo<T>::sample_type Kovo<T>::cubic_atXYZ_dirichlet(float, float, float, int, const T &) const; \
  template Kovo<T>::sample_type Kovo<T>::linear_atXYZC(float, float, float, float) const;
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_SAMPLERS)
#undef KOVO_INSTANTIATE_SAMPLERS

} // namespace kovo_library
