// Variables and assignment: the plain '=' in all its forms (new variable,
// reassignment, const variables, vector elements, general lvalues and the
// hand-over to image writes and macro definitions), the compound
// assignments (+= -= *= /= %= &= |= ^= <<= >>= and the complex **= //= ^^=),
// increments and decrements, and the functions ref() and unref().
//
// A construct that can be written to fills the caller's lvalue record
// (7 words: kind, operands); the operators here write a new value back
// through it: kind 1 a vector element (mp_vector_set_off), kinds 2 to 5 an
// image value (the image family's writers).
#include <cstring>
#include <string>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

namespace {
  // Turns constructs that change a name or a stored value into opcodes, or into a mere change of
  // the name tables. Names resolve to slots through reserved_name_map or the parallel
  // variable_names and variable_slots. A target whose slot is its own storage is changed in place;
  // one that compile() describes in a 7-word record is stored through write_through(). Operators
  // copy that record to their caller, so that nested assignments can store again.
  bool is_blank(char c) { return (unsigned char)c <= ' '; }

  // The text [b, e) without blanks at both ends.
  std::string trimmed(const char *b, const char *e) {
    while (b < e && is_blank(*b)) ++b;
    while (e > b && is_blank(e[-1])) --e;
    return std::string(b, e);
  }
} // namespace

template<typename T>
void Kovo<T>::kovo_math_parser::throw_unlabelled(const range &r, const std::string &text) const {
  const std::string ctx = statement_context(r.ss, r.se, r.saved);
  throw KovoArgumentException("[vamo_math_parser] Kovo<%s>::%s: %s, in expression '%s'.",
                              pixel_type(), caller_label().c_str(), text.c_str(), ctx.c_str());
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::bound_slot(const char *name) const {
  unsigned int rind, uind;
  variable_position(name, rind, uind);
  if (rind != no_slot) return reserved_name_map.data[rind];
  if (uind != no_slot) return variable_slots.data[uind];
  return no_slot;
}

// Points a name at a slot without emitting an opcode: a name already bound merely changes its
// entry, and the former slot keeps its contents. Entry k of variable_slots belongs to name k of
// variable_names; the width of variable_slots is a capacity that may exceed the number of names.
template<typename T>
void Kovo<T>::kovo_math_parser::bind_name(const char *name, unsigned int slot) {
  unsigned int rind, uind;
  variable_position(name, rind, uind);
  if (rind != no_slot) { reserved_name_map.data[rind] = slot; return; }
  if (uind != no_slot) { variable_slots.data[uind] = slot; return; }
  // Room is made before the name goes in, so that the final write stays within the array. From
  // empty, the capacity goes 8, 16, 32.
  if (variable_names.size >= variable_slots.width) {
    const unsigned int w = variable_slots.width ? 2 * variable_slots.width : 8;
    Kovo<unsigned int> grown(w, 1, 1, 1, 0U);
    if (variable_slots.width)
      std::memcpy(grown.data, variable_slots.data, sizeof(unsigned int) * variable_slots.width);
    variable_slots.swap(grown);
  }
  const std::size_t len = std::strlen(name);
  Kovo<char> text((unsigned int)(len + 1), 1, 1, 1);
  std::memcpy(text.data, name, len + 1);
  variable_names.insert(text);
  variable_slots.data[variable_names.size - 1] = slot;
}

// Takes a scalar out of the temporary kind when a later opcode will read it again;
// assign_variable(), for one, would otherwise adopt it as the storage of a variable.
template<typename T>
void Kovo<T>::kovo_math_parser::reserve_temporary(unsigned int slot) {
  if (slot != no_slot && slot >= first_free_slot && mem_kind.data[slot] == kind_temporary)
    mem_kind.data[slot] = kind_reserved;
}

// Gives a slot that an in-place operator may overwrite. Vectors, constants and variables are
// copied, since others may still read them; a scalar of another kind, such as a temporary, is
// returned as it is.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::make_private(unsigned int slot) {
  if (is_vector(slot)) return emit_copy(slot);
  const int k = mem_kind.data[slot];
  if (k == kind_constant || k == kind_variable) return emit_scalar1(&mp_copy_slot<T>, slot);
  return slot;
}

template<typename T>
void Kovo<T>::kovo_math_parser::hand_on(const unsigned int *ref, unsigned int *caller_ref) {
  if (caller_ref && ref[0]) for (unsigned int k = 0; k < 7; ++k) caller_ref[k] = ref[k];
}

