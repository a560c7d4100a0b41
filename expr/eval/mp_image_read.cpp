// Evaluation primitives that read images: the value at the current point
// (i), values and whole pixels at linear offsets (i[], j[], I[], J[]) and
// at real coordinates with an interpolation (i(), j(), I(), J()), from the
// input image or, with an image index, from an image of the input list.
// Positions outside an image follow the boundary code; an image without
// values reads 0.
#include <cmath>
#include <cstdint>

#include "expr/eval/mp_image_read.h"
#include "expr/eval/mp_family.h"

namespace kovo_library {

// Turns read opcodes into image values. Primitives with arguments pick an image, the input image
// or the list image chosen by word 2, and pass the decoded words to shared helpers that apply the
// boundary code and fetch the data. Scalar reads return their value, while whole-pixel reads write
// the channels into the vector behind the head slot of word 1 and return nan_value. Relative forms
// first add the current point, held in the parser's x, y, z and c slots, so these must be set
// before the call.
#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

namespace {

// Current point truncated to 32-bit integers.
template<typename T>
inline void current_point(const parser_t<T> &mp, std::int64_t &x, std::int64_t &y, std::int64_t &z,
                          std::int64_t &c) {
  // mp_to_int32 gives the smallest integer for NaN or an out-of-range value, so such a point comes
  // out negative and fails the range test of mp_i.
  const double *const m = mp.mem.data;
  x = kovo::mp_to_int32(m[parser_t<T>::slot_x]);
  y = kovo::mp_to_int32(m[parser_t<T>::slot_y]);
  z = kovo::mp_to_int32(m[parser_t<T>::slot_z]);
  c = kovo::mp_to_int32(m[parser_t<T>::slot_c]);
}

// One value at a linear offset over all values.
template<typename T>
double read_offset(const Kovo<T> &img, std::int64_t pos, double boundary) {
  const std::int64_t n = (std::int64_t)img.size();
  if (!img.data || !n) return 0;
  if (pos >= 0 && pos < n) return (double)img.data[pos];
  const int b = kovo::mp_boundary(boundary);
  if (!b) return 0;
  return (double)img.data[kovo::mp_bounded(pos, n, b)];
}

// All channels of the pixel at a pixel offset, into the n values at 'out'.
template<typename T>
void read_pixel_offset(const Kovo<T> &img, std::int64_t pos, double boundary, double *out, unsigned int n) {
  // Pixels per channel, which is also the distance between two channels of one pixel. In a 4x3x1
  // image with 3 channels the plane is 12, and pixel 5 is read from data[5], data[17] and
  // data[29].
  const std::int64_t plane = (std::int64_t)img.width * img.height * img.depth;
  if (!img.data || !plane || !img.spectrum) {
    for (unsigned int k = 0; k < n; ++k) out[k] = 0;
    return;
  }
  if (pos < 0 || pos >= plane) {
    const int b = kovo::mp_boundary(boundary);
    if (!b) {
      for (unsigned int k = 0; k < n; ++k) out[k] = 0;
      return;
    }
    pos = kovo::mp_bounded(pos, plane, b);
  }
  // A vector longer than the channel count keeps its remaining values as they were; a shorter one
  // takes just the first n channels.
  const unsigned int k_end = n < img.spectrum ? n : img.spectrum;
  const T *p = img.data + pos;
  for (unsigned int k = 0; k < k_end; ++k, p += plane) out[k] = (double)*p;
}

// All channels at real coordinates into the n values at 'out' (only the
// channels the image has are written, but a nearest read outside under the
// zero boundary sets all n values to 0).
template<typename T>
void read_pixel_at(const Kovo<T> &img, double x, double y, double z, int interpolation, int boundary,
                   double *out, unsigned int n) {
  if (img.is_empty()) {
    if (!interpolation && !boundary) for (unsigned int k = 0; k < n; ++k) out[k] = 0;
    return;
  }
  const unsigned int k_end = n < img.spectrum ? n : img.spectrum;
  if (!interpolation) {
    std::int64_t ix, iy, iz;
    if (!kovo::mp_nearest(x, img.width, boundary, ix) || !kovo::mp_nearest(y, img.height, boundary, iy) ||
        !kovo::mp_nearest(z, img.depth, boundary, iz)) {
      for (unsigned int k = 0; k < n; ++k) out[k] = 0;
      return;
    }
    const std::size_t plane = (std::size_t)img.width * img.height * img.depth;
    const T *p = img.data + img.offset((unsigned int)ix, (unsigned int)iy, (unsigned int)iz);
    for (unsigned int k = 0; k < k_end; ++k, p += plane) out[k] = (double)*p;
    return;
  }
  // The channel number stays below the spectrum, so the boundary code acts on x, y and z only.
  // Each channel goes through the full interpolation again.
  for (unsigned int k = 0; k < k_end; ++k)
    out[k] = kovo::mp_read_at(img, x, y, z, (double)k, interpolation, boundary);
}

} // namespace

MP_DEF(mp_i) {
  const Kovo<T> &img = *mp.eval_input;
  std::int64_t x, y, z, c;
  current_point<T>(mp, x, y, z, c);
  // The point may lie outside the input image, and no boundary code applies here: such a read
  // gives 0. The coordinates are 64-bit so that a negative one is compared as negative and not as
  // a large unsigned value.
  if (x < 0 || y < 0 || z < 0 || c < 0 || x >= img.width || y >= img.height || z >= img.depth ||
      c >= img.spectrum || !img.data)
    return 0;
  return (double)img((unsigned int)x, (unsigned int)y, (unsigned int)z, (unsigned int)c);
}

// ---- offsets ------------------------------------------------------------

namespace {
  // Linear offset of the current point in an image.
  template<typename T>
  std::int64_t current_offset(const parser_t<T> &mp, const Kovo<T> &img, bool with_channel) {
    // Whole-pixel reads drop the channel, as their offset has to stay within one plane. At the
    // point (1, 2, 0, 1) of a 4x3x1 image the offset is 1 + 2*4 + 1*12 = 21 with the channel and 9
    // without.
    std::int64_t x, y, z, c;
    current_point<T>(mp, x, y, z, c);
    return kovo::mp_linear_offset(x, y, z, with_channel ? c : 0, img.width, img.height, img.depth);
  }
} // namespace

MP_DEF(mp_i_offset) {
  return read_offset(*mp.eval_input, kovo::mp_to_int64(_mp_arg(2)), _mp_arg(3));
}

MP_DEF(mp_j_offset) {
  const Kovo<T> &img = *mp.eval_input;
  // The offset argument can be near either end of the 64-bit range, where a plain signed sum could
  // overflow, hence mp_wrap_add.
  return read_offset(img, kovo::mp_wrap_add(kovo::mp_to_int64(_mp_arg(2)), current_offset<T>(mp, img, true)),
                     _mp_arg(3));
}

MP_DEF(mp_list_i_offset) {
  const Kovo<T> &img = kovo::mp_list_image(mp.input_list, _mp_arg(2));
  return read_offset(img, kovo::mp_to_int64(_mp_arg(3)), _mp_arg(4));
}

MP_DEF(mp_list_j_offset) {
  const Kovo<T> &img = kovo::mp_list_image(mp.input_list, _mp_arg(2));
  // The current point becomes an offset by the size of the list image, not of the input image, so
  // the same point can give another offset here.
  return read_offset(img, kovo::mp_wrap_add(kovo::mp_to_int64(_mp_arg(3)), current_offset<T>(mp, img, true)),
                     _mp_arg(4));
}

MP_DEF(mp_I_offset) {
  // The values go straight behind the head slot of the result. Their number is the opcode word
  // itself, not a slot to look up as with _mp_arg.
  read_pixel_offset(*mp.eval_input, kovo::mp_to_int64(_mp_arg(2)), _mp_arg(3), &_mp_slot(1) + 1,
                    (unsigned int)_mp_op(4));
  return nan_value;
}

MP_DEF(mp_J_offset) {
  const Kovo<T> &img = *mp.eval_input;
  read_pixel_offset(img, kovo::mp_wrap_add(kovo::mp_to_int64(_mp_arg(2)), current_offset<T>(mp, img, false)),
                    _mp_arg(3), &_mp_slot(1) + 1, (unsigned int)_mp_op(4));
  return nan_value;
}

MP_DEF(mp_list_I_offset) {
  const Kovo<T> &img = kovo::mp_list_image(mp.input_list, _mp_arg(2));
  read_pixel_offset(img, kovo::mp_to_int64(_mp_arg(3)), _mp_arg(4), &_mp_slot(1) + 1, (unsigned int)_mp_op(5));
  return nan_value;
}

MP_DEF(mp_list_J_offset) {
  const Kovo<T> &img = kovo::mp_list_image(mp.input_list, _mp_arg(2));
  read_pixel_offset(img, kovo::mp_wrap_add(kovo::mp_to_int64(_mp_arg(3)), current_offset<T>(mp, img, false)),
                    _mp_arg(4), &_mp_slot(1) + 1, (unsigned int)_mp_op(5));
  return nan_value;
}

// ---- coordinates ----------------------------------------------------------

namespace {
  template<typename T>
  double scalar_at(parser_t<T> &mp, const Kovo<T> &img, unsigned int first, bool relative) {
    const double *const m = mp.mem.data;
    // 'first' is the word of x. The four coordinates are followed by the interpolation and the
    // boundary code, so 2 covers words 2 to 7 and 3 covers words 3 to 8.
    double x = _mp_arg(first), y = _mp_arg(first + 1), z = _mp_arg(first + 2), c = _mp_arg(first + 3);
    if (relative) {
      // The point is added unrounded, unlike in the offset forms: with x at 2.5, an argument of
      // 0.25 reads at 2.75, where current_point would start from 2.
      x += m[parser_t<T>::slot_x];
      y += m[parser_t<T>::slot_y];
      z += m[parser_t<T>::slot_z];
      c += m[parser_t<T>::slot_c];
    }
    return kovo::mp_read_at(img, x, y, z, c, kovo::mp_interpolation(_mp_arg(first + 4)),
                   kovo::mp_boundary(_mp_arg(first + 5)));
  }

