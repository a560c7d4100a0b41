// Matrix product and the in-place matrix multiply and divide. Every entry
// is a sum of products accumulated in double and rounded once; small
// shapes take written-out paths with both factors widened to double, the
// general path forms each product in the pixel type.
#include "library/core/list.h"
#include "library/linalg/kernels.h"

namespace kovo_library {
namespace {

// Entries of the square n x n matrix a (n = 2, 3, 4) times column j of b
// (rows ldb apart), both factors widened to double, written to c (stride ldc).
template<unsigned int n, typename T>
inline void small_square_column(const T *a, const T *b, std::size_t ldb, T *c, std::size_t ldc) {
  double col[n];
  for (unsigned int k = 0; k < n; ++k) col[k] = (double)b[k * ldb];
  for (unsigned int i = 0; i < n; ++i) {
    double s = (double)a[i * n] * col[0];
    for (unsigned int k = 1; k < n; ++k) s += (double)a[i * n + k] * col[k];
    c[i * ldc] = (T)s;
  }
}

// Square matrix (n = 2, 3, 4) times an n-row matrix of p columns.
template<typename T>
void small_square_product(const T *a, unsigned int n, const T *b, unsigned int p, T *c) {
  for (unsigned int j = 0; j < p; ++j) switch (n) {
      case 2: small_square_column<2>(a, b + j, p, c + j, p); break;
      case 3: small_square_column<3>(a, b + j, p, c + j, p); break;
      default: small_square_column<4>(a, b + j, p, c + j, p); break;
    }
}

// Row vector times column vector, both factors widened to double.
template<typename T>
double widened_dot(const T *a, const T *b, unsigned int n) {
  switch (n) {
    case 2: return (double)a[0] * (double)b[0] + (double)a[1] * (double)b[1];
    case 3: return (double)a[0] * (double)b[0] + (double)a[1] * (double)b[1] + (double)a[2] * (double)b[2];
    case 4:
      return (double)a[0] * (double)b[0] + (double)a[1] * (double)b[1] + (double)a[2] * (double)b[2] +
             (double)a[3] * (double)b[3];
    default: return linalg_kernels::dot_wide(a, b, n);
  }
}

// General shapes: products in the pixel type, sums in double. Few columns
// are taken as contiguous copies and reduced by dot products.
template<typename T>
void general_product(const T *a, unsigned int m, unsigned int n, const T *b, unsigned int p, T *c) {
  if (p >= 8) {
    linalg_kernels::product_store(m, n, p, a, n, b, p, c, p);
    return;
  }
  Kovo<T> column(n, 1, 1, 1);
  for (unsigned int j = 0; j < p; ++j) {
    for (unsigned int k = 0; k < n; ++k) column[k] = b[j + (std::size_t)k * p];
    for (unsigned int i = 0; i < m; ++i)
      c[j + (std::size_t)i * p] = (T)linalg_kernels::dot_pixel(a + (std::size_t)i * n, column.data, n);
  }
}

} // namespace

template<typename T>
Kovo<T> Kovo<T>::operator*(const Kovo<T> &B) const {
  if (width != B.height || depth != 1 || spectrum != 1)
    kovo::throw_image<KovoArgumentException>(
      *this, "operator*(): Invalid multiplication of instance by specified matrix (%u,%u,%u,%u,%p).", B.width,
      B.height, B.depth, B.spectrum, (const void *)B.data);
  const unsigned int n = width, m = height, p = B.width;
  Kovo<T> res(p, m, 1, 1);
  const T *const a = data, *const b = B.data;
  T *const c = res.data;
  if (n == 1 && m == 1 && p == 1) c[0] = (T)(a[0] * b[0]);
  else if (m == 1 && p == 1) c[0] = (T)widened_dot(a, b, n);
  else if (m == n && n >= 2 && n <= 4) small_square_product(a, n, b, p, c);
  else general_product(a, m, n, b, p, c);
  return res;
}

template<typename T>
Kovo<T> &Kovo<T>::operator*=(const Kovo<T> &B) {
  Kovo<T> res = *this * B;
  return res.move_to(*this);
}

template<typename T>
Kovo<T> &Kovo<T>::operator/=(const Kovo<T> &B) {
  Kovo<T> inverse(B, false);
  inverse.invert(true);
  Kovo<T> res = *this * inverse;
  return res.move_to(*this);
}

#define KOVO_INSTANTIATE_PRODUCT(T) \
  template Kovo<T> Kovo<T>::operator*(const Kovo<T> &) const; \
  template Kovo<T> &Kovo<T>::operator*=(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::operator/=(const Kovo<T> &);
KOVO_INSTANTIATE_PRODUCT(float)
KOVO_INSTANTIATE_PRODUCT(double)
#undef KOVO_INSTANTIATE_PRODUCT

} // namespace kovo_library