// For kind 1, ref[1] is the vector's slot and ref[2] the slot of the index, read at run time. Kind
// 0 emits nothing.
template<typename T>
void Kovo<T>::kovo_math_parser::write_through(const unsigned int *ref, unsigned int value) {
  if (ref[0] == 1) {
    const kovo_uint64 w[] = { word(&mp_vector_set_off<T>), value, ref[1], size_of(ref[1]), ref[2] };
    append(w, 5);
  } else if (ref[0] >= 2 && ref[0] <= 5) write_image(ref, value);
}

//----------------------------------------------------------------------------
// Plain assignment.
//----------------------------------------------------------------------------

template<typename T>
bool Kovo<T>::kovo_math_parser::compile_assignment(range &r, unsigned int &slot) {
  char *s = nullptr;
  // The leftmost plain '=' splits the text, which makes chains group to the right: a=b=3 compiles
  // b=3 as the value of a. The neighbouring characters rule out ==, <=, += and the like.
  for (char *p = r.ss + 1; p < r.se - 1; ++p)
    if (*p == '=' && p[1] != '=' && !std::strchr("!%&*+-/<=>^|", p[-1]) && level_at(p) == r.level) {
      s = p;
      break;
    }
  if (!s) return false;
  char *ls = r.ss, *le = s;
  while (ls < le && is_blank(*ls)) ++ls;
  while (le > ls && is_blank(le[-1])) --le;
  const std::size_t n = (std::size_t)(le - ls);
  const std::string L(ls, le);
  construct_label = "Operator '='";
  construct_start = r.ss;

  // Image write: i[...], j[...], I[...], J[...] and their '(' forms. The '['
  // form is a vector element when the letter names a user vector.
  if (n > 2 && std::strchr("ijIJ", *ls) && (ls[1] == '[' || ls[1] == '(') &&
      le[-1] == (ls[1] == '[' ? ']' : ')')) {
    // A letter bound to a vector, as after i = [1,2,3], makes i[0] = 5 an element write, while
    // i(0) = 5 still goes to the image. If assign_image() declines, the later forms are tried.
    bool is_image = ls[1] == '(';
    if (!is_image) {
      const unsigned int e = reserved_name_map.data[(unsigned char)*ls];
      is_image = e == no_slot || !is_vector(e);
    }
    if (is_image && assign_image(r, s, slot)) return true;
  }

  // Vector element V[k].
  if (n > 3 && le[-1] == ']' && *ls != '[') {
    char *q = nullptr;
    // Searching from the right finds the partner of the final bracket. For a[1][2] the part before
    // it is a[1], which is no name, so the text falls through to assign_lvalue().
    for (char *p = le - 2; p > ls; --p)
      if (*p == '[' && level_at(p) == r.level) { q = p; break; }
    if (q && is_name(std::string(ls, q).c_str())) {
      slot = assign_element(r, ls, q, le, s);
      return true;
    }
  }

  // Macro definition f(a,b) = body.
  if (n > 2 && le[-1] == ')' && *ls != '(' && define_macro(r, ls, le, s)) {
    slot = slot_nan;
    return true;
  }

  // const name = value, name = value.
  bool is_const = false;
  std::string name = L;
  if (n > 6 && !std::strncmp(ls, "const ", 6)) {
    is_const = true;
    std::size_t k = 6;
    while (k < n && is_blank(L[k])) ++k;
    name = L.substr(k);
  }
  if (is_name(name.c_str())) {
    slot = assign_variable(r, name, is_const, s);
    return true;
  }

  // Any other left side: a ternary takes the statement when it holds '?'.
  if (L.find('?') != std::string::npos) return false;
  if (n < 3 || (L.find('(') == std::string::npos && L.find('[') == std::string::npos))
    throw_at_range(r, "Invalid %slvalue '%s'", "", clip(L.c_str()).c_str());
  slot = assign_lvalue(r, ls, le, s);
  return true;
}

