// Reserved names of the image family: the values of the input image at the
// current point (i, I, R, G, B, A, i0 to i9), its statistics folded into
// constants (im, iM, ia, iv, is, ip, ic, in, xm ... cM), the same names
// with an image index of the input list (w#k, i#k, I#k, ic#k, im#k, ...),
// and the property functions w() ... whds(), ic(), in(), l().
#include <cmath>
#include <cstring>

#include "expr/mp_image.h"

namespace kovo_library {

namespace {
  // Statistics names and their position in the 14 statistics.
  struct statistic_name { const char *name; unsigned int position; };
  // The positions index the 14 values that get_stats() and list_stats() deliver, so they must
  // follow the order used there; "is" and "ip" come last, at 12 and 13.
  const statistic_name statistic_names[] = {
    { "im", 0 }, { "iM", 1 }, { "ia", 2 }, { "iv", 3 }, { "is", 12 }, { "ip", 13 },
    { "xm", 4 }, { "ym", 5 }, { "zm", 6 }, { "cm", 7 }, { "xM", 8 }, { "yM", 9 }, { "zM", 10 }, { "cM", 11 } };

  // Compares exactly two characters, so the name may point into the expression text without a
  // terminator.
  int statistic_position(const char *name, std::size_t len) {
    if (len != 2) return -1;
    for (const statistic_name &s : statistic_names)
      if (name[0] == s.name[0] && name[1] == s.name[1]) return (int)s.position;
    return -1;
  }

