// Operators of the expression language: the conditional, logical,
// bitwise, comparison, arithmetic and complex operators, unary operators
// and the percent suffix; operand checks, constant folding, the shortcuts
// with 0 and 1, and the fusion of a product with a following sum,
// difference or product.
#include <cmath>
#include <cstring>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

// Rightmost occurrence of 'op' at the range's level, with at least one
// character on each side.
template<typename T>
char *Kovo<T>::kovo_math_parser::find_operator_right(const range &r, const char *op,
                                                     unsigned int len) const {
  // Taking the rightmost match makes equal operators group from the left: 'a*b*c' is split into
  // 'a*b' and 'c'. A one-character search also matches half of a two-character operator, so
  // callers must look for the longer one first.
  for (char *p = r.se - 1 - len; p > r.ss; --p)
    if (*p == *op && (len < 2 || p[1] == op[1]) && level_at(p) == r.level) return p;
  return nullptr;
}

// Rightmost binary '+' or '-': not a suffix ++/--, not right after another
// operator or '#', not the sign of a number's exponent.
template<typename T>
char *Kovo<T>::kovo_math_parser::find_binary_sign(const range &r, char sign) const {
  for (char *p = r.se - 2; p > r.ss; --p) {
    if (*p != sign || level_at(p) != r.level) continue;
    // Two equal signs at the very end are a suffix, as in 'i++', and do not separate two operands.
    if (p == r.se - 2 && p[1] == sign) continue;
    const char prev = prev_nonblank_at(p - 1);
    // After one of these characters the sign belongs to the operand on its right: in 'a*-b' the
    // minus is skipped and the range is later split at '*'. strchr() also finds the terminating
    // zero, so a null character before the sign is skipped as well.
    if (std::strchr("!#%&*+-/^|~", prev)) continue;
    // In '1e-5' the 'e' follows a digit, so the sign belongs to the number. In 'e-1' the 'e' opens
    // the range, and in 'size-1' it follows a letter, so there the minus is an operator.
    if (prev == 'e' && p - 1 != r.ss) {
      const char pp = prev_nonblank_at(p - 2);
      if (pp == '.' || (pp >= '0' && pp <= '9')) continue;
    }
    return p;
  }
  return nullptr;
}

// The first '?' and the first ':' after it split the range, so a chain in the last part nests to
// the right: 'a?b:c?d:e' has 'c?d:e' as its else part. Without a ':' the then part runs to the end
// of the range.
template<typename T>
bool Kovo<T>::kovo_math_parser::compile_conditional(range &r, unsigned int &slot) {
  char *s = nullptr, *ns = nullptr;
  for (char *p = r.ss + 1; p <= r.se - 2; ++p)
    if (*p == '?' && level_at(p) == r.level) { s = p; break; }
  if (!s) return false;
  for (char *p = s + 1; p <= r.se - 2; ++p)
    if (*p == ':' && level_at(p) == r.level) { ns = p; break; }
  char *const then_end = ns ? ns : r.se;
  construct_label = "Operator '?:'";
  construct_start = r.ss;
  const unsigned int cond = compile(r.ss, s, r.depth + 1, nullptr);
  check_argument_type(cond, 1, 1, 0, r);
  // With a constant condition only the chosen branch is compiled, so the other one emits no
  // opcodes and raises no errors. NaN counts as false, and a missing else part gives slot 0.
  if (is_constant(cond)) {
    const double v = mem.data[cond];
    if (v != 0 && !std::isnan(v)) slot = compile(s + 1, then_end, r.depth + 1, nullptr);
    else slot = ns ? compile(ns + 1, r.se, r.depth + 1, nullptr) : 0;
    return true;
  }
  // The opcode of the conditional has to stand before both branches, but their lengths are known
  // only afterwards. The positions are noted here and the opcode is inserted at p1 later. If the
  // then part emits 3 opcodes and the else part 1, the lengths stored are 3 and 1.
  const unsigned int p1 = opcode_count();
  const unsigned int a = compile(s + 1, then_end, r.depth + 1, nullptr);
  const unsigned int p2 = opcode_count();
  const unsigned int n = size_of(a);
  unsigned int b;
  if (ns) b = compile(ns + 1, r.se, r.depth + 1, nullptr);
  else b = n ? new_vector_slot(n) : 0;
  if (n) check_argument_type(b, 2, 2, n, r);
  else check_argument_type(b, 2, 1, 0, r);
  // The result has its own slot, since which branch supplies the value is not known until
  // evaluation.
  const unsigned int res = n ? new_vector_slot(n, false) : new_scalar_slot();
  const kovo_uint64 w[] = { word(&mp_if<T>), res, cond, a, b, p2 - p1, opcode_count() - p2, n };
  insert_opcode(w, 8, p1);
  close_block();
  slot = res;
  return true;
}