// A vector in slot V keeps its N elements in slots V+1 to V+N, so a constant index is settled at
// compile time and a computed one is left to an opcode. The index is compiled before the value, so
// its side effects come first.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::assign_element(range &r, char *ls, char *q, char *le,
                                                       char *s) {
  const std::string name(ls, q);
  const unsigned int V = bound_slot(name.c_str());
  if (V == no_slot || !is_vector(V)) {
    compile(ls, q, r.depth + 1, nullptr);  // an unbound name fails as undefined
    throw_at_range(r, "Array brackets used on non-vector variable '%s'", clip(name.c_str()).c_str());
  }
  const unsigned int N = size_of(V);
  const unsigned int index = compile(q + 1, le - 1, r.depth + 1, nullptr);
  const unsigned int value = compile(s + 1, r.se, r.depth + 1, nullptr);
  check_argument_type(value, 2, 1, 0, r);
  if (is_constant(index)) {
    const int k = kovo::mp_to_int32(mem.data[index]);
    if (k >= 0 && (unsigned int)k < N) {
      // With V = 40 and N = 3, V[2] = x becomes a plain copy into slot 40 + 1 + 2 = 43. That slot
      // is the result, so an operator around the assignment works on the element itself and needs
      // no record.
      const kovo_uint64 w[] = { word(&mp_copy_slot<T>), V + 1 + (unsigned int)k, value };
      append(w, 3);
      return V + 1 + (unsigned int)k;
    }
    throw_unlabelled(r, kovo::format("Out-of-bounds reference '%s[%d]' (vector '%s' has dimension %u)",
                                     clip(name.c_str()).c_str(), k, clip(name.c_str()).c_str(), N));
  }
  // The element's slot is unknown until run time, so the result is the value and the record says
  // where it belongs. An outer operator, as in (V[k] = 3) += 1, needs both slots again, hence the
  // reservation.
  if (r.ref) {
    r.ref[0] = 1;
    r.ref[1] = V;
    r.ref[2] = index;
    reserve_temporary(value);
    reserve_temporary(index);
  }
  const kovo_uint64 w[] = { word(&mp_vector_set_off<T>), value, V, N, index };
  append(w, 5);
  return value;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::assign_variable(range &r, const std::string &name,
                                                        bool is_const, char *s) {
  // The value is compiled before the name is looked up, so that a value
  // that itself assigns the name (a = (a = 2)*3) reaches the same slot.
  const unsigned int value = compile(s + 1, r.se, r.depth + 1, nullptr);
  if (is_const) check_constant_integer(value, 2, 0, r);
  const unsigned int X = bound_slot(name.c_str());

  if (X == no_slot) {
    unsigned int var;
    if (is_vector(value)) {
      // A computed vector becomes the variable's storage without a copy; others are copied, so
      // that after b = a a change to b leaves a alone. Marking the elements as variables lets
      // (b[0] = 2) += 1 modify the element in place.
      var = is_computed_vector(value) ? value : emit_copy(value);
      for (unsigned int k = 1, N = size_of(var); k <= N; ++k) mem_kind.data[var + k] = kind_variable;
    } else if (is_const) var = value;
    else {
      // A temporary is adopted too. The constant of a = 2 must be copied, or the name would be
      // bound to a constant and a later a = 3 would be refused below.
      var = value >= first_free_slot && mem_kind.data[value] == kind_temporary ? value :
        emit_scalar1(&mp_copy_slot<T>, value);
      mem_kind.data[var] = kind_variable;
    }
    bind_name(name.c_str(), var);
    return var;
  }

  // After const a = 2, a = 3 reports an already-defined const variable; after a = 2, const a = 3
  // reports a non-const variable that can't become a new const one.
  if (is_const || is_constant(X))
    throw_at_range(r, "Invalid assignment of %sconst variable '%s'%s",
                   is_constant(X) ? "already-defined " : "non-", clip(name.c_str()).c_str(),
                   !is_constant(X) && is_const ? " as a new const variable" : "");
  // Reassignment keeps the slot and the size, because opcodes already emitted refer to them. A
  // vector of N values accepts N values or one scalar, which fills them all; a scalar variable
  // can't take a vector.
  if (is_vector(X)) {
    const unsigned int N = size_of(X);
    check_argument_type(value, 2, 3, N, r);
    if (is_vector(value)) {
      const kovo_uint64 w[] = { word(&mp_vector_copy<T>), X, value, N };
      append(w, 4);
    } else {
      const kovo_uint64 w[] = { word(&mp_vector_init<T>), X, 1, N, value };
      append(w, 5);
    }
  } else {
    check_argument_type(value, 2, 1, 0, r);
    const kovo_uint64 w[] = { word(&mp_copy_slot<T>), X, value };
    append(w, 3);
  }
  return X;
}

// Compiles the left side as an expression and uses its record to learn where the value goes. Kinds
// 1 to 3 take one scalar; 4 and 5 also take a vector of the target's size. With no record, the
// target must itself be storage: a vector or a variable slot.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::assign_lvalue(range &r, char *ls, char *le, char *s) {
  const std::string L(ls, le);
  unsigned int ref[7];
  const unsigned int target = compile(ls, le, r.depth + 1, ref);
  const unsigned int value = compile(s + 1, r.se, r.depth + 1, nullptr);
  switch (ref[0]) {
    case 1: case 2: case 3:
      check_argument_type(value, 2, 1, 0, r);
      hand_on(ref, r.ref);
      write_through(ref, value);
      return value;
    case 4: case 5:
      check_argument_type(value, 2, 3, size_of(target), r);
      if (is_vector(value) && ref[1] != no_slot) check_constant_image_index(ref[1], r);
      hand_on(ref, r.ref);
      write_through(ref, value);
      return value;
    default: break;
  }
  if (is_vector(target)) {
    const unsigned int N = size_of(target);
    check_argument_type(value, 2, 3, N, r);
    if (is_vector(value)) {
      const kovo_uint64 w[] = { word(&mp_vector_copy<T>), target, value, N };
      append(w, 4);
    } else {
      const kovo_uint64 w[] = { word(&mp_vector_init<T>), target, 1, N, value };
      append(w, 5);
    }
    return target;
  }
  if (mem_kind.data[target] == kind_variable) {
    check_argument_type(value, 2, 1, 0, r);
    const kovo_uint64 w[] = { word(&mp_copy_slot<T>), target, value };
    append(w, 3);
    return target;
  }
  throw_at_range(r, "Invalid %slvalue '%s'", is_constant(target) ? "const " : "",
                 clip(L.c_str()).c_str());
}

