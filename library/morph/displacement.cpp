// Dense displacement field between this image and a source image of the
// same size: a data term (the squared sum of channel differences after
// warping) plus a quadratic (isotropic) or total-variation (anisotropic)
// smoothness term, minimised coarse to fine over scales 1.5 apart by
// in-place semi-implicit sweeps with an energy-driven time step. A guide
// field can start the estimate and, with a mask channel, pin it.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "library/kovo.h"
#include "library/morph/cell_sample.h"
#include "library/morph/displacement_steps.h"

namespace kovo_library {
namespace kovo_detail {
namespace {

// A point of one scale, its interpolation cell computed once and reused for
// every image sampled there.
template<bool is_3d>
struct sample_point {
  std::size_t lower[3], upper[3];  // offsets of the cell's corners along x, y and z
  float fx, fy, fz;
  sample_point(float qx, float qy, float qz, unsigned int sw, unsigned int sh, unsigned int sd) {
    const std::size_t w = sw, wh = (std::size_t)sw * sh;
    fx = corner(qx, sw, 1, lower[0], upper[0]);
    fy = corner(qy, sh, w, lower[1], upper[1]);
    fz = is_3d ? corner(qz, sd, wh, lower[2], upper[2]) : 0.0f;
    if (!is_3d) lower[2] = upper[2] = 0;
  }
  // The coordinate clamped to [0, size - 1] (NaN as 0): the offsets of its
  // two neighbours along an axis of the given stride, and its fraction.
  static float corner(float q, unsigned int size, std::size_t stride, std::size_t &lo, std::size_t &up) {
    const float last = (float)(size - 1);
    const float c = q > 0 ? (q < last ? q : last) : 0.0f;
    const unsigned int i = (unsigned int)c;
    lo = i * stride;
    up = (i + (i + 1 < size)) * stride;
    return c - (float)i;
  }
  float operator()(const float *plane) const {
    const float *const r0 = plane + lower[2];
    const std::size_t y0 = lower[1], y1 = upper[1], x0 = lower[0], x1 = upper[0];
    if (!is_3d) return bilinear(r0[y0 + x0], r0[y0 + x1], r0[y1 + x0], r0[y1 + x1], fx, fy);
    const float *const r1 = plane + upper[2];
    return trilinear(r0[y0 + x0], r0[y0 + x1], r0[y1 + x0], r0[y1 + x1], r1[y0 + x0], r1[y0 + x1], r1[y1 + x0],
                     r1[y1 + x1], fx, fy, fz);
  }
};

// Offsets of the previous and next pixel along each axis, clamped to the
// field (at the first and last pixel the missing neighbour is the pixel).
template<bool is_3d>
struct neighbours {
  std::ptrdiff_t prev[3], next[3];
  neighbours(unsigned int x, unsigned int y, unsigned int z, const Kovo<float> &U) {
    const std::ptrdiff_t w = U.width, wh = (std::ptrdiff_t)U.width * U.height;
    prev[0] = x > 0 ? -1 : 0;
    next[0] = x + 1 < U.width ? 1 : 0;
    prev[1] = y > 0 ? -w : 0;
    next[1] = y + 1 < U.height ? w : 0;
    prev[2] = is_3d && z > 0 ? -wh : 0;
    next[2] = is_3d && z + 1 < U.depth ? wh : 0;
  }
};

// One field channel at one pixel: the updated value of u[0] under the data
// force 'force' (delta times the derivative); 'energy' receives the
// channel's smoothness energy, before the weight.
template<bool is_3d, bool is_anisotropic>
inline float update_channel(const float *u, const neighbours<is_3d> &nb, float force, const displacement_settings &s,
                            float &energy) {
  constexpr unsigned int nb_axes = is_3d ? 3 : 2;
  float Sa[nb_axes], Da[nb_axes];
  for (unsigned int a = 0; a < nb_axes; ++a) {
    const float up = u[nb.next[a]], um = u[nb.prev[a]];
    Sa[a] = up + um;
    Da[a] = (up - um) / 2;
  }
  if (!is_anisotropic) {
    constexpr float m = is_3d ? 6.0f : 4.0f;
    float sum_S = 0, Q = 0;
    for (unsigned int a = 0; a < nb_axes; ++a) {
      sum_S += Sa[a];
      Q += Da[a] * Da[a];
    }
    energy = Q;
    return (*u + s.dt * (s.lambda * sum_S + force)) / (1 + m * s.dt * s.lambda);
  }
  float Q = 0;
  for (unsigned int a = 0; a < nb_axes; ++a) Q += Da[a] * Da[a];
  const float G = Q < 1.17549435e-38f ? 0.0f : std::sqrt(Q), N = 1 / (G * Q + 1e-5f);
  float mixed = 0, smooth = 0, sum_w = 0;
  for (unsigned int a = 0; a < nb_axes; ++a)
    for (unsigned int b = a + 1; b < nb_axes; ++b) {
      const float M = (u[nb.next[a] + nb.next[b]] + u[nb.prev[a] + nb.prev[b]] - u[nb.next[a] + nb.prev[b]] -
                       u[nb.prev[a] + nb.next[b]]) / 4;
      mixed += Da[a] * Da[b] * M * N;
    }
  for (unsigned int a = 0; a < nb_axes; ++a) {
    const float wa = (Q - Da[a] * Da[a]) * N;
    smooth += Sa[a] * wa;
    sum_w += wa;
  }
  energy = -G;  // the energy adds -lambda * G
  return (*u + s.dt * (s.lambda * (2 * mixed - smooth) + force)) / (1 - 2 * s.dt * s.lambda * sum_w);
}

// Pins the field to the constraint image on rows y0..y1 of slice z (all
// slices when 'all'): U(p, k) = V(p, k) * inv where V's channel n is set.
void apply_constraint(Kovo<float> &U, const Kovo<float> &V, float inv, unsigned int y0, unsigned int y1,
                      unsigned int z, bool all) {
  const unsigned int n = U.spectrum;
  const std::size_t whd = (std::size_t)U.width * U.height * U.depth;
  const unsigned int z0 = all ? 0 : z, z1 = all ? U.depth - 1 : z;
  for (unsigned int zz = z0; zz <= z1; ++zz)
    for (unsigned int y = y0; y <= y1; ++y) {
      const std::size_t row = U.offset(0, y, zz);
      const float *const mask = V.data + row + n * whd;
      for (unsigned int x = 0; x < U.width; ++x) {
        const float m = mask[x];
        if (m == 0 || m != m) continue;
        for (unsigned int k = 0; k < n; ++k) U.data[row + x + k * whd] = V.data[row + x + k * whd] * inv;
      }
    }
}

// One in-place sweep over the field (z, y, x ascending); returns the energy.
template<bool is_3d, bool is_anisotropic, bool backward>
float sweep(Kovo<float> &U, displacement_images &st, const displacement_settings &s) {
  constexpr unsigned int n = is_3d ? 3 : 2;
  const unsigned int sw = U.width, sh = U.height, sd = U.depth, S = st.source.spectrum;
  const std::size_t whd = (std::size_t)sw * sh * sd;
  float *const u0 = U.data;
  const float *const src = st.source.data, *const ins = st.instance.data;
  const float *g[n];
  for (unsigned int k = 0; k < n; ++k) g[k] = st.derivatives[k].data;
  float energy = 0;
  for (unsigned int z = 0; z < sd; ++z)
    for (unsigned int y = 0; y < sh; ++y) {
      for (unsigned int x = 0; x < sw; ++x) {
        const std::size_t off = U.offset(x, y, z);
        const float ux = u0[off], uy = u0[off + whd], uz = is_3d ? u0[off + 2 * whd] : 0.0f;
        const float qx = backward ? x - ux : x + ux, qy = backward ? y - uy : y + uy,
                    qz = backward ? z - uz : z + uz;
        const sample_point<is_3d> q(qx, qy, qz, sw, sh, sd);
        float delta = 0;
        for (unsigned int c = 0; c < S; ++c) {
          const std::size_t plane = c * whd;
          delta += backward ? q(src + plane) - ins[plane + off] : src[plane + off] - q(ins + plane);
        }
        const neighbours<is_3d> nb(x, y, z, U);
        const float fx = (float)x, fy = (float)y, fz = (float)z;
        const float lo[3] = { backward ? fx - s.W : -fx, backward ? fy - s.H : -fy, backward ? fz - s.D : -fz };
        const float hi[3] = { backward ? fx : s.W - fx, backward ? fy : s.H - fy, backward ? fz : s.D - fz };
        float smooth = 0;
        for (unsigned int k = 0; k < n; ++k) {
          float *const u = u0 + off + k * whd, channel_energy;
          const float updated = update_channel<is_3d, is_anisotropic>(u, nb, delta * q(g[k]), s, channel_energy);
          *u = std::min(std::max(updated, lo[k]), hi[k]);
          smooth += channel_energy;
        }
        energy += delta * delta + s.lambda * smooth;
      }
      if (st.constraint.data) {
        // The first pass pins the whole field; later only the row just swept
        // can have moved away from its pinned values.
        apply_constraint(U, st.constraint, s.inv, st.constraint_pending ? 0 : y, st.constraint_pending ? sh - 1 : y, z,
                         st.constraint_pending);
        st.constraint_pending = false;
      }
    }
  return energy;
}

} // namespace

unsigned int displacement_scale_count(unsigned int smallest) {
  const double count = std::ceil(std::log(smallest * 0.125) * 2.4663034623764317);
  return count > 0 ? (unsigned int)count : 0U;  // at most 32 for 32-bit sizes
}

displacement_scale displacement_scale_at(unsigned int width, unsigned int height, unsigned int depth, bool is_3d,
                                         unsigned int s) {
  displacement_scale res;
  const float f = (float)std::pow(2.0, s * 0.5849625007211562);
  res.inv = 1 / f;
  res.width = std::max((unsigned int)(width * res.inv), 1U);
  res.height = std::max((unsigned int)(height * res.inv), 1U);
  res.depth = std::max((unsigned int)(depth * res.inv), 1U);
  res.runs = res.width > 4 || res.height > 4 || (is_3d && res.depth >= 5);
  return res;
}

float displacement_sweep(Kovo<float> &U, displacement_images &images, const displacement_settings &settings) {
  typedef float (*sweep_function)(Kovo<float> &, displacement_images &, const displacement_settings &);
  // [volume][anisotropic][backward]
  static const sweep_function sweeps[2][2][2] = {
    { { sweep<false, false, false>, sweep<false, false, true> }, { sweep<false, true, false>, sweep<false, true, true> } },
    { { sweep<true, false, false>, sweep<true, false, true> }, { sweep<true, true, false>, sweep<true, true, true> } },
  };
  return sweeps[U.spectrum == 3][settings.lambda < 0][settings.is_backward](U, images, settings);
}

unsigned int displacement_iterate(Kovo<float> &U, displacement_images &images, displacement_settings settings,
                                  unsigned int iteration_max, float threshold,
                                  std::vector<std::pair<float, float>> *trace) {
  if (!iteration_max) return 0;
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  const float P = (float)(unsigned int)(U.width * U.height * U.depth);
  float previous = 3.4028235e38f;
  settings.dt = 2;
  for (unsigned int count = 0;;) {
    poll(U.size());
    const float energy = displacement_sweep(U, images, settings), r = (energy - previous) / P;
    if (trace) trace->emplace_back(energy, settings.dt);
    ++count;
    if (r > 0) settings.dt /= 2;
    else if (!(-r >= threshold)) return count;
    if (count == iteration_max) return count;
    previous = energy;
  }
}

} // namespace kovo_detail

namespace {

// The image resized to a scale with averaging, then (value - low) * factor.
template<typename T>
Kovo<float> normalised_at(const Kovo<T> &img, int sw, int sh, int sd, T low, T factor) {
  const Kovo<T> resized = img.get_resize(sw, sh, sd, -100, 2, kovo::boundary::dirichlet, 0, 0, 0, 0);
  Kovo<float> res(resized.width, resized.height, resized.depth, resized.spectrum);
  for (std::size_t i = 0, n = res.size(); i < n; ++i) res.data[i] = (float)((resized.data[i] - low) * factor);
  return res;
}

template<typename T> T range_factor(const Kovo<T> &img, T &low) {
  const T high = img.max_min(low);
  return high == low ? T(1) : T(1) / (high - low);
}

} // namespace

template<typename T>
Kovo<float> Kovo<T>::displacement(const Kovo<T> &source, float smoothness, float precision, unsigned int nb_scales,
                                  unsigned int iteration_max, bool is_backward, const Kovo<float> &guide) const {
  if (is_empty() || !source.data) return Kovo<float>(data, width, height, depth, spectrum);
  if (source.width != width || source.height != height || source.depth != depth || source.spectrum != spectrum)
    kovo::throw_image<KovoArgumentException>(
      *this, "displacement(): Instance and source image (%u,%u,%u,%u,%p) have different dimensions.", source.width,
      source.height, source.depth, source.spectrum, (const void *)source.data);
  if (!(precision >= 0))
    kovo::throw_image<KovoArgumentException>(*this, "displacement(): Invalid specified precision %g (should be >=0)",
                                             precision);
  const bool is_3d = depth > 1;
  const unsigned int n = is_3d ? 3 : 2;
  if (guide.data && (guide.width != width || guide.height != height || guide.depth != depth || guide.spectrum < n))
    kovo::throw_image<KovoArgumentException>(
      *this, "displacement(): Specified guide (%u,%u,%u,%u,%p) has invalid dimensions.", guide.width, guide.height,
      guide.depth, guide.spectrum, (const void *)guide.data);

  const unsigned int smallest = is_3d ? std::min(std::min(width, height), depth) : std::min(width, height);
  if (!nb_scales) nb_scales = kovo_detail::displacement_scale_count(smallest);
  const float threshold = (float)std::pow(10.0, -(double)precision);
  T low_source = 0, low_instance = 0;
  const T factor_source = range_factor(source, low_source), factor_instance = range_factor(*this, low_instance);
  const bool has_constraint = guide.spectrum > n;

  Kovo<float> U;
  for (unsigned int s = nb_scales; s-- > 0;) {
    const kovo_detail::displacement_scale scale = kovo_detail::displacement_scale_at(width, height, depth, is_3d, s);
    if (!scale.runs) continue;
    const int sw = (int)scale.width, sh = (int)scale.height, sd = (int)scale.depth;
    kovo_detail::displacement_images st;
    st.source = normalised_at(source, sw, sh, sd, low_source, factor_source);
    st.instance = normalised_at(*this, sw, sh, sd, low_instance, factor_instance);
    if (has_constraint) st.constraint = guide.get_resize(sw, sh, sd, -100, 1, kovo::boundary::dirichlet, 0, 0, 0, 0);
    if (U.data) {
      for (float &v : U) v *= 1.5f;
      U.resize(sw, sh, sd, -100, 3, kovo::boundary::dirichlet, 0, 0, 0, 0);
    } else if (guide.data) {
      U = guide.get_shared_channels(0, n - 1).get_resize(sw, sh, sd, -100, 2, kovo::boundary::dirichlet, 0, 0, 0, 0);
      for (float &v : U) v *= scale.inv;
    } else
      U.assign(scale.width, scale.height, scale.depth, n, 0.0f);
    // Derivatives of the warped image's first channel, one per field axis
    // (an axis of size 1 gives zeros).
    const Kovo<float> &warped = is_backward ? st.source : st.instance;
    st.derivatives = warped.get_shared_channel(0).get_gradient(is_3d ? "xyz" : "xy", 0);
    const kovo_detail::displacement_settings settings = { smoothness,   2, scale.inv, is_backward, (float)width,
                                                          (float)height, (float)depth };
    kovo_detail::displacement_iterate(U, st, settings, iteration_max, threshold);
  }
  return U;
}

template Kovo<float> Kovo<float>::displacement(const Kovo<float> &, float, float, unsigned int, unsigned int, bool,
                                               const Kovo<float> &) const;
template Kovo<float> Kovo<double>::displacement(const Kovo<double> &, float, float, unsigned int, unsigned int, bool,
                                                const Kovo<float> &) const;

} // namespace kovo_library
