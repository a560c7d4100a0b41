// The image list class KovoList<T>: an ordered list of Kovo<T> images held
// by value in one array of slots. The list owns its images; copies copy
// them; moves hand pixel buffers over without copying them whenever no
// shared image is involved. The capacity (allocated_size) is 0 or a power of
// two: at least 16 when an array is created by assign(n), a copy or a first
// insertion, doubled by an insertion that needs room, replaced by assign(n)
// only when below n or above 4n, and shrunk by remove() once the list is down
// to a sixteenth of it. Growing or shrinking moves the image records only.
//
// The definitions live in library/core/list.cpp (explicit instantiations for
// the eleven pixel types); the other families add members through the .inc
// files included at the end of the class body.
#ifndef KOVO_CORE_LIST_H
#define KOVO_CORE_LIST_H

#include <cstddef>
#include <cstdio>
#include <memory>

#include "library/core/image.h"

namespace vamo_lang {
class vamo;
}

namespace kovo_library {

template<typename T>
struct KovoList {
  unsigned int size;           // number of images
  unsigned int allocated_size; // number of slots (0 or a power of two)
  Kovo<T> *data;               // the slots; null when allocated_size is 0

  typedef Kovo<T> value_type;
  typedef Kovo<T> *iterator;
  typedef const Kovo<T> *const_iterator;

  //------------------------------------------------------------------
  // Construction and destruction
  //------------------------------------------------------------------
  // Empty list without array.
  KovoList() : size(0), allocated_size(0), data(nullptr) {}
  // Copy: shared images stay views of the same buffer, others are copied.
  KovoList(const KovoList<T> &list);
  // Takes over the array of 'list', which becomes empty without array.
  KovoList(KovoList<T> &&list) noexcept;
  // A list of n empty images (capacity rule of assign(n)).
  explicit KovoList(unsigned int n);
  // Two-image list (16 slots), views or copies of img1 and img2.
  KovoList(const Kovo<T> &img1, const Kovo<T> &img2, bool is_shared = false);
  // n images of the given sizes, filled from exactly n*w*h*d*s values given
  // after the sizes (each converted to double, then stored as T), image
  // after image, each in buffer order. Throws KovoArgumentException when the
  // value count does not match.
  template<typename... V>
  KovoList(unsigned int n, unsigned int size_x, unsigned int size_y, unsigned int size_z, unsigned int size_c,
           double val0, V... values)
    : size(0), allocated_size(0), data(nullptr) {
    const double vals[] = { val0, (double)values... };
    assign_from_values(n, size_x, size_y, size_z, size_c, vals, 1 + sizeof...(values));
  }
  // Releases every slot (spare ones included) and the array.
  ~KovoList();

  // assign(list): a copy of the images.
  KovoList<T> &operator=(const KovoList<T> &list) { return assign(list); }
  // Exchanges the arrays (this list's old images are released with 'list').
  KovoList<T> &operator=(KovoList<T> &&list) noexcept;

  //------------------------------------------------------------------
  // Assignment
  //------------------------------------------------------------------
  // Releases everything: no image, no array.
  KovoList<T> &assign();
  // List of n images. The array is kept when n <= allocated_size <= 4n; the
  // slots beyond the old size are empty images afterwards. Otherwise a new
  // array of max(16, next power of two >= n) empty slots. n = 0 releases all.
  KovoList<T> &assign(unsigned int n);
  // This list becomes a copy of 'list' (copies even when is_shared is set).
  KovoList<T> &assign(const KovoList<T> &list, bool is_shared = false);
  // This list becomes the one-image list holding a copy (or a view) of img.
  KovoList<T> &assign(const Kovo<T> &img, bool is_shared = false);
  // As the value-list constructor, with the values passed as int.
  template<typename... V>
  KovoList<T> &assign(unsigned int n, unsigned int size_x, unsigned int size_y, unsigned int size_z,
                      unsigned int size_c, int val0, V... values) {
    const double vals[] = { (double)val0, (double)(int)values... };
    return assign_from_values(n, size_x, size_y, size_z, size_c, vals, 1 + sizeof...(values));
  }
  // Core of the two value-list forms: 'count' values read from 'values'.
  KovoList<T> &assign_from_values(unsigned int n, unsigned int size_x, unsigned int size_y, unsigned int size_z,
                                  unsigned int size_c, const double *values, std::size_t count);

  //------------------------------------------------------------------
  // Insertion, removal, moves
  //------------------------------------------------------------------
  // Inserts a copy of img (a view when is_shared and img has a buffer) at
  // pos; ~0U appends. pos > size throws KovoArgumentException, list unchanged.
  KovoList<T> &insert(const Kovo<T> &img, unsigned int pos = ~0U, bool is_shared = false);
  // Inserts copies of the images of 'list' from pos on (this list itself too).
  KovoList<T> &insert(const KovoList<T> &list, unsigned int pos = ~0U);
  // Inserts n empty images at pos (~0U appends).
  KovoList<T> &insert(unsigned int n, unsigned int pos);
  // Removes the images between pos1 and pos2, both included, in either order.
  // Throws KovoArgumentException, list unchanged, when an end is >= size.
  KovoList<T> &remove(unsigned int pos1, unsigned int pos2);
  // Removes the image at pos.
  KovoList<T> &remove(unsigned int pos) { return remove(pos, pos); }
  // Removes the last image, if any.
  KovoList<T> &remove() { return size ? remove(size - 1, size - 1) : *this; }
  // 'list' takes this list's images (its former content is replaced); this
  // list becomes empty. Buffers move unless an image of this list is shared,
  // in which case every image is copied. Returns 'list'.
  KovoList<T> &move_to(KovoList<T> &list);
  // This list's images are inserted into 'list' from min(pos, list.size) on;
  // this list becomes empty. Returns 'list'.
  KovoList<T> &move_to(KovoList<T> &list, unsigned int pos);
  // Exchanges the contents of the two lists. Returns 'list'.
  KovoList<T> &swap(KovoList<T> &list) noexcept {
    unsigned int u = size; size = list.size; list.size = u;
    u = allocated_size; allocated_size = list.allocated_size; list.allocated_size = u;
    Kovo<T> *p = data; data = list.data; list.data = p;
    return list;
  }

  //------------------------------------------------------------------
  // Small inline accessors
  //------------------------------------------------------------------
  static const char *pixel_type() { return pixel_type_name<T>::name(); }
  bool is_empty() const { return !size; }
  explicit operator bool() const { return size != 0; }
  Kovo<T> &operator[](unsigned int pos) { return data[pos]; }
  const Kovo<T> &operator[](unsigned int pos) const { return data[pos]; }
  Kovo<T> &operator()(unsigned int pos) { return data[pos]; }
  const Kovo<T> &operator()(unsigned int pos) const { return data[pos]; }
  iterator begin() { return data; }
  iterator end() { return data + size; }
  const_iterator begin() const { return data; }
  const_iterator end() const { return data + size; }
  Kovo<T> &front() { return *data; }
  const Kovo<T> &front() const { return *data; }
  Kovo<T> &back() { return data[size - 1]; }
  const Kovo<T> &back() const { return data[size - 1]; }

  //------------------------------------------------------------------
  // Members of the other families
  //------------------------------------------------------------------
#include "library/core/list_ops.inc"
#include "library/draw/list_draw.inc"
#include "library/format/list_format.inc"
#include "library/io/list_io.inc"
#include "library/filter/list_filter.inc"
#include "library/display/list_display.inc"
};

} // namespace kovo_library

#endif