//----------------------------------------------------------------------------
// Compound assignments.
//----------------------------------------------------------------------------

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::compile_complex_assignment(range &r, char *s) {
  // s points at the '=', so the target ends at s - 2, before the doubled operator. It must have
  // two values; the operand may have two or be a scalar.
  const char op = s[-1];
  construct_label = op == '*' ? "Operator '**='" : op == '/' ? "Operator '//='" : "Operator '^^='";
  construct_start = r.ss;
  unsigned int ref[7];
  const unsigned int z = compile(r.ss, s - 2, r.depth + 1, ref);
  const unsigned int w = compile(s + 1, r.se, r.depth + 1, nullptr);
  check_argument_type(z, 1, 2, 2, r);
  check_argument_type(w, 2, 3, 2, r);
  if (is_vector(w)) {
    mp_func f = op == '*' ? &mp_complex_mul<T> : op == '/' ? &mp_complex_div_vv<T> :
      &mp_complex_pow_vv<T>;
    const kovo_uint64 words[] = { word(f), z, z, w };
    append(words, 4);
  } else if (w != 1) {
    // A real factor or divisor scales both parts alike, (3,4) times 2 being (6,8), so the
    // element-wise operators suffice; a power mixes the parts and needs its own opcode.
    if (op == '*') emit_vector_self_op_scalar(z, &mp_self_mul<T>, w);
    else if (op == '/') emit_vector_self_op_scalar(z, &mp_self_div<T>, w);
    else {
      const kovo_uint64 words[] = { word(&mp_complex_pow_vs<T>), z, z, w };
      append(words, 4);
    }
  }
  if (ref[0] == 4 || ref[0] == 5) {
    hand_on(ref, r.ref);
    write_through(ref, z);
  }
  return z;
}

