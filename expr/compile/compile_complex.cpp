// Complex functions (cabs, carg, cconj, cexp, clog, ccos, csin, ctan, ccosh,
// csinh, ctanh) on 2-vectors (real part first) or on real scalars, and the
// norms of any number of values: norm, norminf and norm followed by an
// order (norm0, norm1, norm3, norm12, norm followed by a constant
// expression). Nothing here folds: every call emits one opcode.
#include <cstdio>
#include <cstring>
#include <vector>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

namespace {
  // One row per function: its name in expressions, the label for error messages and the function
  // that the opcode calls.
  template<typename T> struct complex_function {
    const char *name, *label;
    double (*f)(typename Kovo<T>::kovo_math_parser &);
  };

// Builds a whole row from one name, so that name, label and mp_ function agree. carg is written
// out below because it runs mp_atan2.
#define KOVO_COMPLEX(n) { #n, "Function '" #n "()'", &mp_##n<T> },
  template<typename T>
  const complex_function<T> *find_complex(const char *name, std::size_t len) {
    static const complex_function<T> table[] = {
      KOVO_COMPLEX(cabs) { "carg", "Function 'carg()'", &mp_atan2<T> },
      KOVO_COMPLEX(cconj) KOVO_COMPLEX(cexp) KOVO_COMPLEX(clog) KOVO_COMPLEX(ccos)
      KOVO_COMPLEX(csin) KOVO_COMPLEX(ctan) KOVO_COMPLEX(ccosh) KOVO_COMPLEX(csinh)
      KOVO_COMPLEX(ctanh)
      { nullptr, nullptr, nullptr } };
    // The lengths must agree as well; by prefix alone, "ccos" and "ccosh" could be taken for each
    // other.
    for (const complex_function<T> *f = table; f->name; ++f)
      if (std::strlen(f->name) == len && !std::strncmp(f->name, name, len)) return f;
    return nullptr;
  }
#undef KOVO_COMPLEX
} // namespace

// The name must be one of the table, since the lookup result is used at once.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_complex(range &r, char *args) {
  // 'args' points just after the '(', so args - 1 - r.ss is the length of the name: 4 for "cexp(".
  const complex_function<T> *const fn = find_complex<T>(r.ss, (std::size_t)(args - 1 - r.ss));
  construct_label = fn->label;
  construct_start = r.ss;
  const unsigned int z = compile(args, r.se - 1, r.depth + 1, nullptr);
  // Takes a scalar or a vector of exactly 2 values; position 0 leaves the ordinal out of the
  // message.
  check_argument_type(z, 0, 3, 2, r);
  // The values of a vector start one slot after the vector's own, so the parts are z + 1 and z +
  // 2. A real scalar passes slot 0 as its imaginary part.
  const unsigned int re = is_vector(z) ? z + 1 : z, im = is_vector(z) ? z + 2 : 0;
  if (fn->f == &mp_cabs<T>) return emit_scalar2(&mp_cabs<T>, re, im);
  // The imaginary part goes first, as in atan2(y, x).
  if (fn->f == &mp_atan2<T>) return emit_scalar2(&mp_atan2<T>, im, re);
  const unsigned int res = new_vector_slot(2);
  const kovo_uint64 w[] = { word(fn->f), res, re, im };
  append(w, 4);
  return res;
}

template<typename T>
bool Kovo<T>::kovo_math_parser::compile_norm(range &r, unsigned int &slot) {
  const std::size_t len = (std::size_t)(r.se - r.ss);
  // The shortest text that can match is "norm()", 6 characters.
  if (len < 6 || r.se[-1] != ')' || std::strncmp(r.ss, "norm", 4)) return false;
  unsigned int order = 0;
  char after = 0;
  // "norm12(" reads 12 and '(', so nread is 2; "norm(" and "norminf(" read no number and are told
  // apart by their prefix.
  const int nread = std::sscanf(r.ss, "norm%u%c", &order, &after);
  const bool is_norm = (nread == 2 && after == '(') || !std::strncmp(r.ss, "norminf(", 8) ||
    !std::strncmp(r.ss, "norm(", 5) ||
    (len > 6 && std::memchr(r.ss + 5, '(', len - 5));
  if (!is_norm) return false;
  construct_label = "Function 'normP()'";
  construct_start = r.ss;

  // The order, from the fifth character on; ~0 is the infinite order.
  char *const c = r.ss + 4;
  unsigned int p;
  char *args;
  if (!std::strncmp(c, "inf(", 4)) { p = ~0U; args = c + 4; }
  else if (*c == '(') { p = 2; args = c + 1; }
  else if (nread >= 1 && order != 4294967295U) {
    // The order is a plain number: norm12(a,b) gives p = 12. The largest unsigned value is kept
    // out because it marks the infinite order.
    p = order;
    args = std::strchr(c, '(') + 1;
  } else {
    // Otherwise the text between "norm" and '(' is an expression. It must compile to a constant
    // integer from 0 on, because the order is read from memory now, while compiling.
    char *const open = std::strchr(c, '(');
    const unsigned int o = compile(c, open, r.depth + 1, nullptr);
    check_constant_integer(o, 0, 2, r);
    p = (unsigned int)(kovo_uint64)kovo::mp_to_int64(mem.data[o]);
    args = open + 1;
  }

  const unsigned int res = new_scalar_slot();
  mp_func f = p == ~0U ? &mp_norminf<T> : p == 0 ? &mp_norm0<T> : p == 1 ? &mp_norm1<T> :
    p == 2 ? &mp_norm2<T> : &mp_normP<T>;
  // Word 2 is the opcode's length, filled in once all the arguments are known. For mp_normP the
  // order follows as word 3; the value slots come last.
  std::vector<kovo_uint64> w = { word(f), res, 0 };
  if (f == &mp_normP<T>) w.push_back((kovo_uint64)(std::int64_t)(std::int32_t)p);
  char *const end = r.se - 1;
  // Commas one level inside the call's '(' separate arguments: norm(a,max(b,c)) has two, since the
  // second comma lies deeper.
  const unsigned int lev = level_at(args - 1);
  char *start = args;
  // Reaching the closing ')' ends the last argument in the same way as a comma does.
  for (char *q = args; q <= end; ++q) {
    if (q < end && !(*q == ',' && level_at(q) == lev + 1)) continue;
    const unsigned int a = compile(start, q, r.depth + 1, nullptr);
    // A vector adds each of its values, in slots a + 1 to a + n, not the vector slot itself.
    if (is_vector(a)) for (unsigned int k = 1, n = size_of(a); k <= n; ++k) w.push_back(a + k);
    else w.push_back(a);
    start = q + 1;
  }
  // Three header words and one value: for orders 1, 2 and infinite the norm of a single value is
  // its absolute value. Order 0 is left out, and mp_normP has an extra word, so it does not get
  // here.
  if (p && w.size() == 4) {
    slot = emit_scalar1(&mp_abs<T>, (unsigned int)w[3]);
    return true;
  }
  if (w.size() > 0x7FFFFF00U) throw_at_range(r, "Too many values (%lu)", (unsigned long)w.size());
  w[2] = w.size();
  append(w.data(), (unsigned int)w.size());
  slot = res;
  return true;
}

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
