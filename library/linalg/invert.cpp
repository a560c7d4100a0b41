// Matrix inverse (closed forms for 2x2 and 3x3, else LU or the SVD
// pseudo-inverse), determinant and pseudo-inverse.
#include <algorithm>

#include "library/core/list.h"
#include "library/linalg/linalg_detail.h"

namespace kovo_library {
namespace {

// Closed-form inverse of an invertible 2x2 or 3x3 matrix (determinant det,
// elements in double, results rounded once).
template<typename T>
void closed_form_inverse(T *m, unsigned int n, double det) {
  const double r = 1 / det;
  if (n == 2) {
    // The entries are copied first because the result overwrites them. The rows 4 7 and 2 6 have
    // det = 10 and become 0.6 -0.7 and -0.2 0.4.
    const double m0 = m[0], m1 = m[1], m2 = m[2], m3 = m[3];
    m[0] = (T)(m3 * r);
    m[1] = (T)(-m1 * r);
    m[2] = (T)(-m2 * r);
    m[3] = (T)(m0 * r);
    return;
  }
  const double m0 = m[0], m1 = m[1], m2 = m[2], m3 = m[3], m4 = m[4], m5 = m[5], m6 = m[6], m7 = m[7], m8 = m[8];
  // Each entry is a cofactor of the transposed position times 1 / det.
  m[0] = (T)((m4 * m8 - m5 * m7) * r);
  m[1] = (T)((m2 * m7 - m1 * m8) * r);
  m[2] = (T)((m1 * m5 - m2 * m4) * r);
  m[3] = (T)((m5 * m6 - m3 * m8) * r);
  m[4] = (T)((m0 * m8 - m2 * m6) * r);
  m[5] = (T)((m2 * m3 - m0 * m5) * r);
  m[6] = (T)((m3 * m7 - m4 * m6) * r);
  m[7] = (T)((m1 * m6 - m0 * m7) * r);
  m[8] = (T)((m0 * m4 - m1 * m3) * r);
}

// The threshold below which singular values are dropped:
// max(w, h) * (machine epsilon of the arithmetic) * s_max.
inline float drop_threshold(float, unsigned int size, float s_max) { return (float)size * 5.96e-8f * s_max; }
// The unnamed first parameter only selects the overload by pixel type. For size 100 and s_max = 2
// the double threshold is about 2.22e-14.
inline double drop_threshold(double, unsigned int size, double s_max) {
  return (double)((float)size * 1.11e-16f) * s_max;
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::invert(bool use_LU) {
  if (!linalg_detail::is_square_matrix(*this))
    kovo::throw_image<KovoInstanceException>(*this, "invert(): Instance is not a square matrix.");
  const unsigned int n = width;
  // Sizes above 3 get a dummy -1, which spares them a determinant that the test below would not
  // use.
  const double dete = n <= 3 ? det() : -1;
  // dete == dete is false for NaN. A NaN or zero determinant thus falls through to the general
  // paths, and so does a 1x1 matrix.
  if ((n == 2 || n == 3) && dete == dete && dete != 0) {
    closed_form_inverse(data, n, dete);
    return *this;
  }
  if (use_LU) {
    Kovo<T> A(*this, false);
    Kovo<unsigned int> indx;
    bool d = false;
    A.LU(indx, d);
    Kovo<T> res(n, n, 1, 1, (T)0);
    for (unsigned int j = 0; j < n; ++j) res(j, j) = 1;
    linalg_detail::lu_substitute(A, indx, res.data, n);
    return res.move_to(*this);
  }
  Kovo<T> res = get_pseudoinvert(false);
  return res.move_to(*this);
}

template<typename T>
double Kovo<T>::det() const {
  if (!linalg_detail::is_square_matrix(*this))
    kovo::throw_image<KovoInstanceException>(*this, "det(): Instance is not a square matrix.");
  const T *const m = data;
  switch (width) {
    case 1: return (double)m[0];
    case 2: return (double)m[3] * (double)m[0] - (double)m[1] * (double)m[2];
    case 3: {
      const double m0 = m[0], m1 = m[1], m2 = m[2], m3 = m[3], m4 = m[4], m5 = m[5], m6 = m[6], m7 = m[7],
                   m8 = m[8];
      return (m5 * m1 * m6 + m3 * m2 * m7 + m4 * m0 * m8) - (m4 * m2 * m6 + m0 * m5 * m7 + m3 * m1 * m8);
    }
    default: {
      Kovo<T> lu(*this, false);
      Kovo<unsigned int> indx;
      bool d = false;
      lu.LU(indx, d);
      // The determinant is the product of the diagonal of the LU form; the flag d set by LU
      // decides its sign.
      double res = d ? 1 : -1;
      for (unsigned int i = 0; i < width; ++i) res *= (double)lu(i, i);
      return res;
    }
  }
}

// The LU way needs linearly independent columns, since otherwise At A is singular; it also squares
// the condition number. The SVD way handles rank-deficient matrices as well.
template<typename T>
Kovo<T> Kovo<T>::get_pseudoinvert(bool use_LU) const {
  if (!is_empty() && (depth != 1 || spectrum != 1))
    kovo::throw_image<KovoInstanceException>(
      *this, "SVD(): Instance has invalid dimensions (depth or channels different from 1).");
  if (use_LU) {
    // (At A)^-1 At, At A accumulated in double (lower half, then mirrored).
    const unsigned int w = width, h = height;
    Kovo<T> P(w, w, 1, 1);
    // At A is symmetric, so only j <= i is summed and each sum is stored in both places.
    for (unsigned int i = 0; i < w; ++i)
      for (unsigned int j = 0; j <= i; ++j) {
        double s = 0;
        for (unsigned int k = 0; k < h; ++k) s += (double)(*this)(i, k) * (double)(*this)(j, k);
        P(j, i) = P(i, j) = (T)s;
      }
    P.invert(true);
    return P * get_transpose();
  }
  Kovo<T> U, S, V;
  SVD(U, S, V, false, 40, 0);
  T s_min = 0;
  const T s_max = S.max_min(s_min);
  const T epsilon = (T)drop_threshold(T(), std::max(width, height), s_max);
  // With A = U S Vt the pseudo-inverse is V S^-1 Ut, so column k of V is scaled by 1 / S[k].
  // Values at or below the threshold get factor 0 instead of a huge one: 4, 2, 0 give 0.25, 0.5,
  // 0. The strict comparison also keeps an all-zero matrix from dividing by zero.
  for (unsigned int k = 0; k < V.width; ++k) {
    const T factor = S[k] > epsilon ? (T)1 / S[k] : (T)0;
    for (unsigned int r = 0; r < V.height; ++r) V(k, r) *= factor;
  }
  U.transpose();
  return V * U;
}

// Only float and double are instantiated, matching the two drop_threshold overloads.
#define KOVO_INSTANTIATE_INVERT(T) \
  template Kovo<T> &Kovo<T>::invert(bool); \
  template double Kovo<T>::det() const; \
  template Kovo<T> Kovo<T>::get_pseudoinvert(bool) const;
KOVO_INSTANTIATE_INVERT(float)
KOVO_INSTANTIATE_INVERT(double)
#undef KOVO_INSTANTIATE_INVERT

} // namespace kovo_library
