// Memory slots and opcode emitters: taking scalar and vector slots (the
// memory grows by doubling), the reuse of consumed temporaries for results,
// and the emitters that append scalar, map and in-place vector opcodes to
// the code list being compiled.
#include <cstring>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

// Grows mem and mem_kind to 'new_width' slots; old slots keep their
// values, new ones read 0 with kind 0. Sizes are checked in 64 bits.
template<typename T>
void Kovo<T>::kovo_math_parser::grow_memory(std::uint64_t new_width) {
  // Memory never shrinks: a request no larger than the current width leaves both arrays alone.
  if (new_width <= mem.width) return;
  if (new_width > 0x7FFFFFF0ULL)
    throw KovoArgumentException("[vamo_math_parser] Kovo<%s>::%s: Expression needs too many "
                                "memory slots (%llu).",
                                pixel_type(), caller_label().c_str(),
                                (unsigned long long)new_width);
  const unsigned int w = (unsigned int)new_width;
  Kovo<double> nmem(w, 1, 1, 1, 0.0);
  Kovo<int> nkind(w, 1, 1, 1, 0);
  std::memcpy(nmem.data, mem.data, sizeof(double) * mem.width);
  std::memcpy(nkind.data, mem_kind.data, sizeof(int) * mem_kind.width);
  // The old buffers go away with the local arrays, so a pointer into mem.data or mem_kind.data
  // taken before this call must not be used after it.
  mem.swap(nmem);
  mem_kind.swap(nkind);
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::new_scalar_slot() {
  // Doubling keeps the number of reallocations small, but it relies on mem having at least one
  // slot, as twice zero would not grow it. The kind is not set here, so a fresh slot keeps kind 0
  // and counts as a temporary.
  if (next_slot >= mem.width) grow_memory((std::uint64_t)mem.width * 2);
  return next_slot++;
}

// Takes n + 1 slots in a row and returns the first, the header. With next_slot at 40 and n = 3,
// the header is 40, the elements are 41 to 43 and next_slot becomes 44.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::new_vector_slot(unsigned int n, bool clear) {
  // Held in 64 bits so that p + n below cannot wrap around.
  const std::uint64_t p = next_slot;
  // Adding n to the doubled width makes one growth sufficient even for a vector larger than the
  // memory: width 64, p = 60 and n = 100 give 228 slots, of which 161 are needed.
  if (p + n >= mem.width) grow_memory(2 * (std::uint64_t)mem.width + n);
  // A header read by mistake as a number yields NaN.
  mem.data[p] = std::nan("");
  // The kind stores the size plus one, keeping a vector header apart from a temporary, whose kind
  // is 0. The cast to int requires callers to have bounded n.
  mem_kind.data[p] = (int)(n + 1);
  if (clear) for (unsigned int k = 1; k <= n; ++k) mem.data[p + k] = 0;
  next_slot = (unsigned int)(p + n + 1);
  return (unsigned int)p;
}

// Tells whether the map emitters may overwrite this vector with their result. It accepts one to
// eight elements, that is kinds 2 to 9, and only if all the elements are temporaries; an element
// of any other kind may still be needed later, so the vector has to be left alone.
template<typename T>
bool Kovo<T>::kovo_math_parser::is_computed_vector(unsigned int slot) const {
  const int k = mem_kind.data[slot];
  if (k < 2 || k - 1 > 8) return false;
  for (int i = 1; i < k; ++i) if (mem_kind.data[slot + i] != kind_temporary) return false;
  return true;
}

// Appends one opcode of n words to the current code list.
template<typename T>
void Kovo<T>::kovo_math_parser::append(const kovo_uint64 *words, unsigned int n) {
  // Inserting at the current size places the opcode last, so the block closing in insert_opcode is
  // not triggered from here.
  insert_opcode(words, n, current_code->size);
}

template<typename T>
void Kovo<T>::kovo_math_parser::insert_opcode(const kovo_uint64 *words, unsigned int n,
                                              unsigned int position) {
  // The emitters pass local arrays that vanish when they return, so the stored opcode needs
  // storage of its own.
  opcode op(words, 1, n, 1, 1, false);
  // The list first gains an empty entry, which then takes over the contents of op by swapping.
  current_code->insert(1, position);
  current_code->data[position].swap(op);
  // An opcode put in front of code already compiled governs that code as a
  // block: no later product fusion may reach into it.
  if (position + 1 < current_code->size) close_block();
}

