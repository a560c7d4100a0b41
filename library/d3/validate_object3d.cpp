// The check of an object in list form: the vertex image's shape and the
// counts of colours and opacities (quick check), then every primitive's
// size and vertex indices, every colour and the light texture (full check).
#include "library/d3/d3_impl.h"

namespace kovo_library {

namespace {

using namespace kovo_detail::d3;

// The check of primitive j; false after a failure.
bool check_list_primitive(const Kovo<unsigned int> &prim, unsigned int j, unsigned int N, unsigned int P,
                          char *message) {
  // An empty primitive gets size 0 and falls to the default case, which reads nothing through i.
  const unsigned int n = prim.is_empty() ? 0U : (unsigned int)prim.size();
  const unsigned int *const i = prim.data;
  switch (n) {
  case 1:
    // N is the vertex count, so valid indices run from 0 to N - 1: with N = 8, index 7 passes and
    // 8 fails. The index is unsigned and needs no test against zero.
    if (i[0] < N) return true;
    set_message(message, "3D object (%u,%u) refers to invalid vertex index %u in point primitive [%u]", N, P, i[0], j);
    return false;
  // Size 6 is a segment with four more values after its two vertex indices; those four are not
  // checked here.
  case 2: case 6:
    if (i[0] < N && i[1] < N) return true;
    set_message(message, "3D object (%u,%u) refers to invalid vertex indices (%u,%u) in segment primitive [%u]", N,
                P, i[0], i[1], j);
    return false;
  // Sizes 9 and 12 follow the same scheme: the three or four leading indices are compared with N,
  // the six or eight values behind them are not.
  case 3: case 9:
    if (i[0] < N && i[1] < N && i[2] < N) return true;
    set_message(message,
                "3D object (%u,%u) refers to invalid vertex indices (%u,%u,%u) in triangle primitive [%u]", N, P,
                i[0], i[1], i[2], j);
    return false;
  case 4: case 12:
    if (i[0] < N && i[1] < N && i[2] < N && i[3] < N) return true;
    set_message(message,
                "3D object (%u,%u) refers to invalid vertex indices (%u,%u,%u,%u) in quadrangle primitive [%u]", N,
                P, i[0], i[1], i[2], i[3], j);
    return false;
  // A sphere has two vertex indices like a segment, so its size of 5 is what tells the two apart.
  case 5:
    if (i[0] < N && i[1] < N) return true;
    set_message(message, "3D object (%u,%u) refers to invalid vertex indices (%u,%u) in sphere primitive [%u]", N,
                P, i[0], i[1], j);
    return false;
  // Any other size, such as 0, 7 or 13, matches no known primitive and fails without its values
  // being read.
  default:
    set_message(message, "3D object (%u,%u) defines an invalid primitive [%u] of size %u", N, P, j, n);
    return false;
  }
}

// The whole check, with the opacities given by their count.
template<typename T, typename tc>
bool check_object(const Kovo<T> &vertices, const KovoList<unsigned int> &primitives, const KovoList<tc> &colors,
                  std::size_t opacity_count, bool is_full_check, char *message) {
  // Cleared first, so that a successful check leaves an empty string and not the text of an
  // earlier failure.
  if (message) *message = 0;
  const unsigned int N = vertices.width, P = primitives.size, C = colors.size;
  // Without vertices the object is valid only if it has no primitives, colours or opacities
  // either. This comes before the shape test, which an empty image need not pass.
  if (vertices.is_empty()) {
    if (!P && !C && !opacity_count) return true;
    set_message(message, "3D object (%u,%u) defines no vertices but %u primitives, %u colors and %lu opacities", N, P,
                P, C, (unsigned long)opacity_count);
    return false;
  }
  if (vertices.height != 3 || vertices.depth != 1 || vertices.spectrum != 1) {
    set_message(message, "3D object (%u,%u) has invalid vertex dimensions (%u,%u,%u,%u)", N, P, vertices.width,
                vertices.height, vertices.depth, vertices.spectrum);
    return false;
  }
  // One colour more than primitives is allowed, for the light texture: 10 primitives take up to 11
  // colours. The sum is made in 64 bits because P + 1 would wrap to 0 at the largest 32-bit P.
  if ((std::uint64_t)C > (std::uint64_t)P + 1) {
    set_message(message, "3D object (%u,%u) defines %u colors", N, P, C);
    return false;
  }
  // Opacities have no extra entry, so their limit is P itself; fewer than P pass.
  if (opacity_count > P) {
    set_message(message, "3D object (%u,%u) defines %lu opacities", N, P, (unsigned long)opacity_count);
    return false;
  }
  // The quick check stops here, having read no primitive, index or colour.
  if (!is_full_check) return true;
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  for (unsigned int j = 0; j < P; ++j) {
    poll(1);
    if (!check_list_primitive(primitives[j], j, N, P, message)) return false;
  }
  // The bound is C and not P, so a light texture at position P must have data as well.
  for (unsigned int j = 0; j < C; ++j)
    if (!colors[j].data) {
      set_message(message, "3D object (%u,%u) defines no color for primitive [%u]", N, P, j);
      return false;
    }
  // Only a list of exactly P + 1 colours has a light texture, at position P. It must be a flat
  // image; its width, height and channels are not restricted.
  if (C == P + 1 && colors[P].depth > 1) {
    const Kovo<tc> &light = colors[P];
    set_message(message, "3D object (%u,%u) defines an invalid light texture (%u,%u,%u,%u)", N, P, light.width,
                light.height, light.depth, light.spectrum);
    return false;
  }
  return true;
}

} // namespace

template<typename T>
template<typename tc>
bool Kovo<T>::validate_object3d(const KovoList<unsigned int> &primitives, const KovoList<tc> &colors,
                                const KovoList<float> &opacities, bool is_full_check, char *error_message) const {
  return check_object(*this, primitives, colors, opacities.size, is_full_check, error_message);
}

template<typename T>
template<typename tc>
bool Kovo<T>::validate_object3d(const KovoList<unsigned int> &primitives, const KovoList<tc> &colors,
                                const Kovo<float> &opacities, bool is_full_check, char *error_message) const {
  // An opacity image counts by its values, not as one item as in a list: a 1 x 6 image stands for
  // six opacities.
  return check_object(*this, primitives, colors, opacities.is_empty() ? 0 : opacities.size(), is_full_check,
                      error_message);
}

// The template bodies live in this source file, so other files can link only to the combinations
// instantiated here: two overloads for each pair of vertex and colour type.
#define KOVO_D3_INSTANTIATE_VALIDATE_OBJECT_TC(T, tc) \
  template bool Kovo<T>::validate_object3d(const KovoList<unsigned int> &, const KovoList<tc> &, \
                                           const KovoList<float> &, bool, char *) const; \
  template bool Kovo<T>::validate_object3d(const KovoList<unsigned int> &, const KovoList<tc> &, \
                                           const Kovo<float> &, bool, char *) const;
#define KOVO_D3_INSTANTIATE_VALIDATE_OBJECT(T) \
  KOVO_D3_INSTANTIATE_VALIDATE_OBJECT_TC(T, unsigned char) KOVO_D3_INSTANTIATE_VALIDATE_OBJECT_TC(T, float)
KOVO_D3_FOR_TYPES(KOVO_D3_INSTANTIATE_VALIDATE_OBJECT)
#undef KOVO_D3_INSTANTIATE_VALIDATE_OBJECT
#undef KOVO_D3_INSTANTIATE_VALIDATE_OBJECT_TC

} // namespace kovo_library