  // Channel read by R, G, B, A, i0 to i9; -1 for other names.
  int channel_name(const char *name, std::size_t len) {
    if (len == 1) switch (*name) {
      case 'R': return 0;
      case 'G': return 1;
      case 'B': return 2;
      case 'A': return 3;
      default: return -1;
    }
    if (len == 2 && name[0] == 'i' && name[1] >= '0' && name[1] <= '9') return name[1] - '0';
    return -1;
  }
} // namespace

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::default_interpolation() const {
  // A slot recorded in entry 30 of the map takes precedence; without one, slot 0 serves as the
  // default.
  return reserved_name_map.data[30] != no_slot ? reserved_name_map.data[30] : 0;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::default_boundary() const {
  // Same rule as for the interpolation, with entry 31.
  return reserved_name_map.data[31] != no_slot ? reserved_name_map.data[31] : 0;
}

template<typename T>
void Kovo<T>::kovo_math_parser::reserve_slot(unsigned int slot) {
  // Only temporary slots change kind, so constants, variables and vectors pass through untouched.
  // Accepting no_slot lets callers hand over optional operands without a test.
  if (slot != no_slot && slot < mem_kind.width && mem_kind.data[slot] == kind_temporary)
    mem_kind.data[slot] = kind_reserved;
}

template<typename T>
void Kovo<T>::kovo_math_parser::fill_reference(unsigned int *ref, unsigned int kind, unsigned int w1,
                                               unsigned int w2, unsigned int w3, unsigned int w4,
                                               unsigned int w5, unsigned int w6) {
  // Callers pass their record pointer unchecked; null means that no write is planned, and then
  // nothing is reserved either.
  if (!ref) return;
  const unsigned int words[7] = { kind, w1, w2, w3, w4, w5, w6 };
  for (unsigned int k = 0; k < 7; ++k) ref[k] = words[k];
  // Slot words: the index, the offset or the coordinates (word 2 is a flag
  // for the image kinds).
  reserve_slot(w1);
  // For a vector element word 2 is the index slot and needs protection like the others. For the
  // image kinds it is the relative flag 0 or 1, which must not be taken for a slot number.
  if (kind == 1) reserve_slot(w2);
  reserve_slot(w3);
  reserve_slot(w4);
  reserve_slot(w5);
  reserve_slot(w6);
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::input_statistic_slot(unsigned int position) {
  // The statistics are computed on the first request for any of them and kept, so an expression
  // that uses none does not scan the image. An empty result leaves all 14 at zero.
  if (input_statistics_slots.is_empty()) {
    input_statistics.assign(14, 1, 1, 1, 0.0);
    const Kovo<double> st = input_image.get_stats();
    if (!st.is_empty()) std::memcpy(input_statistics.data, st.data, 14 * sizeof(double));
    input_statistics_slots.assign(14, 1, 1, 1, no_slot);
  }
  unsigned int &slot = input_statistics_slots.data[position];
  // Each statistic gets its constant slot when first used, and later uses of the same name share
  // it.
  if (slot == no_slot) slot = constant_slot(input_statistics.data[position]);
  return slot;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::constant_image_position(unsigned int index_slot) const {
  // Reads the slot's value during compilation, so it is meaningful only for a slot that already
  // holds a constant; callers also make sure first that the list is not empty.
  return kovo::mp_image_position(mem.data[index_slot], input_list.size);
}

// One- and two-letter names of the image family (the whole range).
template<typename T>
bool Kovo<T>::kovo_math_parser::compile_reserved_image_name(range &r, unsigned int &slot) {
  const char *const s = r.ss;
  const std::size_t len = (std::size_t)(r.se - r.ss);
  if (len < 1 || len > 2) return false;
  const int rind = reserved_name_index(s);
  // A name that has been given its own slot wins over the built-in meaning.
  if (rind >= 0 && reserved_name_map.data[rind] != no_slot) { slot = reserved_name_map.data[rind]; return true; }

  if (len == 1 && *s == 'i') {
    slot = emit_scalar0(&mp_i<T>);
    reserve_slot(slot);
    return true;
  }
  const int ch = channel_name(s, len);
  if (ch >= 0) {
    input_snapshot = true;
    // The channel number is passed where the primitive expects a slot, so this relies on slots 0
    // to 9 holding the values 0 to 9. For G, ch is 1 and slot 1 supplies the channel. The last two
    // operands are slot 0 for interpolation and boundary.
    slot = emit_scalar6(&mp_i_xyzc<T>, slot_x, slot_y, slot_z, (unsigned int)ch, 0, 0);
    reserve_slot(slot);
    return true;
  }
  if (len == 1 && *s == 'I') {
    const unsigned int n = input_image.spectrum;
    if (!n) { slot = 0; return true; }
    input_snapshot = true;
    slot = new_vector_slot(n);
    // The pixel at the current point is read as a relative access with offset slot 0, so no
    // separate primitive is needed.
    const kovo_uint64 w[] = { word(&mp_J_offset<T>), slot, 0, 0, n };
    append(w, 5);
    return true;
  }
  if (len == 2 && s[0] == 'i' && (s[1] == 'c' || s[1] == 'n')) {
    const bool is_median = s[1] == 'c';
    // The reference lets one branch fill whichever cache applies: median or norm is computed at
    // the first use only, and an empty image caches slot 0.
    unsigned int &cached = is_median ? median_slot : norm_slot;
    if (cached == no_slot)
      cached = input_image.is_empty() ? 0 :
        constant_slot(is_median ? (double)input_image.median() : input_image.magnitude());
    slot = cached;
    return true;
  }
  const int position = statistic_position(s, len);
  if (position >= 0) { slot = input_statistic_slot((unsigned int)position); return true; }
  return false;
}

// N#ind: a reserved name followed by an image index of the input list.
template<typename T>
bool Kovo<T>::kovo_math_parser::compile_image_property(range &r, unsigned int &slot) {
  const char *const hash = (const char *)std::memchr(r.ss, '#', (std::size_t)(r.se - r.ss));
  // Both a name before the '#' and some text after it are required; otherwise the range is left
  // for other rules.
  if (!hash || hash == r.ss || hash + 1 >= r.se) return false;
  const std::size_t len = (std::size_t)(hash - r.ss);
  const std::string name(r.ss, len);
  // The first eight enumerators index size_names, size_primitives and values below, so these four
  // lists must keep the same order.
  enum { size_w, size_h, size_d, size_s, size_r, size_wh, size_whd, size_whds, value_read, pixel_read,
         median_read, norm_read, statistic_read, none } what = none;
  static const char *const size_names[] = { "w", "h", "d", "s", "r", "wh", "whd", "whds" };
  for (unsigned int k = 0; k < 8; ++k) if (name == size_names[k]) what = (decltype(what))k;
  const int ch = channel_name(name.c_str(), len);
  const int position = statistic_position(name.c_str(), len);
  if (ch >= 0 || name == "i") what = value_read;
  else if (name == "I") what = pixel_read;
  else if (name == "ic") what = median_read;
  else if (name == "in") what = norm_read;
  else if (position >= 0) what = statistic_read;
  if (what == none) return false;

  const unsigned int p = compile((char *)hash + 1, r.se, r.depth + 1, nullptr);
  // The index is compiled before this test, so errors in it are still reported when the list is
  // empty; every recognised name then reads as slot 0.
  if (!input_list.size || !input_list.data) { slot = 0; return true; }
  // A constant index lets sizes and statistics be folded now; otherwise an instruction looks them
  // up at run time.
  const bool is_known = is_constant(p);
  const unsigned int k = is_known ? constant_image_position(p) : 0;
  const Kovo<T> *const img = is_known ? &input_list.data[k] : nullptr;

  switch (what) {
  case value_read:
    // Emitted even for a constant index, since the value depends on the current point. Plain i#k
    // has ch = -1 and takes the current channel instead of a fixed one.
    slot = emit_scalar7(&mp_list_i_xyzc<T>, p, slot_x, slot_y, slot_z, ch >= 0 ? (unsigned int)ch : slot_c, slot_0,
                        default_boundary());
    reserve_slot(slot);
    return true;
  case pixel_read: {
    // img is null when the index is not constant, so this check has to come before the channel
    // count is read through it.
    check_constant_image_index(p, r);
    const unsigned int n = img->spectrum;
    if (!n) { slot = 0; return true; }
    slot = new_vector_slot(n);
    const kovo_uint64 w[] = { word(&mp_list_J_offset<T>), slot, p, 0, 0, n };
    append(w, 6);
    return true;
  }
  case median_read:
  case norm_read:
    if (is_known) slot = constant_slot(what == median_read ? list_median(k) : list_norm(k));
    else slot = emit_scalar1(what == median_read ? &mp_list_ic<T> : &mp_list_in<T>, p);
    return true;
  case statistic_read:
    if (is_known) slot = constant_slot(list_stats(k)[position]);
    else slot = emit_scalar2(&mp_list_stats<T>, p, (unsigned int)position);
    return true;
  default: break;
  }
  // Sizes.
  static const mp_func size_primitives[] = { &mp_list_w<T>, &mp_list_h<T>, &mp_list_d<T>, &mp_list_s<T>,
                                             &mp_list_r<T>, &mp_list_wh<T>, &mp_list_whd<T>, &mp_list_whds<T> };
  if (!is_known) { slot = emit_scalar1(size_primitives[what], p); return true; }
  // The products are formed in double because they can exceed 32 bits: 4096 * 4096 * 256 is 2^32,
  // which would wrap to 0 in an unsigned int.
  const double w = img->width, h = img->height, d = img->depth, s = img->spectrum;
  const double values[] = { w, h, d, s, img->is_shared ? 1.0 : 0.0, w * h, w * h * d, w * h * d * s };
  slot = constant_slot(values[what]);
  return true;
}

// w(), h(), d(), s(), wh(), whd(), whds(), ic(), in(), each also with #ind:
// properties of the output image or an output-list image at evaluation time.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_image_size(range &r, char *args) {
  static const char *const names[] = { "w", "h", "d", "s", "wh", "whd", "whds", "ic", "in" };
  static const char *const labels[] = { "Function 'w()'", "Function 'h()'", "Function 'd()'", "Function 's()'",
                                        "Function 'wh()'", "Function 'whd()'", "Function 'whds()'",
                                        "Function 'ic()'", "Function 'in()'" };
  static const mp_func primitives[] = { &mp_image_w<T>, &mp_image_h<T>, &mp_image_d<T>, &mp_image_s<T>,
                                        &mp_image_wh<T>, &mp_image_whd<T>, &mp_image_whds<T>,
                                        &mp_image_ic<T>, &mp_image_in<T> };
  // args points just after the '(', so args - 1 - r.ss is the length of the name. Comparing
  // lengths as well keeps "w" from matching a call to "wh".
  const std::size_t len = (std::size_t)(args - 1 - r.ss);
  unsigned int which = 9;
  for (unsigned int k = 0; k < 9; ++k)
    if (std::strlen(names[k]) == len && !std::strncmp(r.ss, names[k], len)) which = k;
  if (which == 9) return no_slot;
  char *const end = r.se - 1;  // the call's ')'
  // All bits set marks a call without an index.
  kovo_uint64 index = ~0ULL;
  if (*args == '#') {
    construct_label = labels[which];
    construct_start = r.ss;
    index = compile(args + 1, end, r.depth + 1, nullptr);
    check_nonempty_list(false, r);
  } else {
    // Text without a leading '#' means that this is not a property call, and no_slot leaves it to
    // the caller; blanks alone are accepted, as in w( ).
    for (const char *p = args; p < end; ++p) if ((unsigned char)*p > ' ') return no_slot;
  }
  const unsigned int res = new_scalar_slot();
  const kovo_uint64 w[] = { word(primitives[which]), res, index };
  append(w, 3);
  return res;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_list_size(range &r, char *args) {
  // The closing parenthesis must follow at once, so even a blank between the parentheses gives
  // no_slot.
  if (args != r.se - 1) return no_slot;  // exactly l()
  return emit_scalar0(&mp_list_l<T>);
}

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
