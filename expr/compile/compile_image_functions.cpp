// Built-in functions on whole images: crop() (a block of an image as a
// vector), draw() (a vector drawn as a sprite), ellipse() and polygon(),
// resize() of a vector or of an image of the output list, and stats().
#include "expr/math_parser.h"
#include "expr/mp_image.h"

namespace kovo_library {

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::image_index_argument(range &r, char *args, bool is_output,
                                                             bool to_end, char *&rest) {
  // r.se - 1 is the closing parenthesis of the call, which bounds both the index and the arguments
  // after it.
  char *const end = r.se - 1;
  char *const p = after_blanks(args, end);
  rest = args;
  // Without '#' the result is no_slot and rest still points at the first argument, so callers can
  // parse the same text in their form without an index.
  if (p >= end || *p != '#') return no_slot;
  char *stop = end;
  if (!to_end)
    for (char *q = p + 1; q < end; ++q)
      if (*q == ',' && level_at(q) == r.level + 1) { stop = q; break; }
  const unsigned int ind = compile(p + 1, stop, r.depth + 1, nullptr);
  check_nonempty_list(is_output, r);
  // A null rest tells the caller that nothing follows the index, which differs from the case
  // without an index, where rest equals args.
  rest = stop < end ? stop + 1 : nullptr;
  return ind;
}

// crop([#ind,]x,y,z,c,dx,dy,dz,dc[,boundary]) and its shorter forms.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_crop(range &r, char *args) {
  construct_label = "Function 'crop()'";
  construct_start = r.ss;
  char *rest = nullptr;
  const unsigned int ind = image_index_argument(r, args, false, false, rest);
  const bool has_index = ind != no_slot;
  if (!has_index) input_snapshot = true;

  // The values, a leading vector standing for its first (at most 4) values.
  std::vector<unsigned int> a;
  bool leading_vector = false;
  if (rest && !blank_text(rest, r.se - 1)) {
    std::vector<char *> s, e;
    all_arguments(r, rest, s, e);
    for (std::size_t k = 0; k < s.size(); ++k) {
      const unsigned int slot = compile(s[k], e[k], r.depth + 1, nullptr);
      if (!k && is_vector(slot)) {
        leading_vector = true;
        const unsigned int n = size_of(slot);
        // The elements start one slot after the vector, so i runs from 1. They are pushed as
        // separate scalars, and the code below need not know which form was used.
        for (unsigned int i = 1; i <= n && i <= 4; ++i) a.push_back(slot + i);
        continue;
      }
      check_argument_type(slot, (unsigned int)k + 1, 1, 0, r);
      a.push_back(slot);
    }
  }
  const std::size_t N = a.size();
  if (N > 9) throw_at_range(r, "Too much arguments specified");

  // [x, y, z, c, dx, dy, dz, dc, boundary].
  const unsigned int none = no_slot, B = default_boundary();
  // Positions default to slot 0, while sizes start as no_slot to mark the axes whose extent must
  // be taken from the image.
  unsigned int w[9] = { 0, 0, 0, 0, none, none, none, none, 0 };
  unsigned int b = 0;
  if (N >= 2) {
    // The values are split into equal halves, positions then sizes, and an odd count leaves the
    // last one as the boundary. With x,y,dx,dy,b there are 5 values: axes is 2, w[0] and w[1] take
    // x and y, w[4] and w[5] take dx and dy, and w[8] takes b.
    const unsigned int axes = (unsigned int)(N / 2);  // 1 to 4 axes given
    for (unsigned int k = 0; k < axes; ++k) {
      w[k] = a[k];
      w[4 + k] = a[axes + k];
    }
    w[8] = N % 2 ? a[N - 1] : B;
    // Number of the first size argument as written, a leading vector counting as one. In
    // crop(#0,x,y,dx,dy) it is 1 + 2 + 1 = 4, which is dx.
    b = (has_index ? 1 : 0) + (leading_vector ? 2 : axes + 1);
  }
  std::uint64_t sizes[4];
  bool all_given = true;
  for (unsigned int k = 0; k < 4; ++k)
    if (w[4 + k] != none) sizes[k] = constant_count(w[4 + k], b + k, 3, r);
    else all_given = false;
  // Only missing sizes need the image at compile time. When all four are given, an index may
  // therefore stay a run-time expression.
  if (!all_given) {
    const Kovo<T> *img = &input_image;
    if (has_index) {
      // The index has to be constant before its value is used to select the image whose dimensions
      // are copied.
      check_constant_integer(ind, 1, 1, r);
      img = &input_list.data[constant_image_position(ind)];
    }
    if (!img->data || img->is_empty())
      throw_at_range(r, "Cannot crop empty image when some xyzc-coordinates are unspecified");
    const unsigned int dims[4] = { img->width, img->height, img->depth, img->spectrum };
    for (unsigned int k = 0; k < 4; ++k) if (w[4 + k] == none) sizes[k] = dims[k];
  }
  const std::uint64_t n = count_product({ sizes[0], sizes[1], sizes[2], sizes[3] });
  const unsigned int res = new_vector_checked(n, r, false);
  // Positions and boundary are passed as slots, the four sizes as plain numbers; ind is no_slot
  // when the input image is meant.
  const kovo_uint64 op[] = { word(&mp_image_crop<T>), res, ind, w[0], w[1], w[2], w[3],
                             sizes[0], sizes[1], sizes[2], sizes[3], w[8] };
  append(op, 12);
  return res;
}

