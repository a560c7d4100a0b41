// Small image operations: cyclic addition of an image, the two extremes in
// one pass, the median-of-three quicksort with its permutation, and the
// values of an image written as one text.
#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "library/core/list.h"

namespace kovo_library {
namespace {

// Default number format of a pixel type, and the value as printf expects it.
template<typename T> const char *default_format() {
  if constexpr (std::is_same<T, float>::value) return "%.9g";
  else if constexpr (std::is_same<T, double>::value) return "%.17g";
  else if constexpr (std::is_same<T, kovo_uint64>::value) return "%lu";
  else if constexpr (std::is_same<T, kovo_int64>::value) return "%ld";
  else if constexpr (std::is_same<T, unsigned int>::value) return "%u";
  else return "%d";
}

template<typename T> int format_value(char *buf, std::size_t n, const char *format, const T &v) {
  if constexpr (std::is_floating_point<T>::value) return kovo::snprintf_locked(buf, n, format, (double)v);
  else if constexpr (std::is_same<T, kovo_uint64>::value) return kovo::snprintf_locked(buf, n, "%lu", (unsigned long)v);
  else if constexpr (std::is_same<T, kovo_int64>::value) return kovo::snprintf_locked(buf, n, "%ld", (long)v);
  else if constexpr (std::is_same<T, unsigned int>::value) return kovo::snprintf_locked(buf, n, "%u", v);
  else return kovo::snprintf_locked(buf, n, "%d", (int)v);
}

// Moves the NaNs among v[0..n-1] to the end (at_end) or to the start,
// keeping the order of the NaNs and the order of the other values; the
// permutation entries (perm, may be null) follow. Returns the number of
// NaNs. Values without NaN are left untouched.
template<typename T> std::size_t gather_nans(T *v, int *perm, std::size_t n, bool at_end) {
  if constexpr (!std::is_floating_point<T>::value) {
    (void)v, (void)perm, (void)n, (void)at_end;
    return 0;
  } else {
    std::size_t nans = 0;
    for (std::size_t k = 0; k < n; ++k) nans += v[k] != v[k];
    if (!nans) return 0;
    std::vector<std::pair<T, int>> held;
    held.reserve(nans);
    std::size_t w = at_end ? 0 : n;
    for (std::size_t s = 0; s < n; ++s) {
      const std::size_t k = at_end ? s : n - 1 - s;
      if (v[k] != v[k]) {
        held.emplace_back(v[k], perm ? perm[k] : 0);
        continue;
      }
      const std::size_t to = at_end ? w++ : --w;
      v[to] = v[k];
      if (perm) perm[to] = perm[k];
    }
    if (!at_end) std::reverse(held.begin(), held.end());
    const std::size_t base = at_end ? n - nans : 0;
    for (std::size_t h = 0; h < nans; ++h) {
      v[base + h] = held[h].first;
      if (perm) perm[base + h] = held[h].second;
    }
    return nans;
  }
}

// Counts the exchanges and partitions of a sort, and polls the abort flag
// once per 16384 of them (a partition of many values polls while it runs).
class sort_ticks {
public:
  void tick() {
    if (--countdown) return;
    countdown = 16384;
    poll(16384);
  }
private:
  kovo::abort_poll poll{ kovo::abort_poll::at_once };
  unsigned int countdown = 16384;
};

// Median-of-three quicksort of v[first..last], holding no NaN; the
// permutation entries (perm, may be null) follow the values.
template<typename T>
void sort_range(T *const v, int *const perm, long first, long last, bool is_increasing, sort_ticks &ticks) {
  auto before = [is_increasing](const T &a, const T &b) { return is_increasing ? a < b : a > b; };
  auto swap_at = [v, perm](long i, long j) {
    std::swap(v[i], v[j]);
    if (perm) std::swap(perm[i], perm[j]);
  };
  while (first < last) {
    ticks.tick();
    const long mid = first + (last - first) / 2;
    if (before(v[mid], v[first])) swap_at(first, mid);
    if (before(v[last], v[mid])) swap_at(mid, last);
    if (before(v[mid], v[first])) swap_at(first, mid);
    if (last - first < 3) return;
    const T pivot = v[mid];
    long i = first, j = last;
    // The scans need no bound: each stops at the first value that the
    // order does not place before (after) the pivot, and one such value
    // always lies ahead of it: the pivot itself at first, then the value
    // that the last exchange put there.
    do {
      while (before(v[i], pivot)) ++i;
      while (before(pivot, v[j])) --j;
      if (i <= j) {
        ticks.tick();
        swap_at(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    // The two parts are independent: recursing into the smaller one keeps
    // the stack depth logarithmic; the result is the same in either order.
    if (j - first < last - i) {
      if (first < j) sort_range(v, perm, first, j, is_increasing, ticks);
      first = i;
    } else {
      if (i < last) sort_range(v, perm, i, last, is_increasing, ticks);
      last = j;
    }
  }
}

} // namespace

//----------------------------------------------------------------------
// Cyclic addition
//----------------------------------------------------------------------
template<typename T>
Kovo<T> &Kovo<T>::operator+=(const Kovo<T> &img) {
  if (is_empty() || img.is_empty()) return *this;
  if (is_overlapped(img)) return *this += Kovo<T>(img, false);
  const std::size_t N = size(), M = img.size();
  T *ptrd = data;
  if (M < N) {
    for (std::size_t pass = N / M; pass > 0; --pass)
      for (std::size_t k = 0; k < M; ++k, ++ptrd) *ptrd = (T)(*ptrd + img.data[k]);
  }
  for (std::size_t k = 0; ptrd < data + N; ++k, ++ptrd) *ptrd = (T)(*ptrd + img.data[k]);
  return *this;
}

//----------------------------------------------------------------------
// Extremes
//----------------------------------------------------------------------
template<typename T>
T &Kovo<T>::min_max(T &max_val) {
  if (is_empty()) kovo::throw_image<KovoInstanceException>(*this, "min_max(): Empty instance.");
  T *pmin = data, max_v = *data;
  for (T *p = data + 1, *const pe = data + size(); p < pe; ++p) {
    const T v = *p;
    if (v < *pmin) pmin = p;
    if (v > max_v) max_v = v;
  }
  max_val = max_v;
  return *pmin;
}

template<typename T>
const T &Kovo<T>::min_max(T &max_val) const {
  return const_cast<Kovo<T> *>(this)->min_max(max_val);
}

// The maximum moves to a value unless the current one is greater or equal,
// and the minimum stays only while smaller than the value visited: with a
// NaN among the values, the value after it replaces it again.
template<typename T>
T &Kovo<T>::max_min(T &min_val) {
  if (is_empty()) kovo::throw_image<KovoInstanceException>(*this, "max_min(): Empty instance.");
  T *pmax = data, min_v = *data;
  for (T *p = data + 1, *const pe = data + size(); p < pe; ++p) {
    const T v = *p;
    if (!(*pmax >= v)) pmax = p;
    if (!(min_v < v)) min_v = v;
  }
  min_val = min_v;
  return *pmax;
}

template<typename T>
const T &Kovo<T>::max_min(T &min_val) const {
  return const_cast<Kovo<T> *>(this)->max_min(min_val);
}

//----------------------------------------------------------------------
// Sorting
//----------------------------------------------------------------------
template<typename T>
Kovo<T> &Kovo<T>::sort(Kovo<int> &permutation, bool is_increasing) {
  permutation.assign(width, height, depth, spectrum);
  if (is_empty()) return *this;
  const std::size_t n = size();
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  for (std::size_t k = 0; k < n; ++k) {
    if (!(k & 65535)) poll(65536);
    permutation.data[k] = (int)k;
  }
  return quicksort(0, (long)n - 1, permutation, is_increasing, true);
}

template<typename T>
Kovo<T> &Kovo<T>::quicksort(long first, long last, Kovo<int> &permutation, bool is_increasing,
                            bool with_permutation) {
  if (is_empty() || first < 0 || last >= (long)size()) return *this;
  int *const perm = with_permutation ? permutation.data : nullptr;
  if (first >= last) return *this;
  // The comparisons order no NaN: they go to the end of the range (to its
  // start in decreasing order) first, and the numbers are sorted alone.
  const std::size_t nans = gather_nans(data + first, perm ? perm + first : nullptr,
                                       (std::size_t)(last - first + 1), is_increasing);
  if (is_increasing) last -= (long)nans;
  else first += (long)nans;
  sort_ticks ticks;
  sort_range(data, perm, first, last, is_increasing, ticks);
  return *this;
}

//----------------------------------------------------------------------
// Values as text
//----------------------------------------------------------------------
template<typename T>
Kovo<char> Kovo<T>::values_to_text(char separator, unsigned int max_size, const char *format) const {
  if (is_empty() || max_size == 1) return Kovo<char>(1, 1, 1, 1, (char)0);
  const char *const fmt = format && std::is_floating_point<T>::value ? format : default_format<T>();
  std::string text;
  char buf[256];
  std::size_t length = 0;
  const std::size_t n = size();
  for (std::size_t k = 0; k < n && (!max_size || length <= (std::size_t)max_size - 1); ++k) {
    format_value(buf, sizeof(buf), fmt, data[k]);
    const std::size_t l = std::strlen(buf);
    text.append(buf, l);
    text.push_back(separator);
    if (max_size) length += l + 1;
  }
  if (max_size && text.size() >= max_size) text.resize(max_size);
  text.back() = 0;
  return Kovo<char>(text.data(), (unsigned int)text.size(), 1, 1, 1, false);
}

#define KOVO_INSTANTIATE_SMALL_OPS(T) \
  template Kovo<T> &Kovo<T>::operator+=(const Kovo<T> &); \
  template T &Kovo<T>::min_max(T &); \
  template const T &Kovo<T>::min_max(T &) const; \
  template T &Kovo<T>::max_min(T &); \
  template const T &Kovo<T>::max_min(T &) const; \
  template Kovo<T> &Kovo<T>::sort(Kovo<int> &, bool); \
  template Kovo<T> &Kovo<T>::quicksort(long, long, Kovo<int> &, bool, bool); \
  template Kovo<char> Kovo<T>::values_to_text(char, unsigned int, const char *) const;
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_SMALL_OPS)
#undef KOVO_INSTANTIATE_SMALL_OPS

} // namespace kovo_library
