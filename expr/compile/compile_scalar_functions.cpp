// Built-in functions that compute one number from one to three numbers:
// the elementary functions, rounding and integer functions, atan2, xor,
// gcd, rol/ror, round, cut, gauss and lerp; the tests isnan, isinf, isint,
// isbool, isnum and inrange; and the random numbers u(), srand() and the
// reserved variables u and g.
//
// A vector first argument applies the function element by element; calls
// on constants fold by running the primitive itself at compile time (the
// random numbers never fold).
#include <cstdio>
#include <cstring>

#include "expr/functions.h"
#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

namespace {
  // Restores the opcode that current_opcode held on every way out.
  template<typename P>
  struct opcode_swap {
    // The guard keeps references only, so the parser and the opcode must outlive it. Swapping the
    // same pair again in the destructor undoes the first swap, also when the primitive throws.
    P &mp;
    typename P::opcode &saved;
    opcode_swap(P &parser, typename P::opcode &op) : mp(parser), saved(op) {
      mp.current_opcode.swap(saved);
    }
    ~opcode_swap() { mp.current_opcode.swap(saved); }
  };
} // namespace

// Runs one instruction at compile time: the words become the current opcode, where a primitive
// finds its operands, and word 0 is turned back into the function pointer. Going through the
// primitive keeps folded and computed results alike. The slots named in the words must already
// hold their values.
template<typename T>
double Kovo<T>::kovo_math_parser::fold_opcode(const kovo_uint64 *words, unsigned int n) {
  opcode op(words, 1, n, 1, 1, false);
  // Declared after op, so that it is destroyed first and swaps back while op still exists.
  opcode_swap<kovo_math_parser> swap(*this, op);
  return ((mp_func)(std::uintptr_t)words[0])(*this);
}

// Builds the plain layout of function, result slot and operands. Callers use the returned value,
// so slot_nan merely fills the result word. Two arguments give 4 words; the array has room for
// six.
template<typename T>
double Kovo<T>::kovo_math_parser::fold_call(mp_func f, const unsigned int *args, unsigned int n) {
  kovo_uint64 w[8] = { word(f), slot_nan };
  for (unsigned int k = 0; k < n && k < 6; ++k) w[2 + k] = args[k];
  return fold_opcode(w, n + 2);
}

// Splits at the call's own commas into at most max ranges, which starts and ends must have room
// for. The last range runs to the closing parenthesis, so for gcd(a,b,c) the second is "b,c" and
// goes whole to compile(). The count is at least 1, even for an empty call, whose one range is
// empty.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::fixed_arguments(range &r, char *args, unsigned int max,
                                                        char **starts, char **ends) const {
  char *const end = r.se - 1;
  unsigned int n = 0;
  char *s = args;
  for (char *p = args; p < end && n + 1 < max; ++p)
    if (*p == ',' && level_at(p) == r.level + 1) {
      starts[n] = s;
      ends[n] = p;
      ++n;
      s = p + 1;
    }
  starts[n] = s;
  ends[n] = end;
  return n + 1;
}

// k counts from 0. An absent argument is compiled as the empty range at the closing parenthesis,
// which leaves it to compile() to raise the error.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::required_argument(range &r, unsigned int k,
                                                          unsigned int count, char **starts,
                                                          char **ends) {
  if (k < count) return compile(starts[k], ends[k], r.depth + 1, nullptr);
  return compile(r.se - 1, r.se - 1, r.depth + 1, nullptr);  // "Missing argument"
}

namespace {
  template<typename T> struct scalar_function {
    const char *name, *label;
    double (*f)(typename Kovo<T>::kovo_math_parser &);
  };

