// The parser object: construction (fixed slots, text copies, level map),
// destruction, the constant cache, the evaluation loop, and the drivers
// Kovo<T>::eval, Kovo<T>::eval_simple, Kovo<T>::end_math_parser and
// Kovo<T>::formula_functor_delete.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

namespace {
  // Placeholders for absent images and lists: they live as long as the program.
  template<typename T> struct placeholders {
    // Function-local statics are built on first use, one set per pixel type, so parsers of the
    // same T share them. The two output placeholders can be written to, which is why the
    // constructor empties them when it finds something in them.
    static const KovoList<T> &input_list() { static const KovoList<T> l; return l; }
    static Kovo<T> &output_image() { static Kovo<T> i; return i; }
    static KovoList<T> &output_list() { static KovoList<T> l; return l; }
  };
} // namespace

// Compilation fills mem and the code lists first; then the result slot is prepared, mem may
// shrink, the tables are released, and begin_code runs last. The order matters: result_ptr needs
// the final address of mem, and run() needs current_opcode to be a view.
template<typename T>
Kovo<T>::kovo_math_parser::kovo_math_parser(const char *text, const char *funcname,
                                            const Kovo<T> &img_input, Kovo<T> *img_output,
                                            const KovoList<T> *list_inputs,
                                            KovoList<T> *list_outputs, bool is_fill)
  : current_code(&main_code), code_end(nullptr), code_pos(nullptr), break_target(nullptr),
    input_image(img_input),
    input_list(list_inputs ? *list_inputs : placeholders<T>::input_list()),
    output_image(img_output ? *img_output : placeholders<T>::output_image()),
    output_list(list_outputs ? *list_outputs : placeholders<T>::output_list()),
    eval_input(&input_image), eval_output(&output_image), lists_changes(0),
    substituted_macro(nullptr), next_slot(first_free_slot), median_slot(no_slot),
    norm_slot(no_slot), output_index_slot(no_slot), trace_depth(0), result_size(0),
    break_kind(0), const_cache_size(0), end_statement(false), fill_mode(is_fill),
    input_snapshot(false), result_ptr(nullptr), rng_state(0), caller_name(nullptr),
    construct_label(""), construct_start(nullptr), fusion_barrier(0) {
  // Position -2: beyond the end of every code list.
  break_target = reinterpret_cast<const opcode *>((std::uintptr_t)0 - 2 * sizeof(opcode));
  // Nothing written through a placeholder survives into the next parser.
  if (!img_output && !placeholders<T>::output_image().is_empty())
    placeholders<T>::output_image().assign();
  if (!list_outputs && placeholders<T>::output_list().size)
    placeholders<T>::output_list().assign();

  {
    // Advance the library state once and take the result, in one step.
    kovo::mutex_guard lock(kovo::kovo_lock::random_generator);
    kovo::rand_uint(kovo::rng());
    rng_state = kovo::rng();
  }
  caller_name = funcname ? funcname : "kovo_math_parser";

  if (!text || !*text)
    throw KovoArgumentException("[vamo_math_parser] Kovo<%s>::%s: Empty expression.",
                                pixel_type(), caller_label().c_str());

  // Trimmed copy of the text; every character below '!' becomes a blank.
  const char *ptrs = text;
  while (*ptrs && ((unsigned char)*ptrs < '!' || *ptrs == ';')) ++ptrs;
  // With the text "  ;a+b; " ptrs stands at 'a' and len goes from 5 to 3. The len > 1 test stops
  // the trim at one character; a text of blanks and semicolons alone gives len 0 and an expression
  // that holds just the closing zero.
  std::size_t len = std::strlen(ptrs);
  while (len > 1 && ((unsigned char)ptrs[len - 1] < '!' || ptrs[len - 1] == ';')) --len;
  // One byte more than the text, for the closing zero; build_level_map gets the length back as
  // width - 1.
  expression.assign((unsigned int)(len + 1), 1, 1, 1);
  prev_nonblank.assign((unsigned int)(len + 1), 1, 1, 1);
  std::memcpy(expression.data, ptrs, len);
  expression.data[len] = 0;
  char p = ' ';
  // prev_nonblank holds, for each position, the latest non-blank character at or before it: "a +b"
  // gives 'a', 'a', '+', 'b'. A look to the left past blanks thus takes one read.
  for (std::size_t k = 0; k < len; ++k) {
    const char ch = expression.data[k];
    if ((unsigned char)ch < '!') { expression.data[k] = ' '; prev_nonblank.data[k] = p; }
    else { prev_nonblank.data[k] = ch; p = ch; }
  }
  prev_nonblank.data[len] = 0;
  // Throws on unbalanced brackets or an open string, so compile() below starts from a text whose
  // nesting is complete.
  build_level_map();

  // Fixed slots.
  mem.assign(96, 1, 1, 1, 0.0);
  for (unsigned int k = slot_0; k <= slot_10; ++k) mem.data[k] = k;
  // Value -k sits at slot_minus_1 + k - 1, so -3 is at slot_minus_1 + 2. constant_slot computes
  // the same position, so the two must change together.
  for (unsigned int k = 1; k <= 5; ++k) mem.data[slot_minus_1 + k - 1] = -(double)k;
  mem.data[slot_half] = 0.5;
  mem.data[slot_t] = 0;
  // Taken as doubles so that the products below do not wrap: 65536 by 65536 gives 4294967296 here,
  // but 0 in 32-bit arithmetic.
  const double w = input_image.width, h = input_image.height, d = input_image.depth,
    s = input_image.spectrum;
  mem.data[slot_w] = w; mem.data[slot_h] = h; mem.data[slot_d] = d; mem.data[slot_s] = s;
  mem.data[slot_r] = input_image.is_shared ? 1 : 0;
  mem.data[slot_wh] = w * h;
  mem.data[slot_whd] = w * h * d;
  mem.data[slot_whds] = w * h * d * s;
  mem.data[slot_l] = input_list.size;
  mem.data[slot_e] = 2.718281828459045;
  mem.data[slot_pi] = 3.141592653589793;
  mem.data[slot_nan] = std::nan("");
  mem_kind.assign(96, 1, 1, 1, 0);
  // mem_kind runs parallel to mem, one entry per slot. The range up to slot_nan starts as
  // constant, then slot_t and the coordinates are marked reserved: operator() rewrites x, y, z and
  // c at each call, so they must not pass for constants.
  for (unsigned int k = 0; k <= slot_nan; ++k) mem_kind.data[k] = kind_constant;
  mem_kind.data[slot_t] = kind_reserved;
  for (unsigned int k = slot_x; k <= slot_c; ++k) mem_kind.data[k] = kind_reserved;
  variable_slots.assign(8, 1, 1, 1, 0U);
  reserved_name_map.assign(128, 1, 1, 1, ~0U);
  construct_label = "";
  construct_start = expression.data;

  // Compiling can take new slots and grow mem, so no pointer into mem is kept across this call;
  // the result comes back as a slot index.
  const unsigned int result = compile(expression.data, expression.data + len, 0, nullptr);

  // Prepare the result slot.
  const int kind = mem_kind.data[result];
  // A constant result already holds its value, so its slot is left alone; the NaN written in the
  // other branches would destroy it.
  if (kind == kind_constant) result_size = 0;
  else if (kind > 1) {
    // A kind above 1 means a vector of kind - 1 values stored after its head slot: kind 4 gives
    // result_size 3, with values at result + 1 to result + 3.
    result_size = (unsigned int)(kind - 1);
    for (unsigned int k = 1; k <= result_size; ++k) mem.data[result + k] = std::nan("");
  } else {
    result_size = 0;
    // slot_t is a fixed slot with a value of its own, so it keeps it even when the expression is
    // nothing but that slot.
    if (result != slot_t) mem.data[result] = std::nan("");
  }
  // Drop a large unused tail of the memory.
  if (mem.width >= 256 && 2 * (std::uint64_t)(mem.width - next_slot) >= mem.width) {
    // With a width of 1024 and next_slot 400, twice the 624 unused slots is 1248, so mem shrinks
    // to 400. With next_slot 600 the figure is 848 and mem stays as it is. The 64-bit product
    // keeps the test from wrapping.
    Kovo<double> shrunk(mem.data, next_slot, 1, 1, 1, false);
    mem.swap(shrunk);
  }
  // Must come after the swap above, which changes the address of mem.data. operator() reads
  // through this pointer, so mem must not be reallocated afterwards.
  result_ptr = mem.data + result;

  // Release the compile-time tables.
  mem_kind.assign();
  const_cache_values.assign();
  const_cache_slots.assign();
  level_map.assign();
  variable_slots.assign();
  reserved_name_map.assign();
  expression.assign();
  prev_nonblank.assign();
  current_opcode.assign();
  // run() and run_block() point this image at opcode words owned by the code lists; the shared
  // flag marks it as a view that does not own its data.
  current_opcode.is_shared = true;

  if (begin_code.size) {
    // begin_code runs once per parser, at position 0,0,0,0, before any coordinates have been
    // supplied.
    mem.data[slot_x] = mem.data[slot_y] = mem.data[slot_z] = mem.data[slot_c] = 0;
    run(begin_code);
  }
  // run() left code_end at the end of begin_code; this sets it to the end of the main code.
  code_end = main_code.data + main_code.size;
}