// The right side is compiled after the left one, and the opcode is then inserted in front of it
// with the number of opcodes it took. This is what allows the right side to be passed over when
// the left one decides.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::compile_logical(range &r, char *s, bool is_or) {
  construct_label = is_or ? "Operator '||'" : "Operator '&&'";
  construct_start = r.ss;
  const unsigned int a = compile(r.ss, s, r.depth + 1, nullptr);
  check_argument_type(a, 1, 1, 0, r);
  // A left side known to decide the result ends the work before the right side is compiled, so
  // nothing is emitted for it. Slots slot_1 to slot_half are treated as true constants and slot_0
  // as false.
  if (is_or && a >= slot_1 && a <= slot_half) return slot_1;
  if (!is_or && a == slot_0) return slot_0;
  const unsigned int p1 = opcode_count();
  const unsigned int b = compile(s + 2, r.se, r.depth + 1, nullptr);
  check_argument_type(b, 2, 1, 0, r);
  if (is_constant(a) && is_constant(b)) {
    const double va = mem.data[a], vb = mem.data[b];
    const bool ta = va != 0 && !std::isnan(va);
    if (is_or) return ta ? slot_1 : vb != 0 ? slot_1 : slot_0;
    return !ta ? slot_0 : vb != 0 ? slot_1 : slot_0;
  }
  if (is_or && a == slot_0) return b;
  if (!is_or && a >= slot_1 && a <= slot_half) return b;
  const unsigned int res = new_scalar_slot();
  const kovo_uint64 w[] = { word(is_or ? &mp_logical_or<T> : &mp_logical_and<T>), res, a, b,
                            opcode_count() - p1 };
  insert_opcode(w, 5, p1);
  close_block();
  return res;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::compile_equality(range &r, char *s, bool is_eq) {
  construct_label = is_eq ? "Operator '=='" : "Operator '!='";
  construct_start = r.ss;
  const unsigned int a = compile(r.ss, s, r.depth + 1, nullptr);
  const unsigned int b = compile(s + 2, r.se, r.depth + 1, nullptr);
  // The same slot on both sides, as in 'x==x', settles the answer without an opcode.
  if (a == b) return is_eq ? slot_1 : slot_0;
  const unsigned int na = size_of(a), nb = size_of(b);
  if (!na && !nb) {
    if (is_constant(a) && is_constant(b)) {
      const bool eq = mem.data[a] == mem.data[b];
      return (is_eq ? eq : !eq) ? slot_1 : slot_0;
    }
    return emit_scalar2(is_eq ? &mp_eq<T> : &mp_neq<T>, a, b);
  }
  // Vectors of different sizes are unequal by definition, which is not an error: [1,2]==[1,2,3] is
  // simply 0.
  if (na && nb && na != nb) return is_eq ? slot_0 : slot_1;
  const unsigned int res = new_scalar_slot();
  // A vector may also be compared with a scalar. The scalar is then passed with size 0, which is
  // how the opcode tells the two apart.
  const kovo_uint64 w[] = { word(is_eq ? &mp_vector_eq<T> : &mp_vector_neq<T>), res, a, na, b, nb,
                            slot_minus_1, slot_1 };
  append(w, 8);
  return res;
}

