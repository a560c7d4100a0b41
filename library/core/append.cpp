// Appending and splitting: joining the images of a list along an axis into
// one image (with an alignment across the other axes), appending one image
// to another, and cutting an image into a list of pieces: blocks of fixed
// length, a given number of blocks, runs of equal values, or the parts
// between occurrences of a sequence of values.
#include <cctype>
#include <cstring>
#include <vector>

#include "library/core/list.h"

namespace kovo_library {
namespace {

inline char lower(char c) { return (char)std::tolower((unsigned char)c); }

// Two values differ only when one is less than the other: a NaN on either
// side counts as equal.
template<typename T> inline bool differs(const T &a, const T &b) { return a < b || b < a; }

// Index of an axis letter (already lowered): 0..3, or -1 for another letter.
inline int axis_index(char a) {
  switch (a) {
  case 'x': return 0;
  case 'y': return 1;
  case 'z': return 2;
  case 'c': return 3;
  default: return -1;
  }
}

template<typename T> inline unsigned int extent(const Kovo<T> &img, int axis) {
  switch (axis) {
  case 0: return img.width;
  case 1: return img.height;
  case 2: return img.depth;
  default: return img.spectrum;
  }
}

// Distance in the buffer between two neighbours along an axis.
template<typename T> inline std::size_t stride(const Kovo<T> &img, int axis) {
  switch (axis) {
  case 0: return 1;
  case 1: return img.width;
  case 2: return (std::size_t)img.width * img.height;
  default: return (std::size_t)img.width * img.height * img.depth;
  }
}

// Cuts pieces [a, b] out of an image: whole cross-sections along an axis, or
// column vectors of the buffer (axis -1).
template<typename T> struct Cutter {
  const Kovo<T> &img;
  int axis;
  KovoList<T> &out;

  void operator()(std::size_t a, std::size_t b) const {
    if (axis < 0) {
      Kovo<T>(img.data + a, 1, b - a + 1, 1, 1, false).move_to(out);
      return;
    }
    const int w1 = (int)img.width - 1, h1 = (int)img.height - 1, d1 = (int)img.depth - 1,
              s1 = (int)img.spectrum - 1;
    switch (axis) {
    case 0: img.get_crop((int)a, 0, 0, 0, (int)b, h1, d1, s1, kovo::boundary::dirichlet).move_to(out); break;
    case 1: img.get_crop(0, (int)a, 0, 0, w1, (int)b, d1, s1, kovo::boundary::dirichlet).move_to(out); break;
    case 2: img.get_crop(0, 0, (int)a, 0, w1, h1, (int)b, s1, kovo::boundary::dirichlet).move_to(out); break;
    default: img.get_crop(0, 0, 0, (int)a, w1, h1, d1, (int)b, kovo::boundary::dirichlet).move_to(out); break;
    }
  }
};

} // namespace

//----------------------------------------------------------------------
// Joining
//----------------------------------------------------------------------
template<typename T>
Kovo<T> KovoList<T>::get_append(char axis, float align) const {
  if (!data || !size) return Kovo<T>();
  if (size == 1) return Kovo<T>(data[0], false);
  int ax = axis_index(lower(axis));
  if (ax < 0) ax = 3;

  // Sizes: sum along the axis, maxima across it; empty images do not count.
  std::uint64_t sum = 0;
  unsigned int dims[4] = { 0, 0, 0, 0 };
  bool is_vectors = true; // every image is 1 on the three other axes
  for (unsigned int l = 0; l < size; ++l) {
    const Kovo<T> &img = data[l];
    if (img.is_empty()) continue;
    const unsigned int s[4] = { img.width, img.height, img.depth, img.spectrum };
    for (int k = 0; k < 4; ++k) {
      if (k == ax) sum += s[k];
      else {
        if (s[k] > dims[k]) dims[k] = s[k];
        if (s[k] != 1) is_vectors = false;
      }
    }
  }
  if (!sum) return Kovo<T>();
  if (sum > 0xFFFFFFFFULL) {
    unsigned int req[4] = { dims[0], dims[1], dims[2], dims[3] };
    req[ax] = 0xFFFFFFFFU;
    kovo::throw_list<KovoArgumentException>(*this, "get_append(): Appended size along %c-axis overflows (%u,%u,%u,%u).",
                                            "xyzc"[ax], req[0], req[1], req[2], req[3]);
  }
  dims[ax] = (unsigned int)sum;
  Kovo<T> res(dims[0], dims[1], dims[2], dims[3], (T)0);

  if (is_vectors) {
    // Vectors joined into a vector: one block copy per image.
    std::size_t p = 0;
    for (unsigned int l = 0; l < size; ++l) {
      const Kovo<T> &img = data[l];
      if (img.is_empty()) continue;
      const std::size_t n = img.size();
      std::memcpy((void *)(res.data + p), (const void *)img.data, n * sizeof(T));
      p += n;
    }
    return res;
  }

  unsigned int p = 0;
  for (unsigned int l = 0; l < size; ++l) {
    const Kovo<T> &img = data[l];
    if (img.is_empty()) continue;
    const unsigned int s[4] = { img.width, img.height, img.depth, img.spectrum };
    int o[4];
    bool is_inside = true;
    for (int k = 0; k < 4 && is_inside; ++k) {
      if (k == ax) {
        o[k] = (int)p;
        continue;
      }
      // A part as large as the result needs no offset; an offset beyond the
      // int range (or not a number) puts the part wholly outside: nothing of
      // it is drawn.
      const unsigned int room = dims[k] - s[k];
      const float offset = room ? (float)room * align : 0.0f;
      is_inside = offset >= -2147483648.0f && offset < 2147483648.0f;
      if (is_inside) o[k] = (int)offset;
    }
    if (is_inside) res.draw_image(o[0], o[1], o[2], o[3], img, 1);
    p += s[ax];
  }
  return res;
}

template<typename T>
Kovo<T> &Kovo<T>::append(const Kovo<T> &img, char axis, float align) {
  if (is_empty()) return assign(img.data, img.width, img.height, img.depth, img.spectrum, false);
  if (img.is_empty()) return *this;
  KovoList<T>(*this, img, true).get_append(axis, align).move_to(*this);
  return *this;
}

//----------------------------------------------------------------------
// Splitting into blocks
//----------------------------------------------------------------------
template<typename T>
KovoList<T> Kovo<T>::get_split(char axis, int nb) const {
  KovoList<T> res;
  if (is_empty()) return res;
  const int ax = axis_index(lower(axis));
  const unsigned int n = ax < 0 ? 0 : extent(*this, ax);

  if (nb < 0) {
    if (ax < 0) return res;
    const unsigned int d = 0U - (unsigned int)nb;
    if (n <= d) return res.assign(*this, false);
    const unsigned int count = n / d + (n % d ? 1 : 0);
    const Cutter<T> cut{ *this, ax, res };
    for (unsigned int k = 0; k < count; ++k) {
      const unsigned int a = k * d;
      cut(a, k + 1 == count ? n - 1 : a + d - 1);
    }
    return res;
  }

  if (nb > 0) {
    if (n < (unsigned int)nb)
      kovo::throw_image<KovoArgumentException>(*this, "get_split(): Instance cannot be split along %c-axis into %u blocs.",
                                               axis, (unsigned int)nb);
    if (nb == 1) return res.assign(*this, false);
    const Cutter<T> cut{ *this, ax, res };
    long long e = n;
    unsigned int q = 0;
    for (unsigned int p = 0; p < n; ++p) {
      e -= nb;
      if (e <= 0) {
        cut(q, p);
        e += n;
        q = p + 1;
      }
    }
    return res;
  }

  // nb = 0: cut where the value changes along the first line of the axis.
  const std::size_t N = ax < 0 ? size() : n, step = ax < 0 ? 1 : stride(*this, ax);
  const Cutter<T> cut{ *this, ax, res };
  T cur = data[0];
  std::size_t last = 0;
  for (std::size_t i = 1; i < N; ++i) {
    const T &v = data[i * step];
    if (differs(v, cur)) {
      cut(last, i - 1);
      last = i;
      cur = v;
    }
  }
  cut(last, N - 1);
  return res;
}

//----------------------------------------------------------------------
// Splitting at a sequence of values
//----------------------------------------------------------------------
template<typename T>
KovoList<T> Kovo<T>::get_split(const Kovo<T> &values, char axis, bool keep_values) const {
  KovoList<T> res;
  if (is_empty()) return res;
  const std::size_t m = values.is_empty() ? 0 : values.size();
  if (!m) return res.assign(*this, false);
  // The sequence is copied first: 'values' may view this image or a list image.
  const std::vector<T> seq(values.data, values.data + m);

  const int ax = axis_index(lower(axis));
  const std::size_t N = ax < 0 ? size() : extent(*this, ax), step = ax < 0 ? 1 : stride(*this, ax);
  const Cutter<T> cut{ *this, ax, res };
  auto v = [&](std::size_t i) -> const T & { return data[i * step]; };
  auto eq = [](const T &a, const T &b) { return !differs(a, b); };

  std::size_t i = 0, i0 = 0;
  if (m == 1) {
    const T w = seq[0];
    while (i < N) {
      while (i < N && eq(v(i), w)) ++i;
      if (i > i0) {
        if (keep_values) cut(i0, i - 1);
        i0 = i;
      }
      while (i < N && !eq(v(i), w)) ++i;
      if (i > i0) {
        cut(i0, i - 1);
        i0 = i;
      }
    }
    return res;
  }

  while (i < N) {
    if (eq(v(i), seq[0])) {
      const std::size_t i1 = i;
      std::size_t j = 0;
      while (i < N && eq(v(i), seq[j])) {
        ++i;
        if (++j == m) j = 0;
      }
      i -= j; // only whole repetitions count
      if (i > i1) {
        if (i1 > i0) cut(i0, i1 - 1);
        if (keep_values) cut(i1, i - 1);
        i0 = i;
      } else {
        i = i1 + 1;
      }
    } else {
      ++i;
    }
  }
  if (i0 < N) cut(i0, N - 1);
  return res;
}

// Explicit instantiations.
#define KOVO_INSTANTIATE_APPEND(T) \
  template Kovo<T> KovoList<T>::get_append(char, float) const; \
  template Kovo<T> &Kovo<T>::append(const Kovo<T> &, char, float); \
  template KovoList<T> Kovo<T>::get_split(char, int) const; \
  template KovoList<T> Kovo<T>::get_split(const Kovo<T> &, char, bool) const;
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_APPEND)
#undef KOVO_INSTANTIATE_APPEND

} // namespace kovo_library