  // The scalar functions' rows (expr/functions.h): name, label, primitive.
  template<typename T>
  const scalar_function<T> *find_scalar_function(const char *name, std::size_t len) {
// Only the name and the primitive of a row are used here; the argument counts and the rule are
// dropped.
#define KOVO_SCALAR_FUNCTION(n, min_args, max_args, rule, primitive) \
    { #n, "Function '" #n "()'", &primitive<T> },
    static const scalar_function<T> table[] = {
      KOVO_EXPR_SCALAR_FUNCTIONS(KOVO_SCALAR_FUNCTION)
      { nullptr, nullptr, nullptr } };
#undef KOVO_SCALAR_FUNCTION
    for (const scalar_function<T> *u = table; u->name; ++u)
      if (std::strlen(u->name) == len && !std::strncmp(u->name, name, len)) return u;
    return nullptr;
  }

  // The row of the function called in [ss, args - 1) ('args' follows the '(').
  template<typename T>
  const scalar_function<T> &called_function(const char *ss, const char *args) {
    // The name has to be in the table, since the lookup's result is dereferenced directly.
    return *find_scalar_function<T>(ss, (std::size_t)(args - 1 - ss));
  }
} // namespace

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_unary(range &r, char *args) {
  const scalar_function<T> &u = called_function<T>(r.ss, args);
  construct_label = u.label;
  construct_start = r.ss;
  const unsigned int a = compile(args, r.se - 1, r.depth + 1, nullptr);
  if (is_vector(a)) return emit_map1_v(u.f, a);
  if (is_constant(a)) return constant_slot(fold_call(u.f, &a, 1));
  return emit_scalar1(u.f, a);
}

// atan2(y,x), xor(a,b): the second argument is a scalar or a vector of the
// first one's size.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_binary_map(range &r, char *args) {
  const scalar_function<T> &fn = called_function<T>(r.ss, args);
  construct_label = fn.label;
  construct_start = r.ss;
  mp_func f = fn.f;
  char *starts[2], *ends[2];
  const unsigned int count = fixed_arguments(r, args, 2, starts, ends);
  const unsigned int a = required_argument(r, 0, count, starts, ends);
  const unsigned int b = required_argument(r, 1, count, starts, ends);
  // For a scalar a the size passed is 0, and a vector b is then mapped against that scalar below.
  check_argument_type(b, 2, 3, size_of(a), r);
  if (is_vector(a)) return is_vector(b) ? emit_map2_vv(f, a, b) : emit_map2_vs(f, a, b);
  if (is_vector(b)) return emit_map2_sv(f, a, b);
  const unsigned int ab[] = { a, b };
  if (is_constant(a) && is_constant(b)) return constant_slot(fold_call(f, ab, 2));
  return emit_scalar2(f, a, b);
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_gcd(range &r, char *args) {
  const scalar_function<T> &fn = called_function<T>(r.ss, args);
  construct_label = fn.label;
  construct_start = r.ss;
  char *starts[2], *ends[2];
  const unsigned int count = fixed_arguments(r, args, 2, starts, ends);
  const unsigned int a = required_argument(r, 0, count, starts, ends);
  const unsigned int b = required_argument(r, 1, count, starts, ends);
  check_argument_type(a, 1, 1, 0, r);
  check_argument_type(b, 2, 1, 0, r);
  const unsigned int ab[] = { a, b };
  if (is_constant(a) && is_constant(b)) return constant_slot(fold_call(fn.f, ab, 2));
  return emit_scalar2(fn.f, a, b);
}

// rol(a[,n=1]), ror(a[,n=1]).
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_rotate(range &r, char *args) {
  const scalar_function<T> &fn = called_function<T>(r.ss, args);
  construct_label = fn.label;
  construct_start = r.ss;
  mp_func f = fn.f;
  char *starts[2], *ends[2];
  const unsigned int count = fixed_arguments(r, args, 2, starts, ends);
  const unsigned int a = required_argument(r, 0, count, starts, ends);
  // The rotation count may be left out, the value may not. The count must be a scalar even when a
  // is a vector, whose elements are then all rotated by the same n.
  const unsigned int n = count > 1 ? required_argument(r, 1, count, starts, ends) : slot_1;
  check_argument_type(n, 2, 1, 0, r);
  if (is_vector(a)) return emit_map2_vs(f, a, n);
  const unsigned int an[] = { a, n };
  if (is_constant(a) && is_constant(n)) return constant_slot(fold_call(f, an, 2));
  return emit_scalar2(f, a, n);
}

// round(x[,step=1[,direction=0]]), cut(x,lo,hi), gauss(x[,sigma=1[,normalize=1]]).
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_ternary_map(range &r, char *args) {
  const scalar_function<T> &fn = called_function<T>(r.ss, args);
  construct_label = fn.label;
  mp_func f = fn.f;
  // The defaults of the optional arguments; cut() has none.
  const bool is_cut = *r.ss == 'c';
  // The first letter tells the functions apart: round(x) becomes (x,1,0) and gauss(x) becomes
  // (x,1,1).
  const unsigned int def1 = slot_1, def2 = *r.ss == 'r' ? slot_0 : slot_1;
  construct_start = r.ss;
  char *starts[3], *ends[3];
  const unsigned int count = fixed_arguments(r, args, 3, starts, ends);
  const unsigned int x = required_argument(r, 0, count, starts, ends);
  // cut() asks for both bounds whatever the count, so cut(x,lo) reaches required_argument() with k
  // = 2 and count = 2 and ends in its missing-argument error.
  const unsigned int a = count > 1 || is_cut ? required_argument(r, 1, count, starts, ends) : def1;
  const unsigned int b = count > 2 || is_cut ? required_argument(r, 2, count, starts, ends) : def2;
  check_argument_type(a, 2, 1, 0, r);
  check_argument_type(b, 3, 1, 0, r);
  if (is_vector(x)) return emit_map3_vss(f, x, a, b);
  const unsigned int xab[] = { x, a, b };
  if (is_constant(x) && is_constant(a) && is_constant(b))
    return constant_slot(fold_call(f, xab, 3));
  return emit_scalar3(f, x, a, b);
}

// lerp(a,b[,t=0.5]).
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_lerp(range &r, char *args) {
  const scalar_function<T> &fn = called_function<T>(r.ss, args);
  construct_label = fn.label;
  construct_start = r.ss;
  char *starts[3], *ends[3];
  const unsigned int count = fixed_arguments(r, args, 3, starts, ends);
  const unsigned int a = required_argument(r, 0, count, starts, ends);
  const unsigned int b = required_argument(r, 1, count, starts, ends);
  const unsigned int t = count > 2 ? required_argument(r, 2, count, starts, ends) : slot_half;
  check_argument_type(t, 3, 1, 0, r);
  // A constant t of 1 or 0 returns the slot of b or a itself, with no new instruction. t is
  // compared by slot number, not by value.
  if (is_constant(t)) {
    if (t == slot_1) return b;
    if (t == slot_0) return a;
    const unsigned int abt[] = { a, b, t };
    if (is_constant(a) && is_constant(b)) return constant_slot(fold_call(fn.f, abt, 3));
  }
  // The shape of a decides: a vector needs b to be a vector of the same size, a scalar needs a
  // scalar. One instruction covers all N elements, so N stands in the words before the operands.
  if (is_vector(a)) {
    const unsigned int N = size_of(a);
    check_argument_type(b, 2, 2, N, r);
    const unsigned int res = new_vector_slot(N);
    const kovo_uint64 w[] = { word(&mp_vector_lerp<T>), res, N, a, b, t };
    append(w, 6);
    return res;
  }
  check_argument_type(b, 2, 1, 0, r);
  return emit_scalar3(fn.f, a, b, t);
}

// isnan(x), isinf(x), isint(x), isbool(x): an empty call is 0; isint and
// isbool are 0 when their argument does not compile.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_test(range &r, char *args) {
  const scalar_function<T> &u = called_function<T>(r.ss, args);
  construct_label = u.label;
  construct_start = r.ss;
  if (args == r.se - 1) return slot_0;
  // Only these two turn a compile error into 0; the other tests let the exception through.
  const bool is_guarded = !std::strcmp(u.name, "isint") || !std::strcmp(u.name, "isbool");
  unsigned int a;
  if (is_guarded) {
    try { a = compile(args, r.se - 1, r.depth + 1, nullptr); }
    catch (const KovoException &) {
      // A function inside the argument may have set these to its own name before the exception, so
      // they are set back to this call.
      construct_label = u.label;
      construct_start = r.ss;
      return slot_0;
    }
  } else a = compile(args, r.se - 1, r.depth + 1, nullptr);
  if (is_vector(a)) return emit_map1_v(u.f, a);
  // The answer is a plain truth value, so the shared slots for 1 and 0 serve and no constant is
  // added.
  if (is_constant(a)) return fold_call(u.f, &a, 1) != 0 ? slot_1 : slot_0;
  return emit_scalar1(u.f, a);
}

