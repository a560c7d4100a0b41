// Unpacking a Kovo3d into the list form: the vertex image (one column per
// vertex), one column per primitive, one image per colour and opacity, and
// shared views for shared entries. The loops over primitives poll before
// each one.
#include <type_traits>

#include "library/d3/d3_impl.h"

namespace kovo_library {

namespace {

using namespace kovo_detail::d3;

// A colour value of the vector in the colour type: 8-bit colours are
// clamped to 0..255, then truncated.
template<typename tc, typename T> inline tc colour_value(T v) {
  if constexpr (std::is_same<tc, unsigned char>::value) {
    return !(v > 0) ? (unsigned char)0 : v >= 255 ? (unsigned char)255 : (unsigned char)v;
  } else {
    return (tc)v;
  }
}

// Fills 'out' (P images) from the colour or opacity entries at 'pos'.
// False when a texture's value count does not fit 32 bits (its values are
// then not in the vector); 'primitive' receives its index.
template<typename tc, typename T>
bool unpack_properties(const T *data, std::size_t pos, std::size_t N, unsigned int P, bool is_opacity,
                       KovoList<tc> &out, unsigned int &primitive, kovo::abort_poll &poll) {
  out.assign(P);
  for (unsigned int k = 0; k < P; ++k) {
    poll(1);
    const T *const e = data + pos;
    bool is_shared = false;
    unsigned int j = 0;
    pos += entry_length(data, pos, N, is_opacity ? 1 : 3, is_shared, j);
    Kovo<tc> &img = out[k];
    if (e[0] != (T)-128) {
      img.assign(1, 1, 1, is_opacity ? 1 : 3);
      for (unsigned int c = 0; c < img.spectrum; ++c) img[c] = colour_value<tc>(e[c]);
    } else if (is_shared) {
      const Kovo<tc> &source = out[j];
      if (source.data) img.assign(source.data, source.width, source.height, source.depth, source.spectrum, true);
    } else {
      const unsigned int w = plain_uint(e[1]), h = plain_uint(e[2]), s = plain_uint(e[3]);
      if ((std::uint64_t)w * h * s > 0xFFFFFFFFULL) {
        primitive = k;
        return false;
      }
      if (!w || !h || !s) continue;
      img.assign(w, h, 1, s);
      const T *src = e + 4;
      for (tc *p = img.data, *const end = p + img.size(); p < end; ++p) *p = colour_value<tc>(*(src++));
    }
  }
  return true;
}

} // namespace

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::Kovo3dtoobject3d(KovoList<unsigned int> &primitives, KovoList<tc> &colors,
                                   KovoList<float> &opacities) {
  const unsigned int V = checked_vertex_count(*this, "Kovo3dtoobject3d"), P = kovo::float_to_count(data[7]);
  sections s;
  if (!walk_sections(*this, V, P, true, s)) refuse_kovo3d(*this, "Kovo3dtoobject3d");
  const std::size_t N = size();

  kovo::abort_poll poll(kovo::abort_poll::at_once);
  KovoList<tc> new_colors;
  KovoList<float> new_opacities;
  unsigned int k = 0;
  for (int section = 0; section < 2; ++section)
    if (!(section ? unpack_properties(data, s.opacities, N, P, true, new_opacities, k, poll)
                  : unpack_properties(data, s.colors, N, P, false, new_colors, k, poll)))
      kovo::throw_image<KovoArgumentException>(
        *this, "Kovo3dtoobject3d(): Texture of primitive [%u] has a value count that overflows 32 bits.", k);

  KovoList<unsigned int> new_primitives(P);
  const T *p = data + s.primitives;
  for (unsigned int i = 0; i < P; ++i) {
    poll(1);
    const unsigned int n = plain_uint(p[0]);
    if (n) {
      Kovo<unsigned int> &prim = new_primitives[i];
      prim.assign(1, n, 1, 1);
      for (unsigned int l = 0; l < n; ++l) prim[l] = kovo::float_to_count(p[1 + l]);
    }
    p += 1 + (std::size_t)n;
  }

  Kovo<T> vertices;
  if (V) {
    vertices.assign(V, 3, 1, 1);
    const T *src = data + 8;
    for (unsigned int v = 0; v < V; ++v, src += 3) {
      vertices(v, 0) = src[0];
      vertices(v, 1) = src[1];
      vertices(v, 2) = src[2];
    }
  }
  new_primitives.swap(primitives);
  new_colors.swap(colors);
  new_opacities.swap(opacities);
  return vertices.move_to(*this);
}

#define KOVO_D3_INSTANTIATE_TO_OBJECT(T) \
  template Kovo<T> &Kovo<T>::Kovo3dtoobject3d(KovoList<unsigned int> &, KovoList<unsigned char> &, \
                                              KovoList<float> &); \
  template Kovo<T> &Kovo<T>::Kovo3dtoobject3d(KovoList<unsigned int> &, KovoList<float> &, KovoList<float> &);
KOVO_D3_FOR_TYPES(KOVO_D3_INSTANTIATE_TO_OBJECT)
#undef KOVO_D3_INSTANTIATE_TO_OBJECT

} // namespace kovo_library
