// Diffusion tensors from the image's own structure, and the smoothing
// along them: the image blurred and normalised to 0..255, its structure
// tensors blurred, and each tensor rebuilt on its eigenvectors with the
// coefficients g1 = s^-p1 and g2 = s^-p2, s = 1 + the sum of its positive
// eigenvalues. A flat region gives the identity.
#include <algorithm>
#include <cmath>

#include "library/core/list.h"
#include "library/filter/filter_lines.h"
#include "library/linalg/linalg.h"

namespace kovo_library {

namespace {

// 2-D: D = g1 e1 e1^T + g2 e0 e0^T with e0 = (p, q), e1 = (-q, p).
template<typename T>
void write_tensor_2d(T *const out[3], std::size_t k, T p, T q, T g1, T g2) {
  out[0][k] = g1 * q * q + g2 * p * p;
  out[1][k] = -g1 * p * q + g2 * p * q;
  out[2][k] = g1 * p * p + g2 * q * q;
}

// 3-D: D = g1 (e0 e0^T + e1 e1^T) + g2 e2 e2^T with e2 = e0 x e1.
template<typename T>
void write_tensor_3d(T *const out[6], std::size_t k, const T e0[3], const T e1[3], T g1, T g2) {
  const T e2[3] = { e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2], e0[0] * e1[1] - e0[1] * e1[0] };
  static const int rows[6] = { 0, 0, 0, 1, 1, 2 }, cols[6] = { 0, 1, 2, 1, 2, 2 };
  for (int c = 0; c < 6; ++c) {
    const int i = rows[c], j = cols[c];
    out[c][k] = g1 * (e0[i] * e0[j] + e1[i] * e1[j]) + g2 * e2[i] * e2[j];
  }
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::diffusion_tensor_field(float sharpness, float anisotropy, float alpha, float sigma,
                                         bool is_sqrt) {
  if (is_empty()) return *this;
  blur(alpha, kovo::boundary::neumann, true);
  normalize((T)0, (T)255);
  const float power1 = std::max(sharpness, 1e-5f) * (is_sqrt ? 0.5f : 1.f),
              power2 = power1 / (1.0000001f - anisotropy);
  Kovo<T> G = get_structure_tensor_field(false);
  G.blur(sigma, kovo::boundary::neumann, true);
  Kovo<T> values, vectors;
  kovo::linalg::eigen_field(G, values, vectors);
  const bool is_2d = G.spectrum == 3;
  const std::size_t n = (std::size_t)G.width * G.height * G.depth;
  T *out[6];
  for (unsigned int c = 0; c < G.spectrum; ++c) out[c] = G.data + c * n;
  for (std::size_t k = 0; k < n; ++k) {
    float s = 1;
    for (unsigned int c = 0; c < values.spectrum; ++c) s += (float)std::max(values.data[c * n + k], (T)0);
    const T g1 = (T)std::pow(s, -power1), g2 = (T)std::pow(s, -power2);
    if (is_2d) {
      write_tensor_2d(out, k, vectors.data[k], vectors.data[n + k], g1, g2);
      continue;
    }
    const T e0[3] = { vectors.data[k], vectors.data[n + k], vectors.data[2 * n + k] },
            e1[3] = { vectors.data[3 * n + k], vectors.data[4 * n + k], vectors.data[5 * n + k] };
    write_tensor_3d(out, k, e0, e1, g1, g2);
  }
  G.move_to(*this);
  return *this;
}

template<typename T>
Kovo<T> &Kovo<T>::blur_anisotropic(float amplitude, float sharpness, float anisotropy, float alpha, float sigma,
                                   float dl, float da, float precision, unsigned int interpolation,
                                   bool fast_approx) {
  const unsigned int largest = std::max(std::max(width, height), depth);
  const float nalpha = kovo::filter::percent_of(alpha, largest), nsigma = kovo::filter::percent_of(sigma, largest);
  Kovo<T> field(*this, false);
  field.diffusion_tensor_field(sharpness, anisotropy, nalpha, nsigma, interpolation != 3);
  return blur_anisotropic(field, amplitude, dl, da, precision, interpolation, fast_approx);
}

#define KOVO_INSTANTIATE_DIFFUSION_TENSOR(T) \
  template Kovo<T> &Kovo<T>::diffusion_tensor_field(float, float, float, float, bool); \
  template Kovo<T> &Kovo<T>::blur_anisotropic(float, float, float, float, float, float, float, float, \
                                              unsigned int, bool);
KOVO_INSTANTIATE_DIFFUSION_TENSOR(float)
KOVO_INSTANTIATE_DIFFUSION_TENSOR(double)
#undef KOVO_INSTANTIATE_DIFFUSION_TENSOR

} // namespace kovo_library
