// Operations on the vertex image of an object in list form: translation,
// normalisation to unit size, the clamped accessor and the opacity of one
// primitive.
#include "library/d3/d3_impl.h"

namespace kovo_library {

namespace {

// Accepts only a width x 3 image of one slice and one channel: a column per vertex, with x, y and
// z as rows. Callers may then rely on at least one vertex.
template<typename T> void require_vertices(const Kovo<T> &img, const char *method) {
  if (img.is_empty() || img.height != 3 || img.depth > 1 || img.spectrum > 1)
    kovo::throw_image<KovoInstanceException>(img, "%s(): Instance is not a set of 3D vertices.", method);
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::shift_object3d(float tx, float ty, float tz) {
  require_vertices(*this, "shift_object3d");
  const float t[3] = { tx, ty, tz };
  // Row r starts at r * width, so with 4 vertices the z values start at data[8]. The shift is
  // converted to T before the addition, so an integer T loses its fraction.
  for (unsigned int r = 0; r < 3; ++r)
    for (T *p = data + (std::size_t)r * width, *const end = p + width; p < end; ++p) *p = (T)(*p + (T)t[r]);
  return *this;
}

template<typename T>
Kovo<T> &Kovo<T>::resize_object3d() {
  require_vertices(*this, "resize_object3d");
  // Becomes the longest side of the bounding box. One divisor for all three axes keeps the
  // proportions: sides of 2, 8 and 4 become 0.25, 1 and 0.5.
  T extent = 0;
  for (unsigned int r = 0; r < 3; ++r) {
    const T *p = data + (std::size_t)r * width;
    // p[0] exists because require_vertices() has refused an empty image.
    T m = p[0], M = p[0];
    for (unsigned int x = 1; x < width; ++x) {
      if (p[x] < m) m = p[x];
      if (p[x] > M) M = p[x];
    }
    if (M - m > extent) extent = M - m;
  }
  // When all vertices coincide the extent is 0, and they are left unchanged rather than divided by
  // it. The object is scaled about the origin, not recentred.
  if (extent > 0)
    for (T *p = data, *const end = data + 3 * (std::size_t)width; p < end; ++p) *p /= extent;
  return *this;
}

template<typename T>
T &Kovo<T>::atXY(int x, int y, int z, int c) {
  if (is_empty()) kovo::throw_image<KovoInstanceException>(*this, "atXY(): Empty instance.");
  // Negative values are caught before the cast to unsigned, which would turn them into huge ones.
  // With width 5, x = -3 gives 0 and x = 9 gives 4. Only x and y are clamped; z and c must already
  // be in range.
  const unsigned int cx = x <= 0 ? 0U : (unsigned int)x >= width ? width - 1 : (unsigned int)x;
  const unsigned int cy = y <= 0 ? 0U : (unsigned int)y >= height ? height - 1 : (unsigned int)y;
  return (*this)(cx, cy, (unsigned int)z, (unsigned int)c);
}

template<typename T>
const T &Kovo<T>::atXY(int x, int y, int z, int c) const {
  // Dropping const is harmless here, as the other overload only computes a position and returns a
  // reference.
  return const_cast<Kovo<T> *>(this)->atXY(x, y, z, c);
}

template<typename T>
float Kovo<T>::primitive_opacity(const KovoList<float> &opacities, unsigned int n, Kovo<float> &opacity_image) {
  // A missing or empty entry means fully opaque. opacity_image is emptied here and for a single
  // value, so a mask from an earlier call cannot linger.
  if (n >= opacities.size || opacities[n].is_empty()) {
    opacity_image.assign();
    return 1;
  }
  const Kovo<float> &entry = opacities[n];
  if (entry.size() == 1) {
    opacity_image.assign();
    return entry[0];
  }
  // An entry of several values is handed out through opacity_image, and the returned 1 is then
  // only a neutral factor.
  opacity_image.assign(entry.data, entry.width, entry.height, entry.depth, entry.spectrum, true);
  return 1;
}

#define KOVO_D3_INSTANTIATE_VERTICES(T) \
  template Kovo<T> &Kovo<T>::shift_object3d(float, float, float); \
  template Kovo<T> &Kovo<T>::resize_object3d(); \
  template float Kovo<T>::primitive_opacity(const KovoList<float> &, unsigned int, Kovo<float> &);
KOVO_D3_FOR_TYPES(KOVO_D3_INSTANTIATE_VERTICES)
#undef KOVO_D3_INSTANTIATE_VERTICES
#define KOVO_D3_INSTANTIATE_AT(T) \
  template T &Kovo<T>::atXY(int, int, int, int); \
  template const T &Kovo<T>::atXY(int, int, int, int) const;
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_D3_INSTANTIATE_AT)
#undef KOVO_D3_INSTANTIATE_AT

} // namespace kovo_library