// draw([#ind,]S,x,y,z,c,dx,dy,dz,dc[,opacity[,M[,max_M]]]): the value is S.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_draw(range &r, char *args) {
  construct_label = "Function 'draw()'";
  construct_start = r.ss;
  char *rest = nullptr;
  const unsigned int ind = image_index_argument(r, args, true, false, rest);
  // Shifts the argument numbers given to the checks by one when #ind is written first.
  const unsigned int h = ind != no_slot ? 1 : 0;
  std::vector<char *> s, e;
  if (rest) all_arguments(r, rest, s, e);
  else s.push_back(r.se - 1), e.push_back(r.se - 1);  // "Missing" sprite
  const unsigned int S = compile(s[0], e[0], r.depth + 1, nullptr);
  const unsigned int none = no_slot;
  // An omitted position means the current point, and a vector shorter than four values overrides
  // only its leading axes.
  unsigned int xyzc[4] = { slot_x, slot_y, slot_z, slot_c };
  unsigned int dims[4] = { none, none, none, none }, opacity = 1, M = none, max_M = 1;
  std::size_t k = 1;
  bool vector_position = false;
  if (s.size() > 1) {
    const unsigned int x = compile(s[1], e[1], r.depth + 1, nullptr);
    if (is_vector(x)) {
      vector_position = true;
      const unsigned int n = size_of(x);
      for (unsigned int i = 0; i < 4 && i < n; ++i) xyzc[i] = x + 1 + i;
    } else {
      check_argument_type(x, h + 2, 1, 0, r);
      xyzc[0] = x;
    }
    k = 2;
  }
  // The arguments after the position: a scalar position takes y, z, c first.
  const std::size_t max = vector_position ? 9 : 12;
  // Surplus text is joined to the last permitted argument and compiled with it instead of being
  // dropped.
  if (s.size() > max) { e[max - 1] = r.se - 1; s.resize(max); e.resize(max); }
  for (; k < s.size(); ++k) {
    const unsigned int slot = compile(s[k], e[k], r.depth + 1, nullptr);
    // Maps both forms to one numbering. At k = 2 a scalar position gives j = 1, which is y, and a
    // vector position gives j = 4, the first size.
    const std::size_t j = vector_position ? k + 2 : k - 1;  // 1-3 y,z,c; 4-7 sizes; 8 opacity...
    const bool numbered = j <= 7;
    check_argument_type(slot, numbered ? h + (unsigned int)k + 1 : 0, j == 9 ? 2 : 1, 0, r);
    if (j <= 3) xyzc[j] = slot;
    else if (j <= 7) dims[j - 4] = slot;
    else if (j == 8) opacity = slot;
    else if (j == 9) M = slot;
    else max_M = slot;
  }
  // Omitted sizes and M travel as no_slot. The size of M is then written as 0, because size_of()
  // has no slot to look at.
  const kovo_uint64 op[] = { word(&mp_image_draw<T>), S, size_of(S), ind, xyzc[0], xyzc[1], xyzc[2],
                             xyzc[3], dims[0], dims[1], dims[2], dims[3], opacity, M,
                             M == none ? 0 : size_of(M), max_M };
  append(op, 16);
  return S;
}

