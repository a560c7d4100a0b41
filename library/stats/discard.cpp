// Removing values: the neighbouring duplicates of an image, or every
// occurrence of a sequence of values, over all values (the kept values form
// a column) or as whole slices along an axis (compared by their first
// value, the kept slices copied in order).
#include <utility>
#include <vector>

#include "library/stats/stats_impl.h"

namespace kovo_library {
namespace {

// Ranges of kept items, first and last included, in increasing order.
class kept_runs {
public:
  void keep(std::size_t first, std::size_t last) {
    if (!runs.empty() && runs.back().second + 1 == first) runs.back().second = last;
    else runs.emplace_back(first, last);
    count += last - first + 1;
  }
  std::size_t count = 0;
  std::vector<std::pair<std::size_t, std::size_t>> runs;
};

// Two values differ when one is less or greater than the other: a NaN
// differs from nothing.
template<typename T> inline bool differ(const T &a, const T &b) { return a < b || a > b; }

// The items compared: the values in buffer order, or the first value of
// each slice along the axis.
template<typename T> struct items {
  const T *data;
  std::size_t count, step;
  items(const Kovo<T> &img, int axis) : data(img.data) {
    if (axis < 0) count = img.size(), step = 1;
    else {
      const kovo_detail::axis_layout l = kovo_detail::layout_along(img, axis);
      count = l.count;
      step = l.step;
    }
  }
  const T &operator[](std::size_t k) const { return data[k * step]; }
};

// The kept items as a new image: a column of the kept values, or the kept
// slices, each run cropped whole and drawn at the next free position.
template<typename T> Kovo<T> assemble(const Kovo<T> &img, int axis, const kept_runs &kept) {
  if (!kept.count) return Kovo<T>();
  if (axis < 0) {
    Kovo<T> res(1, (unsigned int)kept.count, 1, 1);
    T *p = res.data;
    for (const auto &r : kept.runs)
      for (std::size_t k = r.first; k <= r.second; ++k) *(p++) = img.data[k];
    return res;
  }
  unsigned int sizes[4] = { img.width, img.height, img.depth, img.spectrum };
  sizes[axis] = (unsigned int)kept.count;
  Kovo<T> res(sizes[0], sizes[1], sizes[2], sizes[3]);
  int next = 0;
  for (const auto &r : kept.runs) {
    int from[4] = { 0, 0, 0, 0 }, to[4] = { (int)img.width - 1, (int)img.height - 1, (int)img.depth - 1,
                                            (int)img.spectrum - 1 }, at[4] = { 0, 0, 0, 0 };
    from[axis] = (int)r.first;
    to[axis] = (int)r.second;
    at[axis] = next;
    res.draw_image(at[0], at[1], at[2], at[3],
                   img.get_crop(from[0], from[1], from[2], from[3], to[0], to[1], to[2], to[3]), 1);
    next += (int)(r.second - r.first + 1);
  }
  return res;
}

} // namespace

template<typename T>
Kovo<T> Kovo<T>::get_discard(char axis) const {
  if (is_empty()) return Kovo<T>();
  const int a = kovo_detail::axis_index(axis);
  const items<T> it(*this, a);
  kept_runs kept;
  T g = it[0] == (T)0 ? (T)1 : (T)0;  // the first item is kept unless it is NaN
  for (std::size_t k = 0; k < it.count; ++k)
    if (differ(it[k], g)) {
      kept.keep(k, k);
      g = it[k];
    }
  return assemble(*this, a, kept);
}

template<typename T>
Kovo<T> &Kovo<T>::discard(char axis) {
  return get_discard(axis).move_to(*this);
}

template<typename T>
Kovo<T> Kovo<T>::get_discard(const Kovo<T> &values, char axis) const {
  if (is_empty()) return Kovo<T>();
  if (values.is_empty()) return Kovo<T>(*this, false);
  const int a = kovo_detail::axis_index(axis);
  const items<T> it(*this, a);
  const T *const seq = values.data;
  const std::size_t n = values.size();
  kept_runs kept;
  std::size_t i = 0, s = 0, k = 0;  // item, start of the pending run, values matched
  while (i < it.count) {
    if (!differ(it[i], seq[k])) {
      ++i;
      if (++k == n) s = i, k = 0;  // a whole occurrence: dropped
    } else if (!k) {
      kept.keep(s, i);
      s = ++i;
    } else {  // a partial match is kept; the item is examined again
      kept.keep(s, i - 1);
      s = i;
      k = 0;
    }
  }
  if (s < it.count) kept.keep(s, it.count - 1);
  return assemble(*this, a, kept);
}

template<typename T>
Kovo<T> &Kovo<T>::discard(const Kovo<T> &values, char axis) {
  if (is_empty() || values.is_empty()) return *this;
  return get_discard(values, axis).move_to(*this);
}

#define KOVO_STATS_INSTANTIATE_DISCARD(T) \
  template Kovo<T> Kovo<T>::get_discard(char) const; \
  template Kovo<T> &Kovo<T>::discard(char); \
  template Kovo<T> Kovo<T>::get_discard(const Kovo<T> &, char) const; \
  template Kovo<T> &Kovo<T>::discard(const Kovo<T> &, char);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_STATS_INSTANTIATE_DISCARD)
#undef KOVO_STATS_INSTANTIATE_DISCARD

} // namespace kovo_library
