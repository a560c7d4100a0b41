// Built-in functions that reach the interpreter running the expression or
// another expression: name(), get(), store(), run(), expr(); and isexpr(),
// addr() and swap().
#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

// name([#ind][,size]): the name of an image of the interpreter's list.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_name(range &r, char *args) {
  construct_label = "Function 'name()'";
  construct_start = r.ss;
  char *const first = after_blanks(args, r.se - 1);
  unsigned int ind = no_slot;
  char *s[2], *e[2];
  unsigned int count, k = 0;
  if (first < r.se - 1 && *first == '#') {
    count = fixed_arguments(r, args, 2, s, e);
    ind = compile(first + 1, e[0], r.depth + 1, nullptr);
    check_nonempty_list(false, r);
    k = 1;
  } else {
    count = blank_text(args, r.se - 1) ? 0 : fixed_arguments(r, args, 1, s, e);
    ind = output_image_index();
  }
  std::uint64_t size = 1024;
  if (count > k) size = constant_count(compile(s[k], e[k], r.depth + 1, nullptr), k + 1, 3, r);
  const unsigned int res = new_vector_checked(size, r, false);
  const kovo_uint64 w[] = { word(&mp_name<T>), res, ind, size };
  append(w, 4);
  return res;
}

// get(name[,size[,chars]]): an interpreter variable as a number, a list of
// numbers or its text.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_get(range &r, char *args) {
  construct_label = "Function 'get()'";
  construct_start = r.ss;
  char *s[3], *e[3];
  const unsigned int count = fixed_arguments(r, args, 3, s, e);
  const unsigned int name = required_argument(r, 0, count, s, e);
  const unsigned int size = count > 1 ? compile(s[1], e[1], r.depth + 1, nullptr) : slot_0;
  const unsigned int chars = count > 2 ? compile(s[2], e[2], r.depth + 1, nullptr) : slot_0;
  check_argument_type(name, 1, 2, 0, r);
  const std::uint64_t n = constant_count(size, 2, 2, r);
  check_argument_type(chars, 3, 1, 0, r);
  const unsigned int res = n ? new_vector_checked(n, r, false) : new_scalar_slot();
  const kovo_uint64 w[] = { word(&mp_get<T>), res, name, size_of(name), n, chars };
  append(w, 6);
  return res;
}

// store(value,name[,w[,h[,d[,s[,compress]]]]]): the value as an image in
// an interpreter variable.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_store(range &r, char *args) {
  construct_label = "Function 'store()'";
  construct_start = r.ss;
  char *s[7], *e[7];
  const unsigned int count = fixed_arguments(r, args, 7, s, e);
  const unsigned int value = required_argument(r, 0, count, s, e);
  const unsigned int name = required_argument(r, 1, count, s, e);
  check_argument_type(name, 2, 2, 0, r);
  const unsigned int n = size_of(value);
  unsigned int dims[5] = { constant_slot(n > 1 ? n : 1), 1, 1, 1, 0 };
  for (unsigned int k = 2; k < count; ++k) {
    dims[k - 2] = compile(s[k], e[k], r.depth + 1, nullptr);
    check_argument_type(dims[k - 2], k + 1, 1, 0, r);
  }
  const kovo_uint64 w[] = { word(&mp_store<T>), slot_nan, value, n, name, size_of(name),
                            dims[0], dims[1], dims[2], dims[3], dims[4] };
  append(w, 11);
  return slot_nan;
}

// run(a1,...): the arguments joined into a command line that the
// interpreter runs; the value is its status read as a number.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_run(range &r, char *args) {
  construct_label = "Function 'run()'";
  construct_start = r.ss;
  std::vector<char *> s, e;
  all_arguments(r, args, s, e);
  opcode op = join_opcode(r, s.data(), e.data(), (unsigned int)s.size(),
                          { word(&mp_run<T>), 0, 0 }, 2, nullptr);
  op.data[1] = new_scalar_slot();
  append(op.data, op.height);
  return (unsigned int)op.data[1];
}

// expr(text[,w[,h[,d[,s]]]]): another expression evaluated once, or at
// every point of a w x h x d x s image whose values fill a vector.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_expr(range &r, char *args) {
  construct_label = "Function 'expr()'";
  construct_start = r.ss;
  char *s[5], *e[5];
  const unsigned int count = fixed_arguments(r, args, 5, s, e);
  const unsigned int text = required_argument(r, 0, count, s, e);
  check_argument_type(text, 1, 2, 0, r);
  std::uint64_t dims[4] = { 0, 0, 0, 0 };
  for (unsigned int k = 1; k < count; ++k)
    dims[k - 1] = constant_count(compile(s[k], e[k], r.depth + 1, nullptr), k + 1, k == 1 ? 2 : 3, r);
  const std::uint64_t n = count_product({ dims[0], dims[1], dims[2], dims[3] });
  const unsigned int res = n ? new_vector_checked(n, r, false) : new_scalar_slot();
  const kovo_uint64 w[] = { word(&mp_expr<T>), res, text, size_of(text), dims[0], dims[1], dims[2], dims[3] };
  append(w, 8);
  return res;
}

// isexpr(e): 1 when e compiles, else 0; the code compiled stays in both
// cases. The one place where the compiler catches its own error: every
// state that compiling exchanges is put back by the guards of the
// constructs that exchange it, and messages are built from copies.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_isexpr(range &r, char *args) {
  construct_label = "Function 'isexpr()'";
  construct_start = r.ss;
  if (blank_text(args, r.se - 1)) return slot_0;
  try {
    compile(args, r.se - 1, r.depth + 1, nullptr);
  } catch (const KovoException &) {
    construct_label = "Function 'isexpr()'";
    construct_start = r.ss;
    return slot_0;
  }
  return slot_1;
}

// addr(e): the slot number of e, as a constant.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_addr(range &r, char *args) {
  construct_label = "Function 'addr()'";
  construct_start = r.ss;
  return constant_slot(compile(args, r.se - 1, r.depth + 1, nullptr));
}

// swap(a,b): exchanges two variables, vectors or lvalues, and writes both
// back through their references. The value is b, which holds a's value.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_swap(range &r, char *args) {
  construct_label = "Function 'swap()'";
  construct_start = r.ss;
  char *s[2], *e[2];
  const unsigned int count = fixed_arguments(r, args, 2, s, e);
  unsigned int ref_a[7], ref_b[7];
  const unsigned int a = compile(s[0], e[0], r.depth + 1, ref_a);
  const unsigned int b = count > 1 ? compile(s[1], e[1], r.depth + 1, ref_b)
                                   : compile(r.se - 1, r.se - 1, r.depth + 1, ref_b);
  check_argument_type(b, 2, is_vector(a) ? 2 : 1, size_of(a), r);
  if (is_constant(a)) throw_at_range(r, "%s argument cannot be a constant", "First");
  if (is_constant(b)) throw_at_range(r, "%s argument cannot be a constant", "Second");
  const kovo_uint64 w[] = { word(&mp_swap<T>), a, b, size_of(a) };
  append(w, 4);
  if (ref_a[0]) write_through(ref_a, a);
  if (ref_b[0]) write_through(ref_b, b);
  hand_on(ref_a, r.ref);
  return b;
}

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
