// The accessors: with brackets, image values and pixels at linear offsets
// (i[off,bnd], j[...], I[...], J[...], each also with #ind) and elements
// and sub-vectors of vectors (V[k], V[start,length,step]); with
// parentheses, image values and pixels at coordinates (i(x,y,z,c,interp,
// bnd), j(...), I(x,y,z,interp,bnd), J(...), also with #ind). A read that
// can be written through fills the caller's reference record.
#include <cmath>
#include <cstring>
#include <string>

#include "expr/mp_image.h"

namespace kovo_library {

namespace {
  // Splits [s, end) at the commas of bracket level 'level': one piece per
  // call, the last one allowed (max_pieces) taking the rest of the text.
  struct argument_reader {
    // The unread text is [p, end). A piece stops at a comma whose entry in level_map equals level,
    // so commas inside deeper brackets stay within their piece.
    char *p, *end;
    unsigned int level;
    const unsigned int *level_map;
    // Start of the text that level_map describes: q - base is the index of a character in the map,
    // so both must belong to the same expression.
    const char *base;
    bool at_end() const { return p >= end; }
    // Next piece; with 'rest' it runs to the end.
    void next(char *&s, char *&e, bool rest) {
      s = p;
      e = end;
      if (!rest)
        for (char *q = p; q < end; ++q)
          if (*q == ',' && level_map[q - base] == level) { e = q; break; }
      // Stepping over the comma means that a trailing comma yields no extra piece: after "a," the
      // reader is already at its end.
      p = e < end ? e + 1 : end;
    }
  };

