// Vector construction and vector functions: vector() and its sized forms,
// size(), cross(), dot(), reverse(), shift(), sort(), find() in its four
// forms and permut() with its constant folding; the family's table of
// built-in functions; and the helpers the matrix functions share with them.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

// Turns calls written in the expression into opcodes while the parser is compiling. The table
// pairs a name with its handler, several names may share one, and a null pair marks its end. The
// handlers here compile their arguments first, which appends the opcodes that compute them, then
// check types and take a result slot; an opcode reading those arguments goes last, unless the
// answer is already known. A vector of n elements is passed around as the slot of its header, with
// the elements in the n slots after it, and a scalar has size 0.
template<typename T>
const typename Kovo<T>::kovo_math_parser::function_entry *
Kovo<T>::kovo_math_parser::matrix_functions() {
  typedef kovo_math_parser P;
  static const function_entry table[] = {
    { "size", &P::function_size }, { "cross", &P::function_cross }, { "dot", &P::function_dot },
    { "reverse", &P::function_reverse }, { "shift", &P::function_shift }, { "sort", &P::function_sort },
    { "find", &P::function_find }, { "permut", &P::function_permut },
    { "det", &P::function_square_matrix }, { "eig", &P::function_square_matrix },
    { "trace", &P::function_square_matrix }, { "diag", &P::function_diag }, { "eye", &P::function_eye },
    { "invert", &P::function_invert }, { "pseudoinvert", &P::function_columns },
    { "svd", &P::function_columns }, { "transpose", &P::function_columns }, { "mproj", &P::function_mproj },
    { "mul", &P::function_product }, { "solve", &P::function_product }, { "rot", &P::function_rot },
    { nullptr, nullptr } };
  return table;
}

// ---- helpers -------------------------------------------------------------

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::new_sized_vector(const range &r, std::uint64_t n) {
  // The count is compared while still 64 bits wide: 4294967297 is refused here, whereas narrowing
  // it first would yield 1. The elements are not cleared, so the caller's opcode has to write
  // them.
  if (n > 0x7FFFFF00U) throw_at_range(r, "Vector of %llu values is too large", (unsigned long long)n);
  return new_vector_slot((unsigned int)n, false);
}

// Reads memory at compile time, so the slot must already hold a constant. The bound rounds to 2^64
// as a double; from there up the count saturates, because converting such a value to an integer is
// undefined. Negative values and NaN fail both comparisons and give 0, and 2.7 gives 2.
template<typename T>
std::uint64_t Kovo<T>::kovo_math_parser::constant_count(unsigned int slot) const {
  const double v = mem.data[slot];
  return v >= 18446744073709551615.0 ? ~(std::uint64_t)0 : v > 0 ? (std::uint64_t)v : 0;
}

// The two lists are separate because they play different roles: 'slots' holds the candidates whose
// storage may become the result, while 'words' is what the opcode carries after its result. Plain
// numbers such as a vector size belong in 'words' alone, or they would be mistaken for slots and
// looked up in mem_kind.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::emit_scalar_words(mp_func f, std::initializer_list<unsigned int> slots,
                                                          std::initializer_list<kovo_uint64> words) {
  const std::vector<unsigned int> s(slots);
  const unsigned int res = scalar_result(s.data(), (unsigned int)s.size(), f);
  std::vector<kovo_uint64> w = { word(f), res };
  w.insert(w.end(), words.begin(), words.end());
  append(w.data(), (unsigned int)w.size());
  return res;
}

// Appends one word per scalar, so "1,[2,3],4" gives four words: the slot of 1, the two element
// slots after the header of [2,3], and the slot of 4. The words already in the list are kept,
// which lets the caller reserve header words in front.
template<typename T>
void Kovo<T>::kovo_math_parser::flatten_items(range &r, char *start, char *end, std::vector<kovo_uint64> &words) {
  for (char *p = start; p <= end; ++p) {
    // The position 'end' closes the last item without its character being looked at. A comma
    // counts only one level below the call: in "max(a,b),c" the first comma lies deeper and stays
    // inside its item.
    if (p < end && !(*p == ',' && level_at(p) == r.level + 1)) continue;
    const unsigned int item = compile(start, p, r.depth + 1, nullptr);
    const unsigned int n = size_of(item);
    if (n) for (unsigned int k = 1; k <= n; ++k) words.push_back(item + k);
    else words.push_back(item);
    start = p + 1;
  }
}