template<typename T>
Kovo<T>::kovo_math_parser::~kovo_math_parser() {
  // Hands the state taken by the constructor back to the library's generator.
  kovo::srand(rng_state);
  // current_opcode views opcode words that the code lists own.
  current_opcode.data = nullptr;
  // The sizes and the pointer are cleared before the shared flag is dropped. In the other order
  // the image would for a moment claim words that belong to the code lists.
  current_opcode.width = current_opcode.height = current_opcode.depth = current_opcode.spectrum = 0;
  current_opcode.is_shared = false;
}

template<typename T>
const typename Kovo<T>::kovo_math_parser::opcode *
Kovo<T>::kovo_math_parser::break_position() const {
  // The result is position -3, one opcode before break_target, because the loops step forward
  // before they test. A break sets code_pos to -3, ++code_pos makes it -2, which lies past any
  // real opcode, and the loop ends. The arithmetic is done on integers because these addresses
  // belong to no array.
  return reinterpret_cast<const opcode *>(reinterpret_cast<std::uintptr_t>(break_target) -
                                          sizeof(opcode));
}

template<typename T>
void Kovo<T>::kovo_math_parser::run(code_list &code) {
  // Runs a whole code list. Block primitives move code_pos forward themselves, so the loop
  // continues after the last opcode they governed; a break outside any loop ends the list, since
  // position -2 is not below code_end.
  const opcode *const first = code.data;
  code_end = first + code.size;
  for (code_pos = first; code_pos < code_end; ++code_pos) {
    kovo_uint64 *const op = code_pos->data;
    current_opcode.data = op;
    current_opcode.height = code_pos->height;
    // The target is read before the call: a block primitive runs nested opcodes, which leave
    // current_opcode pointing at another opcode.
    const kovo_uint64 target = op[1];
    mem.data[target] = ((mp_func)(std::uintptr_t)op[0])(*this);
  }
}

