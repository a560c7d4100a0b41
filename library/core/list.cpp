// KovoList<T> storage: capacity rules, construction, copies, insertion,
// removal and moves, and the moving of one image into a list (with a
// pixel-type conversion when the list's type differs). Image records are
// relocated field by field when the array changes; pixel buffers never move.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "library/core/list.h"

namespace kovo_library {
namespace {

// Copies the record of 'src' into the empty slot 'dst' without touching
// ownership: afterwards both describe the same buffer until one is forgotten.
template<typename T> inline void relocate(Kovo<T> &dst, const Kovo<T> &src) {
  dst.width = src.width; dst.height = src.height; dst.depth = src.depth; dst.spectrum = src.spectrum;
  dst.is_shared = src.is_shared; dst.data = src.data;
}

// Makes a slot empty without releasing anything (its record moved elsewhere).
template<typename T> inline void forget(Kovo<T> &slot) {
  slot.width = slot.height = slot.depth = slot.spectrum = 0;
  slot.is_shared = false; slot.data = nullptr;
}

// Smallest power of two >= n, at least 16; 0 when it does not fit 32 bits.
inline unsigned int capacity_for(unsigned int n) {
  if (n > 0x80000000U) return 0;
  unsigned int cap = 16;
  while (cap < n) cap <<= 1;
  return cap;
}

// A new array of 'n' empty slots; the list's allocation error on failure.
template<typename T> Kovo<T> *new_slots(const KovoList<T> &list, unsigned int n, const char *method) {
  Kovo<T> *slots = nullptr;
  if (n) {
    try {
      slots = new Kovo<T>[n];
    } catch (...) {
      slots = nullptr;
    }
  }
  if (!slots) {
    const std::string readable = kovo::strbuffersize((std::uint64_t)n * sizeof(Kovo<T>));
    kovo::throw_list<KovoInstanceException>(list, "%s(): Failed to allocate memory (%s) for %u image slots.",
                                            method, readable.c_str(), n);
  }
  return slots;
}

// Fills the fresh empty slot with a view of img (when is_shared and img has
// values) or with a copy of its values.
template<typename T> void fill_slot(Kovo<T> &slot, const Kovo<T> &img, bool is_shared) {
  if (is_shared && !img.is_empty()) {
    slot.width = img.width; slot.height = img.height; slot.depth = img.depth; slot.spectrum = img.spectrum;
    slot.data = img.data; slot.is_shared = true;
  } else if (!img.is_empty()) {
    slot.assign(img.data, img.width, img.height, img.depth, img.spectrum);
  }
}

template<typename T> bool holds_shared(const KovoList<T> &list) {
  for (unsigned int i = 0; i < list.size; ++i)
    if (list.data[i].is_shared) return true;
  return false;
}

// Gives the images of 'src' to the images dst[0..n-1]: copies of the values
// when any image of src is shared, moves of the buffers otherwise.
template<typename T> void hand_over(KovoList<T> &src, Kovo<T> *dst) {
  const bool copy = holds_shared(src);
  for (unsigned int i = 0; i < src.size; ++i) {
    Kovo<T> &img = src.data[i];
    if (copy) dst[i].assign(img.data, img.width, img.height, img.depth, img.spectrum);
    else img.move_to(dst[i]);
  }
}

} // namespace

//----------------------------------------------------------------------
// Construction and destruction
//----------------------------------------------------------------------
template<typename T>
KovoList<T>::KovoList(const KovoList<T> &list) : size(0), allocated_size(0), data(nullptr) {
  assign(list.size);
  try {
    for (unsigned int i = 0; i < list.size; ++i) data[i].assign(list.data[i], list.data[i].is_shared);
  } catch (...) {
    assign();
    throw;
  }
}

template<typename T>
KovoList<T>::KovoList(KovoList<T> &&list) noexcept : size(list.size), allocated_size(list.allocated_size),
                                                     data(list.data) {
  list.size = list.allocated_size = 0;
  list.data = nullptr;
}

template<typename T>
KovoList<T>::KovoList(unsigned int n) : size(0), allocated_size(0), data(nullptr) {
  assign(n);
}

template<typename T>
KovoList<T>::KovoList(const Kovo<T> &img1, const Kovo<T> &img2, bool is_shared)
  : size(0), allocated_size(0), data(nullptr) {
  data = new_slots(*this, 16, "KovoList");
  allocated_size = 16;
  size = 2;
  try {
    fill_slot(data[0], img1, is_shared);
    fill_slot(data[1], img2, is_shared);
  } catch (...) {
    assign();
    throw;
  }
}

template<typename T>
KovoList<T>::~KovoList() {
  delete[] data;
}

template<typename T>
KovoList<T> &KovoList<T>::operator=(KovoList<T> &&list) noexcept {
  if (&list != this) swap(list);
  return *this;
}

//----------------------------------------------------------------------
// Assignment
//----------------------------------------------------------------------
template<typename T>
KovoList<T> &KovoList<T>::assign() {
  delete[] data;
  data = nullptr;
  size = allocated_size = 0;
  return *this;
}

template<typename T>
KovoList<T> &KovoList<T>::assign(unsigned int n) {
  if (!n) return assign();
  if (allocated_size < n || (std::uint64_t)allocated_size > 4 * (std::uint64_t)n) {
    const unsigned int cap = capacity_for(n);
    Kovo<T> *const slots = new_slots(*this, cap, "assign");
    delete[] data;
    data = slots;
    allocated_size = cap;
  } else {
    // The array stays and images 0..n-1 keep what they held; every slot
    // beyond n is emptied, so that a later growth never finds stale images.
    for (unsigned int i = n; i < allocated_size; ++i) data[i].assign();
  }
  size = n;
  return *this;
}

template<typename T>
KovoList<T> &KovoList<T>::assign(const KovoList<T> &list, bool is_shared) {
  if (&list == this) return *this;
  KovoList<T> tmp;
  tmp.assign(list.size);
  for (unsigned int i = 0; i < list.size; ++i) fill_slot(tmp.data[i], list.data[i], is_shared);
  return tmp.move_to(*this);
}

template<typename T>
KovoList<T> &KovoList<T>::assign(const Kovo<T> &img, bool is_shared) {
  if (size && &img >= data && &img < data + size) {
    // One of this list's own images: take its record out before the array
    // is rebuilt, then put it (or a view or copy of what it views) back.
    Kovo<T> keep;
    keep.swap(data[&img - data]);
    assign(1);
    if (keep.is_shared) {
      data[0].assign(keep.data, keep.width, keep.height, keep.depth, keep.spectrum, is_shared);
    } else {
      data[0].assign();
      keep.move_to(data[0]);
    }
    return *this;
  }
  for (unsigned int i = 0; i < size && !img.is_empty(); ++i)
    if (data[i].is_overlapped(img)) {
      // A view into one of this list's buffers, which assign(1) may release.
      Kovo<T> keep(img, false);
      assign(1);
      data[0].assign();
      keep.move_to(data[0]);
      return *this;
    }
  assign(1);
  data[0].assign(img, is_shared);
  return *this;
}

template<typename T>
KovoList<T> &KovoList<T>::assign_from_values(unsigned int n, unsigned int size_x, unsigned int size_y,
                                             unsigned int size_z, unsigned int size_c, const double *values,
                                             std::size_t count) {
  const std::size_t per_image = Kovo<T>::safe_size(size_x, size_y, size_z, size_c);
  const unsigned long long expected = (unsigned long long)per_image * n;
  if (expected != count)
    kovo::throw_list<KovoArgumentException>(*this, "assign(): Specified %llu values for %u images of size "
                                            "(%u,%u,%u,%u) (should be %llu).",
                                            (unsigned long long)count, n, size_x, size_y, size_z, size_c, expected);
  KovoList<T> tmp(n);
  for (unsigned int i = 0; i < n; ++i) {
    Kovo<T> &img = tmp.data[i];
    img.assign(size_x, size_y, size_z, size_c);
    const double *const src = values + (std::size_t)i * per_image;
    for (std::size_t k = 0; k < per_image; ++k) img.data[k] = (T)src[k];
  }
  return tmp.move_to(*this);
}

//----------------------------------------------------------------------
// Insertion
//----------------------------------------------------------------------
template<typename T>
KovoList<T> &KovoList<T>::insert(const Kovo<T> &img, unsigned int pos, bool is_shared) {
  const unsigned int npos = pos == ~0U ? size : pos;
  if (npos > size)
    kovo::throw_list<KovoArgumentException>(*this, "insert(): Invalid insertion request of specified image "
                                            "(%u,%u,%u,%u,%p) at position %u.",
                                            img.width, img.height, img.depth, img.spectrum, (const void *)img.data,
                                            pos);
  if (size + 1 > allocated_size) {
    // Growth: the records move into a new array; the old one (where img may
    // live) stays valid until the new slot has been filled.
    if (allocated_size >= 0x80000000U)
      kovo::throw_list<KovoInstanceException>(*this, "insert(): Cannot grow a list of %u images.", size);
    const unsigned int cap = allocated_size ? 2 * allocated_size : 16;
    Kovo<T> *const slots = new_slots(*this, cap, "insert");
    for (unsigned int i = 0; i < npos; ++i) relocate(slots[i], data[i]);
    for (unsigned int i = npos; i < size; ++i) relocate(slots[i + 1], data[i]);
    try {
      fill_slot(slots[npos], img, is_shared);
    } catch (...) {
      for (unsigned int i = 0; i <= size; ++i)
        if (i != npos) forget(slots[i]);
      delete[] slots;
      throw;
    }
    for (unsigned int i = 0; i < size; ++i) forget(data[i]);
    delete[] data;
    data = slots;
    allocated_size = cap;
    ++size;
    return *this;
  }

  // Room left: the records from npos on move one slot up.
  const Kovo<T> *src = &img;
  if (src >= data && src < data + size && src >= data + npos) ++src; // own image, shifted below
  data[size].assign();
  for (unsigned int i = size; i > npos; --i) relocate(data[i], data[i - 1]);
  forget(data[npos]);
  try {
    fill_slot(data[npos], *src, is_shared);
  } catch (...) {
    data[npos].assign();
    for (unsigned int i = npos; i < size; ++i) relocate(data[i], data[i + 1]);
    forget(data[size]);
    throw;
  }
  ++size;
  return *this;
}

template<typename T>
KovoList<T> &KovoList<T>::insert(const KovoList<T> &list, unsigned int pos) {
  if (&list == this) {
    const KovoList<T> copy(list);
    return insert(copy, pos);
  }
  const unsigned int npos = pos == ~0U ? size : pos;
  for (unsigned int i = 0; i < list.size; ++i) insert(list.data[i], npos + i);
  return *this;
}

template<typename T>
KovoList<T> &KovoList<T>::insert(unsigned int n, unsigned int pos) {
  const unsigned int npos = pos == ~0U ? size : pos;
  if (npos > size)
    kovo::throw_list<KovoArgumentException>(*this, "insert(): Invalid insertion request of specified image "
                                            "(%u,%u,%u,%u,%p) at position %u.", 0U, 0U, 0U, 0U, (const void *)nullptr,
                                            pos);
  if (!n) return *this;
  const std::uint64_t needed = (std::uint64_t)size + n;
  if (needed > 0x80000000ULL)
    kovo::throw_list<KovoInstanceException>(*this, "insert(): Cannot grow a list of %u images by %u.", size, n);
  if (needed > allocated_size) {
    // Same final capacity as inserting the images one by one.
    unsigned int cap = allocated_size ? allocated_size : 16;
    while (cap < needed) cap <<= 1;
    Kovo<T> *const slots = new_slots(*this, cap, "insert");
    for (unsigned int i = 0; i < npos; ++i) relocate(slots[i], data[i]);
    for (unsigned int i = npos; i < size; ++i) relocate(slots[i + n], data[i]);
    for (unsigned int i = 0; i < size; ++i) forget(data[i]);
    delete[] data;
    data = slots;
    allocated_size = cap;
  } else {
    for (unsigned int i = size; i < size + n; ++i) data[i].assign();
    for (unsigned int i = size; i > npos; --i) {
      relocate(data[i - 1 + n], data[i - 1]);
      forget(data[i - 1]);
    }
  }
  size += n;
  return *this;
}

//----------------------------------------------------------------------
// Removal
//----------------------------------------------------------------------
template<typename T>
KovoList<T> &KovoList<T>::remove(unsigned int pos1, unsigned int pos2) {
  const unsigned int a = std::min(pos1, pos2), b = std::max(pos1, pos2);
  if (b >= size)
    kovo::throw_list<KovoArgumentException>(*this, "remove(): Invalid remove request at positions %u->%u.", a, b);
  const unsigned int k = b - a + 1, nsize = size - k;
  if (!nsize) return assign();

  unsigned int cap = allocated_size;
  if (allocated_size > 16 && nsize <= allocated_size / 16) {
    cap = allocated_size / 16;
    while (cap > 16 && nsize < cap / 2) cap /= 2;
  }
  Kovo<T> *slots = nullptr;
  if (cap != allocated_size) {
    try {
      slots = new Kovo<T>[cap];
    } catch (...) {
      slots = nullptr; // keep the larger array: still a valid list
    }
  }
  for (unsigned int i = a; i <= b; ++i) data[i].assign();
  if (slots) {
    for (unsigned int i = 0; i < a; ++i) relocate(slots[i], data[i]);
    for (unsigned int i = b + 1; i < size; ++i) relocate(slots[i - k], data[i]);
    for (unsigned int i = 0; i < size; ++i) forget(data[i]);
    delete[] data;
    data = slots;
    allocated_size = cap;
  } else {
    for (unsigned int i = b + 1; i < size; ++i) relocate(data[i - k], data[i]);
    for (unsigned int i = nsize; i < size; ++i) forget(data[i]);
  }
  size = nsize;
  return *this;
}

//----------------------------------------------------------------------
// Moves
//----------------------------------------------------------------------
template<typename T>
KovoList<T> &KovoList<T>::move_to(KovoList<T> &list) {
  if (&list == this) return list;
  list.assign(size);
  hand_over(*this, list.data);
  assign();
  return list;
}

template<typename T>
KovoList<T> &KovoList<T>::move_to(KovoList<T> &list, unsigned int pos) {
  if (!data || !size || &list == this) return list;
  const unsigned int npos = std::min(pos, list.size);
  list.insert(size, npos);
  hand_over(*this, list.data + npos);
  assign();
  return list;
}

template<typename T>
template<typename t>
KovoList<t> &Kovo<T>::move_to(KovoList<t> &list, unsigned int pos) {
  const unsigned int npos = std::min(pos, list.size);
  if constexpr (std::is_same<T, t>::value) {
    // This image may be one of the list's own: find it again after the insertion.
    const bool is_own = list.size && this >= list.data && this < list.data + list.size;
    const unsigned int own_index = is_own ? (unsigned int)(this - list.data) : 0;
    list.insert(1, npos);
    Kovo<T> &self = is_own ? list.data[own_index >= npos ? own_index + 1 : own_index] : *this;
    self.move_to(list.data[npos]);
  } else {
    list.insert(1, npos);
    Kovo<t> &slot = list.data[npos];
    if (!is_empty()) {
      slot.assign(width, height, depth, spectrum);
      const std::size_t n = size();
      for (std::size_t k = 0; k < n; ++k) slot.data[k] = (t)data[k];
    }
    assign();
  }
  return list;
}

// Explicit instantiations.
#define KOVO_INSTANTIATE_LIST(T) template struct KovoList<T>;
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_LIST)
#undef KOVO_INSTANTIATE_LIST

#define KOVO_INSTANTIATE_MOVE_PAIR(t, T) template KovoList<t> &Kovo<T>::move_to<t>(KovoList<t> &, unsigned int);
#define KOVO_INSTANTIATE_MOVE(t) KOVO_FOR_EACH_PIXEL_TYPE_WITH(KOVO_INSTANTIATE_MOVE_PAIR, t)
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_MOVE)
#undef KOVO_INSTANTIATE_MOVE
#undef KOVO_INSTANTIATE_MOVE_PAIR

} // namespace kovo_library