// isnum(text): 1 when the text between the parentheses is one number.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_isnum(range &r, char *args) {
  construct_label = "Function 'isnum()'";
  construct_start = r.ss;
  double v = 0;
  char c1 = 0, c2 = 0;
  // The text is scanned, not compiled. sscanf must convert a number and one character, which has
  // to be ')', and then find nothing more to read. For "12a)" it converts 12, 'a' and ')', three
  // items instead of two, so the result is slot_0.
  return std::sscanf(args, "%lf%c%c", &v, &c1, &c2) == 2 && c1 == ')' ? slot_1 : slot_0;
}

// inrange(x,m,M[,include_m=1[,include_M=include_m]]).
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_inrange(range &r, char *args) {
  const scalar_function<T> &fn = called_function<T>(r.ss, args);
  construct_label = fn.label;
  construct_start = r.ss;
  char *starts[5], *ends[5];
  const unsigned int count = fixed_arguments(r, args, 5, starts, ends);
  const unsigned int x = required_argument(r, 0, count, starts, ends);
  const unsigned int m = required_argument(r, 1, count, starts, ends);
  const unsigned int M = required_argument(r, 2, count, starts, ends);
  unsigned int incl_m = slot_1, incl_M = slot_1;
  // With four arguments the one flag serves for both bounds: inrange(x,0,5,0) excludes 0 and 5
  // alike.
  if (count > 3) {
    incl_m = required_argument(r, 3, count, starts, ends);
    incl_M = count > 4 ? required_argument(r, 4, count, starts, ends) : incl_m;
    check_argument_type(incl_m, 4, 1, 0, r);
    check_argument_type(incl_M, 5, 1, 0, r);
  }
  // Eleven words: function, result, result size, a slot and a size for each of x, m and M, then
  // the two flags. Words 1 and 2 keep their placeholders when folding and are otherwise filled in
  // once the result is allocated.
  kovo_uint64 w[] = { word(fn.f), slot_nan, 0, x, size_of(x), m, size_of(m), M,
                      size_of(M), incl_m, incl_M };
  if (is_constant(x) && is_constant(m) && is_constant(M) && is_constant(incl_m) &&
      is_constant(incl_M))
    return fold_opcode(w, 11) != 0 ? slot_1 : slot_0;
  // N is the result's size, 0 for a scalar. x sets it if it is a vector, otherwise m, otherwise M;
  // the remaining ones must be scalars or match. inrange(s,v,5) with v of size 3 tests s against 3
  // lower bounds and gives 3 results.
  unsigned int N = 0;
  if (is_vector(x)) {
    N = size_of(x);
    check_argument_type(m, 2, 3, N, r);
    check_argument_type(M, 3, 3, N, r);
  } else if (is_vector(m) || is_vector(M)) {
    N = is_vector(m) ? size_of(m) : size_of(M);
    check_argument_type(M, 3, 3, N, r);
  }
  const unsigned int res = N ? new_vector_slot(N) : new_scalar_slot();
  w[1] = res;
  w[2] = N;
  append(w, 11);
  return res;
}

