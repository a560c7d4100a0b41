// Writes into images: the direct assignments i[off] = v, j[off] = v,
// I[off] = v, J[off] = v, i(x,y,z,c) = v, j(...) = v, I(x,y,z) = v,
// J(...) = v (each also with #ind, which writes an image of the output
// list), and write_back, which emits the write through a reference record
// filled by a read (compound assignments, increments, swap()).
#include <cstring>

#include "expr/mp_image.h"

namespace kovo_library {

namespace {
  bool only_blanks(const char *p, const char *end) {
    for (; p < end; ++p) if ((unsigned char)*p > ' ') return false;
    return true;
  }

  // The 24 writers, by [is_list][form], form being i offset, j offset,
  // I offset scalar, J offset scalar, I offset vector, J offset vector,
  // i coords, j coords, I coords scalar, J coords scalar, I coords vector,
  // J coords vector.
  template<typename T>
  typename Kovo<T>::kovo_math_parser::mp_func writer(bool is_list, unsigned int form) {
    typedef typename Kovo<T>::kovo_math_parser::mp_func f;
    static const f table[2][12] = {
      { &mp_set_i_offset<T>, &mp_set_j_offset<T>, &mp_set_I_offset_scalar<T>, &mp_set_J_offset_scalar<T>,
        &mp_set_I_offset_vector<T>, &mp_set_J_offset_vector<T>, &mp_set_i_xyzc<T>, &mp_set_j_xyzc<T>,
        &mp_set_I_xyz_scalar<T>, &mp_set_J_xyz_scalar<T>, &mp_set_I_xyz_vector<T>, &mp_set_J_xyz_vector<T> },
      { &mp_list_set_i_offset<T>, &mp_list_set_j_offset<T>, &mp_list_set_I_offset_scalar<T>,
        &mp_list_set_J_offset_scalar<T>, &mp_list_set_I_offset_vector<T>, &mp_list_set_J_offset_vector<T>,
        &mp_list_set_i_xyzc<T>, &mp_list_set_j_xyzc<T>, &mp_list_set_I_xyz_scalar<T>,
        &mp_list_set_J_xyz_scalar<T>, &mp_list_set_I_xyz_vector<T>, &mp_list_set_J_xyz_vector<T> } };
    return table[is_list ? 1 : 0][form];
  }
} // namespace

template<typename T>
void Kovo<T>::kovo_math_parser::write_back(const unsigned int *ref, unsigned int value) {
  const unsigned int kind = ref[0];
  if (kind < 2 || kind > 5) return;
  const unsigned int p = ref[1];
  const bool is_list = p != no_slot;
  if (is_list ? !(output_list.size && output_list.data) : !output_image.data) return;
  const bool relative = ref[2] != 0;
  const bool is_pixel = kind >= 4, is_offset = kind == 2 || kind == 4;
  const unsigned int n = size_of(value);
  unsigned int form = (is_offset ? 0 : 6) + (relative ? 1 : 0);
  if (is_pixel) form += n ? 4 : 2;
  kovo_uint64 w[9];
  unsigned int len = 0;
  w[len++] = word(writer<T>(is_list, form));
  w[len++] = value;
  if (is_list) w[len++] = p;
  const unsigned int positions = is_offset ? 1 : kind == 3 ? 4 : 3;
  for (unsigned int k = 0; k < positions; ++k) w[len++] = ref[3 + k];
  if (is_pixel && n) w[len++] = n;
  append(w, len);
}

template<typename T>
bool Kovo<T>::kovo_math_parser::compile_image_write(range &r, char *eq, unsigned int &slot) {
  char *ls = r.ss, *le = eq;
  while (ls < le && (unsigned char)*ls <= ' ') ++ls;
  while (le > ls && (unsigned char)le[-1] <= ' ') --le;
  if (le - ls < 3) return false;
  const char c0 = *ls, open = ls[1];
  if (c0 != 'i' && c0 != 'j' && c0 != 'I' && c0 != 'J') return false;
  if (open != '[' && open != '(') return false;
  const char close = open == '[' ? ']' : ')';
  if (le[-1] != close) return false;
  // The bracket after the letter must be the one that closes at the end.
  const unsigned int lev = level_at(ls + 1);
  for (char *p = ls + 2; p < le - 1; ++p) if (level_at(p) <= lev) return false;
  if (open == '[') {
    const unsigned int entry = reserved_name_map.data[(unsigned char)c0];
    if (entry != no_slot && is_vector(entry)) return false;
  }
  construct_label = "Operator '='";
  construct_start = r.ss;
  const bool is_pixel = c0 == 'I' || c0 == 'J', relative = c0 == 'j' || c0 == 'J';
  const unsigned int allowed = is_pixel ? 3 : 1;

  char *p = ls + 2, *const end = le - 1;
  // The image index, up to the first comma of the argument level.
  unsigned int index = no_slot;
  if (*p == '#') {
    char *q = p + 1;
    while (q < end && !(*q == ',' && level_at(q) == lev + 1)) ++q;
    index = compile(p + 1, q, r.depth + 1, nullptr);
    check_nonempty_list(true, r);
    p = q < end ? q + 1 : end;
  }
  const bool is_list = index != no_slot;
  const bool has_target = is_list ? output_list.size && output_list.data : output_image.data != nullptr;

  if (open == '[') {
    const unsigned int off = compile(p, end, r.depth + 1, nullptr);
    check_argument_type(off, 0, 1, 0, r);
    const unsigned int value = compile(eq + 1, r.se, r.depth + 1, nullptr);
    check_argument_type(value, 2, allowed, 0, r);
    const unsigned int n = size_of(value);
    if (n) {
      if (is_list) check_constant_image_index(index, r);
      const unsigned int spectrum =
        !is_list ? input_image.spectrum :
        input_list.size ? input_list.data[constant_image_position(index)].spectrum : 0;
      if (!spectrum) { slot = 0; return true; }
      check_argument_type(value, 2, 2, spectrum, r);
      for (unsigned int k = 1; k <= n; ++k) mem_kind.data[value + k] = kind_variable;
    } else reserve_slot(value);
    reserve_slot(off);
    const unsigned int ref[7] = { is_pixel ? 4U : 2U, index, relative ? 1U : 0U, off, no_slot, no_slot, no_slot };
    if (r.ref) std::memcpy(r.ref, ref, sizeof(ref));
    if (has_target) write_back(ref, value);
    slot = value;
    return true;
  }

  const unsigned int value = compile(eq + 1, r.se, r.depth + 1, nullptr);
  check_argument_type(value, 2, allowed, 0, r);
  unsigned int xyzc[4];
  for (unsigned int k = 0; k < 4; ++k) xyzc[k] = relative ? 0 : slot_x + k;
  if (!only_blanks(p, end)) {
    for (unsigned int k = 0; k < 4 && p < end; ++k) {
      char *q = p;
      if (k < 3) while (q < end && !(*q == ',' && level_at(q) == lev + 1)) ++q;
      else q = end;
      const unsigned int a = compile(p, q, r.depth + 1, nullptr);
      p = q < end ? q + 1 : end;
      if (!k && is_vector(a)) {
        const unsigned int m = size_of(a);
        for (unsigned int j = 0; j < 4 && j < m; ++j) xyzc[j] = a + 1 + j;
        break;
      }
      xyzc[k] = a;
    }
  }
  const unsigned int n = size_of(value);
  if (n) for (unsigned int k = 1; k <= n; ++k) mem_kind.data[value + k] = kind_variable;
  else reserve_slot(value);
  reserve_slot(index);
  for (unsigned int k = 0; k < 4; ++k) reserve_slot(xyzc[k]);
  const unsigned int ref[7] = { is_pixel ? 5U : 3U, index, relative ? 1U : 0U,
                                xyzc[0], xyzc[1], xyzc[2], is_pixel ? no_slot : xyzc[3] };
  if (r.ref) std::memcpy(r.ref, ref, sizeof(ref));
  if (has_target) write_back(ref, value);
  slot = value;
  return true;
}

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
