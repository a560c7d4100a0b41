// Evaluation primitives of the matrix functions. A matrix of M rows and N
// columns is the vector of its rows; the primitives view their arguments as
// double images (N wide, M high) in the memory of the parser, call the
// image library's linear algebra and copy the result into their result
// vector.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "expr/mp_primitives.h"
#include "expr/eval/mp_family.h"

namespace kovo_library {

#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

namespace {

// The w x h matrix whose head slot is at opcode word k, as a view of mem.
template<typename P>
Kovo<double> matrix_at(P &mp, unsigned int k, kovo_uint64 w, kovo_uint64 h) {
  return Kovo<double>(mp.mem.data + mp.current_opcode.data[k] + 1, (unsigned int)w, (unsigned int)h, 1, 1, true);
}

// Copies the values of an image into the result vector (word 1).
template<typename P>
void store_result(P &mp, const Kovo<double> &img, std::size_t offset = 0) {
  std::copy(img.begin(), img.end(), mp.mem.data + mp.current_opcode.data[1] + 1 + offset);
}

// A count argument: truncated toward zero, saturated to [0, 2^32 - 1].
unsigned int saturated_count(double v) {
  return v >= 4294967295.0 ? ~0U : v > 0 ? (unsigned int)v : 0U;
}

} // namespace

// [mp_matrix_mul, result, A, B, rows of A, columns of A, columns of B].
MP_DEF(mp_matrix_mul) {
  const kovo_uint64 m = _mp_op(4), l = _mp_op(5), wB = _mp_op(6);
  store_result(mp, matrix_at(mp, 2, l, m) * matrix_at(mp, 3, wB, l));
  return nan_value;
}

// [mp_det, result, A, n].
MP_DEF(mp_det) { return matrix_at(mp, 2, _mp_op(3), _mp_op(3)).det(); }

// [mp_trace, result, A, n].
MP_DEF(mp_trace) { return matrix_at(mp, 2, _mp_op(3), _mp_op(3)).trace(); }

// [mp_diag, result, opcode length, value slots...].
MP_DEF(mp_diag) {
  const kovo_uint64 n = _mp_op(2) - 3;
  double *const res = mp.mem.data + _mp_op(1) + 1;
  std::fill(res, res + n * n, 0.0);
  for (kovo_uint64 i = 0; i < n; ++i) res[i * (n + 1)] = mp.mem.data[_mp_op(3 + i)];
  return nan_value;
}

// [mp_eig, result, A, n]: the n eigenvalues, then the eigenvectors as rows.
MP_DEF(mp_eig) {
  const kovo_uint64 n = _mp_op(3);
  Kovo<double> val, vec;
  matrix_at(mp, 2, n, n).eigen(val, vec);
  store_result(mp, val);
  store_result(mp, vec.get_permute_axes("yxzc"), (std::size_t)n);
  return nan_value;
}

// [mp_eye, result, n].
MP_DEF(mp_eye) {
  Kovo<double> res = matrix_at(mp, 1, _mp_op(2), _mp_op(2));
  res.identity_matrix();
  return nan_value;
}

// [mp_invert, result, A, n, solver]: LU when solver is not 0 (NaN counts as 0).
MP_DEF(mp_invert) {
  const kovo_uint64 n = _mp_op(3);
  const double solver = _mp_arg(4);
  Kovo<double> A(matrix_at(mp, 2, n, n), false);
  A.invert(solver != 0 && solver == solver);
  store_result(mp, A);
  return nan_value;
}

// [mp_pseudoinvert, result, A, columns of A, rows of A, solver].
MP_DEF(mp_pseudoinvert) {
  store_result(mp, matrix_at(mp, 2, _mp_op(3), _mp_op(4)).get_pseudoinvert(_mp_arg(5) != 0));
  return nan_value;
}

// [mp_mproj, result, S, columns of S, rows of S, D, columns of D, method,
//  max_iter, max_residual].
MP_DEF(mp_mproj) {
  const kovo_uint64 wS = _mp_op(3), hS = _mp_op(4), wD = _mp_op(6);
  Kovo<double> S(matrix_at(mp, 2, wS, hS), false);
  const double residual = _mp_arg(9);
  S.project_matrix(matrix_at(mp, 5, wD, hS), saturated_count(_mp_arg(7)), saturated_count(_mp_arg(8)),
                   residual > 0 ? residual : 0);
  store_result(mp, S);
  return nan_value;
}

// [mp_rot2d, result, angle]: angle in degrees, in single precision.
MP_DEF(mp_rot2d) {
  const float a = (float)((float)_mp_arg(2) * 0.017453292519943295), c = std::cos(a), s = std::sin(a);
  double *const res = mp.mem.data + _mp_op(1) + 1;
  res[0] = c;
  res[1] = -s;
  res[2] = s;
  res[3] = c;
  return nan_value;
}

// [mp_rot3d, result, x, y, z, angle]: rotation about the axis (x, y, z)
// ((0, 0, 1) for the null axis), angle in degrees.
MP_DEF(mp_rot3d) {
  double x = (float)_mp_arg(2), y = (float)_mp_arg(3), z = (float)_mp_arg(4);
  const double L = std::sqrt(x * x + y * y + z * z);
  if (L > 0) {
    x /= L;
    y /= L;
    z /= L;
  } else {
    x = y = 0;
    z = 1;
  }
  const double a = (double)(float)_mp_arg(5) * 0.017453292519943295, c = std::cos(a), s = std::sin(a), g = 1 - c;
  double *const res = mp.mem.data + _mp_op(1) + 1;
  const double values[9] = { x * x * g + c,     x * y * g - z * s, x * z * g + y * s,
                             x * y * g + z * s, y * y * g + c,     y * z * g - x * s,
                             x * z * g - y * s, y * z * g + x * s, z * z * g + c };
  std::copy(values, values + 9, res);
  return nan_value;
}

// [mp_solve, result, A, B, columns of A, rows of A (= rows of B), columns of B].
MP_DEF(mp_solve) {
  const kovo_uint64 m = _mp_op(4), l = _mp_op(5), wB = _mp_op(6);
  Kovo<double> X(matrix_at(mp, 3, wB, l), false);
  X.solve(matrix_at(mp, 2, m, l), false);
  store_result(mp, X);
  return nan_value;
}

// [mp_svd, result, A, columns of A, rows of A]: U, then S, then V.
MP_DEF(mp_svd) {
  const kovo_uint64 w = _mp_op(3), h = _mp_op(4);
  Kovo<double> U, S, V;
  matrix_at(mp, 2, w, h).SVD(U, S, V, true, 40, 0);
  store_result(mp, U);
  store_result(mp, S, (std::size_t)(w * h));
  store_result(mp, V, (std::size_t)(w * h + w));
  return nan_value;
}

// [mp_transpose, result, A, columns of A, rows of A].
MP_DEF(mp_transpose) {
  store_result(mp, matrix_at(mp, 2, _mp_op(3), _mp_op(4)).get_permute_axes("yxzc"));
  return nan_value;
}

KOVO_MP_MATRIX(KOVO_MP_INSTANTIATE)

} // namespace kovo_library

#undef MP_DEF