template<typename T>
void Kovo<T>::kovo_math_parser::run_block(unsigned int n) {
  // Runs the n opcodes after code_pos and leaves code_pos on the last of them. With code_pos at 10
  // and n = 3 it runs 11, 12 and 13. With n = 0 the loop is not entered and code_pos ends where it
  // began.
  const opcode *const last = code_pos + n;
  for (++code_pos; code_pos <= last; ++code_pos) {
    kovo_uint64 *const op = code_pos->data;
    current_opcode.data = op;
    current_opcode.height = code_pos->height;
    const kovo_uint64 target = op[1];
    mem.data[target] = ((mp_func)(std::uintptr_t)op[0])(*this);
  }
  // Undoes the last ++code_pos. After a break the loop ends at -2, so this gives -3 again, which
  // equals break_position(); callers detect the stop by that comparison, and an enclosing block
  // stops in its turn.
  code_pos = reinterpret_cast<const opcode *>(reinterpret_cast<std::uintptr_t>(code_pos) -
                                              sizeof(opcode));
}

template<typename T>
double Kovo<T>::kovo_math_parser::operator()(double x, double y, double z, double c) {
  // The coordinates go into fixed slots that the compiled code reads as operands, so one parser
  // can be called again for each position without a new compilation.
  mem.data[slot_x] = x; mem.data[slot_y] = y; mem.data[slot_z] = z; mem.data[slot_c] = c;
  run(main_code);
  // For a vector result this is the head slot; the values themselves follow it in mem, result_size
  // of them.
  return *result_ptr;
}

