// Packing an object in list form (or a flat mesh) into a Kovo3d column:
// the exact length first, then one pass per section into a vector allocated
// once.
#include <unordered_map>
#include <vector>

#include "library/d3/d3_impl.h"

namespace kovo_library {

namespace {

using namespace kovo_detail::d3;

// Primitives as a list of images, or as a flat array of one arity.
struct list_primitives {
  // Held by reference, so the list must outlive the pack() call that reads it.
  const KovoList<unsigned int> &list;
  unsigned int count() const { return list.size; }
  // An empty primitive gives length 0, so pack() writes its count and reads nothing through
  // values().
  std::size_t length(unsigned int k) const { return list[k].is_empty() ? 0 : list[k].size(); }
  const unsigned int *values(unsigned int k) const { return list[k].data; }
};
// Indices lie end to end, arity per primitive: with arity 3, primitive 2 starts at indices[6]. The
// offset is computed as std::size_t so that a large k does not wrap in 32 bits.
struct flat_primitives {
  const unsigned int *indices;
  unsigned int arity, n;
  unsigned int count() const { return n; }
  std::size_t length(unsigned int) const { return arity; }
  const unsigned int *values(unsigned int k) const { return indices + (std::size_t)k * arity; }
};

// Colours as a list of images (plain colours, textures, shared views,
// empty images), as flat rows of three bytes, or none.
template<typename tc> struct list_colors {
  const KovoList<tc> &list;
  std::vector<unsigned int> shared_with;  // per image: index of the first image of the same buffer
  // Maps each image to the first one that uses the same buffer, so that a texture used many times
  // is written once. If image 2 is a shared view of image 0's buffer, shared_with becomes {0, 1,
  // 0}. A first occurrence maps to itself, so a reference leads straight to a full entry and never
  // to another reference.
  explicit list_colors(const KovoList<tc> &l) : list(l), shared_with(l.size) {
    std::unordered_map<const void *, unsigned int> first;
    bool any_shared = false;
    // Without a shared image that has data no reference can arise, and the second loop then fills
    // in identities without touching the map.
    for (unsigned int k = 0; k < l.size; ++k) any_shared |= l[k].is_shared && l[k].data;
    for (unsigned int k = 0; k < l.size; ++k) {
      shared_with[k] = k;
      if (!any_shared || !l[k].data) continue;
      const auto found = first.emplace((const void *)l[k].data, k);
      // emplace() leaves an existing key alone, so found.first holds the lowest index of that
      // buffer. An image that is not itself shared keeps its own index even when its buffer was
      // met before.
      if (!found.second && l[k].is_shared) shared_with[k] = found.first->second;
    }
  }
  unsigned int count() const { return list.size; }
  // Three values in any layout count as a plain colour, so a 3x1 image is one just like a 1x1
  // image of three channels.
  bool is_plain(unsigned int k) const { return !list[k].is_empty() && list[k].size() == 3; }
  // Must give exactly the number of values that write() emits for the same k: pack() sizes its
  // buffer from this and writes without bounds checks. The cases are therefore tested in the same
  // order in both.
  std::size_t length(unsigned int k) const {
    if (is_plain(k)) return 3;
    // Four values are the marker and three more: the index and two zeros for a reference, or 0, 1,
    // 1 for an empty texture.
    if (shared_with[k] != k || list[k].is_empty()) return 4;
    // A height that does not fit the header makes the object too large.
    if ((std::uint64_t)list[k].height * list[k].depth > 0xFFFFFFFFULL) return (std::size_t)1 << 40;
    return 4 + list[k].size();
  }
  // Writes entry k at p and returns the position just past it, from which the next entry
  // continues.
  template<typename T> T *write(unsigned int k, T *p) const {
    const Kovo<tc> &img = list[k];
    if (is_plain(k)) {
      for (unsigned int c = 0; c < 3; ++c) *(p++) = (T)img[c];
      return p;
    }
    *(p++) = (T)-128;
    // The reference form is tested before the image's own content, so a repeated buffer costs 4
    // values instead of 4 plus its size.
    if (shared_with[k] != k) {
      *(p++) = (T)shared_with[k];
      *(p++) = 0;
      *(p++) = 0;
    } else if (img.is_empty()) {
      *(p++) = 0;  // an empty texture
      *(p++) = 1;
      *(p++) = 1;
    } else {
      // A volume's slices are stacked along y: its buffer order is that of
      // a w x (h.d) texture.
      *(p++) = (T)img.width;
      *(p++) = (T)((std::uint64_t)img.height * img.depth);
      *(p++) = (T)img.spectrum;
      for (const tc *q = img.data, *const end = q + img.size(); q < end; ++q) *(p++) = (T)*q;
    }
    return p;
  }
};
// A null rows pointer gives a count of 0, and pack() then fills in its default colour for each
// primitive.
struct flat_colors {
  const unsigned char *rows;
  unsigned int n;
  unsigned int count() const { return rows ? n : 0; }
  std::size_t length(unsigned int) const { return 3; }
  template<typename T> T *write(unsigned int k, T *p) const {
    for (unsigned int c = 0; c < 3; ++c) *(p++) = (T)rows[3 * (std::size_t)k + c];
    return p;
  }
};

// The Kovo3d of V vertices (xyz: per vertex, or rows of a vertex image of
// width V), primitives, colours and the first opacities.
template<typename T, typename PR, typename CL>
Kovo<T> pack(const Kovo<T> &owner, unsigned int V, const T *rows, const float *xyz, const PR &primitives,
             const CL &colors, const float *opacities, std::size_t opacity_count) {
  // Colours beyond the number of primitives are ignored, which also keeps P - C below from
  // wrapping.
  const unsigned int P = primitives.count(), C = colors.count() < P ? colors.count() : P;
  if (V > kovo::d3::max_count || P > kovo::d3::max_count)
    kovo::throw_image<KovoInstanceException>(
      owner, "object3dtoKovo3d(): Invalid specified 3D object (%u,%u) (count above 1073741823).", V, P);
  // Eight values for the six codes and two counts, three per vertex, three per primitive without a
  // colour, and one opacity per primitive. The loops add the primitives and given colours. One
  // triangle on 3 vertices without colours needs 8 + 9 + 3 + 1 + 4 = 25.
  std::uint64_t N = 8 + 3 * (std::uint64_t)V + 3 * (std::uint64_t)(P - C) + P;
  for (unsigned int k = 0; k < P; ++k) N += 1 + primitives.length(k);
  for (unsigned int k = 0; k < C; ++k) N += colors.length(k);
  // The sum is kept in 64 bits so that this test sees the true length before it is narrowed to the
  // unsigned int width of the result.
  if (N > 0xFFFFFFFFULL)
    kovo::throw_image<KovoInstanceException>(
      owner, "object3dtoKovo3d(): Invalid specified 3D object (%u,%u) (too many values for one image).", V, P);

  // One column of N values. From here p only moves forward, so the order of the sections below is
  // the layout of the result.
  Kovo<T> res(1U, (unsigned int)N, 1U, 1U);
  T *p = res.data;
  for (unsigned int k = 0; k < 6; ++k) *(p++) = (T)(magic_codes[k] + 0.5);
  *(p++) = (T)kovo::count_to_float(V);
  *(p++) = (T)kovo::count_to_float(P);
  for (unsigned int v = 0; v < V; ++v) {
    // Two source layouts: xyz interleaves the coordinates, while rows holds all x, then all y,
    // then all z. With V = 4, the y of vertex 1 is xyz[4] or rows[5].
    if (xyz) {
      for (unsigned int c = 0; c < 3; ++c) *(p++) = (T)xyz[3 * (std::size_t)v + c];
    } else
      for (unsigned int c = 0; c < 3; ++c) *(p++) = rows[(std::size_t)c * V + v];
  }
  for (unsigned int k = 0; k < P; ++k) {
    const std::size_t n = primitives.length(k);
    const unsigned int *const values = primitives.values(k);
    *(p++) = (T)n;
    for (std::size_t l = 0; l < n; ++l) *(p++) = (T)kovo::count_to_float(values[l]);
  }
  for (unsigned int k = 0; k < C; ++k) p = colors.write(k, p);
  // Primitives from C on, which have no colour entry, get 200 in all three channels.
  for (unsigned int k = C; k < P; ++k) p[0] = p[1] = p[2] = (T)200, p += 3;
  // Missing opacities become 1. The count is tested first, so a null opacities pointer with a
  // count of 0 is not read.
  for (unsigned int k = 0; k < P; ++k) *(p++) = k < opacity_count ? (T)opacities[k] : (T)1;
  return res;
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::object3dtoKovo3d(const KovoList<unsigned int> &primitives, const KovoList<float> &colors,
                                   const Kovo<float> &opacities) {
  char message[message_size];
  // Checked before anything is built, so a rejected object leaves the instance as it was.
  if (!validate_object3d(primitives, colors, opacities, false, message))
    kovo::throw_image<KovoInstanceException>(*this, "object3dtoKovo3d(): Invalid specified 3D object (%u,%u) (%s).",
                                             width, primitives.size, message);
  const unsigned int V = is_empty() ? 0 : width;
  // The result is built apart from the instance, because pack() still reads the vertices from
  // data. Only the finished column replaces them.
  Kovo<T> res = pack(*this, V, data, (const float *)nullptr, list_primitives{ primitives },
                     list_colors<float>(colors), opacities.data, opacities.is_empty() ? 0 : opacities.size());
  return res.move_to(*this);
}

template<typename T>
Kovo<T> &Kovo<T>::object3dtoKovo3d(const KovoList<unsigned int> &primitives, const KovoList<unsigned char> &colors) {
  char message[message_size];
  if (!validate_object3d(primitives, colors, KovoList<float>(), false, message))
    kovo::throw_image<KovoInstanceException>(*this, "object3dtoKovo3d(): Invalid specified 3D object (%u,%u) (%s).",
                                             width, primitives.size, message);
  const unsigned int V = is_empty() ? 0 : width;
  // No opacities are passed, so each primitive gets opacity 1.
  Kovo<T> res = pack(*this, V, data, (const float *)nullptr, list_primitives{ primitives },
                     list_colors<unsigned char>(colors), nullptr, 0);
  return res.move_to(*this);
}

template<typename T>
Kovo<T> &Kovo<T>::object3dtoKovo3d(const KovoList<unsigned int> &primitives) {
  // An empty colour list makes C zero in pack(), which gives each primitive the default colour.
  return object3dtoKovo3d(primitives, KovoList<unsigned char>());
}

namespace kovo {
namespace d3 {

  // The empty image only serves as the owner named in pack()'s exceptions. The vertices come
  // through xyz, so the rows pointer stays null.
  Kovo<float> pack_flat_mesh(const flat_mesh &mesh) {
    const Kovo<float> none;
    const flat_primitives primitives{ mesh.indices, mesh.arity, mesh.primitive_count };
    return pack(none, mesh.vertex_count, (const float *)nullptr, mesh.xyz, primitives,
                flat_colors{ mesh.colours, mesh.primitive_count }, nullptr, 0);
  }

} // namespace d3
} // namespace kovo

// The member templates are defined in this source, so the types other sources use must be
// instantiated here to link.
#define KOVO_D3_INSTANTIATE_TO_KOVO3D(T) \
  template Kovo<T> &Kovo<T>::object3dtoKovo3d(const KovoList<unsigned int> &, const KovoList<float> &, \
                                              const Kovo<float> &); \
  template Kovo<T> &Kovo<T>::object3dtoKovo3d(const KovoList<unsigned int> &, const KovoList<unsigned char> &); \
  template Kovo<T> &Kovo<T>::object3dtoKovo3d(const KovoList<unsigned int> &);
KOVO_D3_FOR_TYPES(KOVO_D3_INSTANTIATE_TO_KOVO3D)
#undef KOVO_D3_INSTANTIATE_TO_KOVO3D

} // namespace kovo_library
