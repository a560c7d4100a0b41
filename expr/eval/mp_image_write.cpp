// Evaluation primitives that write into the output image or, with an image
// index, into an image of the output list: one value (i, j) or all
// channels of a pixel from a scalar or a vector (I, J), at a linear offset
// or at coordinates, absolute or relative to the current point. Positions
// outside the target, and targets without values, are skipped silently.
#include <cmath>
#include <cstdint>

#include "expr/mp_image.h"
#include "expr/eval/mp_family.h"

namespace kovo_library {

#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

namespace {

// The image written: the output image, or the output-list image named by
// the index slot in word 2 (the list forms).
template<typename T>
Kovo<T> &target(parser_t<T> &mp, bool is_list) {
  if (!is_list) return *mp.eval_output;
  return kovo::mp_list_image(mp.output_list, _mp_arg(2));
}

template<typename T>
inline void current_point(const parser_t<T> &mp, std::int64_t p[4]) {
  for (unsigned int k = 0; k < 4; ++k) p[k] = kovo::mp_to_int32(mp.mem.data[parser_t<T>::slot_x + k]);
}

// Offset from the offset slot at word 'w'; relative offsets add the linear
// offset of the current point, channel included.
template<typename T>
std::int64_t offset_at(parser_t<T> &mp, const Kovo<T> &img, unsigned int w, bool relative) {
  const std::int64_t off = kovo::mp_to_int64(_mp_arg(w));
  if (!relative) return off;
  std::int64_t p[4];
  current_point<T>(mp, p);
  return kovo::mp_wrap_add(off, kovo::mp_linear_offset(p[0], p[1], p[2], p[3], img.width, img.height, img.depth));
}

// Integer coordinates from the n coordinate slots at words w..w+n-1.
template<typename T>
void coordinates_at(parser_t<T> &mp, unsigned int w, unsigned int n, bool relative, std::int64_t *p) {
  const double *const m = mp.mem.data;
  for (unsigned int k = 0; k < n; ++k) {
    double v = _mp_arg(w + k);
    if (relative) v += m[parser_t<T>::slot_x + k];
    p[k] = kovo::mp_to_int32(v);
  }
}

template<typename T>
bool inside_pixel(const Kovo<T> &img, const std::int64_t *p) {
  return img.data && img.spectrum && p[0] >= 0 && p[1] >= 0 && p[2] >= 0 && p[0] < img.width &&
         p[1] < img.height && p[2] < img.depth;
}

// Writes the scalar (n = 0) or the n vector values at 'values' into the
// channels of the pixel at pixel offset 'pos'.
template<typename T>
void write_pixel(Kovo<T> &img, std::int64_t pos, const double *values, unsigned int n) {
  const std::size_t plane = (std::size_t)img.width * img.height * img.depth;
  T *p = img.data + pos;
  if (!n) {
    const T v = (T)*values;
    for (unsigned int k = 0; k < img.spectrum; ++k, p += plane) *p = v;
  } else {
    const unsigned int k_end = n < img.spectrum ? n : img.spectrum;
    for (unsigned int k = 0; k < k_end; ++k, p += plane) *p = (T)values[k];
  }
}

// i[off] = v, j[off] = v.
template<typename T>
double set_value_offset(parser_t<T> &mp, bool is_list, bool relative) {
  Kovo<T> &img = target<T>(mp, is_list);
  const double v = _mp_arg(1);
  const std::int64_t pos = offset_at<T>(mp, img, is_list ? 3 : 2, relative);
  if (img.data && pos >= 0 && (std::uint64_t)pos < img.size()) img.data[pos] = (T)v;
  return v;
}

// I[off] = v, J[off] = v (scalar or vector).
template<typename T>
double set_pixel_offset(parser_t<T> &mp, bool is_list, bool relative, bool is_vector) {
  Kovo<T> &img = target<T>(mp, is_list);
  const unsigned int w = is_list ? 3 : 2;
  const std::int64_t pos = offset_at<T>(mp, img, w, relative);
  const std::uint64_t plane = (std::uint64_t)img.width * img.height * img.depth;
  const double *const values = is_vector ? &_mp_slot(1) + 1 : &_mp_slot(1);
  if (img.data && img.spectrum && pos >= 0 && (std::uint64_t)pos < plane)
    write_pixel(img, pos, values, is_vector ? (unsigned int)_mp_op(w + 1) : 0);
  return is_vector ? nan_value : *values;
}

// i(x,y,z,c) = v, j(...) = v.
template<typename T>
double set_value_xyzc(parser_t<T> &mp, bool is_list, bool relative) {
  Kovo<T> &img = target<T>(mp, is_list);
  const double v = _mp_arg(1);
  std::int64_t p[4];
  coordinates_at<T>(mp, is_list ? 3 : 2, 4, relative, p);
  if (inside_pixel(img, p) && p[3] >= 0 && p[3] < img.spectrum)
    img((unsigned int)p[0], (unsigned int)p[1], (unsigned int)p[2], (unsigned int)p[3]) = (T)v;
  return v;
}

// I(x,y,z) = v, J(...) = v (scalar or vector).
template<typename T>
double set_pixel_xyz(parser_t<T> &mp, bool is_list, bool relative, bool is_vector) {
  Kovo<T> &img = target<T>(mp, is_list);
  const unsigned int w = is_list ? 3 : 2;
  std::int64_t p[3];
  coordinates_at<T>(mp, w, 3, relative, p);
  const double *const values = is_vector ? &_mp_slot(1) + 1 : &_mp_slot(1);
  if (inside_pixel(img, p))
    write_pixel(img, (std::int64_t)img.offset((unsigned int)p[0], (unsigned int)p[1], (unsigned int)p[2]), values,
                is_vector ? (unsigned int)_mp_op(w + 3) : 0);
  return is_vector ? nan_value : *values;
}

} // namespace

MP_DEF(mp_set_i_offset) { return set_value_offset<T>(mp, false, false); }
MP_DEF(mp_set_j_offset) { return set_value_offset<T>(mp, false, true); }
MP_DEF(mp_set_I_offset_scalar) { return set_pixel_offset<T>(mp, false, false, false); }
MP_DEF(mp_set_J_offset_scalar) { return set_pixel_offset<T>(mp, false, true, false); }
MP_DEF(mp_set_I_offset_vector) { return set_pixel_offset<T>(mp, false, false, true); }
MP_DEF(mp_set_J_offset_vector) { return set_pixel_offset<T>(mp, false, true, true); }
MP_DEF(mp_set_i_xyzc) { return set_value_xyzc<T>(mp, false, false); }
MP_DEF(mp_set_j_xyzc) { return set_value_xyzc<T>(mp, false, true); }
MP_DEF(mp_set_I_xyz_scalar) { return set_pixel_xyz<T>(mp, false, false, false); }
MP_DEF(mp_set_J_xyz_scalar) { return set_pixel_xyz<T>(mp, false, true, false); }
MP_DEF(mp_set_I_xyz_vector) { return set_pixel_xyz<T>(mp, false, false, true); }
MP_DEF(mp_set_J_xyz_vector) { return set_pixel_xyz<T>(mp, false, true, true); }
MP_DEF(mp_list_set_i_offset) { return set_value_offset<T>(mp, true, false); }
MP_DEF(mp_list_set_j_offset) { return set_value_offset<T>(mp, true, true); }
MP_DEF(mp_list_set_I_offset_scalar) { return set_pixel_offset<T>(mp, true, false, false); }
MP_DEF(mp_list_set_J_offset_scalar) { return set_pixel_offset<T>(mp, true, true, false); }
MP_DEF(mp_list_set_I_offset_vector) { return set_pixel_offset<T>(mp, true, false, true); }
MP_DEF(mp_list_set_J_offset_vector) { return set_pixel_offset<T>(mp, true, true, true); }
MP_DEF(mp_list_set_i_xyzc) { return set_value_xyzc<T>(mp, true, false); }
MP_DEF(mp_list_set_j_xyzc) { return set_value_xyzc<T>(mp, true, true); }
MP_DEF(mp_list_set_I_xyz_scalar) { return set_pixel_xyz<T>(mp, true, false, false); }
MP_DEF(mp_list_set_J_xyz_scalar) { return set_pixel_xyz<T>(mp, true, true, false); }
MP_DEF(mp_list_set_I_xyz_vector) { return set_pixel_xyz<T>(mp, true, false, true); }
MP_DEF(mp_list_set_J_xyz_vector) { return set_pixel_xyz<T>(mp, true, true, true); }

KOVO_MP_IMAGE_WRITE(KOVO_MP_INSTANTIATE)

} // namespace kovo_library

#undef MP_DEF