template<typename T>
void Kovo<T>::kovo_math_parser::set_last_position() {
  if (input_image.data && !input_image.is_empty()) {
    // Subtracting 1.0 makes the arithmetic double. An input of 640 x 480 x 1 x 3 gives x = 639, y
    // = 479, z = 0, c = 2.
    mem.data[slot_x] = input_image.width - 1.0;
    mem.data[slot_y] = input_image.height - 1.0;
    mem.data[slot_z] = input_image.depth - 1.0;
    mem.data[slot_c] = input_image.spectrum - 1.0;
  } else mem.data[slot_x] = mem.data[slot_y] = mem.data[slot_z] = mem.data[slot_c] = 0;
}

template<typename T>
void Kovo<T>::kovo_math_parser::end() {
  // Without an end block the coordinate slots keep the values of the last evaluation.
  if (!end_code.size) return;
  set_last_position();
  run(end_code);
}

template<typename T>
void Kovo<T>::kovo_math_parser::end_t() {
  if (!end_t_code.size) return;
  set_last_position();
  run(end_t_code);
}

// Slot of a constant: the fixed slots for 0..10, -1..-5, 0.5 and NaN, then a
// sorted cache of at most 1024 values, then fresh slots.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::constant_slot(double val) {
  // NaN has to leave first: it compares false with everything, so it has no place in the sorted
  // cache.
  if (std::isnan(val)) return slot_nan;
  // The range test precedes the cast because converting a double outside the range of int is
  // undefined. For -3, v is -3 and the slot is slot_minus_1 + 2; 2.5 fails the equality test and
  // goes on.
  if (val >= -5 && val <= 10 && val == (double)(int)val) {
    const int v = (int)val;
    return v >= 0 ? slot_0 + (unsigned int)v : slot_minus_1 + (unsigned int)(-v - 1);
  }
  if (val == 0.5) return slot_half;
  unsigned int ind = no_slot;
  // Once 1024 values are cached the lookup is skipped altogether, and each further request takes a
  // fresh slot, even for a value seen before. That costs memory but gives the same results.
  if (const_cache_size < 1024) {
    if (!const_cache_size) {
      const_cache_values.assign(16, 1, 1, 1, 0.0);
      const_cache_slots.assign(16, 1, 1, 1, 0U);
      const_cache_values.data[0] = val;
      const_cache_size = 1;
      ind = 0;
    } else {
      double *const values = const_cache_values.data;
      bool found = false;
      // Both ends are tested before the search, so the search can rely on values[0] < val <
      // values[size - 1]; a value above the last is appended without any shift.
      if (val <= values[0]) { ind = 0; found = val == values[0]; }
      else if (val > values[const_cache_size - 1]) ind = const_cache_size;
      else if (val == values[const_cache_size - 1]) { ind = const_cache_size - 1; found = true; }
      else {
        // Binary search over positions 1 .. size-2.
        unsigned int lo = 1, hi = const_cache_size - 1;
        // Finds the first position whose value is not below val. With 0.1, 0.7, 1.5, 2.5 and val
        // 1.2: lo = 1, hi = 3, mid = 2 gives hi = 2, then mid = 1 gives lo = 2, so 1.2 goes in
        // before 1.5.
        while (lo < hi) {
          const unsigned int mid = (lo + hi) / 2;
          if (values[mid] == val) { lo = hi = mid; found = true; break; }
          if (values[mid] < val) lo = mid + 1; else hi = mid;
        }
        ind = lo;
        if (!found && lo < const_cache_size && values[lo] == val) found = true;
      }
      if (!found) {
        // Capacity doubles from 16. The value and slot arrays grow together because one index
        // serves both.
        if (++const_cache_size > const_cache_values.width) {
          const unsigned int cap = const_cache_values.width * 2;
          Kovo<double> nv(cap, 1, 1, 1, 0.0);
          Kovo<unsigned int> ns(cap, 1, 1, 1, 0U);
          std::memcpy(nv.data, const_cache_values.data, const_cache_values.width * sizeof(double));
          std::memcpy(ns.data, const_cache_slots.data,
                      const_cache_slots.width * sizeof(unsigned int));
          const_cache_values.swap(nv);
          const_cache_slots.swap(ns);
        }
        double *const vals = const_cache_values.data;
        unsigned int *const slots = const_cache_slots.data;
        // Runs from the end downwards so that no entry is overwritten before it has moved; both
        // arrays shift in step to keep each value beside its slot.
        for (unsigned int k = const_cache_size - 1; k > ind; --k) {
          vals[k] = vals[k - 1];
          slots[k] = slots[k - 1];
        }
        vals[ind] = val;
        // Zero means that no slot is assigned yet. It cannot be mistaken for a cached slot, since
        // new slots start at first_free_slot; the real number is stored at the end of the method.
        slots[ind] = 0;
      }
      if (const_cache_slots.data[ind]) return const_cache_slots.data[ind];
    }
  }
  if (next_slot >= mem.width) grow_memory((std::uint64_t)mem.width * 2);
  const unsigned int pos = next_slot++;
  mem.data[pos] = val;
  mem_kind.data[pos] = kind_constant;
  if (ind != no_slot) const_cache_slots.data[ind] = pos;
  return pos;
}