// Result slot of a scalar emitter: the first argument that is a consumed
// temporary (slot >= 34, kind 0), else a new slot.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::scalar_result(const unsigned int *args, unsigned int n,
                                                      mp_func f) {
  // A copy has to live apart from its source, so mp_copy_slot skips the reuse and gets a new slot.
  if (f != &mp_copy_slot<T>)
    for (unsigned int k = 0; k < n; ++k) {
      // The test for no_slot comes first because that value is not a valid index into mem_kind.
      // When an argument is reused, the opcode's result and that input share one slot, so its
      // function must read its inputs before it writes.
      const unsigned int a = args[k];
      if (a != no_slot && a >= first_free_slot && mem_kind.data[a] == kind_temporary) return a;
    }
  return new_scalar_slot();
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::emit_scalar0(mp_func f) {
  // Without arguments there is no temporary to take over.
  const unsigned int res = new_scalar_slot();
  const kovo_uint64 w[] = { word(f), res };
  append(w, 2);
  return res;
}

// Scalar opcodes share one layout: the function, the result slot, then the arguments in order. If
// a is a temporary in slot 40, the words are f, 40, 40.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::emit_scalar1(mp_func f, unsigned int a) {
  const unsigned int args[] = { a };
  const unsigned int res = scalar_result(args, 1, f);
  const kovo_uint64 w[] = { word(f), res, a };
  append(w, 3);
  return res;
}

// The first temporary wins: with a variable in a and a temporary in b, the result replaces b.
// Operand order in the opcode is unaffected by that choice.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::emit_scalar2(mp_func f, unsigned int a, unsigned int b) {
  const unsigned int args[] = { a, b };
  const unsigned int res = scalar_result(args, 2, f);
  const kovo_uint64 w[] = { word(f), res, a, b };
  append(w, 4);
  return res;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::emit_scalar3(mp_func f, unsigned int a, unsigned int b,
                                                     unsigned int c) {
  const unsigned int args[] = { a, b, c };
  const unsigned int res = scalar_result(args, 3, f);
  const kovo_uint64 w[] = { word(f), res, a, b, c };
  append(w, 5);
  return res;
}

// An argument may be no_slot: the reuse search passes over it, and the word is still written so
// that later arguments keep their positions.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::emit_scalar5(mp_func f, unsigned int a, unsigned int b,
                                                     unsigned int c, unsigned int d,
                                                     unsigned int e) {
  const unsigned int args[] = { a, b, c, d, e };
  const unsigned int res = scalar_result(args, 5, f);
  const kovo_uint64 w[] = { word(f), res, a, b, c, d, e };
  append(w, 7);
  return res;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::emit_scalar6(mp_func f, unsigned int a, unsigned int b,
                                                     unsigned int c, unsigned int d,
                                                     unsigned int e, unsigned int g) {
  const unsigned int args[] = { a, b, c, d, e, g };
  const unsigned int res = scalar_result(args, 6, f);
  const kovo_uint64 w[] = { word(f), res, a, b, c, d, e, g };
  append(w, 8);
  return res;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::emit_scalar7(mp_func f, unsigned int a, unsigned int b,
                                                     unsigned int c, unsigned int d,
                                                     unsigned int e, unsigned int g,
                                                     unsigned int h) {
  const unsigned int args[] = { a, b, c, d, e, g, h };
  const unsigned int res = scalar_result(args, 7, f);
  const kovo_uint64 w[] = { word(f), res, a, b, c, d, e, g, h };
  append(w, 9);
  return res;
}

// Takes a new vector even if v is itself a temporary, so that later writes to the copy leave v
// unchanged. v must be a vector, since a scalar has size 0 and would give a header without
// elements.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::emit_copy(unsigned int v) {
  const unsigned int n = size_of(v);
  const unsigned int res = new_vector_slot(n, false);
  const kovo_uint64 w[] = { word(&mp_vector_copy<T>), res, v, n };
  append(w, 4);
  return res;
}

// Vector operations below 25 elements are unrolled into one scalar opcode
// per element; from 25 on, one looping map opcode is emitted.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::emit_map1_v(mp_func f, unsigned int a) {
  const unsigned int n = size_of(a);
  // Overwriting a is harmless because element k of the result depends on element k of a alone.
  const unsigned int res = is_computed_vector(a) ? a : new_vector_slot(n, false);
  // With 24 elements this appends 24 opcodes of three words, with 25 a single opcode of five. When
  // unrolled, f is called directly as a scalar function; in the looping form it travels as the
  // fourth word for mp_map1_v to call. Reuse stops at eight elements, so the looping form writes
  // to a new vector.
  if (n < 25) for (unsigned int k = 1; k <= n; ++k) {
    const kovo_uint64 w[] = { word(f), res + k, a + k };
    append(w, 3);
  } else {
    const kovo_uint64 w[] = { word(&mp_map1_v<T>), res, n, word(f), a };
    append(w, 5);
  }
  return res;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::emit_map2_vv(mp_func f, unsigned int a, unsigned int b) {
  // The count comes from a alone, so the caller must have made sure that b has as many elements;
  // otherwise the opcodes would read slots beyond b.
  const unsigned int n = size_of(a);
  const unsigned int res = is_computed_vector(a) ? a : is_computed_vector(b) ? b :
    new_vector_slot(n, false);
  if (n < 25) for (unsigned int k = 1; k <= n; ++k) {
    const kovo_uint64 w[] = { word(f), res + k, a + k, b + k };
    append(w, 4);
  } else {
    const kovo_uint64 w[] = { word(&mp_map2_vv<T>), res, n, word(f), a, b };
    append(w, 6);
  }
  return res;
}

// The scalar s is read again for every element, so it is not a candidate for the result, unlike in
// emit_scalar2, where a temporary second operand may be overwritten.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::emit_map2_vs(mp_func f, unsigned int a, unsigned int s) {
  const unsigned int n = size_of(a);
  const unsigned int res = is_computed_vector(a) ? a : new_vector_slot(n, false);
  if (n < 25) for (unsigned int k = 1; k <= n; ++k) {
    const kovo_uint64 w[] = { word(f), res + k, a + k, s };
    append(w, 4);
  } else {
    const kovo_uint64 w[] = { word(&mp_map2_vs<T>), res, n, word(f), a, s };
    append(w, 6);
  }
  return res;
}