// ---- vector() and its sized forms --------------------------------------------

template<typename T>
bool Kovo<T>::kovo_math_parser::compile_vector_function(range &r, unsigned int &slot) {
  char *const ss = r.ss, *const close = r.se - 1;
  if (std::strncmp(ss, "vector", 6)) return false;
  // An unsigned decimal size right after the name, read in 64 bits
  // (saturated) so that a huge size is refused rather than wrapped.
  const bool has_number = ss[6] >= '0' && ss[6] <= '9';
  char *after = ss + 6;
  const std::uint64_t scanned = has_number ? std::strtoull(ss + 6, &after, 10) : 0;
  bool has_size = false;
  std::uint64_t size = 0;
  // "vector3(1,2)" takes this branch with size 3. A literal 0, as in "vector0()", falls through to
  // the third branch, which records a size of 0 explicitly.
  if (has_number && *after == '(' && scanned) {
    has_size = true;
    size = scanned;
  } else if (ss[6] == '(') {
  } else if (ss + 7 < close && std::strchr(ss + 7, '(')) {
    if (has_number) {
      has_size = true;
      size = scanned;
    }
  } else return false;
  construct_label = "Function 'vector()'";
  construct_start = ss;
  char *const paren = std::strchr(ss + 6, '(');
  // The size is written as an expression between the name and the parenthesis, as in "vectorN(1)"
  // where "N" is compiled. It must be constant because the size is fixed in the opcode and in the
  // memory layout at compile time.
  if (!has_size && ss[6] != '(') {
    const unsigned int s = compile(ss + 6, paren, r.depth + 1, nullptr);
    check_constant_integer(s, 0, 3, r);
    has_size = true;
    size = constant_count(s);
  }
  char *values = paren + 1;
  // In "vector(#4,1,2)" the size expression runs from behind the '#' to the first comma one level
  // below the call, and the values begin after it.
  if (!has_size && *values == '#') {
    char *p = values + 1;
    while (p < close && !(*p == ',' && level_at(p) == r.level + 1)) ++p;
    const unsigned int s = compile(values + 1, p, r.depth + 1, nullptr);
    check_constant_integer(s, 1, 3, r);
    has_size = true;
    size = constant_count(s);
    // With no comma, as in "vector(#4)", the value list becomes empty and the flattening below is
    // skipped.
    values = p < close ? p + 1 : close;
  }
  // Four header words are reserved now and filled in later, since neither the number of values nor
  // the result slot is known until the items have been compiled.
  std::vector<kovo_uint64> w(4, 0);
  if (values < close || !has_size) flatten_items(r, values, close, w);
  const std::uint64_t n_values = w.size() - 4;
  if (!has_size) size = n_values;
  // An empty vector is still a recognised call: it returns true with slot 0 and emits no
  // initialiser.
  if (!size) {
    slot = 0;
    return true;
  }
  const unsigned int res = new_sized_vector(r, size);
  w[0] = word(&mp_vector_init<T>);
  w[1] = res;
  // The third word is the total length of the opcode and the fourth the size of the vector, and
  // the two are independent: "vector5(1,2)" stores 6 and 5, followed by two value slots.
  w[2] = 4 + n_values;
  w[3] = size;
  append(w.data(), (unsigned int)w.size());
  slot = res;
  return true;
}

// ---- size, cross, dot, reverse, shift, sort ---------------------------------

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_size(range &r, char *args) {
  construct_label = "Function 'size()'";
  construct_start = r.ss;
  // The size is known once the argument is compiled, so the result is a constant and no opcode is
  // added for size() itself. A scalar argument gives 0.
  return constant_slot((double)size_of(compile(args, r.se - 1, r.depth + 1, nullptr)));
}