// Index of the output image in the output list, as a constant slot.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::output_image_index() {
  if (output_index_slot != no_slot) return output_index_slot;
  if (!output_list.size || !output_list.data) return no_slot;
  unsigned int index = no_slot;
  // An output that is itself an element of the list gets its index from its address. Otherwise the
  // first entry with the same data pointer and the same four dimensions is taken, which finds
  // another view of the same pixels.
  if (&output_image >= output_list.data && &output_image < output_list.data + output_list.size)
    index = (unsigned int)(&output_image - output_list.data);
  else for (unsigned int k = 0; k < output_list.size; ++k) {
    const Kovo<T> &img = output_list.data[k];
    if (img.data == output_image.data && img.width == output_image.width &&
        img.height == output_image.height && img.depth == output_image.depth &&
        img.spectrum == output_image.spectrum) { index = k; break; }
  }
  // A failed search is not remembered, so the next call looks again; a success is kept in
  // output_index_slot.
  if (index == no_slot) return no_slot;
  return output_index_slot = constant_slot((double)index);
}

// Bracket depth of each character of the expression; strings count one deeper.
template<typename T>
void Kovo<T>::kovo_math_parser::build_level_map() {
  const unsigned int len = expression.width ? expression.width - 1 : 0;
  level_map.assign(len ? len : 1, 1, 1, 1, 0U);
  const char *const e = expression.data;
  // mode is 0 outside strings, 1 inside '...' and 2 inside ['...'], where a quote closes the
  // string only if ']' follows. n counts the open brackets.
  int mode = 0, n = 0;
  bool escaped = false;
  for (unsigned int i = 0; i < len; ++i) {
    const char ch = e[i];
    // For "f('a')" the levels are 0, 0, 1, 2, 1, 0: a bracket and its partner carry the depth
    // outside them, quotes the depth around the string, and string content one more. Content of a
    // ['...'] string stays at n.
    unsigned int entry = (unsigned int)(n + (mode == 1 ? 1 : 0));
    if (!escaped) {
      if (ch == '\'') {
        if (!mode) mode = (i > 0 && e[i - 1] == '[') ? 2 : 1;
        else if (mode == 1) mode = 0;
        else if (i + 1 < len && e[i + 1] == ']') mode = 0;
        entry = (unsigned int)n;
      } else if ((ch == '(' || ch == '[') && !mode) { entry = (unsigned int)n; ++n; }
      else if ((ch == ')' || ch == ']') && !mode) { --n; entry = (unsigned int)n; }
    }
    level_map.data[i] = entry;
    // A closing bracket without a partner ends the scan with n at -1, so the balance test below
    // throws.
    if (n < 0) break;
    // A backslash protects just the next character, and an escaped backslash protects nothing:
    // after two of them a quote counts again.
    escaped = ch == '\\' && !escaped;
  }
  if (mode)
    throw KovoArgumentException("[vamo_math_parser] Kovo<%s>::%s: Unterminated string literal, "
                                "in expression '%s'.",
                                pixel_type(), caller_label().c_str(),
                                whole_expression_clipped().c_str());
  if (n)
    throw KovoArgumentException("[vamo_math_parser] Kovo<%s>::%s: Unbalanced parentheses/brackets, "
                                "in expression '%s'.",
                                pixel_type(), caller_label().c_str(),
                                whole_expression_clipped().c_str());
}

