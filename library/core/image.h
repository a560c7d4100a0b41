// The image class Kovo<T>: a dense 4D array (width x height x depth x
// spectrum) of one pixel type, planar, x fastest, then y, z and channel.
// An image is empty, owns its buffer, or is a shared view on memory that
// someone else owns. This header holds the record, construction, the assign
// family, moves, shared views and pixel-type conversions; the other
// families add their members through the .inc files included at the end.
#ifndef KOVO_CORE_IMAGE_H
#define KOVO_CORE_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "library/core/exception.h"
#include "library/core/pixel_type.h"
#include "library/core/utils.h"
#include "library/core/abort.h"
#include "library/core/boundary.h"

namespace kovo_library {

template<typename T> struct KovoList;
struct KovoDisplay;

template<typename T>
struct Kovo {
  unsigned int width, height, depth, spectrum;
  bool is_shared;
  T *data;

  typedef T value_type;
  typedef T *iterator;
  typedef const T *const_iterator;

  //------------------------------------------------------------------
  // Construction and destruction
  //------------------------------------------------------------------
  Kovo() : width(0), height(0), depth(0), spectrum(0), is_shared(false), data(nullptr) {}
  // Unset values; any zero size gives the empty image.
  explicit Kovo(unsigned int size_x, unsigned int size_y = 1, unsigned int size_z = 1, unsigned int size_c = 1);
  // Every value set to 'value'.
  Kovo(unsigned int size_x, unsigned int size_y, unsigned int size_z, unsigned int size_c, const T &value);
  // Copies the values (or views them when is_shared).
  Kovo(const T *values, unsigned int size_x, unsigned int size_y, unsigned int size_z, unsigned int size_c,
       bool is_shared = false);
  // A view on a shared source, a deep copy otherwise.
  Kovo(const Kovo<T> &img);
  // A view when is_shared, a deep copy otherwise.
  Kovo(const Kovo<T> &img, bool is_shared);
  // Takes over the buffer and the shared flag of img, which becomes empty.
  Kovo(Kovo<T> &&img) noexcept;
  ~Kovo();

  // Converting constructors (values converted one by one; never shared).
  template<typename t> Kovo(const Kovo<t> &img);
  template<typename t> Kovo(const t *values, unsigned int size_x, unsigned int size_y = 1,
                            unsigned int size_z = 1, unsigned int size_c = 1);

  // Copy of the values (written through when this image is a view).
  Kovo<T> &operator=(const Kovo<T> &img);
  // As move_to(*this) seen from img.
  Kovo<T> &operator=(Kovo<T> &&img);

  //------------------------------------------------------------------
  // Assignment
  //------------------------------------------------------------------
  Kovo<T> &assign();
  Kovo<T> &assign(unsigned int size_x, unsigned int size_y = 1, unsigned int size_z = 1, unsigned int size_c = 1);
  Kovo<T> &assign(unsigned int size_x, unsigned int size_y, unsigned int size_z, unsigned int size_c, const T &value);
  Kovo<T> &assign(const T *values, unsigned int size_x, unsigned int size_y, unsigned int size_z, unsigned int size_c);
  Kovo<T> &assign(const T *values, unsigned int size_x, unsigned int size_y, unsigned int size_z, unsigned int size_c,
                  bool is_shared);
  // assign(img.data, sizes, img.is_shared).
  Kovo<T> &assign(const Kovo<T> &img);
  // assign(img.data, sizes, is_shared).
  Kovo<T> &assign(const Kovo<T> &img, bool is_shared);

  // Converting forms.
  template<typename t> Kovo<T> &assign(const Kovo<t> &img);
  template<typename t> Kovo<T> &assign(const t *values, unsigned int size_x, unsigned int size_y,
                                       unsigned int size_z, unsigned int size_c, bool is_shared = false);

  // Hands the content to 'img' and empties this image (a copy when either is shared).
  Kovo<T> &move_to(Kovo<T> &img);
  // Converting form: img receives the converted values; this image is emptied.
  template<typename t> Kovo<t> &move_to(Kovo<t> &img);

  // Value count of the sizes; 0 when any is 0; throws KovoArgumentException on overflow.
  static std::size_t safe_size(unsigned int size_x, unsigned int size_y, unsigned int size_z, unsigned int size_c);