// Fuses the product just emitted with the operator that consumes it.
template<typename T>
bool Kovo<T>::kovo_math_parser::try_fusion(unsigned int &slot, unsigned int a, unsigned int b,
                                           char op) {
  // Looks at the last opcode only. For 'a*b+c' that is the product R = a*b, which is replaced by a
  // single opcode computing a*b+c into the same slot R. On failure nothing has been changed and
  // 'slot' is untouched.
  const unsigned int count = opcode_count();
  // The empty list is tested first because count is unsigned and count - 1 would wrap. An opcode
  // before the barrier must stay: block lengths, such as those stored by the conditional, count
  // opcodes, and removing one from a finished block would make them wrong.
  if (!count || count - 1 < fusion_barrier) return false;
  const opcode &last = current_code->data[count - 1];
  if (last.height < 4 || last.data[0] != word(&mp_mul<T>)) return false;
  const unsigned int R = (unsigned int)last.data[1];
  // R is about to be overwritten with a different value. It must therefore be a temporary, not a
  // variable that can be read again, and it must be one of the operands being combined.
  if (mem_kind.data[R] != kind_temporary || (R != a && R != b)) return false;
  // The factors are copied out now because 'last' refers to an element of the list that is removed
  // below.
  const kovo_uint64 x = last.data[2], y = last.data[3];
  const unsigned int c = R == a ? b : a;
  mp_func f = nullptr;
  switch (op) {
    case '+': f = &mp_mul_add<T>; break;
    // Subtraction is not symmetric, so the side of the product matters: 2*3-4 is 2, while 4-2*3 is
    // -2.
    case '-': f = R == a ? &mp_mul_sub<T> : &mp_sub_mul<T>; break;
    default: f = &mp_mul3<T>; break;
  }
  current_code->remove(count - 1);
  const kovo_uint64 w[] = { word(f), R, x, y, c };
  append(w, 5);
  slot = R;
  return true;
}

// Folding of two constant scalars by the operator's own rule.
namespace {
  double fold(char op, double a, double b) {
    using namespace kovo;
    switch (op) {
      case '|': return (double)(mp_to_int64(a) | mp_to_int64(b));
      case '&': return (double)(mp_to_int64(a) & mp_to_int64(b));
      case 'l': return a <= b ? 1 : 0;
      case 'g': return a >= b ? 1 : 0;
      case '<': return a < b ? 1 : 0;
      case '>': return a > b ? 1 : 0;
      case 'L': return mp_shl(a, b);
      case 'R': return mp_shr(a, b);
      case '+': return a + b;
      case '-': return a - b;
      case '*': return a * b;
      case '/': return a / b;
      case '%': return mp_mod(a, b);
      // Every code without a case of its own ends up as a power, so a new operator needs a case
      // here before constants can be folded with it.
      default: return std::pow(a, b);  // '^'
    }
  }
} // namespace

