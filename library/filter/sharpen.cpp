// Sharpening by one explicit step: inverse diffusion (the negated discrete
// Laplacian) or a shock filter (the edge-enhancing term along the
// eigenvector of the largest eigenvalue of the smoothed structure tensors,
// weighted by the edge strength). The velocity is scaled so that its
// largest magnitude over all channels equals the amplitude, added, and
// the sum clamped to the input's range. Neighbours are clamped to the image.
#pragma GCC optimize("vect-cost-model=dynamic")
#include <algorithm>
#include <cmath>

#include "library/core/list.h"
#include "library/filter/anisotropic.h"
#include "library/linalg/linalg.h"

namespace kovo_library {

namespace {

using kovo::filter::anisotropic::clamped_row;
using kovo::filter::anisotropic::neighbour_rows;

// The one nearer zero of p and q when they have the same sign, else 0.
template<typename T>
inline T minmod(T p, T q) {
  if (!(p * q > 0)) return 0;
  return p > 0 ? std::min(p, q) : std::max(p, q);
}

template<typename T>
inline T sign_of(T t) {
  return t > 0 ? (T)1 : t < 0 ? (T)-1 : (T)0;
}

// Inverse diffusion of one channel (w x h x d values).
template<typename T>
void inverse_diffusion(const T *in, T *out, unsigned int w, unsigned int h, unsigned int d) {
  const std::size_t wh = (std::size_t)w * h;
  for (unsigned int z = 0; z < d; ++z)
    for (unsigned int y = 0; y < h; ++y) {
      const T *r[3][3];
      neighbour_rows(in, w, h, d, y, z, r);
      const T *const c = r[1][1], *const up = r[0][1], *const down = r[2][1], *const back = r[1][0],
                     *const front = r[1][2];
      T *const o = out + z * wh + (std::size_t)y * w;
      if (d == 1)
        clamped_row(o, w, [&](unsigned int x, unsigned int xm, unsigned int xp) {
          return 4 * c[x] - c[xm] - c[xp] - up[x] - down[x];
        });
      else
        clamped_row(o, w, [&](unsigned int x, unsigned int xm, unsigned int xp) {
          return 6 * c[x] - c[xm] - c[xp] - up[x] - down[x] - back[x] - front[x];
        });
    }
}

// The guide of the shock filter: per pixel the eigenvector of the largest
// eigenvalue of the structure tensor (the first 2 or 3 channels of
// `direction`) and the edge strength amp = 1 - (1 + sum of eigenvalues)^-nedge,
// negative eigenvalues counted as 0.
template<typename T>
void shock_guide(const Kovo<T> &img, float nedge, float alpha, float sigma, Kovo<T> &direction, Kovo<T> &amp) {
  Kovo<T> G = alpha > 0 ? img.get_blur(alpha, kovo::boundary::neumann, true).get_structure_tensor_field(false)
                        : img.get_structure_tensor_field(false);
  if (sigma > 0) G.blur(sigma, kovo::boundary::neumann, true);
  Kovo<T> values, vectors;
  kovo::linalg::eigen_field(G, values, vectors);
  const std::size_t n = (std::size_t)G.width * G.height * G.depth;
  const unsigned int dims = values.spectrum;
  amp.assign(G.width, G.height, G.depth, 1);
  for (std::size_t k = 0; k < n; ++k) {
    float s = 1;
    for (unsigned int c = 0; c < dims; ++c) s += (float)std::max(values.data[c * n + k], (T)0);
    amp.data[k] = (T)(1 - std::pow(s, -nedge));
  }
  vectors.move_to(direction);
}

// Shock-filter velocity of one channel.
template<typename T>
void shock_velocity(const T *in, T *out, const Kovo<T> &direction, const Kovo<T> &amp) {
  const unsigned int w = amp.width, h = amp.height, d = amp.depth;
  const std::size_t wh = (std::size_t)w * h, n = wh * d;
  const bool is_3d = d > 1;
  for (unsigned int z = 0; z < d; ++z)
    for (unsigned int y = 0; y < h; ++y) {
      const T *r[3][3];
      neighbour_rows(in, w, h, d, y, z, r);
      const std::size_t o = z * wh + (std::size_t)y * w;
      const T *const U = direction.data + o, *const V = U + n, *const Wz = is_3d ? V + n : nullptr,
              *const A = amp.data + o, *const c = r[1][1];
      clamped_row(out + o, w, [&](unsigned int x, unsigned int xm, unsigned int xp) {
        const T i = c[x], u = U[x], v = V[x];
        const T ixx = c[xp] + c[xm] - 2 * i, iyy = r[2][1][x] + r[0][1][x] - 2 * i,
                ixy = (r[2][1][xp] + r[0][1][xm] - r[0][1][xp] - r[2][1][xm]) / 4;
        T itt = u * u * ixx + v * v * iyy + 2 * u * v * ixy,
          it = u * minmod(c[xp] - i, i - c[xm]) + v * minmod(r[2][1][x] - i, i - r[0][1][x]);
        if (is_3d) {
          const T w3 = Wz[x], izz = r[1][2][x] + r[1][0][x] - 2 * i,
                  ixz = (r[1][2][xp] + r[1][0][xm] - r[1][0][xp] - r[1][2][xm]) / 4,
                  iyz = (r[2][2][x] + r[0][0][x] - r[2][0][x] - r[0][2][x]) / 4;
          itt += w3 * w3 * izz + 2 * u * w3 * ixz + 2 * v * w3 * iyz;
          it += w3 * minmod(r[1][2][x] - i, i - r[1][0][x]);
        }
        return -A[x] * sign_of(itt) * std::abs(it);
      });
    }
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::sharpen(float amplitude, bool is_shock, float edge, float alpha, float sigma) {
  if (is_empty()) return *this;
  T val_min = 0;
  const T val_max = max_min(val_min);
  Kovo<T> velocity(width, height, depth, spectrum), maxima(spectrum, 1, 1, 1, (T)0), direction, amp;
  const float nedge = edge * 0.5f;
  const std::size_t n = (std::size_t)width * height * depth;
  if (is_shock) shock_guide(*this, nedge, alpha, sigma, direction, amp);
  for (unsigned int c = 0; c < spectrum; ++c) {
    const T *const in = data + c * n;
    T *const out = velocity.data + c * n;
    if (is_shock) shock_velocity(in, out, direction, amp);
    else inverse_diffusion(in, out, width, height, depth);
    T m = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const T a = std::abs(out[k]);
      m = a > m ? a : m;
    }
    maxima[c] = m;
  }
  const T m = maxima.max();
  if (!(m > 0)) return *this;
  const T scale = (T)amplitude;
  T *const v = velocity.data;
  for (std::size_t k = 0, size_all = size(); k < size_all; ++k) {
    const T s = v[k] * scale / m + data[k];
    v[k] = s < val_min ? val_min : std::min(s, val_max);
  }
  velocity.move_to(*this);
  return *this;
}

#define KOVO_INSTANTIATE_SHARPEN(T) template Kovo<T> &Kovo<T>::sharpen(float, bool, float, float, float);
KOVO_INSTANTIATE_SHARPEN(float)
KOVO_INSTANTIATE_SHARPEN(double)
#undef KOVO_INSTANTIATE_SHARPEN

} // namespace kovo_library