// Kept apart from emit_map2_vs so that the operands stay in order, which matters for functions
// such as subtraction: 1 - v is not v - 1.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::emit_map2_sv(mp_func f, unsigned int s, unsigned int b) {
  const unsigned int n = size_of(b);
  const unsigned int res = is_computed_vector(b) ? b : new_vector_slot(n, false);
  if (n < 25) for (unsigned int k = 1; k <= n; ++k) {
    const kovo_uint64 w[] = { word(f), res + k, s, b + k };
    append(w, 4);
  } else {
    const kovo_uint64 w[] = { word(&mp_map2_sv<T>), res, n, word(f), s, b };
    append(w, 6);
  }
  return res;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::emit_map3_vss(mp_func f, unsigned int a, unsigned int s,
                                                      unsigned int t) {
  const unsigned int n = size_of(a);
  // Both s and t are shared by all elements, so again only a can supply the result.
  const unsigned int res = is_computed_vector(a) ? a : new_vector_slot(n, false);
  if (n < 25) for (unsigned int k = 1; k <= n; ++k) {
    const kovo_uint64 w[] = { word(f), res + k, a + k, s, t };
    append(w, 5);
  } else {
    const kovo_uint64 w[] = { word(&mp_map3_vss<T>), res, n, word(f), a, s, t };
    append(w, 7);
  }
  return res;
}

// Here a is both the first operand and the destination, so no result slot is taken or returned,
// and g receives only two slots: the element to update and s. A scalar a has size 0 and emits
// nothing.
template<typename T>
void Kovo<T>::kovo_math_parser::emit_vector_self_op_scalar(unsigned int a, mp_func g,
                                                           unsigned int s) {
  const unsigned int n = size_of(a);
  if (!n) return;
  if (n < 25) for (unsigned int k = 1; k <= n; ++k) {
    const kovo_uint64 w[] = { word(g), a + k, s };
    append(w, 3);
  } else {
    const kovo_uint64 w[] = { word(&mp_vector_self_op_scalar<T>), a, n, word(g), s };
    append(w, 5);
  }
}

// Updates the elements of a pairwise from b: element 3 of a uses element 3 of b. As the count is
// that of a, b must have at least that many elements.
template<typename T>
void Kovo<T>::kovo_math_parser::emit_vector_self_op_vector(unsigned int a, mp_func g,
                                                           unsigned int b) {
  const unsigned int n = size_of(a);
  if (!n) return;
  if (n < 25) for (unsigned int k = 1; k <= n; ++k) {
    const kovo_uint64 w[] = { word(g), a + k, b + k };
    append(w, 3);
  } else {
    const kovo_uint64 w[] = { word(&mp_vector_self_op_vector<T>), a, n, word(g), b };
    append(w, 5);
  }
}

// Builds a row of n evenly spaced words from first to last, both included. For n = 3 from 0 to 5
// the exact values 0, 2.5 and 5 become 0, 2 and 5, as the conversion drops the fraction. The words
// are unsigned, so the values must not be negative.
template<typename T>
typename Kovo<T>::kovo_math_parser::opcode
Kovo<T>::kovo_math_parser::opcode_from_values(unsigned int n, double first, double last) {
  opcode res;
  if (!n) return res;
  res.assign(1, n, 1, 1);
  // A single value is handled apart because the general formula would divide by n - 1 = 0.
  if (n == 1) res.data[0] = (kovo_uint64)first;
  else for (unsigned int i = 0; i < n; ++i)
    res.data[i] = (kovo_uint64)(first + i * (last - first) / (n - 1));
  return res;
}

// Joins the parts end to end in two passes, one to add up the lengths and one to copy. Parts of 2,
// 0 and 3 words give one opcode of 5 words; if there are no words at all, the result is an empty
// opcode.
template<typename T>
typename Kovo<T>::kovo_math_parser::opcode
Kovo<T>::kovo_math_parser::append_opcode_parts(const code_list &parts) {
  std::uint64_t total = 0;
  for (unsigned int k = 0; k < parts.size; ++k) total += parts.data[k].size();
  opcode res;
  if (!total) return res;
  res.assign(1, (unsigned int)total, 1, 1);
  kovo_uint64 *p = res.data;
  for (unsigned int k = 0; k < parts.size; ++k) {
    const std::size_t n = parts.data[k].size();
    // An empty part may have a null data pointer, which memcpy does not accept even for zero
    // bytes.
    if (n) std::memcpy(p, parts.data[k].data, n * sizeof(kovo_uint64));
    p += n;
  }
  return res;
}

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