// The operators that share the scheme: element-wise on vectors, folded on
// constants, with the shortcuts of each operator. 'op' is the operator's
// code: | & l(<=) g(>=) < > L(<<) R(>>) + - * / % ^.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::compile_common_binary(range &r, char *s, unsigned int len,
                                                              const char *label, char op,
                                                              mp_func f) {
  construct_label = label;
  construct_start = r.ss;
  const unsigned int a = compile(r.ss, s, r.depth + 1, nullptr);
  const unsigned int b = compile(s + len, r.se, r.depth + 1, nullptr);
  const unsigned int na = size_of(a), nb = size_of(b);

  // Matrix by vector.
  if (op == '*' && nb && (std::uint64_t)nb * nb == na) {
    // With 9 values on the left and 3 on the right, the product is that of a 3x3 matrix and gives
    // 3 values. The 64-bit square in the test matters: for nb = 65536 a 32-bit square would wrap
    // to 0 and match a scalar left side.
    const unsigned int res = new_vector_slot(nb, false);
    const kovo_uint64 w[] = { word(&mp_matrix_mul<T>), res, a, b, nb, nb, 1 };
    append(w, 7);
    return res;
  }
  // A vector on the left accepts a scalar or a vector of the same size on the right. A scalar on
  // the left accepts either type, so it needs no check.
  if (na) check_argument_type(b, 2, 3, na, r);

  // Shortcuts valid for any types. The bitwise operators have none that
  // returns an operand: x|0, 0|x, x<<0 and x>>0 still convert x to an
  // integer, so they run the operator (one opcode) like any other operand.
  switch (op) {
    // These tests compare slots, not values, and return the operand's own slot without emitting
    // anything. The result may thus be a variable and not a fresh temporary.
    case '+':
      if (b == slot_0) return a;
      if (a == slot_0) return b;
      break;
    case '-':
      if (b == slot_0) return a;
      // Only a vector is negated here. For a scalar the same shortcut waits until constants have
      // been folded, so that 0-5 becomes the constant -5 and not an opcode.
      if (a == slot_0 && nb) return emit_map1_v(&mp_minus<T>, b);
      break;
    case '*':
      if (b == slot_1) return a;
      if (a == slot_1) return b;
      break;
    case '/': case '^':
      if (b == slot_1) return a;
      break;
    default: break;
  }
  // Both vectors have the same size at this point. The vector cases must leave before the folding
  // below, which reads a single value from each slot.
  if (na && nb) return emit_map2_vv(f, a, b);
  if (na) return emit_map2_vs(f, a, b);
  if (nb) return emit_map2_sv(f, a, b);
  if (is_constant(a) && is_constant(b)) return constant_slot(fold(op, mem.data[a], mem.data[b]));

  // Shortcuts for two scalars.
  unsigned int slot = no_slot;
  switch (op) {
    case '&':
      if (a == slot_0 || b == slot_0) return slot_0;
      break;
    case 'l': case 'g':
      // One slot compared with itself needs no opcode: 'x<=x' and 'x>=x' are 1, and the strict
      // forms below are 0.
      if (a == b) return slot_1;
      break;
    case '<': case '>':
      if (a == b) return slot_0;
      break;
    case 'L': case 'R':
      if (a == slot_0) return slot_0;
      break;
    case '+':
      // Fusion is tried before the increment because it saves more: 'a*b+1' becomes one opcode,
      // where a product followed by an increment would take two.
      if (try_fusion(slot, a, b, '+')) return slot;
      if (b == slot_1) return emit_scalar1(&mp_increment<T>, a);
      if (a == slot_1) return emit_scalar1(&mp_increment<T>, b);
      break;
    case '-':
      // Negation comes before fusion here, so '0-a*b' keeps its product and is followed by a plain
      // sign change.
      if (a == slot_0) return emit_scalar1(&mp_minus<T>, b);
      if (try_fusion(slot, a, b, '-')) return slot;
      if (b == slot_1) return emit_scalar1(&mp_decrement<T>, a);
      break;
    case '*':
      if (try_fusion(slot, a, b, '*')) return slot;
      if (a == slot_0 || b == slot_0) return slot_0;
      break;
    case '/':
      // Constant operands were folded earlier, so this line is reached only when the divisor is
      // not a constant; 0/0 written with constants is computed by the division itself.
      if (a == slot_0) return slot_0;
      break;
    case '^':
      // This agrees with std::pow(), which gives 1 for an exponent of 0 whatever the base. Small
      // whole exponents are recognised by their slot, while 0.5 and 0.25 below are recognised by
      // value.
      if (b == slot_0) return slot_1;
      if (b == slot_2) return emit_scalar1(&mp_sqr<T>, a);
      if (b == slot_3) return emit_scalar1(&mp_pow3<T>, a);
      if (b == slot_4) return emit_scalar1(&mp_pow4<T>, a);
      if (is_constant(b) && mem.data[b] == 0.5) return emit_scalar1(&mp_sqrt<T>, a);
      if (is_constant(b) && mem.data[b] == 0.25) return emit_scalar1(&mp_pow0_25<T>, a);
      break;
    default: break;
  }
  return emit_scalar2(f, a, b);
}

