// Evaluation primitives that reach the interpreter running the expression
// (run(), store(), get(), name(), through kovo_math_hooks) or another
// expression (expr()).
//
// Commands that run() runs may add, remove or resize images of the lists
// the expression works on, and a list that grows moves its image records:
// afterwards the evaluator finds its input and output images again in the
// lists, by the positions they had there (an image that is gone reads as
// an empty image, which reads 0 and drops writes).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "expr/mp_image.h"
#include "expr/eval/mp_text.h"
#include "expr/eval/mp_family.h"

namespace kovo_library {

#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

namespace {

[[noreturn]] void no_instance(const char *pixel_type, const char *function) {
  throw KovoArgumentException("[vamo_math_parser] Kovo<%s>: Function '%s()': Cannot determine instance "
                              "of the V'AMO interpreter.",
                              pixel_type, function);
}

// Position of an image in a list: the record itself, or a view of the
// buffer of one of its images; -1 when it is none of them.
template<typename T>
int list_position(const KovoList<T> &list, const Kovo<T> &img) {
  if (!list.data || !list.size) return -1;
  if (&img >= list.data && &img < list.data + list.size) return (int)(&img - list.data);
  if (!img.data) return -1;
  for (unsigned int k = 0; k < list.size; ++k) {
    const Kovo<T> &e = list.data[k];
    if (e.data == img.data && e.width == img.width && e.height == img.height && e.depth == img.depth &&
        e.spectrum == img.spectrum)
      return (int)k;
  }
  return -1;
}

// The image at a position found before the lists changed.
template<typename T>
Kovo<T> *found_again(KovoList<T> &list, int position, Kovo<T> *unchanged) {
  static Kovo<T> gone;
  if (position < 0) return unchanged;
  return (unsigned int)position < list.size ? list.data + position : &gone;
}

// Runs the hook of run() with the images found again afterwards.
template<typename T>
int run_commands(parser_t<T> &mp, const char *line, std::string &status, std::string &error) {
  const int in_k = list_position(mp.input_list, *mp.eval_input);
  const int out_k = list_position(mp.output_list, *mp.eval_output);
  const auto find_again = [&]() {
    mp.eval_input = found_again(const_cast<KovoList<T> &>(mp.input_list), in_k,
                                const_cast<Kovo<T> *>(mp.eval_input));
    mp.eval_output = found_again(mp.output_list, out_k, mp.eval_output);
    mp.median_cache.assign();
    mp.norm_cache.assign();
    mp.list_statistics.assign();
    ++mp.lists_changes;
  };
  int result = 0;
  try {
    result = kovo_math_hooks<T>::run(line, mp.output_list, status, error);
  } catch (...) {
    find_again();
    throw;
  }
  if (result) find_again();
  return result;
}

} // namespace

// [mp_run, result, word count, (slot, size) per argument].
MP_DEF(mp_run) {
  const kovo_uint64 *const op = mp.current_opcode.data;
  const std::string line = kovo::mp_joined_arguments(op, 3, op[2], mp.mem.data);
  std::string status, error;
  const int result = kovo_math_hooks<T>::run ? run_commands<T>(mp, line.c_str(), status, error) : 0;
  if (!result) no_instance(pixel_type_name<T>::name(), "run");
  if (result == 2)
    throw KovoArgumentException("[vamo_math_parser] Kovo<%s>: Function 'run()': %s", pixel_type_name<T>::name(),
                                error.c_str());
  double value = 0;
  char next = 0;
  return std::sscanf(status.c_str(), "%lf%c", &value, &next) == 1 ? value : nan_value;
}

// [mp_store, 29, value, size of value, name, size of name, w, h, d, s, compress].
MP_DEF(mp_store) {
  int dims[4];
  for (unsigned int k = 0; k < 4; ++k) dims[k] = kovo::mp_to_int32(_mp_arg(6 + k));
  if (dims[0] < 0 || dims[1] < 0 || dims[2] < 0 || dims[3] < 0)
    throw KovoArgumentException("[vamo_math_parser] Kovo<%s>: Function 'store()': Specified image dimensions "
                                "(%d,%d,%d,%d) are invalid.",
                                pixel_type_name<T>::name(), dims[0], dims[1], dims[2], dims[3]);
  const std::string name = kovo::mp_text(&_mp_slot(4) + 1, (std::size_t)_mp_op(5));
  const double compress = _mp_arg(10);
  const unsigned int n = (unsigned int)_mp_op(3);
  const double *const values = n ? &_mp_slot(2) + 1 : &_mp_slot(2);
  if (!kovo_math_hooks<T>::store) no_instance(pixel_type_name<T>::name(), "store");
  kovo_math_hooks<T>::store(values, n ? n : 1, (unsigned int)dims[0], (unsigned int)dims[1],
                            (unsigned int)dims[2], (unsigned int)dims[3], compress != 0 && !std::isnan(compress),
                            name.c_str(), mp.output_list);
  return nan_value;
}

// [mp_get, result, name, size of name, size, chars].
MP_DEF(mp_get) {
  const std::string name = kovo::mp_text(&_mp_slot(2) + 1, (std::size_t)_mp_op(3));
  const unsigned int size = (unsigned int)_mp_op(4);
  const double chars = _mp_arg(5);
  double *const dst = size ? &_mp_slot(1) + 1 : &_mp_slot(1);
  if (!kovo_math_hooks<T>::get) no_instance(pixel_type_name<T>::name(), "get");
  return kovo_math_hooks<T>::get(dst, size, chars != 0 && !std::isnan(chars), name.c_str(), mp.output_list);
}

// [mp_name, result, index slot or ~0, size].
MP_DEF(mp_name) {
  const std::size_t size = (std::size_t)_mp_op(3);
  double *const dst = &_mp_slot(1) + 1;
  std::fill(dst, dst + size, 0.0);
  if ((_mp_op(2) & 0xFFFFFFFFU) == 0xFFFFFFFFU) return nan_value;
  const unsigned int n = mp.input_list.size;
  const unsigned int index = n ? kovo::mp_image_position(_mp_arg(2), n) : ~0U;
  if (!kovo_math_hooks<T>::name || !kovo_math_hooks<T>::name(index, mp.output_list, dst, (unsigned int)size))
    no_instance(pixel_type_name<T>::name(), "name");
  return nan_value;
}

// [mp_expr, result, text, size of text, w, h, d, s] (w, h, d, s values).
MP_DEF(mp_expr) {
  const std::string text = kovo::mp_text(&_mp_slot(2) + 1, (std::size_t)_mp_op(3));
  const kovo_uint64 w = _mp_op(4), h = _mp_op(5), d = _mp_op(6), s = _mp_op(7);
  if (!(w && h && d && s)) return Kovo<T>().eval(text.c_str(), &mp.input_list, &mp.output_list);
  Kovo<T> img((unsigned int)w, (unsigned int)h, (unsigned int)d, (unsigned int)s, (T)0);
  img.fill_from_expression(text.c_str(), 1, &mp.input_list, &mp.output_list, "fill");
  double *const dst = &_mp_slot(1) + 1;
  const std::size_t n = img.size();
  for (std::size_t k = 0; k < n; ++k) dst[k] = (double)img.data[k];
  return nan_value;
}

KOVO_MP_HOOKS(KOVO_MP_INSTANTIATE)

} // namespace kovo_library

#undef MP_DEF
