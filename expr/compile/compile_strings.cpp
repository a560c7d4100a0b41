// Built-in functions on strings (vectors of character codes): string(),
// stov(), vtos(), lowercase(), uppercase(), same() and isin(); and the
// helpers that the family shares: splitting all arguments, vectors
// checked against the size of the memory, the (slot, size) argument lists
// of string() and run(), and the values of size constants.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

namespace {
  // Largest number of slots the memory may hold (the limit of grow_memory).
  const std::uint64_t memory_limit = 0x7FFFFFF0ULL;


  // Length of the "%.17g" text of a value.
  std::uint64_t number_length(double v) {
    char buf[64];
    return (std::uint64_t)std::snprintf(buf, sizeof(buf), "%.17g", v);
  }
} // namespace

template<typename T>
void Kovo<T>::kovo_math_parser::all_arguments(range &r, char *args, std::vector<char *> &starts,
                                              std::vector<char *> &ends) const {
  const unsigned int count = split_arguments(r, args, nullptr, nullptr, 0);
  starts.assign(count, nullptr);
  ends.assign(count, nullptr);
  split_arguments(r, args, starts.data(), ends.data(), count);
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::new_vector_checked(std::uint64_t n, const range &r,
                                                           bool clear) {
  if (n + next_slot + 1 > memory_limit)
    throw_at_range(r, "Vector of %llu values is too large", (unsigned long long)n);
  return new_vector_slot((unsigned int)n, clear);
}

template<typename T>
std::uint64_t Kovo<T>::kovo_math_parser::constant_count(unsigned int slot, unsigned int position,
                                                        unsigned int requirement,
                                                        const range &r) const {
  check_constant_integer(slot, position, requirement, r);
  const double v = mem.data[slot];
  // Larger values are refused by the size checks of the callers.
  return v >= 4294967296.0 ? 4294967296ULL : v <= 0 ? 0 : (std::uint64_t)v;
}

template<typename T>
void Kovo<T>::kovo_math_parser::append_value_slots(range &r, char *args, std::vector<kovo_uint64> &w) {
  std::vector<char *> s, e;
  all_arguments(r, args, s, e);
  for (std::size_t k = 0; k < s.size(); ++k) {
    const unsigned int slot = compile(s[k], e[k], r.depth + 1, nullptr);
    const unsigned int n = size_of(slot);
    if (!n) w.push_back(slot);
    else for (unsigned int i = 1; i <= n; ++i) w.push_back(slot + i);
  }
}

template<typename T>
std::uint64_t Kovo<T>::kovo_math_parser::count_product(std::initializer_list<std::uint64_t> counts) {
  std::uint64_t p = 1;
  for (const std::uint64_t c : counts) {
    if (!c) return 0;
    p = p > (1ULL << 62) / c ? (1ULL << 62) : p * c;
  }
  return p;
}

template<typename T>
typename Kovo<T>::kovo_math_parser::opcode
Kovo<T>::kovo_math_parser::join_opcode(range &r, char **starts, char **ends, unsigned int n,
                                       std::initializer_list<kovo_uint64> head,
                                       unsigned int count_word, std::uint64_t *length) {
  std::vector<kovo_uint64> words(head);
  std::uint64_t total = 0;
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int slot = compile(starts[k], ends[k], r.depth + 1, nullptr);
    const unsigned int size = size_of(slot);
    words.push_back(slot);
    words.push_back(size);
    total += size ? size : is_constant(slot) ? number_length(mem.data[slot]) : 23;
  }
  words[count_word] = words.size();
  if (length) *length = total;
  return opcode(words.data(), 1, (unsigned int)words.size(), 1, 1, false);
}

// string([#size,]a1,...): the arguments joined into a vector of character
// codes, of the given size or of the estimated length of the text.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_string(range &r, char *args) {
  construct_label = "Function 'string()'";
  construct_start = r.ss;
  std::vector<char *> s, e;
  all_arguments(r, args, s, e);
  unsigned int first = 0;
  std::uint64_t size = 0;
  char *const p = after_blanks(s[0], e[0]);
  if (p < e[0] && *p == '#') {
    size = constant_count(compile(p + 1, e[0], r.depth + 1, nullptr), 1, 3, r);
    first = 1;
  }
  std::uint64_t length = 0;
  opcode op = join_opcode(r, s.data() + first, e.data() + first, (unsigned int)s.size() - first,
                          { word(&mp_string<T>), 0, 0, 0 }, 3, &length);
  if (!first) size = length;
  const unsigned int res = new_vector_checked(size, r, true);
  op.data[1] = res;
  op.data[2] = size;
  append(op.data, op.height);
  return res;
}