// u(), u(b), u(a,b): a uniform draw in [a, b], never folded.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_u(range &r, char *args) {
  const scalar_function<T> &fn = called_function<T>(r.ss, args);
  construct_label = fn.label;
  construct_start = r.ss;
  // u() is u(0,1), and a lone argument is the upper end with 0 as the lower. No branch here tests
  // for constants, so even u(1,6) emits an instruction that draws when it runs.
  if (args == r.se - 1) return emit_scalar2(fn.f, slot_0, slot_1);
  char *starts[2], *ends[2];
  const unsigned int count = fixed_arguments(r, args, 2, starts, ends);
  unsigned int a = slot_0, b;
  if (count == 1) b = required_argument(r, 0, count, starts, ends);
  else {
    a = required_argument(r, 0, count, starts, ends);
    b = required_argument(r, 1, count, starts, ends);
  }
  check_argument_type(b, 2, 3, size_of(a), r);
  if (is_vector(a)) return is_vector(b) ? emit_map2_vv(fn.f, a, b) : emit_map2_vs(fn.f, a, b);
  if (is_vector(b)) return emit_map2_sv(fn.f, a, b);
  return emit_scalar2(fn.f, a, b);
}

// srand() from the clock, srand(seed).
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_srand(range &r, char *args) {
  const scalar_function<T> &fn = called_function<T>(r.ss, args);
  construct_label = fn.label;
  construct_start = r.ss;
  if (args == r.se - 1) return emit_scalar0(&mp_srand0<T>);
  const unsigned int seed = compile(args, r.se - 1, r.depth + 1, nullptr);
  // When compile() yields no slot there is no seed to pass, and the clock form is used as for an
  // empty call.
  if (seed == no_slot) return emit_scalar0(&mp_srand0<T>);
  check_argument_type(seed, 1, 1, 0, r);
  return emit_scalar1(fn.f, seed);
}

// The reserved variables u and g, while the user has not taken them over.
template<typename T>
bool Kovo<T>::kovo_math_parser::compile_random_name(range &r, unsigned int &slot) {
  if (r.se - r.ss != 1 || (*r.ss != 'u' && *r.ss != 'g')) return false;
  // An entry other than no_slot means that the name has been taken over; the function then returns
  // false and leaves slot untouched.
  if (reserved_name_map.data[(unsigned char)*r.ss] != no_slot) return false;
  // Each mention emits its own instruction, so u - u takes two separate draws rather than one
  // value used twice.
  slot = *r.ss == 'u' ? emit_scalar2(&mp_u<T>, slot_0, slot_1) : emit_scalar0(&mp_g<T>);
  return true;
}

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