// Splits at the rightmost compound '=', so chains group to the left: with a = 1 and b = 2, a += b
// += 2 makes a 3, then 5, and leaves b at 2. Doubled operators are searched first, since z**=w
// would otherwise pass for *= with the target z*.
template<typename T>
bool Kovo<T>::kovo_math_parser::compile_compound_assignment(range &r, unsigned int &slot) {
  // **=, //=, ^^=: the rightmost '=' after a doubled '*', '/' or '^'.
  for (char *p = r.se - 1; p >= r.ss + 2; --p)
    if (*p == '=' && p[-1] == p[-2] && std::strchr("*/^", p[-1]) && p[-1] &&
        level_at(p) == r.level) {
      slot = compile_complex_assignment(r, p);
      return true;
    }
  // The others: the rightmost '=' after one of % & * + - / ^ | or after << >>.
  char *s = nullptr;
  for (char *p = r.se - 1; p >= r.ss + 2; --p) {
    if (*p != '=' || level_at(p) != r.level) continue;
    const char c = p[-1];
    if ((c && std::strchr("%&*+-/^|", c)) || ((c == '<' || c == '>') && p[-2] == c)) {
      s = p;
      break;
    }
  }
  if (!s) return false;
  const char op = s[-1];
  const bool is_shift = op == '<' || op == '>';
  char *const te = s - (is_shift ? 2 : 1);
  mp_func f = nullptr;
  bool is_noop = false;
  switch (op) {
    case '+': construct_label = "Operator '+='"; f = &mp_self_add<T>; break;
    case '-': construct_label = "Operator '-='"; f = &mp_self_sub<T>; break;
    case '*': construct_label = "Operator '*='"; f = &mp_self_mul<T>; break;
    case '/': construct_label = "Operator '/='"; f = &mp_self_div<T>; break;
    case '%': construct_label = "Operator '%='"; f = &mp_self_modulo<T>; break;
    case '&': construct_label = "Operator '&='"; f = &mp_self_bitwise_and<T>; break;
    case '|': construct_label = "Operator '|='"; f = &mp_self_bitwise_or<T>; break;
    case '^': construct_label = "Operator '^='"; f = &mp_self_pow<T>; break;
    case '<': construct_label = "Operator '<<='"; f = &mp_self_bitwise_left_shift<T>; break;
    default: construct_label = "Operator '>>='"; f = &mp_self_bitwise_right_shift<T>; break;
  }
  construct_start = r.ss;
  unsigned int ref[7];
  const unsigned int t0 = compile(r.ss, te, r.depth + 1, ref);
  const unsigned int v = compile(s + 1, r.se, r.depth + 1, nullptr);
  // These tests compare slot numbers, not values: slots 0 and 1 hold the constants 0 and 1. A
  // variable that happens to be 0 at run time still gets its opcode.
  switch (op) {
    case '+': case '-': is_noop = v == 0; break;
    case '*': case '/': is_noop = v == 1; break;
    default: break;
  }
  if (is_noop) {
    hand_on(ref, r.ref);
    slot = t0;
    return true;
  }
  // The operator works in place. Without a record the slot is the storage, and changing it is the
  // whole assignment; with one, a private copy is changed and stored back. For V[k] += 2 with V[k]
  // at 5, the copy becomes 7 and write_through() stores 7.
  const unsigned int t = ref[0] ? make_private(t0) : t0;
  if (!ref[0]) {
    if (is_vector(t)) {
      check_argument_type(v, 2, 3, size_of(t), r);
      if (is_vector(v)) emit_vector_self_op_vector(t, f, v);
      else emit_vector_self_op_scalar(t, f, v);
    } else if (mem_kind.data[t] == kind_variable) {
      check_argument_type(v, 2, 1, 0, r);
      const kovo_uint64 w[] = { word(f), t, v };
      append(w, 3);
    } else
      throw_at_range(r, "Invalid %slvalue '%s'", is_constant(t) ? "const " : "",
                     clip(trimmed(r.ss, te).c_str()).c_str());
  } else if (ref[0] <= 3) {
    check_argument_type(v, 2, 1, 0, r);
    hand_on(ref, r.ref);
    const kovo_uint64 w[] = { word(f), t, v };
    append(w, 3);
    write_through(ref, t);
  } else {
    check_argument_type(v, 2, 3, size_of(t), r);
    hand_on(ref, r.ref);
    if (is_vector(v)) emit_vector_self_op_vector(t, f, v);
    else emit_vector_self_op_scalar(t, f, v);
    write_through(ref, t);
  }
  slot = t;
  return true;
}

//----------------------------------------------------------------------------
// ++x, --x, x++, x--.
//----------------------------------------------------------------------------