#define KOVO_MP_NAME_ENTRY(name) if (word == kovo_math_parser_word<T>(&name<T>)) return #name;

namespace {
  template<typename T>
  kovo_uint64 kovo_math_parser_word(double (*f)(typename Kovo<T>::kovo_math_parser &)) {
    // The same conversion as word 0 of an opcode undergoes in reverse in run(), so words and
    // functions can be compared directly.
    return (kovo_uint64)(std::uintptr_t)f;
  }
} // namespace

namespace kovo {
  template<typename T> const char *mp_primitive_name(kovo_uint64 word) {
    // Expands to one comparison per primitive, tried in turn; a word that matches none gives an
    // empty string.
    KOVO_MP_PRIMITIVES(KOVO_MP_NAME_ENTRY)
    return "";
  }
  template const char *mp_primitive_name<float>(kovo_uint64);
  template const char *mp_primitive_name<double>(kovo_uint64);
} // namespace kovo

//----------------------------------------------------------------------------
// Drivers of Kovo<T>.
//----------------------------------------------------------------------------

template<typename T>
double Kovo<T>::eval(Kovo<T> *output, const char *text, const KovoList<T> *list_inputs,
                     KovoList<T> *list_outputs) const {
  if (!text || !*text) return 0;
  double value = 0;
  // Numbers and single-letter image properties are answered here without building a parser. The
  // test sees the text before its leading marker is dropped, so ">w" still goes through the
  // parser.
  if (eval_simple(text, value)) return value;
  if (*text == '*' || *text == ':' || *text == '<' || *text == '>') ++text;
  kovo_math_parser mp(text, "eval", *this, output, list_inputs, list_outputs, false);
  // The blocks run in a fixed order: begin_code in the constructor, then begin_t_code, the main
  // code once at 0,0,0,0, end_t and end. The value is taken before the two end blocks, so they
  // cannot change what is returned.
  if (mp.begin_t_code.size) {
    mp.set_last_position();
    mp.run(mp.begin_t_code);
  }
  value = mp(0, 0, 0, 0);
  mp.end_t();
  mp.end();
  return value;
}

template<typename T>
double Kovo<T>::eval(const char *text, const KovoList<T> *list_inputs,
                     KovoList<T> *list_outputs) {
  return eval(this, text, list_inputs, list_outputs);
}

namespace {
  // True when the whole text reads as one number ("%lf%c" gives one item).
  bool read_one_number(const char *text, double &value) {
    char end = 0;
    // "12" converts one item and is accepted; "12a" and "12 " convert two and are refused.
    return std::sscanf(text, "%lf%c", &value, &end) == 1;
  }
} // namespace

