// Guided filter: within every box window the output is modelled as a
// linear function a * guide + b of the guide, a and b found by regularised
// least squares from box means and then averaged over the windows that
// hold each pixel. Everything but the regularisation is box means and
// pointwise image operations.
#include <algorithm>
#include <cmath>

#include "library/core/list.h"
#include "library/filter/filter_lines.h"

namespace kovo_library {
namespace {

// The box mean over a window of w samples along x, y and z (neumann).
template<typename T>
Kovo<T> box_mean(Kovo<T> img, float w) {
  img.blur_box(w);
  return img;
}

// a * b as a new image of a's size (b's values repeated cyclically).
template<typename T>
Kovo<T> product(const Kovo<T> &a, const Kovo<T> &b) {
  Kovo<T> res(a, false);
  res.mul(b);
  return res;
}

} // namespace

template<typename T>
Kovo<T> Kovo<T>::get_blur_guided(const Kovo<T> &guide, float radius, float regularization) const {
  if (guide.width != width || guide.height != height || guide.depth != depth)
    kovo::throw_image<KovoArgumentException>(*this,
                                             "blur_guided(): Invalid size for specified guide image (%u,%u,%u,%u,%p).",
                                             guide.width, guide.height, guide.depth, guide.spectrum,
                                             (const void *)guide.data);
  if (is_empty() || radius == 0) return Kovo<T>(*this, false);
  radius = kovo::filter::percent_of(radius, std::max(std::max(width, height), depth));
  if (regularization < 0) {
    T guide_min = 0;
    const T guide_max = guide.max_min(guide_min);
    if (guide_max == guide_min) return Kovo<T>(*this, false);
    regularization = regularization * -0.01f * (float)(guide_max - guide_min);
  }
  const float w = 2 * std::trunc(radius) + 1;
  const Kovo<T> &p = *this, &I = guide;
  const Kovo<T> mean_p = box_mean(Kovo<T>(p, false), w);
  Kovo<T> mean_I = box_mean(Kovo<T>(I, false), w);
  mean_I.resize((int)mean_p.width, (int)mean_p.height, (int)mean_p.depth, (int)mean_p.spectrum, 1,
                kovo::boundary::dirichlet, 0, 0, 0, 0);
  Kovo<T> cov = box_mean(product(p, I), w);
  cov -= product(mean_p, mean_I);
  Kovo<T> var = box_mean(I.get_sqr(), w);
  var -= mean_I.get_sqr();
  if (!(regularization >= 0.01f)) regularization = 0.01f;
  for (T &v : var) v = (T)(v + (T)regularization);
  Kovo<T> a(cov, false);
  a.div(var);
  Kovo<T> b(mean_p, false);
  b -= product(a, mean_I);
  a.blur_box(w);
  b.blur_box(w);
  a.mul(I);
  a += b;
  return a;
}

template<typename T>
Kovo<T> &Kovo<T>::blur_guided(const Kovo<T> &guide, float radius, float regularization) {
  Kovo<T> res = get_blur_guided(guide, radius, regularization);
  return res.move_to(*this);
}

#define KOVO_INSTANTIATE_GUIDED(T) \
  template Kovo<T> Kovo<T>::get_blur_guided(const Kovo<T> &, float, float) const; \
  template Kovo<T> &Kovo<T>::blur_guided(const Kovo<T> &, float, float);
KOVO_INSTANTIATE_GUIDED(float)
KOVO_INSTANTIATE_GUIDED(double)
#undef KOVO_INSTANTIATE_GUIDED

} // namespace kovo_library
