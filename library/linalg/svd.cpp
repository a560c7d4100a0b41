// Singular value decomposition by the Golub-Reinsch method, in the pixel
// type: Householder reduction to bidiagonal form, accumulation of the right
// and left transformations, implicitly shifted QR sweeps. The work copies of
// U and V are kept column by column (each column contiguous), so that the
// column updates and rotations run over contiguous memory; the results are
// written out row by row at the end.
#include <algorithm>
#include <cmath>
#include <vector>

#include "library/core/list.h"
#include "library/linalg/kernels.h"

namespace kovo_library {
namespace {

// sqrt(a^2 + b^2) without overflow: M sqrt(1 + (mu / M)^2), 0 when M is 0.
template<typename T>
T hyp(T a, T b) {
  a = std::abs(a);
  b = std::abs(b);
  const T big = a > b ? a : b, small = a > b ? b : a;
  if (big == 0) return 0;
  const T r = small / big;
  return big * std::sqrt((T)1 + r * r);
}

// |a| with the sign of b (b >= 0 counts as positive).
template<typename T>
T sgn(T a, T b) {
  return b >= 0 ? std::abs(a) : -std::abs(a);
}

// The decomposition on column-major work copies: a (m rows, n columns, a
// copy of the matrix on entry, U on return), w (singular values), v (n x n).
template<typename T>
struct golub_reinsch {
  std::size_t m, n;
  std::vector<T> a, w, v, e;
  T anorm = 0;

  T *col(std::size_t c) { return a.data() + c * m; }
  T &A(std::size_t r, std::size_t c) { return a[c * m + r]; }
  T *vcol(std::size_t c) { return v.data() + c * n; }
  T &V(std::size_t r, std::size_t c) { return v[c * n + r]; }

  golub_reinsch(std::size_t rows, std::size_t columns)
      : m(rows), n(columns), a(rows * columns), w(columns), v(columns * columns), e(columns) {}

  // Householder reduction; leaves g for the right-hand accumulation.
  T reduce() {
    T g = 0, scale = 0, s = 0;
    std::vector<T> t(m);
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t l = i + 1;
      e[i] = scale * g;
      g = s = scale = 0;
      if (i < m) {
        T *const ci = col(i);
        for (std::size_t k = i; k < m; ++k) scale += std::abs(ci[k]);
        if (scale != 0) {
          for (std::size_t k = i; k < m; ++k) {
            ci[k] /= scale;
            s += ci[k] * ci[k];
          }
          const T f = ci[i];
          g = -sgn(std::sqrt(s), f);
          const T h = f * g - s;
          ci[i] = f - g;
          for (std::size_t j = l; j < n; ++j) {
            T *const cj = col(j);
            const T sum = linalg_kernels::dot_same(ci + i, cj + i, m - i);
            linalg_kernels::axpy(cj + i, ci + i, m - i, sum / h);
          }
          for (std::size_t k = i; k < m; ++k) ci[k] *= scale;
        }
      }
      w[i] = scale * g;
      g = s = scale = 0;
      if (i < m && i != n - 1) {
        for (std::size_t k = l; k < n; ++k) scale += std::abs(A(i, k));
        if (scale != 0) {
          for (std::size_t k = l; k < n; ++k) {
            A(i, k) /= scale;
            s += A(i, k) * A(i, k);
          }
          const T f = A(i, l);
          g = -sgn(std::sqrt(s), f);
          const T h = f * g - s;
          A(i, l) = f - g;
          for (std::size_t k = l; k < n; ++k) e[k] = A(i, k) / h;
          if (l < m) {
            // Every row j > i at once: t_j = sum over k of A(j, k) A(i, k),
            // then A(j, k) += t_j e[k].
            std::fill(t.begin() + l, t.end(), (T)0);
            for (std::size_t k = l; k < n; ++k) linalg_kernels::axpy(t.data() + l, col(k) + l, m - l, A(i, k));
            for (std::size_t k = l; k < n; ++k) linalg_kernels::axpy(col(k) + l, t.data() + l, m - l, e[k]);
          }
          for (std::size_t k = l; k < n; ++k) A(i, k) *= scale;
        }
      }
      anorm = std::max(anorm, std::abs(w[i]) + std::abs(e[i]));
    }
    return g;
  }