// The result gets its own three elements instead of reusing a or b: a component of a cross product
// is built from the other components of both inputs, which writing in place could already have
// replaced.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_cross(range &r, char *args) {
  construct_label = "Function 'cross()'";
  construct_start = r.ss;
  char *starts[2], *ends[2];
  const unsigned int count = fixed_arguments(r, args, 2, starts, ends);
  const unsigned int a = required_argument(r, 0, count, starts, ends);
  const unsigned int b = required_argument(r, 1, count, starts, ends);
  check_argument_type(a, 1, 2, 3, r);
  check_argument_type(b, 2, 2, 3, r);
  const unsigned int res = new_vector_slot(3, false);
  const kovo_uint64 w[] = { word(&mp_cross<T>), res, a, b };
  append(w, 4);
  return res;
}

// Two scalars reduce to a plain multiplication. For vectors, b is checked against the size of a,
// so one count in the opcode serves both. The vector headers are offered for reuse but do not
// qualify, because their kind is n + 1, so the result takes a new slot.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_dot(range &r, char *args) {
  construct_label = "Function 'dot()'";
  construct_start = r.ss;
  char *starts[2], *ends[2];
  const unsigned int count = fixed_arguments(r, args, 2, starts, ends);
  const unsigned int a = required_argument(r, 0, count, starts, ends);
  const unsigned int b = required_argument(r, 1, count, starts, ends);
  if (!is_vector(a)) {
    check_argument_type(b, 2, 1, 0, r);
    return emit_scalar2(&mp_mul<T>, a, b);
  }
  check_argument_type(b, 2, 2, size_of(a), r);
  return emit_scalar_words(&mp_dot<T>, { a, b }, { a, b, size_of(a) });
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_reverse(range &r, char *args) {
  construct_label = "Function 'reverse()'";
  construct_start = r.ss;
  const unsigned int v = compile(args, r.se - 1, r.depth + 1, nullptr);
  // A scalar reversed is itself, so its own slot is returned and nothing is emitted.
  if (!is_vector(v)) return v;
  const unsigned int n = size_of(v), res = new_vector_slot(n, false);
  const kovo_uint64 w[] = { word(&mp_reverse<T>), res, v, n };
  append(w, 4);
  return res;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_shift(range &r, char *args) {
  construct_label = "Function 'shift()'";
  construct_start = r.ss;
  char *starts[3], *ends[3];
  const unsigned int count = fixed_arguments(r, args, 3, starts, ends);
  const unsigned int v = required_argument(r, 0, count, starts, ends);
  // Omitted arguments are replaced by slot numbers, not by values, so the opcode has the same six
  // words however many arguments were written.
  const unsigned int length = count > 1 ? required_argument(r, 1, count, starts, ends) : slot_1;
  const unsigned int boundary = count > 2 ? required_argument(r, 2, count, starts, ends) : slot_0;
  check_argument_type(v, 1, 2, 0, r);
  check_argument_type(length, 2, 1, 0, r);
  check_argument_type(boundary, 3, 1, 0, r);
  const unsigned int n = size_of(v), res = new_vector_slot(n, false);
  const kovo_uint64 w[] = { word(&mp_shift<T>), res, v, n, length, boundary };
  append(w, 6);
  return res;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_sort(range &r, char *args) {
  construct_label = "Function 'sort()'";
  construct_start = r.ss;
  char *starts[4], *ends[4];
  const unsigned int count = fixed_arguments(r, args, 4, starts, ends);
  const unsigned int v = required_argument(r, 0, count, starts, ends);
  const unsigned int increasing = count > 1 ? required_argument(r, 1, count, starts, ends) : slot_1;
  // Unlike the other optional arguments, this one has no default slot; no_slot records that it was
  // omitted, and its type check is skipped because there is no memory behind it.
  const unsigned int nb = count > 2 ? required_argument(r, 2, count, starts, ends) : no_slot;
  const unsigned int siz = count > 3 ? required_argument(r, 3, count, starts, ends) : slot_1;
  check_argument_type(v, 1, 2, 0, r);
  check_argument_type(increasing, 2, 1, 0, r);
  if (nb != no_slot) check_argument_type(nb, 3, 1, 0, r);
  check_argument_type(siz, 4, 1, 0, r);
  const unsigned int n = size_of(v), res = new_vector_slot(n, false);
  // An omitted nb is written as a word of 64 one bits, which no slot number can equal since slots
  // are 32 bits wide.
  const kovo_uint64 w[] = { word(&mp_sort<T>), res, v, n, increasing, nb == no_slot ? ~(kovo_uint64)0 : nb, siz };
  append(w, 7);
  return res;
}

// ---- find ------------------------------------------------------------------

// find(A,value[,start[,step]]) and find(#ind,value[,start[,step]]); a value
// of two or more elements is sought as a sub-sequence.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_find(range &r, char *args) {
  construct_label = "Function 'find()'";
  construct_start = r.ss;
  char *starts[4], *ends[4];
  const unsigned int count = fixed_arguments(r, args, 4, starts, ends);
  // After a '#' the first argument is an index expression instead of a vector, so the text behind
  // the sign is compiled and the vector check is left out.
  const bool is_list = *starts[0] == '#';
  unsigned int A;
  if (is_list) {
    A = compile(starts[0] + 1, ends[0], r.depth + 1, nullptr);
    check_nonempty_list(false, r);
  } else {
    A = required_argument(r, 0, count, starts, ends);
    check_argument_type(A, 1, 2, 0, r);
  }
  unsigned int value = required_argument(r, 1, count, starts, ends);
  // An omitted start is passed as slot_nan and not as slot_0, which keeps it distinct from a start
  // of 0.
  const unsigned int start = count > 2 ? required_argument(r, 2, count, starts, ends) : slot_nan;
  const unsigned int step = count > 3 ? required_argument(r, 3, count, starts, ends) : slot_1;
  if (count > 2) check_argument_type(start, 3, 1, 0, r);
  if (count > 3) check_argument_type(step, 4, 1, 0, r);
  const unsigned int m = size_of(value);
  if (m >= 2) {
    if (is_list) return emit_scalar_words(&mp_list_find_seq<T>, { A, value, start, step }, { A, value, m, start, step });
    return emit_scalar_words(&mp_find_seq<T>, { A, value, start, step },
                             { A, size_of(A), value, m, start, step });
  }
  // A one-element vector such as [7] is sought as a plain value. Its header slot holds NaN, so the
  // search must be given the element in the slot behind it; a scalar has m equal to 0 and is used
  // as it stands.
  if (m == 1) value += 1;
  if (is_list) return emit_scalar_words(&mp_list_find<T>, { A, value, start, step }, { A, value, start, step });
  return emit_scalar_words(&mp_find<T>, { A, value, start, step }, { A, size_of(A), value, start, step });
}

// ---- permut ------------------------------------------------------------------

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_permut(range &r, char *args) {
  construct_label = "Function 'permut()'";
  construct_start = r.ss;
  char *starts[3], *ends[3];
  const unsigned int count = fixed_arguments(r, args, 3, starts, ends);
  const unsigned int k = required_argument(r, 0, count, starts, ends);
  const unsigned int n = required_argument(r, 1, count, starts, ends);
  const unsigned int ordered = required_argument(r, 2, count, starts, ends);
  check_argument_type(k, 1, 1, 0, r);
  check_argument_type(n, 2, 1, 0, r);
  check_argument_type(ordered, 3, 1, 0, r);
  const unsigned int knd[] = { k, n, ordered };
  // With three constants the function runs once during compilation and its result becomes a
  // constant slot, leaving no opcode for the call. A single non-constant argument is enough to
  // defer the work to run time.
  if (is_constant(k) && is_constant(n) && is_constant(ordered))
    return constant_slot(fold_call(&mp_permut<T>, knd, 3));
  return emit_scalar3(&mp_permut<T>, k, n, ordered);
}

// The member definitions live in a source file, so other translation units can link to them only
// for the pixel types instantiated here.
template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