// ellipse([#ind,]args...), polygon([#ind,]args...): every value of every
// argument, in order.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_shape(range &r, char *args) {
  // The first letter alone tells the two apart, so the caller must pass only calls to these two
  // functions.
  const bool is_ellipse = *r.ss == 'e';
  construct_label = is_ellipse ? "Function 'ellipse()'" : "Function 'polygon()'";
  construct_start = r.ss;
  char *rest = nullptr;
  const unsigned int ind = image_index_argument(r, args, true, false, rest);
  std::vector<kovo_uint64> w = { word(is_ellipse ? &mp_ellipse<T> : &mp_polygon<T>), slot_nan, 0, ind };
  if (rest) append_value_slots(r, rest, w);
  // The instruction has a variable length, so its total word count, header included, replaces the
  // placeholder 0 once the values are in: three values give 4 + 3 = 7.
  w[2] = w.size();
  append(w.data(), (unsigned int)w.size());
  return slot_nan;
}

// resize(A,size[,interpolation[,boundary]]) of a vector, and
// resize(#ind,w[,h,d,s,interpolation,boundary,cx,cy,cz,cc]) of an image of
// the output list.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_resize(range &r, char *args) {
  construct_label = "Function 'resize()'";
  construct_start = r.ss;
  char *rest = nullptr;
  const unsigned int ind = image_index_argument(r, args, true, false, rest);
  if (ind == no_slot) {
    char *s[4], *e[4];
    const unsigned int count = fixed_arguments(r, args, 4, s, e);
    const unsigned int A = required_argument(r, 0, count, s, e);
    // The size must be a constant, since the result vector is allocated now; interpolation and
    // boundary may be computed at run time.
    const std::uint64_t size = constant_count(required_argument(r, 1, count, s, e), 2, 3, r);
    const unsigned int interpolation = count > 2 ? compile(s[2], e[2], r.depth + 1, nullptr) : slot_1;
    const unsigned int boundary = count > 3 ? compile(s[3], e[3], r.depth + 1, nullptr) : slot_0;
    check_argument_type(interpolation, 3, 1, 0, r);
    check_argument_type(boundary, 4, 1, 0, r);
    const unsigned int res = new_vector_checked(size, r, false);
    const kovo_uint64 w[] = { word(&mp_vector_resize<T>), res, size, A, size_of(A), interpolation, boundary };
    append(w, 7);
    return res;
  }
  // An index alone is not enough: at least one argument has to follow it.
  if (!rest) throw_at_range(r, "%s arguments", "Missing");
  std::vector<char *> s, e;
  all_arguments(r, rest, s, e);
  // Keeps the loop below inside w, which has 13 words, 3 of them used by the header.
  if (s.size() > 10) throw_at_range(r, "%s arguments", "Too much");
  // Omitted arguments keep these entries: no_slot for the four sizes, slot 1 for the
  // interpolation, and slot 0 for the boundary and the four values after it.
  kovo_uint64 w[13] = { word(&mp_image_resize<T>), slot_nan, ind, no_slot, no_slot, no_slot, no_slot,
                        1, 0, 0, 0, 0, 0 };
  for (std::size_t k = 0; k < s.size(); ++k) {
    const unsigned int slot = compile(s[k], e[k], r.depth + 1, nullptr);
    check_argument_type(slot, (unsigned int)k + 2, 1, 0, r);
    // Arguments are stored in written order after the header, so the fifth one after the index
    // lands in w[7], the interpolation.
    w[3 + k] = slot;
  }
  append(w, 13);
  return slot_nan;
}

// stats() of the output image, stats(#ind) of an image of the list: the 14
// statistics of the image.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_stats(range &r, char *args) {
  char *const end = r.se - 1;
  char *const p = after_blanks(args, end);
  // Any other argument gives no_slot before the construct label is touched, so the caller can tell
  // that the call was not handled here.
  if (p < end && *p != '#') return no_slot;
  construct_label = "Function 'stats()'";
  construct_start = r.ss;
  char *rest = nullptr;
  // With to_end set, everything up to the closing parenthesis belongs to the index. It need not be
  // constant, as the result has 14 values for whichever image is chosen.
  const unsigned int ind = image_index_argument(r, args, false, true, rest);
  const unsigned int res = new_vector_slot(14, false);
  const kovo_uint64 w[] = { word(&mp_image_stats<T>), res, ind };
  append(w, 3);
  return res;
}

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