  // V from the right-hand transformations stored in the rows of a.
  void accumulate_right(T g) {
    std::vector<T> row(n);
    std::size_t l = n;
    for (std::size_t i = n; i-- > 0;) {
      if (i < n - 1) {
        if (g != 0) {
          const T denominator = A(i, l) * g;
          for (std::size_t j = l; j < n; ++j) V(j, i) = A(i, j) / denominator;
          for (std::size_t k = l; k < n; ++k) row[k] = A(i, k);
          for (std::size_t j = l; j < n; ++j) {
            const T sum = linalg_kernels::dot_same(row.data() + l, vcol(j) + l, n - l);
            linalg_kernels::axpy(vcol(j) + l, vcol(i) + l, n - l, sum);
          }
        }
        for (std::size_t j = l; j < n; ++j) V(i, j) = V(j, i) = 0;
      }
      V(i, i) = 1;
      g = e[i];
      l = i;
    }
  }

  // U from the left-hand transformations stored in the columns of a.
  void accumulate_left() {
    for (std::size_t i = std::min(m, n); i-- > 0;) {
      const std::size_t l = i + 1;
      T g = w[i];
      for (std::size_t j = l; j < n; ++j) A(i, j) = 0;
      T *const ci = col(i);
      if (g != 0) {
        g = (T)1 / g;
        for (std::size_t j = l; j < n; ++j) {
          T *const cj = col(j);
          const T sum = linalg_kernels::dot_same(ci + l, cj + l, m - l);
          const T f = (sum * g) / ci[i];
          linalg_kernels::axpy(cj + i, ci + i, m - i, f);
        }
        for (std::size_t j = i; j < m; ++j) ci[j] *= g;
      } else
        for (std::size_t j = i; j < m; ++j) ci[j] = 0;
      ci[i] += 1;
    }
  }

  bool negligible(T value) const { return (T)(std::abs(value) + anorm) == anorm; }

  // Divisor of a rotation: a zero norm becomes 1e-25. A norm that is merely
  // small is kept, so that c and s stay a rotation (c^2 + s^2 = 1).
  static T floored(T z) { return z > 0 ? z : (T)1e-25; }

  // QR sweeps on the bidiagonal form, each singular value in turn.
  void diagonalise(unsigned int max_iteration) {
    const T delta = (T)1e-25;
    for (std::size_t k = n; k-- > 0;) {
      for (unsigned int its = 0;;) {
        std::size_t l = k;
        bool cancel = false;
        for (; l > 0; --l) {
          if (negligible(e[l])) break;
          if (negligible(w[l - 1])) {
            cancel = true;
            break;
          }
        }
        if (cancel) {
          const std::size_t nm = l - 1;
          T c = 0, s = 1;
          for (std::size_t i = l; i <= k; ++i) {
            const T f = s * e[i];
            e[i] = c * e[i];
            if (negligible(f)) break;
            const T g = w[i], h = hyp(f, g);
            w[i] = h;
            c = g / h;
            s = -f / h;
            linalg_kernels::rotate(col(nm), col(i), m, c, s);
          }
        }
        T z = w[k];
        if (l == k) {
          if (z < 0) {
            w[k] = -z;
            T *const vk = vcol(k);
            for (std::size_t r = 0; r < n; ++r) vk[r] = -vk[r];
          }
          break;
        }
        T x = w[l], y = w[k - 1], g = e[k - 1], h = e[k];
        T f = ((y - z) * (y + z) + (g - h) * (g + h)) / std::max((T)2 * h * y, delta);
        g = hyp(f, (T)1);
        f = ((x - z) * (x + z) + h * (y / (f + sgn(g, f)) - h)) / std::max(x, delta);
        T c = 1, s = 1;
        for (std::size_t j = l; j < k; ++j) {
          const std::size_t i = j + 1;
          g = e[i];
          y = w[i];
          h = s * g;
          g = c * g;
          z = hyp(f, h);
          e[j] = z;
          c = f / floored(z);
          s = h / floored(z);
          f = x * c + g * s;
          g = g * c - x * s;
          h = y * s;
          y = y * c;
          linalg_kernels::rotate(vcol(j), vcol(i), n, c, s);
          z = hyp(f, h);
          w[j] = z;
          if (z != 0) {
            c = f / floored(z);
            s = h / floored(z);
          }
          f = c * g + s * y;
          x = c * y - s * g;
          linalg_kernels::rotate(col(j), col(i), m, c, s);
        }
        e[l] = 0;
        e[k] = f;
        w[k] = x;
        if (++its >= max_iteration) break;
      }
    }
  }