// Complex operators on 2-vectors (real, imaginary): ** // ^^.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::compile_complex_op(range &r, char *s, const char *label,
                                                           char op) {
  construct_label = label;
  construct_start = r.ss;
  const unsigned int a = compile(r.ss, s, r.depth + 1, nullptr);
  const unsigned int b = compile(s + 2, r.se, r.depth + 1, nullptr);
  // Each operand is a scalar, taken as a real number, or a vector of exactly 2 values.
  check_argument_type(a, 1, 3, 2, r);
  check_argument_type(b, 2, 3, 2, r);
  // A right operand of 1 changes nothing in a product, a quotient or a power. A left operand of 1
  // is neutral for the product only, hence the test of 'op' on the next line.
  if (b == slot_1) return a;
  if (op == '*' && a == slot_1) return b;
  const bool va = is_vector(a), vb = is_vector(b);
  if (op == '^') {
    // The result is a 2-vector even for two scalars, because a real base can have a complex power:
    // (-1)^^0.5 is [0,1]. The four functions cover each mix of scalar and vector operands.
    const unsigned int res = new_vector_slot(2, false);
    mp_func f = va && vb ? &mp_complex_pow_vv<T> : va ? &mp_complex_pow_vs<T> :
      vb ? &mp_complex_pow_sv<T> : &mp_complex_pow_ss<T>;
    const kovo_uint64 w[] = { word(f), res, a, b };
    append(w, 4);
    return res;
  }
  if (op == '*') {
    if (va && vb) {
      const unsigned int res = new_vector_slot(2, false);
      const kovo_uint64 w[] = { word(&mp_complex_mul<T>), res, a, b };
      append(w, 4);
      return res;
    }
    // A real factor scales both parts alike, so the element-wise product is enough: [1,2]**3 is
    // [3,6].
    if (va) return emit_map2_vs(&mp_mul<T>, a, b);
    if (vb) return emit_map2_sv(&mp_mul<T>, a, b);
    if (is_constant(a) && is_constant(b)) return constant_slot(mem.data[a] * mem.data[b]);
    if (a == slot_0 || b == slot_0) return slot_0;
    return emit_scalar2(&mp_mul<T>, a, b);
  }
  // '/'
  if (va && vb) {
    const unsigned int res = new_vector_slot(2, false);
    const kovo_uint64 w[] = { word(&mp_complex_div_vv<T>), res, a, b };
    append(w, 4);
    return res;
  }
  // Division by a real number is element-wise too. The reverse is not: 1//[0,1] is [0,-1], which
  // is why a scalar over a vector has its own opcode below.
  if (va) return emit_map2_vs(&mp_div<T>, a, b);
  if (vb) {
    const unsigned int res = new_vector_slot(2, false);
    const kovo_uint64 w[] = { word(&mp_complex_div_sv<T>), res, a, b };
    append(w, 4);
    return res;
  }
  if (is_constant(a) && is_constant(b)) return constant_slot(mem.data[a] / mem.data[b]);
  if (a == slot_0) return slot_0;
  return emit_scalar2(&mp_div<T>, a, b);
}