template<typename T>
bool Kovo<T>::kovo_math_parser::compile_increment(range &r, unsigned int &slot) {
  if (r.se - r.ss < 3) return false;
  bool is_prefix;
  char c;
  if ((*r.ss == '+' || *r.ss == '-') && r.ss[1] == *r.ss) { is_prefix = true; c = *r.ss; }
  else if ((r.se[-1] == '+' || r.se[-1] == '-') && r.se[-2] == r.se[-1]) {
    is_prefix = false;
    c = r.se[-1];
  } else return false;
  construct_label = c == '+' ? "Operator '++'" : "Operator '--'";
  construct_start = r.ss;
  char *const ts = is_prefix ? r.ss + 2 : r.ss, *const te = is_prefix ? r.se : r.se - 2;
  unsigned int ref[7];
  const unsigned int t0 = compile(ts, te, r.depth + 1, ref);
  const unsigned int t = ref[0] ? make_private(t0) : t0;
  if (!ref[0] && !is_vector(t) && mem_kind.data[t] != kind_variable)
    throw_at_range(r, "Invalid %slvalue '%s'", is_constant(t) ? "const " : "",
                   clip(trimmed(ts, te).c_str()).c_str());
  unsigned int result = t;
  // The copy is emitted before the step, so it keeps the old value: with x = 5, y = x++ gives y 5
  // and x 6. Being a copy, it is no place to write to, so just the prefix forms hand their record
  // on.
  if (!is_prefix) result = is_vector(t) ? emit_copy(t) : emit_scalar1(&mp_copy_slot<T>, t);
  mp_func self_op = c == '+' ? &mp_self_add<T> : &mp_self_sub<T>;
  mp_func step = c == '+' ? &mp_self_increment<T> : &mp_self_decrement<T>;
  if (is_vector(t)) emit_vector_self_op_scalar(t, self_op, slot_1);
  else {
    const kovo_uint64 w[] = { word(step), t };
    append(w, 2);
  }
  if (ref[0]) write_through(ref, t);
  if (is_prefix) hand_on(ref, r.ref);
  slot = result;
  return true;
}

//----------------------------------------------------------------------------
// ref(value,name), unref(name,...).
//----------------------------------------------------------------------------

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_ref(range &r, char *args) {
  construct_label = "Function 'ref()'";
  construct_start = r.ss;
  char *comma = nullptr;
  for (char *p = args; p < r.se - 1; ++p)
    if (*p == ',' && level_at(p) == r.level + 1) { comma = p; break; }
  if (!comma) {
    compile(r.se - 1, r.se - 1, r.depth + 1, nullptr);  // "Missing argument"
    return no_slot;
  }
  const unsigned int value = compile(args, comma, r.depth + 1, r.ref);
  const std::string name(comma + 1, r.se - 1);
  if (!is_name(name.c_str()))
    throw_at_range(r, "Invalid specified variable name '%s'", clip(name.c_str()).c_str());
  // The name shares the slot of the value, with no copy: after ref(a,b), b = 3 changes a too. A
  // name bound to a constant can't be assigned later.
  bind_name(name.c_str(), value);
  if (is_vector(value))
    for (unsigned int k = 1, N = size_of(value); k <= N; ++k) mem_kind.data[value + k] = kind_variable;
  else if (value >= first_free_slot && mem_kind.data[value] == kind_temporary)
    mem_kind.data[value] = kind_variable;
  return value;
}

// Forgets names and nothing else: slots and opcodes already emitted stay, so a value that another
// name shares remains reachable through it.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_unref(range &r, char *args) {
  construct_label = "Function 'unref()'";
  construct_start = r.ss;
  char *const end = r.se - 1;
  char *start = args;
  // The loop includes end, where the closing parenthesis finishes the last name as a comma would.
  // Names with no binding are passed over without an error.
  for (char *p = args; p <= end; ++p) {
    if (p < end && *p != ',') continue;
    bool blank = true;
    for (const char *q = start; q < p; ++q) if (!is_blank(*q)) blank = false;
    if (blank) compile(start, p, r.depth + 1, nullptr);  // "Missing argument"
    const std::string name(start, p);
    unsigned int rind, uind;
    variable_position(name.c_str(), rind, uind);
    if (rind != no_slot) reserved_name_map.data[rind] = no_slot;
    else if (uind != no_slot) {
      variable_names.remove(uind);
      const unsigned int w = variable_slots.width;
      // The array loses the entry that variable_names lost, keeping both in step: names a, b, c
      // with slots 5, 6, 7 become a, c with 5, 7. The capacity drops by one along with the count,
      // so it still covers the names.
      Kovo<unsigned int> shrunk(w - 1, 1, 1, 1, 0U);
      for (unsigned int k = 0, j = 0; k < w; ++k) if (k != uind) shrunk.data[j++] = variable_slots.data[k];
      variable_slots.swap(shrunk);
    }
    start = p + 1;
  }
  return slot_nan;
}

//----------------------------------------------------------------------------
// Image writes, done by the image family (compile_image_write.cpp).
//----------------------------------------------------------------------------

template<typename T>
bool Kovo<T>::kovo_math_parser::assign_image(range &r, char *s, unsigned int &slot) {
  return compile_image_write(r, s, slot);
}

template<typename T>
void Kovo<T>::kovo_math_parser::write_image(const unsigned int *ref, unsigned int value) {
  write_back(ref, value);
}

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