template<typename T>
bool Kovo<T>::eval_simple(const char *text, double &value) const {
  // A return of false means that the text needs the parser, and value is then untouched. "7" and
  // "2.5" are answered, "3+4" is not.
  if (!text || !*text) { value = 0; return true; }
  const char c0 = text[0];
  if (c0 >= '0' && c0 <= '9') {
    if (!text[1]) { value = c0 - '0'; return true; }
    double v = 0;
    if (read_one_number(text, v)) { value = v; return true; }
    return false;
  }
  // A sign or '!' is handled only before a zero digit: "-0.5" gives -0.5, "!0.0" gives 1 and
  // "!0.5" gives 0, while "-5" is left to the parser.
  if ((c0 == '-' || c0 == '+' || c0 == '!') && text[1] == '0') {
    if (!text[2]) { value = c0 == '!' ? 1 : 0; return true; }
    double v = 0;
    if (!read_one_number(text + 1, v)) return false;
    value = c0 == '+' ? v : c0 == '-' ? -v : (v == 0 ? 1 : 0);
    return true;
  }
  if (!text[1]) switch (c0) {
    case 'w': value = width; return true;
    case 'h': value = height; return true;
    case 'd': value = depth; return true;
    case 's': value = spectrum; return true;
    case 'r': value = is_shared ? 1 : 0; return true;
    default: break;
  }
  return false;
}

template<typename T>
void Kovo<T>::end_math_parser(kovo_math_parser *parser) {
  if (!parser) return;
  // Takes ownership of the parser. The end block can throw, so the parser is deleted on that path
  // too before the exception goes on to the caller.
  try { parser->end(); } catch (...) { delete parser; throw; }
  delete parser;
}

template<typename T>
void Kovo<T>::formula_functor_delete(kovo_math_parser *parser) {
  end_math_parser(parser);
}

// The hooks start as null pointers, one set per pixel type, and have to be installed before they
// are called.
template<typename T>
int (*kovo_math_hooks<T>::run)(const char *, KovoList<T> &, std::string &, std::string &) = nullptr;
template<typename T>
void (*kovo_math_hooks<T>::store)(const double *, unsigned int, unsigned int, unsigned int,
                                  unsigned int, unsigned int, bool, const char *,
                                  KovoList<T> &) = nullptr;
template<typename T>
double (*kovo_math_hooks<T>::get)(double *, unsigned int, bool, const char *,
                                  KovoList<T> &) = nullptr;
template<typename T>
bool (*kovo_math_hooks<T>::name)(unsigned int, KovoList<T> &, double *, unsigned int) = nullptr;
template struct kovo_math_hooks<float>;
template struct kovo_math_hooks<double>;

#define KOVO_EXPR_INSTANTIATE(T) \
  template struct Kovo<T>::kovo_math_parser; \
  template double Kovo<T>::eval(Kovo<T> *, const char *, const KovoList<T> *, KovoList<T> *) const; \
  template double Kovo<T>::eval(const char *, const KovoList<T> *, KovoList<T> *); \
  template bool Kovo<T>::eval_simple(const char *, double &) const; \
  template void Kovo<T>::end_math_parser(kovo_math_parser *); \
  template void Kovo<T>::formula_functor_delete(kovo_math_parser *);
// The full parser exists for float and double; the other pixel types below get eval_simple alone.
KOVO_EXPR_INSTANTIATE(float)
KOVO_EXPR_INSTANTIATE(double)
#define KOVO_EXPR_INSTANTIATE_SIMPLE(T) template bool Kovo<T>::eval_simple(const char *, double &) const;
KOVO_EXPR_INSTANTIATE_SIMPLE(bool)
KOVO_EXPR_INSTANTIATE_SIMPLE(unsigned char)
KOVO_EXPR_INSTANTIATE_SIMPLE(char)
KOVO_EXPR_INSTANTIATE_SIMPLE(unsigned short)
KOVO_EXPR_INSTANTIATE_SIMPLE(short)
KOVO_EXPR_INSTANTIATE_SIMPLE(unsigned int)
KOVO_EXPR_INSTANTIATE_SIMPLE(int)
KOVO_EXPR_INSTANTIATE_SIMPLE(kovo_uint64)
KOVO_EXPR_INSTANTIATE_SIMPLE(kovo_int64)

} // namespace kovo_library

#undef KOVO_MP_NAME_ENTRY
#undef KOVO_EXPR_INSTANTIATE
#undef KOVO_EXPR_INSTANTIATE_SIMPLE