// Binary operators from || to %, each level tried in turn.
template<typename T>
bool Kovo<T>::kovo_math_parser::compile_binary(range &r, unsigned int &slot) {
  char *s;
  // The loosest operator is tried first, because the split made first is evaluated last: 'a+b*c'
  // is cut at '+', and 'b*c' is compiled as its right side. Moving a test changes the precedence
  // of its operator. When nothing matches, the range is left for the caller to try in other ways.
  if ((s = find_operator_right(r, "||", 2))) { slot = compile_logical(r, s, true); return true; }
  if ((s = find_operator_right(r, "&&", 2))) { slot = compile_logical(r, s, false); return true; }
  if ((s = find_operator_right(r, "|", 1))) {
    slot = compile_common_binary(r, s, 1, "Operator '|'", '|', &mp_bitwise_or<T>);
    return true;
  }
  if ((s = find_operator_right(r, "&", 1))) {
    slot = compile_common_binary(r, s, 1, "Operator '&'", '&', &mp_bitwise_and<T>);
    return true;
  }
  if ((s = find_operator_right(r, "!=", 2))) { slot = compile_equality(r, s, false); return true; }
  if ((s = find_operator_right(r, "==", 2))) { slot = compile_equality(r, s, true); return true; }
  if ((s = find_operator_right(r, "<=", 2))) {
    slot = compile_common_binary(r, s, 2, "Operator '<='", 'l', &mp_lte<T>);
    return true;
  }
  if ((s = find_operator_right(r, ">=", 2))) {
    slot = compile_common_binary(r, s, 2, "Operator '>='", 'g', &mp_gte<T>);
    return true;
  }
  // A neighbouring '<' means a shift, which is looked for later, and '<=' was already handled
  // above. Shifts therefore bind tighter: 'a<b<<1' is read as 'a<(b<<1)'.
  for (char *p = r.se - 2; p > r.ss; --p)
    if (*p == '<' && p[-1] != '<' && p[1] != '<' && level_at(p) == r.level) {
      slot = compile_common_binary(r, p, 1, "Operator '<'", '<', &mp_lt<T>);
      return true;
    }
  for (char *p = r.se - 2; p > r.ss; --p)
    if (*p == '>' && p[-1] != '>' && p[1] != '>' && level_at(p) == r.level) {
      slot = compile_common_binary(r, p, 1, "Operator '>'", '>', &mp_gt<T>);
      return true;
    }
  if ((s = find_operator_right(r, "<<", 2))) {
    slot = compile_common_binary(r, s, 2, "Operator '<<'", 'L', &mp_bitwise_left_shift<T>);
    return true;
  }
  if ((s = find_operator_right(r, ">>", 2))) {
    slot = compile_common_binary(r, s, 2, "Operator '>>'", 'R', &mp_bitwise_right_shift<T>);
    return true;
  }
  // Trying '+' before '-' keeps the arithmetic right, since what follows a '+' may contain
  // differences but is itself only added: 5-2+1 is split into 5-2 and 1, which gives 4, and
  // 'a+b-c' becomes a+(b-c).
  if ((s = find_binary_sign(r, '+'))) {
    slot = compile_common_binary(r, s, 1, "Operator '+'", '+', &mp_add<T>);
    return true;
  }
  if ((s = find_binary_sign(r, '-'))) {
    slot = compile_common_binary(r, s, 1, "Operator '-'", '-', &mp_sub<T>);
    return true;
  }
  // The double forms must come before '*' and '/', whose one-character search would otherwise stop
  // at half of '**' or '//'.
  if ((s = find_operator_right(r, "**", 2))) {
    slot = compile_complex_op(r, s, "Operator '**'", '*');
    return true;
  }
  if ((s = find_operator_right(r, "//", 2))) {
    slot = compile_complex_op(r, s, "Operator '//'", '/');
    return true;
  }
  // As with the signs, '*' goes before '/', so 8/4*2 is split into 8/4 and 2 and gives 4.
  if ((s = find_operator_right(r, "*", 1))) {
    slot = compile_common_binary(r, s, 1, "Operator '*'", '*', &mp_mul<T>);
    return true;
  }
  if ((s = find_operator_right(r, "/", 1))) {
    slot = compile_common_binary(r, s, 1, "Operator '/'", '/', &mp_div<T>);
    return true;
  }
  // The search starts one character before the end, so a final '%' is left to the percent suffix.
  // A '%' directly before '^' is also a suffix, as in '50%^2'. Coming last, the modulo binds
  // tighter than '*': 10*7%4 is 10*3 = 30.
  for (char *p = r.se - 2; p > r.ss; --p)
    if (*p == '%' && p[1] != '^' && level_at(p) == r.level) {
      slot = compile_common_binary(r, p, 1, "Operator '%'", '%', &mp_modulo<T>);
      return true;
    }
  return false;
}