// stov(str[,start[,exact]]): the number written at position start of str.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_stov(range &r, char *args) {
  construct_label = "Function 'stov()'";
  construct_start = r.ss;
  char *s[3], *e[3];
  const unsigned int count = fixed_arguments(r, args, 3, s, e);
  const unsigned int str = required_argument(r, 0, count, s, e);
  const unsigned int start = count > 1 ? compile(s[1], e[1], r.depth + 1, nullptr) : slot_0;
  const unsigned int exact = count > 2 ? compile(s[2], e[2], r.depth + 1, nullptr) : slot_0;
  check_argument_type(start, 2, 1, 0, r);
  check_argument_type(exact, 3, 1, 0, r);
  const unsigned int res = new_scalar_slot();
  const kovo_uint64 w[] = { word(&mp_stov<T>), res, str, size_of(str), start, exact };
  append(w, 6);
  return res;
}

// vtos(v[,digits[,size]]): the values of v written as text, separated by
// commas, into a vector of character codes.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_vtos(range &r, char *args) {
  construct_label = "Function 'vtos()'";
  construct_start = r.ss;
  char *s[3], *e[3];
  const unsigned int count = fixed_arguments(r, args, 3, s, e);
  const unsigned int v = required_argument(r, 0, count, s, e);
  const unsigned int digits = count > 1 ? compile(s[1], e[1], r.depth + 1, nullptr) : slot_0;
  check_argument_type(digits, 2, 1, 0, r);
  const unsigned int n = size_of(v);
  std::uint64_t size = n ? 25 * (std::uint64_t)n - 1 : 24;
  if (count > 2) size = constant_count(compile(s[2], e[2], r.depth + 1, nullptr), 3, 3, r);
  const unsigned int res = new_vector_checked(size, r, false);
  const kovo_uint64 w[] = { word(&mp_vtos<T>), res, size, v, n, digits };
  append(w, 6);
  return res;
}

// lowercase(x), uppercase(x): element-wise, folded for a constant.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_case(range &r, char *args) {
  const bool lower = *r.ss == 'l';
  construct_label = lower ? "Function 'lowercase()'" : "Function 'uppercase()'";
  construct_start = r.ss;
  const mp_func f = lower ? &mp_lowercase<T> : &mp_uppercase<T>;
  const unsigned int x = compile(args, r.se - 1, r.depth + 1, nullptr);
  if (is_vector(x)) return emit_map1_v(f, x);
  if (is_constant(x)) {
    const double v = mem.data[x];
    if (lower) return constant_slot(v >= 65 && v <= 90 ? v + 32 : v);
    return constant_slot(v >= 97 && v <= 122 ? v - 32 : v);
  }
  return emit_scalar1(f, x);
}

// same(a,b[,count[,exact_case]]).
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_same(range &r, char *args) {
  construct_label = "Function 'same()'";
  construct_start = r.ss;
  char *s[4], *e[4];
  const unsigned int count = fixed_arguments(r, args, 4, s, e);
  const unsigned int a = required_argument(r, 0, count, s, e);
  const unsigned int b = required_argument(r, 1, count, s, e);
  const unsigned int n = count > 2 ? compile(s[2], e[2], r.depth + 1, nullptr) : slot_minus_1;
  const unsigned int cs = count > 3 ? compile(s[3], e[3], r.depth + 1, nullptr) : slot_1;
  check_argument_type(n, 3, 1, 0, r);
  const unsigned int res = new_scalar_slot();
  const kovo_uint64 w[] = { word(&mp_vector_eq<T>), res, a, size_of(a), b, size_of(b), n, cs };
  append(w, 8);
  return res;
}

// isin(x,a,b,...): the values of every argument in one list, the first
// one being x.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_isin(range &r, char *args) {
  construct_label = "Function 'isin()'";
  construct_start = r.ss;
  if (blank_text(args, r.se - 1)) return slot_0;
  const unsigned int res = new_scalar_slot();
  std::vector<kovo_uint64> w = { word(&mp_isin<T>), res, 0 };
  append_value_slots(r, args, w);
  w[2] = w.size();
  append(w.data(), (unsigned int)w.size());
  return res;
}

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
