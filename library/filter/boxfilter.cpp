// Box filters: normalized box smoothing of one line by a running sum, at a
// cost per value independent of the box size, with fractional sizes
// weighting the two samples just outside the odd integer window; then an
// optional centred first or second difference; and the method that runs it
// on every line along one axis.
#include <cstdint>

#include "library/core/list.h"
#include "library/filter/filter_lines.h"

namespace kovo_library {
namespace {

// One smoothing pass over a line whose values at the start of the pass are
// `v` (N of them): position p becomes (v(p-h) + ... + v(p+h) + f (v(p-h-1) +
// v(p+h+1))) / size, with the values beyond the line by the boundary rule.
template<typename T>
void box_pass(T *ptr, const T *v, int N, std::uint64_t stride, bool is_neumann, std::int64_t h, double f,
              double inverse) {
  const T left = is_neumann ? v[0] : (T)0, right = is_neumann ? v[N - 1] : (T)0;
  auto at = [&](std::int64_t k) { return k < 0 ? left : k >= N ? right : v[k]; };
  // Sum of v(-h) .. v(h): the samples before the line, inside it, after it.
  const std::int64_t inside_first = 0, inside_last = h < N - 1 ? h : N - 1;
  double sum = (double)h * (double)left;
  for (std::int64_t k = inside_first; k <= inside_last; ++k) sum += (double)v[k];
  if (h > N - 1) sum += (double)(h - (N - 1)) * (double)right;
  T left_edge = at(-h - 1), right_edge = at(h + 1);
  for (std::int64_t p = 0; p < N; ++p) {
    ptr[(std::uint64_t)p * stride] = (T)(((double)(T)(left_edge + right_edge) * f + sum) * inverse);
    const T leaving = at(p - h), entering = right_edge;
    sum += (double)entering;
    sum -= (double)leaving;
    left_edge = leaving;
    right_edge = at(p + h + 2);
  }
}

// The centred difference of the given order (1 or 2) of a line, in place,
// the values beyond the line by the boundary rule.
template<typename T>
void difference_pass(T *ptr, int N, std::uint64_t stride, int order, bool is_neumann) {
  const T last = is_neumann ? ptr[(std::uint64_t)(N - 1) * stride] : (T)0;
  T prev = is_neumann ? ptr[0] : (T)0;
  for (int p = 0; p < N; ++p) {
    T *const q = ptr + (std::uint64_t)p * stride;
    const T cur = *q, next = p + 1 < N ? q[stride] : last;
    if (order == 1) *q = (T)((T)(next - prev) * (T)0.5);
    else *q = (T)((T)(next - (T)(cur + cur)) + prev);
    prev = cur;
  }
}

} // namespace

template<typename T>
void Kovo<T>::box_running_sum(T *values, int length, kovo_uint64 stride, int order,
                              kovo::boundary boundary_conditions, unsigned int nb_iter, float size) {
  if (length < 1) return;
  const bool is_neumann = boundary_conditions != kovo::boundary::dirichlet;
  if (size > 1 && nb_iter) {
    const float d = size - 1;
    const std::int64_t h = (d < 2147483647.0f ? (std::int64_t)d : (std::int64_t)2147483646) / 2;
    const double f = (double)(size - (float)(2 * h + 1)) * 0.5, inverse = 1 / (double)size;
    Kovo<T> line(length);  // the line as it stands at the start of each pass
    for (unsigned int iter = 0; iter < nb_iter; ++iter) {
      for (int k = 0; k < length; ++k) line.data[k] = values[(std::uint64_t)k * stride];
      box_pass(values, line.data, length, stride, is_neumann, h, f, inverse);
    }
  }
  if (order == 1 || order == 2) difference_pass(values, length, stride, order, is_neumann);
}

template<typename T>
Kovo<T> &Kovo<T>::boxfilter(float size, int order, char axis,
                            kovo::boundary boundary_conditions, unsigned int nb_iter) {
  if (is_empty() || size == 0 || size != size) return *this;
  const char a = kovo::filter::axis_of(axis);
  size = kovo::filter::percent_of(size, kovo::filter::axis_size(*this, a));
  kovo::filter::check_box_size(*this, size);
  if (size <= 1 && order == 0) return *this;
  auto line = [&](T *p, int N, std::uint64_t stride) {
    box_running_sum(p, N, stride, order, boundary_conditions, nb_iter, size);
  };
  kovo::filter::for_each_line<1>(*this, a, line, line);
  return *this;
}

#define KOVO_INSTANTIATE_BOXFILTER(T) \
  template void Kovo<T>::box_running_sum(T *, int, kovo_uint64, int, kovo::boundary, unsigned int, float); \
  template Kovo<T> &Kovo<T>::boxfilter(float, int, char, kovo::boundary, unsigned int);
KOVO_INSTANTIATE_BOXFILTER(float)
KOVO_INSTANTIATE_BOXFILTER(double)
#undef KOVO_INSTANTIATE_BOXFILTER

} // namespace kovo_library