  template<typename T>
  void pixel_at(parser_t<T> &mp, const Kovo<T> &img, unsigned int first, bool relative) {
    const double *const m = mp.mem.data;
    double x = _mp_arg(first), y = _mp_arg(first + 1), z = _mp_arg(first + 2);
    if (relative) {
      x += m[parser_t<T>::slot_x];
      y += m[parser_t<T>::slot_y];
      z += m[parser_t<T>::slot_z];
    }
    read_pixel_at(img, x, y, z, kovo::mp_interpolation(_mp_arg(first + 3)), kovo::mp_boundary(_mp_arg(first + 4)),
                  &_mp_slot(1) + 1, (unsigned int)_mp_op(first + 5));
  }
} // namespace

MP_DEF(mp_i_xyzc) { return scalar_at<T>(mp, *mp.eval_input, 2, false); }
MP_DEF(mp_j_xyzc) { return scalar_at<T>(mp, *mp.eval_input, 2, true); }
MP_DEF(mp_list_i_xyzc) { return scalar_at<T>(mp, kovo::mp_list_image(mp.input_list, _mp_arg(2)), 3, false); }
MP_DEF(mp_list_j_xyzc) { return scalar_at<T>(mp, kovo::mp_list_image(mp.input_list, _mp_arg(2)), 3, true); }

MP_DEF(mp_I_xyz) { pixel_at<T>(mp, *mp.eval_input, 2, false); return nan_value; }
MP_DEF(mp_J_xyz) { pixel_at<T>(mp, *mp.eval_input, 2, true); return nan_value; }
MP_DEF(mp_list_I_xyz) {
  pixel_at<T>(mp, kovo::mp_list_image(mp.input_list, _mp_arg(2)), 3, false);
  return nan_value;
}
MP_DEF(mp_list_J_xyz) {
  pixel_at<T>(mp, kovo::mp_list_image(mp.input_list, _mp_arg(2)), 3, true);
  return nan_value;
}

// The primitives are templates defined in this source file, so other translation units can link
// only to what is instantiated here.
KOVO_MP_IMAGE_READ(KOVO_MP_INSTANTIATE)

} // namespace kovo_library

#undef MP_DEF