  bool only_blanks(const char *p, const char *end) {
    for (; p < end; ++p) if ((unsigned char)*p > ' ') return false;
    return true;
  }
} // namespace

template<typename T>
bool Kovo<T>::kovo_math_parser::compile_bracket_accessor(range &r, unsigned int &slot) {
  if (r.se[-1] != ']') return false;
  char *q = nullptr;
  // The last '[' at the level of the range itself is the one that the final ']' closes. In V[W[0]]
  // the inner bracket lies one level deeper and is passed over; in V[1][0] the match is the second
  // bracket, and V[1] becomes the object being indexed.
  for (char *p = r.se - 1; p > r.ss; --p)
    if (*p == '[' && level_at(p) == r.level) { q = p; break; }
  if (!q) return false;
  construct_label = "Value accessor '[]'";
  construct_start = r.ss;
  const char c0 = *r.ss;
  if (q == r.ss + 1 && q[-1] != ']' && (c0 == 'i' || c0 == 'j' || c0 == 'I' || c0 == 'J')) {
    const unsigned int entry = reserved_name_map.data[(unsigned char)c0];
    // A letter that has been bound to a vector is indexed as that vector. With no binding, or a
    // scalar one, the brackets read the image.
    if (entry == no_slot || !is_vector(entry)) {
      slot = (c0 == 'I' || c0 == 'J') ? compile_pixel_read(r, true) : compile_value_read(r, true);
      return true;
    }
  }
  slot = compile_vector_access(r, q);
  return true;
}

template<typename T>
bool Kovo<T>::kovo_math_parser::compile_parenthesis_accessor(range &r, unsigned int &slot) {
  if (r.se[-1] != ')' || *r.ss == '(' || r.ss[1] != '(') return false;
  const char c0 = *r.ss;
  if (c0 != 'i' && c0 != 'j' && c0 != 'I' && c0 != 'J') return false;
  construct_label = "Value accessor '()'";
  construct_start = r.ss;
  slot = (c0 == 'I' || c0 == 'J') ? compile_pixel_read(r, false) : compile_value_read(r, false);
  return true;
}

// V[k] and V[start,length(,step)].
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::compile_vector_access(range &r, char *bracket) {
  const unsigned int v = compile(r.ss, bracket, r.depth + 1, nullptr);
  const std::string name(r.ss, bracket);
  if (!is_vector(v))
    throw_at_range(r, "Array brackets used on non-vector variable '%s'", clip(name.c_str()).c_str());
  const unsigned int n = size_of(v);
  argument_reader args = { bracket + 1, r.se - 1, r.level + 1, level_map.data, expression.data };
  char *s[3], *e[3];
  unsigned int count = 0;
  // At most three pieces are cut, the third keeping any further commas, so in V[a,b,c,d] the step
  // is compiled from "c,d".
  while (count < 3 && !args.at_end()) { args.next(s[count], e[count], count == 2); ++count; }
  if (!count) { s[0] = e[0] = bracket + 1; count = 1; }  // V[]: a missing index

  if (count == 1) {
    const unsigned int k = compile(s[0], e[0], r.depth + 1, nullptr);
    // A constant index needs no instruction, because the elements directly follow the vector's own
    // slot: for a vector at slot 40, V[2] is slot 43. Negative indices are rejected here, not
    // counted from the end, and the reference record is left unfilled.
    if (is_constant(k)) {
      const int index = kovo::mp_to_int32(mem.data[k]);
      if (index >= 0 && (unsigned int)index < n) return v + 1 + (unsigned int)index;
      const std::string clipped = clip(name.c_str());
      throw KovoArgumentException("[vamo_math_parser] Kovo<%s>::%s: Out-of-bounds reference '%s[%d]' "
                                  "(vector '%s' has dimension %u), in expression '%s'.",
                                  pixel_type(), caller_label().c_str(), clipped.c_str(), index, clipped.c_str(),
                                  n, statement_context(r.ss, r.se, r.saved).c_str());
    }
    // This must precede the choice of res. When the caller passed a record, fill_reference()
    // reserves k, so the test below no longer sees a temporary and the element does not overwrite
    // the index that a later write needs.
    fill_reference(r.ref, 1, v, k, no_slot);
    const unsigned int res = (k >= first_free_slot && mem_kind.data[k] == kind_temporary) ? k : new_scalar_slot();
    const kovo_uint64 w[] = { word(&mp_vector_off<T>), res, v, n, k };
    append(w, 5);
    // Once reserved, the result fails in-place tests like the one above, so code compiled later
    // does not take its slot for another value.
    reserve_slot(res);
    return res;
  }
  const unsigned int start = compile(s[0], e[0], r.depth + 1, nullptr);
  const unsigned int length = compile(s[1], e[1], r.depth + 1, nullptr);
  const unsigned int step = count > 2 ? compile(s[2], e[2], r.depth + 1, nullptr) : slot_1;
  // The length has to be a constant because the slots of the result are allocated during
  // compilation; start and step stay slots and may be computed at run time.
  check_constant_integer(length, 2, 3, r);
  const double l = mem.data[length];
  // The limit is tested on the double, since converting a value that does not fit into unsigned
  // int would be undefined.
  if (l > 0x7FFFFF00) throw_at_range(r, "Vector of %g values is too large", l);
  const unsigned int len = (unsigned int)l;
  const unsigned int res = new_vector_slot(len, false);
  // The words mix two kinds of operand: res, v, start and step are slots, while n and len are the
  // plain sizes.
  const kovo_uint64 w[] = { word(&mp_subvector<T>), res, v, n, start, len, step };
  append(w, 7);
  return res;
}

// I[off,bnd], J[...], I[#ind,off,bnd], J[#ind,...] and I(x,y,z,interp,bnd),
// J(...), with #ind too: all channels of one pixel into a new vector.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::compile_pixel_read(range &r, bool is_bracket) {
  const bool relative = *r.ss == 'J';
  argument_reader args = { r.ss + 2, r.se - 1, r.level + 1, level_map.data, expression.data };
  char *s, *e;
  unsigned int p = no_slot;
  const Kovo<T> *img = &input_image;
  if (r.ss[2] == '#') {
    args.next(s, e, false);
    p = compile(s + 1, e, r.depth + 1, nullptr);
    // The index must be constant here, unlike in compile_value_read(), because the channel count
    // of the selected image fixes the size of the result vector.
    check_constant_image_index(p, r);
    check_nonempty_list(false, r);
    img = &input_list.data[constant_image_position(p)];
  }
  const unsigned int n = img->spectrum;
  const bool with_index = p != no_slot;

