// Matrix functions of the expression language: det(), eig(), trace(),
// diag(), eye(), invert(), pseudoinvert(), svd(), transpose(), mproj(),
// mul(), solve() and rot(). A matrix is a vector read row by row; functions
// of a matrix of free shape take its column count as an argument.
#include <cmath>
#include <cstring>
#include <vector>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

namespace {
  // Side of a square matrix of n values, as the compiler derives it.
  unsigned int matrix_side(unsigned int n) { return (unsigned int)std::floor(std::sqrt((float)n) + 0.5f); }
} // namespace

// det(A), eig(A), trace(A).
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_square_matrix(range &r, char *args) {
  // The first letter of the call is enough to tell the three names apart, and any letter other
  // than 'd' or 'e' is taken as trace().
  const char kind = r.ss[0];
  construct_label = kind == 'd' ? "Function 'det()'" : kind == 'e' ? "Function 'eig()'" : "Function 'trace()'";
  construct_start = r.ss;
  const unsigned int A = compile(args, r.se - 1, r.depth + 1, nullptr);
  check_square_matrix(A, r);
  // The side is the rounded square root of the value count, so 9 values give 3. It describes the
  // matrix only because check_square_matrix() ran first.
  const unsigned int k = matrix_side(size_of(A));
  if (kind == 'd') return emit_scalar_words(&mp_det<T>, { A }, { A, k });
  if (kind == 't') return emit_scalar_words(&mp_trace<T>, { A }, { A, k });
  // The result holds k * (k + 1) values, room for k values plus a k by k matrix: a 3x3 input gives
  // 12. The cast comes before the product so that a large k does not wrap in 32 bits.
  const unsigned int res = new_sized_vector(r, (std::uint64_t)k * (k + 1));
  const kovo_uint64 w[] = { word(&mp_eig<T>), res, A, k };
  append(w, 4);
  return res;
}

// The opcode has no fixed length. Three header words are reserved, flatten_items() appends the
// items behind them, and the header is filled in once the number of items is known. For three
// scalar items the list has 6 words, so n is 3 and the result has 9 values.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_diag(range &r, char *args) {
  construct_label = "Function 'diag()'";
  construct_start = r.ss;
  std::vector<kovo_uint64> w(3, 0);
  flatten_items(r, args, r.se - 1, w);
  const std::uint64_t n = w.size() - 3;
  const unsigned int res = new_sized_vector(r, n * n);
  w[0] = word(&mp_diag<T>);
  w[1] = res;
  // The opcode's own length is stored in it, since the number of items cannot be told from the
  // function alone.
  w[2] = w.size();
  append(w.data(), (unsigned int)w.size());
  return res;
}

// The side has to be a constant, because the size of the result vector is fixed while compiling. A
// side of 4 reserves 16 values, and the side itself goes into the opcode as a plain number, not as
// a slot.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_eye(range &r, char *args) {
  construct_label = "Function 'eye()'";
  construct_start = r.ss;
  const unsigned int a = compile(args, r.se - 1, r.depth + 1, nullptr);
  check_constant_integer(a, 1, 3, r);
  const std::uint64_t n = constant_count(a);
  // A side of 2^32 or more: its square does not fit 64 bits, all the more too large.
  const unsigned int res = new_sized_vector(r, n >> 32 ? ~(std::uint64_t)0 : n * n);
  const kovo_uint64 w[] = { word(&mp_eye<T>), res, n };
  append(w, 3);
  return res;
}

// invert(A[,lu_flag=1]): the reciprocal of a scalar, the inverse of a square matrix.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_invert(range &r, char *args) {
  construct_label = "Function 'invert()'";
  construct_start = r.ss;
  char *starts[2], *ends[2];
  const unsigned int count = fixed_arguments(r, args, 2, starts, ends);
  const unsigned int A = required_argument(r, 0, count, starts, ends);
  // Without a second argument the flag is the constant slot 1, so the opcode has the same five
  // words in both cases.
  const unsigned int lu = count > 1 ? required_argument(r, 1, count, starts, ends) : slot_1;
  check_argument_type(lu, 2, 1, 0, r);
  // A scalar needs no matrix code: a constant is folded at once (4 becomes 0.25), and other
  // scalars become the division 1 / A. This has to come before the square matrix check, which is
  // meant for vectors.
  if (!is_vector(A)) {
    if (is_constant(A)) return constant_slot(1 / mem.data[A]);
    return emit_scalar2(&mp_div<T>, slot_1, A);
  }
  check_square_matrix(A, r);
  const unsigned int k = matrix_side(size_of(A));
  const unsigned int res = new_sized_vector(r, (std::uint64_t)k * k);
  const kovo_uint64 w[] = { word(&mp_invert<T>), res, A, k, lu };
  append(w, 5);
  return res;
}