// Unary ! !! - + ~ on the range's first character.
template<typename T>
bool Kovo<T>::kovo_math_parser::compile_unary(range &r, unsigned int &slot) {
  if (r.se - r.ss < 2) return false;
  const char c0 = r.ss[0], c1 = r.ss[1];
  if (c0 != '!' && c0 != '+' && c0 != '-' && c0 != '~') return false;
  // '++x' and '--x' are not two signs and are refused here. Before a digit they are, since a
  // number cannot be incremented: '--5' is the negation of '-5', which gives 5.
  if ((c0 == '+' || c0 == '-') && c1 == c0 && !(r.ss[2] >= '0' && r.ss[2] <= '9')) return false;
  // A leading plus adds no opcode: the result is the operand's own slot, whether scalar or vector.
  if (c0 == '+') {
    slot = compile(r.ss + 1, r.se, r.depth + 1, nullptr);
    return true;
  }
  construct_start = r.ss;
  // A double '!' is handled as one conversion to 0 or 1 instead of two negations, so '!!7' is the
  // constant 1.
  if (c0 == '!' && c1 == '!') {
    construct_label = "Operator '!'";
    const unsigned int a = compile(r.ss + 2, r.se, r.depth + 1, nullptr);
    if (is_vector(a)) slot = emit_map1_v(&mp_bool<T>, a);
    else if (is_constant(a)) slot = mem.data[a] != 0 ? slot_1 : slot_0;
    else slot = emit_scalar1(&mp_bool<T>, a);
    return true;
  }
  // The comma expression sets the label before the operand is compiled, so that the operator is
  // already named while its operand is being processed.
  const unsigned int a = (construct_label = c0 == '!' ? "Operator '!'" :
                          c0 == '-' ? "Operator '-'" : "Operator '~'",
                          compile(r.ss + 1, r.se, r.depth + 1, nullptr));
  mp_func f = c0 == '!' ? &mp_logical_not<T> : c0 == '-' ? &mp_minus<T> : &mp_bitwise_not<T>;
  if (is_vector(a)) slot = emit_map1_v(f, a);
  else if (is_constant(a)) {
    const double v = mem.data[a];
    slot = constant_slot(c0 == '!' ? (v == 0 ? 1 : 0) : c0 == '-' ? -v : kovo::mp_not(v));
  } else slot = emit_scalar1(f, a);
  return true;
}

// ^^ and ^, both from the right.
template<typename T>
bool Kovo<T>::kovo_math_parser::compile_power(range &r, unsigned int &slot) {
  char *s;
  // '^^' is searched first because a search for '^' would match half of it. Splitting at the
  // rightmost operator groups powers from the left: 2^3^2 is (2^3)^2 = 64, not 2^9.
  if ((s = find_operator_right(r, "^^", 2))) {
    slot = compile_complex_op(r, s, "Operator '^^'", '^');
    return true;
  }
  if ((s = find_operator_right(r, "^", 1))) {
    slot = compile_common_binary(r, s, 1, "Operator '^'", '^', &mp_pow<T>);
    return true;
  }
  return false;
}

// x% is x/100.
template<typename T>
bool Kovo<T>::kovo_math_parser::compile_percent(range &r, unsigned int &slot) {
  // At least one character must precede the '%'. That part is compiled as a whole, so the suffix
  // applies to everything left in the range.
  if (r.se[-1] != '%' || r.se - r.ss < 2) return false;
  const unsigned int a = compile(r.ss, r.se - 1, r.depth + 1, nullptr);
  // A constant is folded, 50% giving 0.5. Other operands are divided by 100 through the ordinary
  // division, element by element for a vector.
  if (is_constant(a)) { slot = constant_slot(mem.data[a] * 0.01); return true; }
  const unsigned int hundred = constant_slot(100);
  slot = is_vector(a) ? emit_map2_vs(&mp_div<T>, a, hundred) : emit_scalar2(&mp_div<T>, a, hundred);
  return true;
}

// The operators are compiled for these two value types only. Using the parser with another one
// requires an instantiation here as well.
template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
