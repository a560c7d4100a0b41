// Blur entry points: recursive Gaussian (van Vliet) or quasi-Gaussian
// (Deriche) blurs with one sigma per axis or one for x, y and z, and box
// blurs with one size per axis or one for x, y and z. Axes of size 1 are
// never filtered.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "library/core/list.h"
#include "library/filter/filter_lines.h"
#include "library/filter/recursive_smooth.h"

namespace kovo_library {

namespace {

// Filters the axes `first` to n-1 of x, y, z, c whose size is 2 or more,
// in this order, with their sigmas: vanvliet when is_gaussian, else
// deriche.
template<typename T>
Kovo<T> &blur_axes(Kovo<T> &img, const float *sigmas, int n, kovo::boundary boundary_conditions, bool is_gaussian,
                   int first = 0) {
  static const char axes[4] = { 'x', 'y', 'z', 'c' };
  if (img.is_empty()) return img;
  for (int k = first; k < n; ++k) {
    if (kovo::filter::axis_size(img, axes[k]) < 2) continue;
    if (is_gaussian) img.vanvliet(sigmas[k], 0, axes[k], boundary_conditions);
    else img.deriche(sigmas[k], 0, axes[k], boundary_conditions);
  }
  return img;
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::blur(float sigma_x, float sigma_y, float sigma_z, float sigma_c,
                       kovo::boundary boundary_conditions, bool is_gaussian) {
  const float sigmas[4] = { sigma_x, sigma_y, sigma_z, sigma_c };
  return blur_axes(*this, sigmas, 4, boundary_conditions, is_gaussian);
}

template<typename T>
Kovo<T> &Kovo<T>::blur(float sigma_x, float sigma_y, float sigma_z,
                       kovo::boundary boundary_conditions, bool is_gaussian) {
  const float sigmas[3] = { sigma_x, sigma_y, sigma_z };
  return blur_axes(*this, sigmas, 3, boundary_conditions, is_gaussian);
}

template<typename T>
Kovo<T> &Kovo<T>::blur(float sigma, kovo::boundary boundary_conditions, bool is_gaussian) {
  if (is_empty()) return *this;
  const float s = kovo::filter::percent_of(sigma, std::max(std::max(width, height), depth));
  return blur(s, s, s, boundary_conditions, is_gaussian);
}

template<typename T>
Kovo<T> Kovo<T>::get_blur(float sigma, kovo::boundary boundary_conditions, bool is_gaussian) const {
  if (is_gaussian && width >= 2) {
    const float s = kovo::filter::percent_of(sigma, std::max(std::max(width, height), depth));
    if (s >= 0.5f) {
      // The x pass reads this image and writes the result, which saves
      // copying the image first; y follows each block of rows while it is
      // in cache, z in place.
      Kovo<T> res(width, height, depth, spectrum);
      double filter[4];
      kovo::filter::vanvliet_filter(s, filter);
      const float sigmas[3] = { s, s, s };
      if (height >= 2) {
        kovo::filter::recursive_smooth_xy(res, filter, boundary_conditions, *this);
        blur_axes(res, sigmas, 3, boundary_conditions, true, 2);
      } else {
        kovo::filter::recursive_smooth(res, 'x', filter, boundary_conditions, this);
        blur_axes(res, sigmas, 3, boundary_conditions, true, 1);
      }
      return res;
    }
  }
  // A copy in pieces between polls: the first touch of a large result
  // alone can take seconds.
  Kovo<T> res(width, height, depth, spectrum);
  kovo::abort_poll poll;
  const std::size_t piece = (std::size_t)1 << 20;
  for (std::size_t i = 0; i < res.size(); i += piece) {
    poll(piece);
    std::memcpy((void *)(res.data + i), (const void *)(data + i), std::min(piece, res.size() - i) * sizeof(T));
  }
  res.blur(sigma, boundary_conditions, is_gaussian);
  return res;
}

template<typename T>
Kovo<T> &Kovo<T>::blur_box(float size_x, float size_y, float size_z, float size_c, unsigned int order,
                           kovo::boundary boundary_conditions, unsigned int nb_iter) {
  if (is_empty()) return *this;
  const float sizes[4] = { size_x, size_y, size_z, size_c };
  static const char axes[4] = { 'x', 'y', 'z', 'c' };
  // A size that boxfilter would refuse is refused before any axis changes.
  for (int k = 0; k < 4; ++k) {
    const unsigned int n = kovo::filter::axis_size(*this, axes[k]);
    if (n >= 2) kovo::filter::check_box_size(*this, kovo::filter::percent_of(sizes[k], n));
  }
  for (int k = 0; k < 4; ++k)
    if (kovo::filter::axis_size(*this, axes[k]) >= 2)
      boxfilter(sizes[k], (int)order, axes[k], boundary_conditions, nb_iter);
  return *this;
}

template<typename T>
Kovo<T> &Kovo<T>::blur_box(float size) {
  const float s = kovo::filter::percent_of(size, std::max(std::max(width, height), depth));
  if (is_empty()) return *this;
  if (width >= 2) boxfilter(s, 0, 'x', kovo::boundary::neumann, 1);
  if (height >= 2) boxfilter(s, 0, 'y', kovo::boundary::neumann, 1);
  if (depth >= 2) boxfilter(s, 0, 'z', kovo::boundary::neumann, 1);
  return *this;
}

#define KOVO_INSTANTIATE_BLUR(T) \
  template Kovo<T> &Kovo<T>::blur(float, float, float, float, kovo::boundary, bool); \
  template Kovo<T> &Kovo<T>::blur(float, float, float, kovo::boundary, bool); \
  template Kovo<T> &Kovo<T>::blur(float, kovo::boundary, bool); \
  template Kovo<T> Kovo<T>::get_blur(float, kovo::boundary, bool) const; \
  template Kovo<T> &Kovo<T>::blur_box(float, float, float, float, unsigned int, kovo::boundary, unsigned int); \
  template Kovo<T> &Kovo<T>::blur_box(float);
KOVO_INSTANTIATE_BLUR(float)
KOVO_INSTANTIATE_BLUR(double)
#undef KOVO_INSTANTIATE_BLUR

} // namespace kovo_library