  if (is_bracket) {
    args.next(s, e, false);
    const unsigned int off = compile(s, e, r.depth + 1, nullptr);
    // The argument number counts what is written in the brackets, so the offset is argument 2 once
    // #ind stands before it.
    check_argument_type(off, with_index ? 2 : 1, 1, 0, r);
    unsigned int bnd = default_boundary();
    const bool has_boundary = !args.at_end();
    if (has_boundary) {
      args.next(s, e, true);
      bnd = compile(s, e, r.depth + 1, nullptr);
      check_argument_type(bnd, with_index ? 3 : 2, 1, 0, r);
    }
    // An explicit boundary leaves the record unfilled. The call comes before the test for an empty
    // image, so the record is filled even when the read itself yields slot 0.
    if (!has_boundary) fill_reference(r.ref, 4, p, relative ? 1 : 0, off);
    if (!n) return slot_0;
    const unsigned int res = new_vector_slot(n);
    if (!with_index) {
      input_snapshot = true;
      const kovo_uint64 w[] = { word(relative ? &mp_J_offset<T> : &mp_I_offset<T>), res, off, bnd, n };
      append(w, 5);
    } else {
      const kovo_uint64 w[] = { word(relative ? &mp_list_J_offset<T> : &mp_list_I_offset<T>), res, p, off, bnd, n };
      append(w, 6);
    }
    return res;
  }

  unsigned int xyz[3];
  for (unsigned int k = 0; k < 3; ++k) xyz[k] = relative ? 0 : slot_x + k;
  unsigned int interp = default_interpolation(), bnd = default_boundary();
  bool written = false;
  // I(), or I(#ind) with nothing after it, keeps all the defaults; blank text must not reach
  // compile() as a coordinate.
  if (!only_blanks(args.p, args.end)) {
    unsigned int k = 0;
    while (k < 3 && !args.at_end()) {
      args.next(s, e, false);
      const unsigned int a = compile(s, e, r.depth + 1, nullptr);
      // A leading vector supplies up to three coordinates and ends the coordinate list, so the
      // next argument is the interpolation. In I([10,20],1) x and y come from the vector, z keeps
      // its default and 1 is the interpolation.
      if (!k && is_vector(a)) {
        const unsigned int m = size_of(a);
        for (unsigned int j = 0; j < 3 && j < m; ++j) xyz[j] = a + 1 + j;
        k = 3;
        break;
      }
      xyz[k++] = a;
    }
    if (!args.at_end()) {
      args.next(s, e, false);
      interp = compile(s, e, r.depth + 1, nullptr);
      // Also covers an explicit boundary, which can only follow an interpolation; either one makes
      // the read unfit for the reference record.
      written = true;
    }
    if (!args.at_end()) {
      args.next(s, e, true);
      bnd = compile(s, e, r.depth + 1, nullptr);
    }
  }
  if (!written) fill_reference(r.ref, 5, p, relative ? 1 : 0, xyz[0], xyz[1], xyz[2]);
  if (!n) return slot_0;
  const unsigned int res = new_vector_slot(n);
  if (!with_index) {
    input_snapshot = true;
    const kovo_uint64 w[] = { word(relative ? &mp_J_xyz<T> : &mp_I_xyz<T>), res, xyz[0], xyz[1], xyz[2], interp, bnd,
                              n };
    append(w, 8);
  } else {
    const kovo_uint64 w[] = { word(relative ? &mp_list_J_xyz<T> : &mp_list_I_xyz<T>), res, p, xyz[0], xyz[1], xyz[2],
                              interp, bnd, n };
    append(w, 9);
  }
  return res;
}