  //------------------------------------------------------------------
  // Shared views into this image's buffer (the source must outlive them)
  //------------------------------------------------------------------
  Kovo<T> get_shared_points(unsigned int x0, unsigned int x1, unsigned int y0 = 0, unsigned int z0 = 0,
                            unsigned int c0 = 0) const;
  Kovo<T> get_shared_rows(unsigned int y0, unsigned int y1, unsigned int z0 = 0, unsigned int c0 = 0) const;
  Kovo<T> get_shared_slices(unsigned int z0, unsigned int z1, unsigned int c0 = 0) const;
  Kovo<T> get_shared_channels(unsigned int c0, unsigned int c1) const;
  Kovo<T> get_shared_row(unsigned int y0, unsigned int z0 = 0, unsigned int c0 = 0) const {
    return get_shared_rows(y0, y0, z0, c0);
  }
  Kovo<T> get_shared_slice(unsigned int z0, unsigned int c0 = 0) const { return get_shared_slices(z0, z0, c0); }
  Kovo<T> get_shared_channel(unsigned int c0) const { return get_shared_channels(c0, c0); }
  Kovo<T> get_shared() const;

  //------------------------------------------------------------------
  // Small inline accessors
  //------------------------------------------------------------------
  static const char *pixel_type() { return pixel_type_name<T>::name(); }
  // Value count (64-bit).
  std::size_t size() const {
    return (std::size_t)width * (std::size_t)height * (std::size_t)depth * (std::size_t)spectrum;
  }
  bool is_empty() const { return !(data && width && height && depth && spectrum); }
  explicit operator bool() const { return !is_empty(); }

  std::size_t offset(unsigned int x, unsigned int y = 0, unsigned int z = 0, unsigned int c = 0) const {
    return (std::size_t)x + (std::size_t)width * ((std::size_t)y + (std::size_t)height *
           ((std::size_t)z + (std::size_t)depth * (std::size_t)c));
  }
  T &operator()(unsigned int x, unsigned int y = 0, unsigned int z = 0, unsigned int c = 0) {
    return data[offset(x, y, z, c)];
  }
  const T &operator()(unsigned int x, unsigned int y = 0, unsigned int z = 0, unsigned int c = 0) const {
    return data[offset(x, y, z, c)];
  }
  T &operator[](std::size_t off) { return data[off]; }
  const T &operator[](std::size_t off) const { return data[off]; }

  iterator begin() { return data; }
  iterator end() { return data + size(); }
  const_iterator begin() const { return data; }
  const_iterator end() const { return data + size(); }
  T &front() { return *data; }
  const T &front() const { return *data; }
  T &back() { return data[size() - 1]; }
  const T &back() const { return data[size() - 1]; }

  // Sets every value (a zero of a 4- or 8-byte type is written as zero bytes).
  Kovo<T> &fill(const T &value);
  // Exchanges sizes, buffers and shared flags.
  Kovo<T> &swap(Kovo<T> &img) noexcept {
    unsigned int u;
    u = width; width = img.width; img.width = u;
    u = height; height = img.height; img.height = u;
    u = depth; depth = img.depth; img.depth = u;
    u = spectrum; spectrum = img.spectrum; img.spectrum = u;
    bool b = is_shared; is_shared = img.is_shared; img.is_shared = b;
    T *p = data; data = img.data; img.data = p;
    return img;
  }

  // True when the n values at 'values' lie (partly) inside this image's buffer.
  bool is_overlapped(const T *values, std::size_t n) const {
    const std::size_t cur = size();
    return data && values && !(values >= data + cur || values + n < data);
  }
  template<typename I> bool is_overlapped(const I &img) const {
    const void *const b = (const void *)(img.data), *const e = (const void *)(img.data + img.size());
    return b < (const void *)(data + size()) && e > (const void *)data;
  }

  //------------------------------------------------------------------
  // Members of the other families
  //------------------------------------------------------------------
#include "library/core/image_ops.inc"
#include "library/geom/image_geom.inc"
#include "library/format/image_format.inc"
#include "library/pointwise/image_pointwise.inc"
#include "library/linalg/image_linalg.inc"
#include "library/stats/image_stats.inc"
#include "library/draw/image_draw.inc"
#include "library/filter/image_filter.inc"
#include "library/morph/image_morph.inc"
#include "library/core/image_expr.inc"
#include "library/io/image_io.inc"
#include "library/display/image_display.inc"
#include "library/d3/image_d3.inc"
};

} // namespace kovo_library

#endif