// pseudoinvert(A[,nb_colsA=1[,lu_flag=0]]), svd(A[,nb_colsA=1]),
// transpose(A,nb_cols): a matrix of w columns and size(A) / w rows.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_columns(range &r, char *args) {
  // One letter selects among three functions that share the reading of a matrix from its values
  // and its column count. It sets how many arguments are accepted, which of them may be left out
  // and which opcode is written.
  const char kind = r.ss[0];  // 'p', 's' or 't'
  construct_label = kind == 'p' ? "Function 'pseudoinvert()'" : kind == 's' ? "Function 'svd()'"
                                                                          : "Function 'transpose()'";
  construct_start = r.ss;
  char *starts[3], *ends[3];
  const unsigned int count = fixed_arguments(r, args, kind == 'p' ? 3 : 2, starts, ends);
  const unsigned int A = required_argument(r, 0, count, starts, ends);
  // transpose() asks for its column count even when it was not given, so that its absence is
  // handled by required_argument(). The two others fall back to a single column.
  const unsigned int W = count > 1 || kind == 't' ? required_argument(r, 1, count, starts, ends) : slot_1;
  // The default flag is 0 here, while invert() defaults to 1.
  const unsigned int lu = count > 2 ? required_argument(r, 2, count, starts, ends) : slot_0;
  check_argument_type(A, 1, 2, 0, r);
  check_constant_integer(W, 2, 3, r);
  if (kind == 'p') check_argument_type(lu, 3, 1, 0, r);
  // The check of W must stay ahead of this line, which divides by its value. The division
  // truncates, so the product below finds an incomplete last row: 7 values in 2 columns give h =
  // 3, and 6 is not 7.
  const std::uint64_t n = size_of(A), w = constant_count(W), h = n / w;
  if (h * w != n) {
    if (kind == 't')
      throw_at_range(r, "Size of first argument ('%s') does not match second argument 'nb_cols=%llu'",
                     type_name(A).c_str(), (unsigned long long)w);
    throw_at_range(r, "Type of first argument ('%s') does not match with second argument 'nb_colsA=%llu'",
                   type_name(A).c_str(), (unsigned long long)w);
  }
  if (kind == 's') {
    // The result has room for n values, then w, then w * w. For 6 values in 2 columns that makes 6
    // + 2 + 4 = 12.
    const unsigned int res = new_sized_vector(r, n + w + w * w);
    const kovo_uint64 words[] = { word(&mp_svd<T>), res, A, w, h };
    append(words, 5);
    return res;
  }
  // Both remaining results swap the two sides of A and so hold as many values as A itself. The
  // narrowing is harmless because n came from the size of an existing vector.
  const unsigned int res = new_vector_slot((unsigned int)n, false);
  if (kind == 'p') {
    const kovo_uint64 words[] = { word(&mp_pseudoinvert<T>), res, A, w, h, lu };
    append(words, 6);
  } else {
    const kovo_uint64 words[] = { word(&mp_transpose<T>), res, A, w, h };
    append(words, 5);
  }
  return res;
}

// Both matrices are given as a vector and a column count. Their row counts are derived from these
// and must agree, because the columns of S and D are matched row by row.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_mproj(range &r, char *args) {
  construct_label = "Function 'mproj()'";
  construct_start = r.ss;
  char *starts[7], *ends[7];
  const unsigned int count = fixed_arguments(r, args, 7, starts, ends);
  // An omitted method or limit is 0.
  unsigned int a[7] = { slot_0, slot_0, slot_0, slot_0, slot_0, slot_0, slot_0 };
  // The first four arguments are requested whatever the count, and the last three only when they
  // were given; otherwise their entry keeps slot_0.
  for (unsigned int k = 0; k < 7; ++k)
    if (k < 4 || k < count) a[k] = required_argument(r, k, count, starts, ends);
  const unsigned int S = a[0], WS = a[1], D = a[2], WD = a[3];
  check_argument_type(S, 1, 2, 0, r);
  check_constant_integer(WS, 2, 3, r);
  check_argument_type(D, 3, 2, 0, r);
  check_constant_integer(WD, 4, 3, r);
  for (unsigned int k = 4; k < 7; ++k) check_argument_type(a[k], k + 1, 1, 0, r);
  const std::uint64_t wS = constant_count(WS), wD = constant_count(WD), hS = size_of(S) / wS,
                      hD = size_of(D) / wD;
  // Each vector must divide evenly by its own column count before the row counts can be compared,
  // as both divisions truncate.
  if (hS * wS != size_of(S))
    throw_at_range(r, "Type of first argument ('%s') do not match with second argument 'nb_colsS=%llu'",
                   type_name(S).c_str(), (unsigned long long)wS);
  if (hD * wD != size_of(D))
    throw_at_range(r, "Type of third argument ('%s') do not match with fourth argument 'nb_colsD=%llu'",
                   type_name(D).c_str(), (unsigned long long)wD);
  if (hS != hD)
    throw_at_range(r, "Type of first argument ('%s') do not match with third argument ('%s')",
                   type_name(S).c_str(), type_name(D).c_str());
  // There is one result value for each pair of a column of S and a column of D. With 6 values in 2
  // columns and 12 values in 4 columns, both have 3 rows and the result has 8 values.
  const unsigned int res = new_sized_vector(r, wS * wD);
  const kovo_uint64 w[] = { word(&mp_mproj<T>), res, S, wS, hS, D, wD, a[4], a[5], a[6] };
  append(w, 10);
  return res;
}