// i[off,bnd], j[...], i[#ind,off,bnd] and i(x,y,z,c,interp,bnd), j(...),
// i(#ind,...): one value.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::compile_value_read(range &r, bool is_bracket) {
  const bool relative = *r.ss == 'j';
  argument_reader args = { r.ss + 2, r.se - 1, r.level + 1, level_map.data, expression.data };
  char *s, *e;
  unsigned int p = no_slot;
  if (r.ss[2] == '#') {
    args.next(s, e, false);
    // The index may be any expression, since a single value takes one slot whichever image is
    // chosen; it is resolved when the instruction runs.
    p = compile(s + 1, e, r.depth + 1, nullptr);
  }
  const bool with_index = p != no_slot;
  // Tested once for both forms: the whole list when an index is given, otherwise the input image.
  const bool is_readable = with_index ? input_list.size && input_list.data : !input_image.is_empty();

  if (is_bracket) {
    args.next(s, e, false);
    const unsigned int off = compile(s, e, r.depth + 1, nullptr);
    unsigned int bnd = default_boundary();
    const bool has_boundary = !args.at_end();
    if (has_boundary) {
      args.next(s, e, true);
      bnd = compile(s, e, r.depth + 1, nullptr);
    }
    if (!has_boundary) fill_reference(r.ref, 2, p, relative ? 1 : 0, off);
    // Arguments have been compiled and the record filled by now, so an unreadable image changes
    // only the value, which becomes slot 0 with no read instruction.
    if (!is_readable) return slot_0;
    unsigned int res;
    if (with_index)
      res = emit_scalar3(relative ? &mp_list_j_offset<T> : &mp_list_i_offset<T>, p, off, bnd);
    else {
      input_snapshot = true;
      res = emit_scalar2(relative ? &mp_j_offset<T> : &mp_i_offset<T>, off, bnd);
    }
    reserve_slot(res);
    return res;
  }

  unsigned int xyzc[4];
  // As for pixels, but with four axes: slot_x + 3 has to be the slot of c.
  for (unsigned int k = 0; k < 4; ++k) xyzc[k] = relative ? 0 : slot_x + k;
  unsigned int interp = default_interpolation(), bnd = default_boundary();
  bool written = false;
  if (!only_blanks(args.p, args.end)) {
    unsigned int k = 0;
    while (k < 4 && !args.at_end()) {
      args.next(s, e, false);
      const unsigned int a = compile(s, e, r.depth + 1, nullptr);
      if (!k && is_vector(a)) {
        const unsigned int m = size_of(a);
        // A vector shorter than four values leaves the remaining axes at their defaults: i([5,6])
        // reads at x=5, y=6 and the current z and c.
        for (unsigned int j = 0; j < 4 && j < m; ++j) xyzc[j] = a + 1 + j;
        break;
      }
      xyzc[k++] = a;
    }
    if (!args.at_end()) {
      args.next(s, e, false);
      interp = compile(s, e, r.depth + 1, nullptr);
      written = true;
    }
    if (!args.at_end()) {
      args.next(s, e, true);
      bnd = compile(s, e, r.depth + 1, nullptr);
    }
  }
  if (!written) fill_reference(r.ref, 3, p, relative ? 1 : 0, xyzc[0], xyzc[1], xyzc[2], xyzc[3]);
  if (!is_readable) return slot_0;
  unsigned int res;
  if (with_index)
    res = emit_scalar7(relative ? &mp_list_j_xyzc<T> : &mp_list_i_xyzc<T>, p, xyzc[0], xyzc[1], xyzc[2], xyzc[3],
                       interp, bnd);
  else {
    input_snapshot = true;
    res = emit_scalar6(relative ? &mp_j_xyzc<T> : &mp_i_xyzc<T>, xyzc[0], xyzc[1], xyzc[2], xyzc[3], interp, bnd);
  }
  reserve_slot(res);
  return res;
}

// The template members are defined in this source file, so these explicit instantiations are what
// lets other source files link to them for float and double.
template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
