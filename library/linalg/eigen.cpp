// Symmetric eigen-decomposition: closed forms for 1x1 and 2x2 matrices;
// larger ones through the singular value decomposition of a scaled copy,
// with the signs read off the dot products of the left and right singular
// vectors, or through the decomposition of A + lambda I when a sign is in
// doubt. Also the decomposition of every pixel of a tensor field.
#include <algorithm>
#include <cmath>
#include <vector>

#include "library/core/list.h"
#include "library/linalg/linalg.h"

namespace kovo_library {
namespace {

// The 2x2 closed form, in double from the entries a = (0,0), b = (1,0),
// c = (0,1), d = (1,1): val[0] >= val[1]; vec in storage order (p, -q, q, p),
// its column 0 (p, q) being the eigenvector of val[0].
template<typename T>
inline void eigen2(double a, double b, double c, double d, T *val, T *vec) {
  const double e = a + d, D = e * e - 4 * (a * d - c * b), r = std::sqrt(std::max(D, 0.0));
  const double l1 = (e + r) / 2, l2 = (e - r) / 2;
  const double o = l1 - a, t = std::sqrt(b * b + o * o);
  double p = 1, q = 0;
  if (t > 0) {
    p = b / t;
    q = o / t;
  }
  val[0] = (T)l1;
  val[1] = (T)l2;
  vec[0] = (T)p;
  vec[1] = (T)-q;
  vec[2] = (T)q;
  vec[3] = (T)p;
}

// n >= 3: through the singular value decomposition (source n x n).
template<typename T>
void eigen_by_svd(const Kovo<T> &source, Kovo<T> &val, Kovo<T> &vec) {
  const unsigned int n = source.width;
  T highest = 0;
  const T lowest = source.min_max(highest);
  const T scale = std::max(std::max(std::abs(lowest), (T)1), std::abs(highest));
  Kovo<T> scaled(source, false), W;
  for (T &v : scaled) v /= scale;
  scaled.SVD(vec, val, W, false, 40, 0);
  if (scale != 1)
    for (T &v : val) v *= scale;
  T sigma_max = 0;
  for (const T v : val) sigma_max = std::max(sigma_max, v);
  bool is_ambiguous = false;
  for (unsigned int i = 0; i < n; ++i) {
    T d = 0;
    for (unsigned int j = 0; j < n; ++j) d += vec(i, j) * W(i, j);
    if (!(d >= 0)) val[i] = -val[i];
    if (!(std::abs(d) >= (T)0.9f)) is_ambiguous = true;
  }
  if (is_ambiguous) {
    const float lambda = (float)(2 * sigma_max + 1);
    source.SVD(vec, val, W, false, 40, lambda);
    for (T &v : val) v -= (T)lambda;
  }
  Kovo<int> permutation;
  val.sort(permutation, false);
  std::vector<T> row(n);
  for (unsigned int r = 0; r < n; ++r) {
    T *const vr = vec.data + (std::size_t)r * n;
    for (unsigned int x = 0; x < n; ++x) row[x] = vr[permutation[x]];
    std::copy(row.begin(), row.end(), vr);
  }
}

} // namespace

template<typename T>
const Kovo<T> &Kovo<T>::eigen(Kovo<T> &val, Kovo<T> &vec) const {
  if (is_empty()) {
    val.assign();
    vec.assign();
    return *this;
  }
  if (width != height || depth != 1 || spectrum != 1)
    kovo::throw_image<KovoInstanceException>(*this, "eigen(): Instance is not a square matrix.");
  const unsigned int n = width;
  if (n == 1) {
    const T a = data[0];
    val.assign(1, 1, 1, 1, a);
    vec.assign(1, 1, 1, 1, (T)1);
  } else if (n == 2) {
    const double a = data[0], b = data[1], c = data[2], d = data[3];
    val.assign(1, 2, 1, 1);
    vec.assign(2, 2, 1, 1);
    eigen2(a, b, c, d, val.data, vec.data);
  } else {
    const Kovo<T> source(*this, false);
    val.assign(1, n, 1, 1);
    vec.assign(n, n, 1, 1);
    eigen_by_svd(source, val, vec);
  }
  return *this;
}

namespace kovo {
namespace linalg {

template<typename T>
void eigen_field(const Kovo<T> &field, Kovo<T> &values, Kovo<T> &vectors) {
  if (field.spectrum != 3 && field.spectrum != 6)
    kovo::throw_image<KovoInstanceException>(field, "eigen_field(): Instance is not a field of symmetric tensors.");
  const bool is_2d = field.spectrum == 3;
  Kovo<T> res_values(field.width, field.height, field.depth, is_2d ? 2 : 3),
    res_vectors(field.width, field.height, field.depth, is_2d ? 2 : 6);
  const std::size_t plane = (std::size_t)field.width * field.height * field.depth;
  if (is_2d) {
    const T *const c0 = field.data, *const c1 = c0 + plane, *const c2 = c1 + plane;
    T *const v0 = res_values.data, *const v1 = v0 + plane, *const e0 = res_vectors.data, *const e1 = e0 + plane;
    for (std::size_t k = 0; k < plane; ++k) {
      T val[2], vec[4];
      eigen2((double)c0[k], (double)c1[k], (double)c1[k], (double)c2[k], val, vec);
      v0[k] = val[0];
      v1[k] = val[1];
      e0[k] = vec[0];
      e1[k] = vec[2];
    }
  } else {
    Kovo<T> val, vec;
    for (unsigned int z = 0; z < field.depth; ++z)
      for (unsigned int y = 0; y < field.height; ++y)
        for (unsigned int x = 0; x < field.width; ++x) {
          field.get_tensor_at(x, y, z).eigen(val, vec);
          for (unsigned int c = 0; c < 3; ++c) {
            res_values(x, y, z, c) = val[c];
            res_vectors(x, y, z, c) = vec(0, c);
            res_vectors(x, y, z, c + 3) = vec(1, c);
          }
        }
  }
  res_values.move_to(values);
  res_vectors.move_to(vectors);
}

} // namespace linalg
} // namespace kovo

#define KOVO_INSTANTIATE_EIGEN(T) \
  template const Kovo<T> &Kovo<T>::eigen(Kovo<T> &, Kovo<T> &) const; \
  template void kovo::linalg::eigen_field(const Kovo<T> &, Kovo<T> &, Kovo<T> &);
KOVO_INSTANTIATE_EIGEN(float)
KOVO_INSTANTIATE_EIGEN(double)
#undef KOVO_INSTANTIATE_EIGEN

} // namespace kovo_library
