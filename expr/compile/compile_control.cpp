// Control flow written as function calls: if(), do(), while(), for() and
// critical() compile their arguments in place and put one block opcode in
// front of them; begin(), begin_t(), end() and end_t() send their code to
// the stage lists run before or after the evaluations; merge() records how
// a variable is to be merged.
#include <cmath>
#include <cstring>
#include <string>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

namespace {
  // The arguments of a call: at most 'max' pieces, the last one taking the
  // rest of the text when there are more.
  struct call_arguments {
    // Start and end of each piece, the end being the ',' or ')' after it. The arrays hold 8, so no
    // call may ask for a larger 'max'.
    char *s[8], *e[8];
    unsigned int count;
  };
} // namespace

// Declares 'a' and needs 'r' and 'args' in scope. split_arguments() also counts pieces that it
// does not store, so a count above 'max' shows that there are more: if(a,b,c,d) with max 3 gets
// "c,d" as its third piece.
#define KOVO_SPLIT_ARGUMENTS(a, max) \
  call_arguments a; \
  a.count = split_arguments(r, args, a.s, a.e, max); \
  if (a.count > max) { a.e[max - 1] = r.se - 1; a.count = max; }

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_if(range &r, char *args) {
  construct_label = "Function 'if()'";
  construct_start = r.ss;
  KOVO_SPLIT_ARGUMENTS(a, 3)
  char *const missing = r.se - 1;
  const unsigned int cond = compile(a.s[0], a.e[0], r.depth + 1, nullptr);
  check_argument_type(cond, 1, 1, 0, r);
  // With a constant condition only the chosen branch is compiled and no opcode is written. The
  // other branch is not even checked, so errors in it go unreported.
  if (is_constant(cond)) {
    // NaN selects the else branch, like 0.
    const double v = mem.data[cond];
    if (v != 0 && !std::isnan(v))
      return a.count > 1 ? compile(a.s[1], a.e[1], r.depth + 1, nullptr) : compile(missing, missing, r.depth + 1, nullptr);
    return a.count > 2 ? compile(a.s[2], a.e[2], r.depth + 1, nullptr) : 0;
  }
  // Taken after the condition's code, so that the block opcode lands between the condition and the
  // branches.
  const unsigned int p1 = opcode_count();
  // A missing branch is compiled as an empty range, which makes compile() throw its "Missing
  // argument" error.
  const unsigned int then_value = a.count > 1 ? compile(a.s[1], a.e[1], r.depth + 1, nullptr)
                                              : compile(missing, missing, r.depth + 1, nullptr);
  const unsigned int p2 = opcode_count();
  const unsigned int n = size_of(then_value);
  // Without an else part, a vector result gets a new vector of the same size and a scalar one slot
  // 0.
  const unsigned int else_value = a.count > 2 ? compile(a.s[2], a.e[2], r.depth + 1, nullptr) :
    n ? new_vector_slot(n) : 0;
  // The then branch sets the type: a vector3 there requires a vector3 here, a scalar requires a
  // scalar.
  if (n) check_argument_type(else_value, 3, 2, n, r);
  else check_argument_type(else_value, 3, 1, 0, r);
  // The branches leave their values in different slots, so the result needs one of its own.
  const unsigned int res = n ? new_vector_slot(n, false) : new_scalar_slot();
  // The block lengths are differences of opcode counts, taken before the insertion, so they do not
  // count the mp_if opcode.
  const kovo_uint64 w[] = { word(&mp_if<T>), res, cond, then_value, else_value, p2 - p1, opcode_count() - p2, n };
  insert_opcode(w, 8, p1);
  close_block();
  return res;
}

