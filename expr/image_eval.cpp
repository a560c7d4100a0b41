// Evaluating a math expression into a double image: once, giving its
// scalar or vector result as a column, or at each point of a list of
// coordinates, giving one value per point.
#include <cstring>
#include <cstdint>

#include "expr/math_parser.h"
#include "library/kovo.h"

namespace kovo_library {

// Output is reshaped on each path: 1 by 1 for a scalar or an empty expression, a column of n
// values for a vector. When eval_simple succeeds, no parser is built.
template<typename T>
void Kovo<T>::eval(Kovo<double> &output, Kovo<T> *output_image, const char *expression,
                   const KovoList<T> *input_list, KovoList<T> *output_list) const {
  if (!expression || !*expression) {
    output.assign(1, 1, 1, 1, 0.0);
    return;
  }
  double value = 0;
  if (eval_simple(expression, value)) {
    output.assign(1, 1, 1, 1, value);
    return;
  }
  const char c0 = *expression;
  // One leading mark is dropped before compiling; eval_simple above was given the text with it.
  const char *const text = (c0 == '*' || c0 == ':' || c0 == '<' || c0 == '>') ? expression + 1 : expression;
  kovo_math_parser mp(text, "eval", *this, output_image, input_list, output_list, false);
  const unsigned int n = mp.result_size;
  output.assign(1, n ? n : 1, 1, 1);
  if (mp.begin_t_code.size) {
    mp.set_last_position();
    mp.run(mp.begin_t_code);
  }
  // This call must come before the copy below, which takes the vector it computed; + 1 there skips
  // the head slot.
  const double result = mp(0, 0, 0, 0);
  if (!n) output.data[0] = result;
  else std::memcpy(output.data, mp.result_ptr + 1, n * sizeof(double));
  mp.end_t();
  mp.end();
}

template<typename T>
Kovo<double> Kovo<T>::eval(const char *expression, const Kovo<double> &points) const {
  // Each point is four consecutive values, and an incomplete last group is ignored: 10 values make
  // 2 points.
  const std::size_t count = points.is_empty() ? 0 : points.size() / 4;
  // The count becomes the height of the result, which is an unsigned int.
  if (count > 0xFFFFFFFFULL)
    kovo::throw_image<KovoArgumentException>(*this, "eval(): Too many points (%lu) in specified point list.",
                                             (unsigned long)count);
  Kovo<double> result(1, (unsigned int)count, 1, 1);
  if (!expression || !*expression) return result.fill(0);
  const Kovo<T> no_image;
  kovo_math_parser mp(expression, "eval", no_image, nullptr, nullptr, nullptr, false);
  if (mp.begin_t_code.size) {
    mp.set_last_position();
    mp.run(mp.begin_t_code);
  }
  const double *p = points.data;
  // One parser serves all points in list order, so the begin_t code before the loop and the end
  // calls after it run once, not per point.
  for (std::size_t i = 0; i < count; ++i, p += 4) result.data[i] = mp(p[0], p[1], p[2], p[3]);
  mp.end_t();
  mp.end();
  return result;
}

#define KOVO_POINTWISE_INSTANTIATE_EVAL(T) \
  template void Kovo<T>::eval(Kovo<double> &, Kovo<T> *, const char *, const KovoList<T> *, \
                              KovoList<T> *) const; \
  template Kovo<double> Kovo<T>::eval(const char *, const Kovo<double> &) const;
// The definitions are in a .cpp file, so other pixel types need their own line here to link.
KOVO_POINTWISE_INSTANTIATE_EVAL(float)
KOVO_POINTWISE_INSTANTIATE_EVAL(double)
#undef KOVO_POINTWISE_INSTANTIATE_EVAL

} // namespace kovo_library
