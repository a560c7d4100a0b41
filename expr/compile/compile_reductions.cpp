// Built-in functions that reduce any number of arguments: min, max, minabs,
// maxabs, med, kth, sum, avg, std, var, prod and the arg... positions
// (vector arguments count as their elements; folded when every argument is
// a constant scalar); their element-wise forms vmin ... vargkth (never
// folded); and the argument functions arg, arg0, arg1 and narg.
#include <cstring>
#include <vector>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

namespace {
  template<typename T> struct reduction_function {
    const char *name, *label;
    double (*f)(typename Kovo<T>::kovo_math_parser &);
  };

// The name, the label and the primitive are built from one word, so a row needs a primitive called
// mp_ plus the function's name.
#define KOVO_REDUCTION(n) { #n, "Function '" #n "()'", &mp_##n<T> },
  template<typename T>
  const reduction_function<T> *find_reduction(const char *name, std::size_t len) {
    static const reduction_function<T> table[] = {
      KOVO_REDUCTION(max) KOVO_REDUCTION(min) KOVO_REDUCTION(maxabs) KOVO_REDUCTION(minabs)
      KOVO_REDUCTION(med) KOVO_REDUCTION(kth) KOVO_REDUCTION(sum) KOVO_REDUCTION(avg)
      KOVO_REDUCTION(std) KOVO_REDUCTION(var) KOVO_REDUCTION(prod) KOVO_REDUCTION(argmin)
      KOVO_REDUCTION(argmax) KOVO_REDUCTION(argminabs) KOVO_REDUCTION(argmaxabs)
      KOVO_REDUCTION(argkth)
      KOVO_REDUCTION(vmin) KOVO_REDUCTION(vmax) KOVO_REDUCTION(vminabs) KOVO_REDUCTION(vmaxabs)
      KOVO_REDUCTION(vmed) KOVO_REDUCTION(vkth) KOVO_REDUCTION(vsum) KOVO_REDUCTION(vavg)
      KOVO_REDUCTION(vstd) KOVO_REDUCTION(vvar) KOVO_REDUCTION(vprod) KOVO_REDUCTION(vargmin)
      KOVO_REDUCTION(vargmax) KOVO_REDUCTION(vargminabs) KOVO_REDUCTION(vargmaxabs)
      KOVO_REDUCTION(vargkth)
      { nullptr, nullptr, nullptr } };
    // The name points into the expression and is not terminated there, so the lengths are compared
    // too: on its own, strncmp over the 3 characters of min would also accept minabs.
    for (const reduction_function<T> *f = table; f->name; ++f)
      if (std::strlen(f->name) == len && !std::strncmp(f->name, name, len)) return f;
    return nullptr;
  }
#undef KOVO_REDUCTION
} // namespace

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_reduce(range &r, char *args) {
  // args follows the '(', so args - 1 - r.ss is the length of the name, 3 for max(. The name must
  // be in the table, as the row is used at once.
  const reduction_function<T> *const fn = find_reduction<T>(r.ss, (std::size_t)(args - 1 - r.ss));
  construct_label = fn->label;
  construct_start = r.ss;
  const unsigned int res = new_scalar_slot();
  std::vector<kovo_uint64> w = { word(fn->f), res, 0 };
  bool all_constant = true;
  char *const end = r.se - 1;
  char *start = args;
  for (char *p = args; p <= end; ++p) {
    // p also stops at the closing parenthesis, which ends the last argument as a comma ends the
    // others. Only commas one level inside the call separate, so max(a,min(b,c)) has two
    // arguments.
    if (p < end && !(*p == ',' && level_at(p) == r.level + 1)) continue;
    const unsigned int a = compile(start, p, r.depth + 1, nullptr);
    if (is_vector(a)) {
      // A vector's elements sit in the slots after its own: a vector of size 3 at slot 40 adds 41,
      // 42 and 43.
      for (unsigned int k = 1, n = size_of(a); k <= n; ++k) w.push_back(a + k);
      all_constant = false;
    } else {
      w.push_back(a);
      if (!is_constant(a)) all_constant = false;
    }
    start = p + 1;
  }
  if (w.size() > 0x7FFFFF00U) throw_at_range(r, "Too many values (%lu)", (unsigned long)w.size());
  w[2] = w.size();
  // The primitive runs on the very words that would have been appended, and its value becomes a
  // constant.
  if (all_constant) return constant_slot(fold_opcode(w.data(), (unsigned int)w.size()));
  append(w.data(), (unsigned int)w.size());
  return res;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_vreduce(range &r, char *args) {
  const reduction_function<T> *const fn = find_reduction<T>(r.ss, (std::size_t)(args - 1 - r.ss));
  construct_label = fn->label;
  construct_start = r.ss;
  std::vector<kovo_uint64> w = { word(fn->f), 0, 0, 0 };
  unsigned int p = 0, position = 1;
  char *const end = r.se - 1;
  char *start = args;
  for (char *q = args; q <= end; ++q) {
    if (q < end && !(*q == ',' && level_at(q) == r.level + 1)) continue;
    const unsigned int a = compile(start, q, r.depth + 1, nullptr);
    // p stays 0 until the first vector, which fixes the size; scalars seen before it need no
    // check. After that an argument may be a scalar or a vector of p elements.
    if (p) check_argument_type(a, position, 3, p, r);
    else if (is_vector(a)) p = size_of(a);
    w.push_back(a);
    w.push_back(size_of(a));
    ++position;
    start = q + 1;
  }
  // The result can be allocated only now that p is known, so words 1 to 3 are filled in late.
  // vmax(s,v,t) with one vector v of size 3 gives 3 elements and takes 4 + 6 = 10 words.
  const unsigned int res = p ? new_vector_slot(p) : new_scalar_slot();
  w[1] = res;
  w[2] = p;
  w[3] = w.size();
  append(w.data(), (unsigned int)w.size());
  return res;
}

// arg(i,a1,...) and arg1() count from 1, arg0(i,a0,...) from 0; a negative
// i counts from the end. A constant i selects the argument's slot at once.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_arg(range &r, char *args) {
  const char kind = r.ss[3];  // '(' arg, '0' arg0, '1' arg1
  construct_label = kind == '(' ? "Function 'arg()'" : kind == '0' ? "Function 'arg0()'" :
    "Function 'arg1()'";
  construct_start = r.ss;
  mp_func f = kind == '0' ? &mp_arg0<T> : &mp_arg<T>;
  char *const end = r.se - 1;
  std::vector<char *> starts, ends;
  char *start = args;
  for (char *q = args; q <= end; ++q)
    if (q == end || (*q == ',' && level_at(q) == r.level + 1)) {
      starts.push_back(start);
      ends.push_back(q);
      start = q + 1;
    }
  if (starts.size() < 2) { starts.push_back(end); ends.push_back(end); }  // "Missing argument"
  std::vector<unsigned int> slots;  // i, then the values
  unsigned int p = 0;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const unsigned int position = (unsigned int)k + 1;
    const unsigned int a = compile(starts[k], ends[k], r.depth + 1, nullptr);
    // The index must be a scalar. The first value sets the shape: later ones must be vectors of
    // its size, or scalars if it is one.
    if (position == 1) check_argument_type(a, 1, 1, 0, r);
    else if (position == 2) p = size_of(a);
    else check_argument_type(a, position, p ? 2 : 1, p, r);
    slots.push_back(a);
  }
  const unsigned int n = (unsigned int)slots.size() - 1;  // value arguments
  const unsigned int i = slots[0];
  if (is_constant(i)) {
    const double v = mem.data[i];
    // Positions index slots[], where 0 is i itself and the values start at 1. With three values,
    // arg(-1,...) gives -1 + 3 + 1 = 3, the last one, and arg0(0,...) gives 1, the first.
    const double pos = v < 0 ? v + n + 1 : kind == '0' ? v + 1 : v;
    const std::int64_t ipos = kovo::mp_to_int64(pos);
    if (ipos >= 0 && ipos <= (std::int64_t)n) return slots[(std::size_t)ipos];
    // Out of range, the result is zero in the shape of the values.
    if (!p) return slot_0;
    // A vector of zeros, also when it is the expression's result (whose
    // values the constructor resets before the first run).
    const unsigned int zeros = new_vector_slot(p);
    const kovo_uint64 w[] = { word(&mp_vector_init<T>), zeros, 4, p };
    append(w, 4);
    return zeros;
  }
  const unsigned int res = p ? new_vector_slot(p) : new_scalar_slot();
  // i is known only at run time, so the slots of all the arguments go into the instruction:
  // arg(i,a,b) has 4 + 3 = 7 words.
  std::vector<kovo_uint64> w = { word(f), res, 0, p };
  for (const unsigned int s : slots) w.push_back(s);
  w[2] = w.size();
  append(w.data(), (unsigned int)w.size());
  return res;
}

// narg(...): the number of arguments, which are not compiled.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_narg(range &r, char *args) {
  construct_label = "Function 'narg()'";
  construct_start = r.ss;
  char *const end = r.se - 1;
  // Without this test an empty call would count as 1, since the count is the number of separating
  // commas plus one: narg(a,f(b,c)) is 2.
  if (args == end) return slot_0;
  unsigned int count = 1;
  for (char *p = args; p < end; ++p) if (*p == ',' && level_at(p) == r.level + 1) ++count;
  return constant_slot(count);
}

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