namespace {
  // Reset flag of a loop: the slot was taken while compiling the loop (at
  // or after the mark) and is not a constant.
  template<typename P>
  unsigned int reset_flag(const P &mp, unsigned int slot, unsigned int mark) {
    return slot >= mark && mp.mem_kind.data[slot] != P::kind_constant ? 1 : 0;
  }
} // namespace

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_do(range &r, char *args) {
  construct_label = "Function 'do()'";
  construct_start = r.ss;
  KOVO_SPLIT_ARGUMENTS(a, 2)
  const unsigned int p1 = opcode_count(), mark = next_slot;
  const unsigned int body = compile(a.s[0], a.e[0], r.depth + 1, nullptr);
  const unsigned int p2 = opcode_count();
  // With one argument, the body's value is also the condition.
  const unsigned int cond = a.count > 1 ? compile(a.s[1], a.e[1], r.depth + 1, nullptr) : body;
  // This also rejects a vector body in do() without a condition.
  check_argument_type(cond, 2, 1, 0, r);
  // Unlike in while(), the mark was taken before the body, so both slots can get a reset flag.
  const kovo_uint64 w[] = { word(&mp_do<T>), body, cond, p2 - p1, opcode_count() - p2, size_of(body),
                            reset_flag(*this, body, mark), reset_flag(*this, cond, mark) };
  // Goes in front of the body, so that the two lengths count from the opcode on.
  insert_opcode(w, 8, p1);
  close_block();
  return body;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_while(range &r, char *args) {
  construct_label = "Function 'while()'";
  construct_start = r.ss;
  KOVO_SPLIT_ARGUMENTS(a, 2)
  char *const missing = r.se - 1;
  const unsigned int p1 = opcode_count();
  const unsigned int cond = compile(a.s[0], a.e[0], r.depth + 1, nullptr);
  // The mark is taken after the condition, so slots first used in the body lie at or above it,
  // while one taken by the condition lies below and is not reset.
  const unsigned int p2 = opcode_count(), mark = next_slot;
  const unsigned int body = a.count > 1 ? compile(a.s[1], a.e[1], r.depth + 1, nullptr)
                                        : compile(missing, missing, r.depth + 1, nullptr);
  check_argument_type(cond, 1, 1, 0, r);
  // The lengths follow the order of the code: first the condition, then the body.
  const kovo_uint64 w[] = { word(&mp_while<T>), body, cond, p2 - p1, opcode_count() - p2, size_of(body),
                            reset_flag(*this, body, mark), reset_flag(*this, cond, mark) };
  insert_opcode(w, 8, p1);
  close_block();
  return body;
}

// The text gives start, condition, step and body, but the code is laid out as start, condition,
// body and step. The step is therefore compiled last, and a variable first assigned in it is not
// yet known to the body.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_for(range &r, char *args) {
  construct_label = "Function 'for()'";
  construct_start = r.ss;
  KOVO_SPLIT_ARGUMENTS(a, 4)
  char *const missing = r.se - 1;
  // compile() throws on this empty range, so the code below can count on at least three pieces.
  if (a.count < 3) compile(missing, missing, r.depth + 1, nullptr);  // the missing body
  const bool has_step = a.count == 4;
  const unsigned int body_arg = has_step ? 3 : 2;
  const unsigned int p1 = opcode_count();
  // Compiled for its effects; its value is not used.
  compile(a.s[0], a.e[0], r.depth + 1, nullptr);
  const unsigned int p2 = opcode_count();
  const unsigned int cond = compile(a.s[1], a.e[1], r.depth + 1, nullptr);
  const unsigned int p3 = opcode_count(), mark = next_slot;
  const unsigned int body = compile(a.s[body_arg], a.e[body_arg], r.depth + 1, nullptr);
  const unsigned int p4 = opcode_count();
  // Without a step no opcodes are added and the last length below is 0.
  if (has_step) compile(a.s[2], a.e[2], r.depth + 1, nullptr);
  check_argument_type(cond, 2, 1, 0, r);
  // Four lengths in the order of the code: start, condition, body and step. The two reset flags
  // close the opcode.
  const kovo_uint64 w[] = { word(&mp_for<T>), body, size_of(body), cond, p2 - p1, p3 - p2, p4 - p3,
                            opcode_count() - p4, reset_flag(*this, body, mark), reset_flag(*this, cond, mark) };
  insert_opcode(w, 10, p1);
  close_block();
  return body;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_critical(range &r, char *args) {
  construct_label = "Function 'critical()'";
  construct_start = r.ss;
  const unsigned int p1 = opcode_count();
  // The whole text between the parentheses is one argument. Passing r.ref on lets the caller see a
  // reference made by the argument through the call.
  const unsigned int slot = compile(args, r.se - 1, r.depth + 1, r.ref);
  const kovo_uint64 w[] = { word(&mp_critical<T>), slot, opcode_count() - p1 };
  insert_opcode(w, 3, p1);
  close_block();
  return slot;
}

// begin(), begin_t(), end(), end_t(): the argument's code goes to a stage
// list. The list that compiling appends to is exchanged with the stage list
// for the time of the compilation, and exchanged back on every way out.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_stage(range &r, char *args) {
  // Length of the name alone: args - 1 is the '('.
  const std::size_t len = (std::size_t)(args - 1 - r.ss);
  const bool is_end = !std::strncmp(r.ss, "end", 3);
  // Looks at the last two characters of the name, so "end_t" and "begin_t" match.
  const bool is_t = len > 2 && r.ss[len - 2] == '_' && r.ss[len - 1] == 't';
  code_list &stage = is_end ? (is_t ? end_t_code : end_code) : (is_t ? begin_t_code : begin_code);
  construct_label = is_end ? (is_t ? "Function 'end_t()'" : "Function 'end()'")
                           : (is_t ? "Function 'begin_t()'" : "Function 'begin()'");
  construct_start = r.ss;
  // Swaps the lists on construction and back on destruction. Being a destructor, the second swap
  // also runs when compile() throws; otherwise later code would go to the wrong list.
  struct exchange {
    code_list &a, &b;
    unsigned int &barrier, saved;
    exchange(code_list &x, code_list &y, unsigned int &f) : a(x), b(y), barrier(f), saved(f) {
      a.swap(b);
      // After the swap 'a' is the stage list. The barrier is a position in the list being written,
      // so it takes that list's size, and the old value returns with the old list.
      barrier = a.size;
    }
    ~exchange() { a.swap(b); barrier = saved; }
  };
  unsigned int slot;
  {
    exchange guard(*current_code, stage, fusion_barrier);
    // begin() and begin_t() give their argument's slot to the caller, reference included.
    slot = compile(args, r.se - 1, r.depth + 1, r.ref);
  }
  if (!is_end) return slot;
  // Tells compile_sequence() to keep the value of an earlier statement instead of this one.
  end_statement = true;
  return slot_nan;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_merge(range &r, char *args) {
  construct_label = "Function 'merge()'";
  construct_start = r.ss;
  KOVO_SPLIT_ARGUMENTS(a, 2)
  const unsigned int v = compile(a.s[0], a.e[0], r.depth + 1, nullptr);
  // Stays -1 until a valid operator is read, and is reported only after the check for a repeated
  // request.
  int code = -1;
  if (a.count > 1) {
    // a.e[0] is the comma after the variable, so the text starts right behind it.
    const char *const text = a.e[0] + 1;  // to the end of the range, ')' included
    char token[4] = { 0 }, sep = 0;
    // Reads at most three characters of the set, which fit the token with its NUL, and then the
    // character after them: " max)" gives "max" and ')'.
    const int got = kovo::sscanf_locked(text, " %3[=+-*/minax]%c", token, &sep);
    bool accepted = got == 2 && sep == ')';
    // After a blank, a second scan skips operator characters and blanks and must arrive at the
    // ')'.
    if (got == 2 && sep == ' ') {
      char last = 0;
      accepted = kovo::sscanf_locked(text, " %*[=+-*/minax ]%c", &last) == 1 && last == ')';
    }
    if (accepted) {
      static const char *const operators[] = { "=", "+", "-", "*", "/", "min", "max" };
      // The scan only limits the characters, so a token such as "+-" gets this far but equals no
      // entry and leaves the code at -1.
      for (int k = 0; k < 7; ++k) if (!std::strcmp(token, operators[k])) code = k;
    }
  }
  // A variable can be merged one way only: a second request for its slot throws, whatever its
  // operator.
  for (unsigned int row = merge_requests.height; row-- > 0;)
    if (merge_requests.data[3 * row] == (int)v)
      throw KovoArgumentException("[vamo_math_parser] Kovo<%s>::%s: %s: Merge has already been requested before "
                                  "for specified variable in expression '%s'.",
                                  pixel_type(), caller_label().c_str(), construct_label,
                                  statement_context(r.ss, r.se, r.saved).c_str());
  if (code < 0) throw_at_range(r, "Invalid specified operator (should be one of '=,+,-,*,/,min,max')");
  const unsigned int rows = merge_requests.is_empty() ? 0 : merge_requests.height;
  // Builds a copy with one more row of three integers: slot, size (0 for a scalar) and operator
  // index. The request joins the list only by the swap at the end.
  Kovo<int> grown(3, rows + 1, 1, 1);
  // An empty list has no rows to copy.
  if (rows) std::memcpy(grown.data, merge_requests.data, sizeof(int) * 3 * rows);
  int *const row = grown.data + 3 * rows;
  row[0] = (int)v;
  row[1] = (int)size_of(v);
  row[2] = code;
  merge_requests.swap(grown);
  return v;
}

#undef KOVO_SPLIT_ARGUMENTS

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