  // Singular values in decreasing order, the columns of U and V with them.
  void sort(Kovo<int> &permutation) {
    Kovo<T> values(w.data(), (unsigned int)n, 1, 1, 1, true);
    values.sort(permutation, false);
    std::vector<T> old_a(a), old_v(v);
    for (std::size_t x = 0; x < n; ++x) {
      const std::size_t p = (std::size_t)permutation[x];
      std::copy(old_a.begin() + p * m, old_a.begin() + (p + 1) * m, a.begin() + x * m);
      std::copy(old_v.begin() + p * n, old_v.begin() + (p + 1) * n, v.begin() + x * n);
    }
  }
};

} // namespace

template<typename T>
const Kovo<T> &Kovo<T>::SVD(Kovo<T> &U, Kovo<T> &S, Kovo<T> &V, bool sorting, unsigned int max_iteration,
                            float lambda) const {
  if (is_empty()) {
    U.assign();
    S.assign();
    V.assign();
    return *this;
  }
  if (depth != 1 || spectrum != 1)
    kovo::throw_image<KovoInstanceException>(
      *this, "SVD(): Instance has invalid dimensions (depth or channels different from 1).");
  const std::size_t m = height, n = width;
  golub_reinsch<T> gr(m, n);
  for (std::size_t r = 0; r < m; ++r)
    for (std::size_t c = 0; c < n; ++c) gr.A(r, c) = data[r * n + c];
  if (lambda != 0)
    for (std::size_t i = 0; i < std::min(m, n); ++i) gr.A(i, i) += (T)lambda;
  U.assign(width, height, 1, 1);
  if (S.size() < n) S.assign(1, width, 1, 1);
  if (V.width < width || V.height < width) V.assign(width, width, 1, 1);

  gr.accumulate_right(gr.reduce());
  gr.accumulate_left();
  gr.diagonalise(max_iteration);
  Kovo<int> permutation;
  if (sorting) gr.sort(permutation);

  for (std::size_t r = 0; r < m; ++r)
    for (std::size_t c = 0; c < n; ++c) U.data[r * n + c] = gr.A(r, c);
  std::copy(gr.w.begin(), gr.w.end(), S.data);
  const std::size_t ldv = V.width;
  for (std::size_t r = 0; r < n; ++r)
    for (std::size_t c = 0; c < n; ++c) V.data[r * ldv + c] = gr.V(r, c);
  if (sorting && V.height > n) {
    // Rows below the decomposition's block follow the same column order.
    std::vector<T> row(n);
    for (std::size_t r = n; r < V.height; ++r) {
      T *const vr = V.data + r * ldv;
      for (std::size_t x = 0; x < n; ++x) row[x] = vr[permutation[x]];
      std::copy(row.begin(), row.end(), vr);
    }
  }
  return *this;
}

#define KOVO_INSTANTIATE_SVD(T) \
  template const Kovo<T> &Kovo<T>::SVD(Kovo<T> &, Kovo<T> &, Kovo<T> &, bool, unsigned int, float) const;
KOVO_INSTANTIATE_SVD(float)
KOVO_INSTANTIATE_SVD(double)
#undef KOVO_INSTANTIATE_SVD

} // namespace kovo_library