// mul(A,B[,nb_colsB=1]) and solve(A,B[,nb_colsB=1]).
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_product(range &r, char *args) {
  const bool is_mul = r.ss[0] == 'm';
  construct_label = is_mul ? "Function 'mul()'" : "Function 'solve()'";
  construct_start = r.ss;
  char *starts[3], *ends[3];
  const unsigned int count = fixed_arguments(r, args, 3, starts, ends);
  const unsigned int A = required_argument(r, 0, count, starts, ends);
  const unsigned int B = required_argument(r, 1, count, starts, ends);
  const unsigned int WB = count > 2 ? required_argument(r, 2, count, starts, ends) : slot_1;
  check_argument_type(A, 1, 2, 0, r);
  check_argument_type(B, 2, 2, 0, r);
  check_constant_integer(WB, 3, 3, r);
  // All sizes follow from B: l is its row count, and m is what remains of A once divided by l.
  // With 6 values in A, 3 in B and one column, l is 3, m is 2 and the result has 2 values. When B
  // has fewer values than wB, l is 0 and the test on l avoids a division by zero.
  const std::uint64_t wB = constant_count(WB), l = size_of(B) / wB, m = l ? size_of(A) / l : 0;
  // Both divisions must be exact. With 6 values in A and 4 in B, m is 1 and 1 * 4 is not 6, so the
  // call is refused.
  if (l * wB != size_of(B) || m * l != size_of(A))
    throw_at_range(r, "Types of first and second arguments ('%s' and '%s') do not match with third argument "
                      "'nb_colsB=%llu'",
                   type_name(A).c_str(), type_name(B).c_str(), (unsigned long long)wB);
  const unsigned int res = new_sized_vector(r, m * wB);
  const kovo_uint64 w[] = { word(is_mul ? &mp_matrix_mul<T> : &mp_solve<T>), res, A, B, m, l, wB };
  append(w, 7);
  return res;
}

// rot(angle): 2D rotation; rot(u,angle), rot(x,y,z,angle): 3D rotation.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_rot(range &r, char *args) {
  construct_label = "Function 'rot()'";
  construct_start = r.ss;
  // The first comma at the argument level decides between the 2D and the 3D form. Commas inside a
  // nested call or a vector literal lie at a deeper level and are passed over.
  char *comma = nullptr;
  for (char *p = args; p < r.se - 1 && !comma; ++p)
    if (*p == ',' && level_at(p) == r.level + 1) comma = p;
  if (!comma) {
    const unsigned int angle = compile(args, r.se - 1, r.depth + 1, nullptr);
    check_argument_type(angle, 1, 1, 0, r);
    const unsigned int res = new_vector_slot(4, false);
    const kovo_uint64 w[] = { word(&mp_rot2d<T>), res, angle };
    append(w, 3);
    return res;
  }
  const unsigned int first = compile(args, comma, r.depth + 1, nullptr);
  // The first argument is either a scalar x or a vector of exactly 3 values, and its type selects
  // one of the two 3D forms.
  check_argument_type(first, 1, 3, 3, r);
  unsigned int x, y, z, angle;
  if (is_vector(first)) {
    // The values of a vector start one slot after the vector's own slot. Passing these three slots
    // directly lets both forms share one opcode without copying the axis.
    x = first + 1;
    y = first + 2;
    z = first + 3;
    angle = compile(comma + 1, r.se - 1, r.depth + 1, nullptr);
    check_argument_type(angle, 2, 1, 0, r);
  } else {
    char *starts[3], *ends[3];
    // The first argument is already compiled, so only the text after its comma is split. Index 0
    // is therefore y, while the checks below number the arguments as the user wrote them, from 2
    // to 4.
    const unsigned int count = fixed_arguments(r, comma + 1, 3, starts, ends);
    x = first;
    y = required_argument(r, 0, count, starts, ends);
    z = required_argument(r, 1, count, starts, ends);
    angle = required_argument(r, 2, count, starts, ends);
    check_argument_type(y, 2, 1, 0, r);
    check_argument_type(z, 3, 1, 0, r);
    check_argument_type(angle, 4, 1, 0, r);
  }
  const unsigned int res = new_vector_slot(9, false);
  const kovo_uint64 w[] = { word(&mp_rot3d<T>), res, x, y, z, angle };
  append(w, 6);
  return res;
}

// The members are defined in a .cpp file, so they exist for other files only through these
// instantiations. Another value type needs its own line here.
template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
