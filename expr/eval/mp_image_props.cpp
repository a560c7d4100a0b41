// Evaluation primitives of image and list properties: sizes, median, L2
// norm and statistics of the output image or an image of the output list
// (w(), ic(#k), ...) computed at every call, and of images of the input
// list (w#k, ic#k, im#k, ...) through the parser's per-image caches, which
// the compiler fills too when it folds a constant image index.
#include <cmath>
#include <cstring>

#include "expr/mp_image.h"
#include "expr/eval/mp_family.h"

namespace kovo_library {

#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

namespace {

// Entry k of a cache that has (at least) one entry per image of the input list.
template<typename T>
Kovo<double> &cache_entry(const parser_t<T> &mp, KovoList<double> &cache, unsigned int k) {
  if (cache.size < mp.input_list.size) cache.insert(mp.input_list.size - cache.size, ~0U);
  return cache.data[k];
}

// The output image (index word ~0) or the output-list image the index names.
template<typename T>
const Kovo<T> &output_target(parser_t<T> &mp, kovo_uint64 index_word) {
  if ((index_word & 0xFFFFFFFFU) == 0xFFFFFFFFU) return *mp.eval_output;
  return kovo::mp_list_image(mp.output_list, mp.mem.data[index_word]);
}

template<typename T>
const Kovo<T> &input_list_image(parser_t<T> &mp) {
  return kovo::mp_list_image(mp.input_list, _mp_arg(2));
}

} // namespace

// ---- the caches -----------------------------------------------------------

template<typename T>
double Kovo<T>::kovo_math_parser::list_median(unsigned int k) {
  if (k >= input_list.size) return (double)Kovo<T>().median();  // throws: empty instance
  Kovo<double> &e = cache_entry<T>(*this, median_cache, k);
  if (e.is_empty()) e.assign(1, 1, 1, 1, (double)input_list.data[k].median());
  return e.data[0];
}

template<typename T>
double Kovo<T>::kovo_math_parser::list_norm(unsigned int k) {
  if (k >= input_list.size) return Kovo<T>().magnitude();  // throws: empty instance
  Kovo<double> &e = cache_entry<T>(*this, norm_cache, k);
  if (e.is_empty()) e.assign(1, 1, 1, 1, input_list.data[k].magnitude());
  return e.data[0];
}

template<typename T>
const double *Kovo<T>::kovo_math_parser::list_stats(unsigned int k) {
  static const double zeros[14] = { 0 };
  if (k >= input_list.size) return zeros;
  Kovo<double> &e = cache_entry<T>(*this, list_statistics, k);
  if (e.is_empty()) {
    e.assign(1, 14, 1, 1, 0.0);
    const Kovo<double> st = input_list.data[k].get_stats();
    if (!st.is_empty()) std::memcpy(e.data, st.data, 14 * sizeof(double));
  }
  return e.data;
}

// ---- output image and output list ----------------------------------------

MP_DEF(mp_image_w) { return output_target<T>(mp, _mp_op(2)).width; }
MP_DEF(mp_image_h) { return output_target<T>(mp, _mp_op(2)).height; }
MP_DEF(mp_image_d) { return output_target<T>(mp, _mp_op(2)).depth; }
MP_DEF(mp_image_s) { return output_target<T>(mp, _mp_op(2)).spectrum; }
MP_DEF(mp_image_wh) {
  const Kovo<T> &img = output_target<T>(mp, _mp_op(2));
  return (double)img.width * img.height;
}
MP_DEF(mp_image_whd) {
  const Kovo<T> &img = output_target<T>(mp, _mp_op(2));
  return (double)img.width * img.height * img.depth;
}
MP_DEF(mp_image_whds) {
  const Kovo<T> &img = output_target<T>(mp, _mp_op(2));
  return (double)img.width * img.height * img.depth * img.spectrum;
}
MP_DEF(mp_image_ic) { return (double)output_target<T>(mp, _mp_op(2)).median(); }
MP_DEF(mp_image_in) { return output_target<T>(mp, _mp_op(2)).magnitude(); }

MP_DEF(mp_image_stats) {
  double *const dst = &_mp_slot(1) + 1;
  const Kovo<double> st = output_target<T>(mp, _mp_op(2)).get_stats();
  if (st.is_empty()) for (unsigned int k = 0; k < 14; ++k) dst[k] = 0;
  else std::memcpy(dst, st.data, 14 * sizeof(double));
  return nan_value;
}

MP_DEF(mp_list_l) { return mp.output_list.size; }

// ---- images of the input list ----------------------------------------------

MP_DEF(mp_list_w) { return input_list_image<T>(mp).width; }
MP_DEF(mp_list_h) { return input_list_image<T>(mp).height; }
MP_DEF(mp_list_d) { return input_list_image<T>(mp).depth; }
MP_DEF(mp_list_s) { return input_list_image<T>(mp).spectrum; }
MP_DEF(mp_list_r) { return input_list_image<T>(mp).is_shared ? 1 : 0; }
MP_DEF(mp_list_wh) {
  const Kovo<T> &img = input_list_image<T>(mp);
  return (double)img.width * img.height;
}
MP_DEF(mp_list_whd) {
  const Kovo<T> &img = input_list_image<T>(mp);
  return (double)img.width * img.height * img.depth;
}
MP_DEF(mp_list_whds) {
  const Kovo<T> &img = input_list_image<T>(mp);
  return (double)img.width * img.height * img.depth * img.spectrum;
}

namespace {
  template<typename T>
  unsigned int input_position(parser_t<T> &mp) {
    return mp.input_list.size ? kovo::mp_image_position(_mp_arg(2), mp.input_list.size) : ~0U;
  }
} // namespace

MP_DEF(mp_list_ic) { return mp.list_median(input_position<T>(mp)); }
MP_DEF(mp_list_in) { return mp.list_norm(input_position<T>(mp)); }
MP_DEF(mp_list_stats) {
  const unsigned int k = (unsigned int)_mp_op(3);
  return mp.list_stats(input_position<T>(mp))[k < 14 ? k : 13];
}

KOVO_MP_IMAGE_PROPS(KOVO_MP_INSTANTIATE)

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library

#undef MP_DEF
