// Crops in place (box, columns, channels) and autocrop: removing the border
// of an image that holds a single value, or a colour, along each axis.
#include <algorithm>
#include <cctype>
#include <vector>

#include "library/core/list.h"

namespace kovo_library {
namespace {

// Crops 'img' to [lo, hi] along axis 0..3 (x, y, z, c), keeping the other
// axes whole; nothing to do when the range is the whole axis.
template<typename T> void crop_axis(Kovo<T> &img, int axis, int lo, int hi) {
  // Both ends are inclusive, so an axis of size 10 runs from 0 to 9. The arrays start as the whole
  // image and only the entry of the chosen axis is narrowed below.
  int a[4] = { 0, 0, 0, 0 }, b[4] = { (int)img.width - 1, (int)img.height - 1, (int)img.depth - 1,
                                      (int)img.spectrum - 1 };
  // Returning here saves a rebuild of the whole image, since crop() makes a new one even when
  // nothing is cut.
  if (lo == a[axis] && hi == b[axis]) return;
  a[axis] = lo;
  b[axis] = hi;
  img.crop(a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3], kovo::boundary::dirichlet);
}

// Upper and lower case are both accepted, and a letter other than x, y or z selects the channel
// axis without an error.
inline int axis_of(char letter) {
  switch (std::tolower((unsigned char)letter)) {
  case 'x': return 0;
  case 'y': return 1;
  case 'z': return 2;
  default: return 3;
  }
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::crop(int x0, int y0, int z0, int c0, int x1, int y1, int z1, int c1,
                       kovo::boundary boundary_conditions) {
  // The cropped copy is complete before it replaces this image, so the source values are not
  // overwritten while they are read.
  get_crop(x0, y0, z0, c0, x1, y1, z1, c1, boundary_conditions).move_to(*this);
  return *this;
}

// Keeps columns x0 to x1, both included; x0 == x1 leaves a single column.
template<typename T>
Kovo<T> &Kovo<T>::columns(int x0, int x1) {
  return crop(x0, 0, 0, 0, x1, (int)height - 1, (int)depth - 1, (int)spectrum - 1, kovo::boundary::dirichlet);
}

template<typename T>
Kovo<T> &Kovo<T>::channels(int c0, int c1) {
  return crop(0, 0, 0, c0, (int)width - 1, (int)height - 1, (int)depth - 1, c1, kovo::boundary::dirichlet);
}

// Returns the first and last index along 'axis' whose slice holds something other than 'value'.
// For a single row 0 0 7 0 0 and the value 0 along x, only index 2 is marked and the result is (2,
// 2). The pair stays (-1, -1) when the image is empty or holds nothing but 'value'. A NaN 'value'
// differs from everything, so the bounds then cover the whole axis.
template<typename T>
Kovo<int> Kovo<T>::autocrop_bounds(const T &value, char axis) const {
  Kovo<int> res(1, 2, 1, 1, -1);
  if (is_empty()) return res;
  const int ax = axis_of(axis);
  const unsigned int n = ax == 0 ? width : ax == 1 ? height : ax == 2 ? depth : spectrum;
  // One pass over the buffer marks the indices whose slice holds another value.
  std::vector<char> marked(n, 0);
  const T *ptr = data;
  for (unsigned int c = 0; c < spectrum; ++c)
    for (unsigned int z = 0; z < depth; ++z)
      for (unsigned int y = 0; y < height; ++y) {
        // A row crosses every x index, so each of its values must be tested. Along the other axes
        // a row lies in one slice, and its first differing value settles that slice.
        if (ax == 0) {
          for (unsigned int x = 0; x < width; ++x, ++ptr)
            if (*ptr != value) marked[x] = 1;
        } else {
          const unsigned int i = ax == 1 ? y : ax == 2 ? z : c;
          if (!marked[i])
            for (unsigned int x = 0; x < width; ++x)
              if (ptr[x] != value) { marked[i] = 1; break; }
          // The pointer moves on even when the row was skipped or left early, which keeps it in
          // step with the loop counters.
          ptr += width;
        }
      }
  int first = -1, last = -1;
  for (unsigned int i = 0; i < n; ++i)
    if (marked[i]) { first = (int)i; break; }
  if (first >= 0)
    for (unsigned int i = n; i-- > 0;)
      if (marked[i]) { last = (int)i; break; }
  res[0] = first;
  res[1] = last;
  return res;
}

template<typename T>
Kovo<T> &Kovo<T>::autocrop(const T &value) {
  if (is_empty()) return *this;
  static const char axes[] = { 'c', 'z', 'y', 'x' };
  for (char a : axes) {
    const Kovo<int> b = autocrop_bounds(value, a);
    // No slice is marked only when all values equal 'value'; the image then becomes empty, and no
    // further axis may be scanned.
    if (b[0] == -1 && b[1] == -1) return assign();
    if (b[0] >= 0 && b[1] >= 0) crop_axis(*this, axis_of(a), b[0], b[1]);
  }
  return *this;
}

// Crops x, y and z against one value per channel; channels are never removed, so colour[k] stays
// matched to channel k throughout.
template<typename T>
Kovo<T> &Kovo<T>::autocrop(const T *colour) {
  if (is_empty()) return *this;
  // Without a colour, the first pixel serves as the border colour. The colour is copied out first
  // because cropping replaces the buffer it came from.
  if (!colour) {
    Kovo<T> c1(spectrum, 1, 1, 1);
    for (unsigned int c = 0; c < spectrum; ++c) c1[c] = (*this)(0, 0, 0, c);
    const unsigned int w = width, h = height, d = depth, s = spectrum;
    autocrop((const T *)c1.data);
    // The last pixel is tried only if the first one removed nothing. An image that was cropped to
    // nothing has changed size too, so it does not reach the read at width - 1.
    if (w == width && h == height && d == depth && s == spectrum) {
      Kovo<T> c2(spectrum, 1, 1, 1);
      for (unsigned int c = 0; c < spectrum; ++c) c2[c] = (*this)(width - 1, height - 1, depth - 1, c);
      autocrop((const T *)c2.data);
    }
    return *this;
  }
  static const char axes[] = { 'z', 'y', 'x' };
  for (char a : axes) {
    const int ax = axis_of(a);
    const int n = (int)(ax == 0 ? width : ax == 1 ? height : depth);
    // Starting from an inverted range lets min and max build the union of the channel ranges: 2..5
    // and 3..8 give 2..8. A slice is thus removed only where every channel holds its own colour.
    int lo = n, hi = -1;
    for (unsigned int k = 0; k < spectrum; ++k) {
      const Kovo<int> b = get_shared_channel(k).autocrop_bounds(colour[k], a);
      if (b[0] >= 0 && b[1] >= 0) {
        lo = std::min(lo, b[0]);
        hi = std::max(hi, b[1]);
      }
    }
    if (hi == -1) return assign();
    crop_axis(*this, ax, lo, hi);
  }
  return *this;
}

template<typename T>
Kovo<T> Kovo<T>::get_autocrop(const Kovo<T> &colour) const {
  Kovo<T> res(*this, false);
  if (res.is_empty()) return res;
  // An empty colour asks for the guess from the corner pixels. A colour of width 1 takes the
  // single-value overload, which can also crop channels.
  if (colour.is_empty()) res.autocrop((const T *)nullptr);
  else if (colour.width == 1) res.autocrop(colour[0]);
  else {
    if (colour.size() < spectrum)
      kovo::throw_image<KovoArgumentException>(*this, "get_autocrop(): Specified colour has %lu values (should "
                                               "have at least %u).",
                                               (unsigned long)colour.size(), spectrum);
    // Values beyond the channel count are ignored: of 4 values given for 3 channels, the fourth is
    // not used.
    const Kovo<T> col(colour.data, spectrum, 1, 1, 1, false);
    res.autocrop((const T *)col.data);
  }
  return res;
}

// The member templates are defined in this source file, so other units can link only to the types
// instantiated here; a new member needs its own line in the list.
#define KOVO_INSTANTIATE_SMALL_CROP(T) \
  template Kovo<T> &Kovo<T>::crop(int, int, int, int, int, int, int, int, kovo::boundary); \
  template Kovo<T> &Kovo<T>::columns(int, int); \
  template Kovo<T> &Kovo<T>::channels(int, int); \
  template Kovo<int> Kovo<T>::autocrop_bounds(const T &, char) const; \
  template Kovo<T> &Kovo<T>::autocrop(const T &); \
  template Kovo<T> &Kovo<T>::autocrop(const T *); \
  template Kovo<T> Kovo<T>::get_autocrop(const Kovo<T> &) const;
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_SMALL_CROP)
#undef KOVO_INSTANTIATE_SMALL_CROP

} // namespace kovo_library
