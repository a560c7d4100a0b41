// Rendering of an object in list form into a float image: checks, the
// lock of the light-texture caches for phong shading, then the steps of
// render_order.cpp, render_light.cpp, render_lighting.cpp and
// render_draw.cpp in turn, each polling before every vertex or primitive.
#include <cmath>
#include <memory>

#include "library/d3/d3_impl.h"
#include "library/d3/render_impl.h"

namespace kovo_library {

namespace {

using namespace kovo_detail::d3;

// Every primitive has a valid size and indices below N; the first that has
// not throws (the size error, or the list check's message).
template<typename tc>
void check_primitives(const Kovo<float> &img, const Kovo<float> &vertices, const KovoList<unsigned int> &primitives,
                      const KovoList<tc> &colors, const KovoList<float> &opacities, kovo::abort_poll &poll) {
  const unsigned int N = vertices.width, P = primitives.size;
  for (unsigned int p = 0; p < P; ++p) {
    poll(1);
    const Kovo<unsigned int> &q = primitives[p];
    // An empty entry counts as size 0 here, so it is reported through the size error before its
    // data could be read.
    const unsigned int size = q.is_empty() ? 0U : (unsigned int)q.size();
    if (!is_valid_size(size))
      kovo::throw_image<KovoArgumentException>(
        img, "draw_object3d(): Invalid primitive[%u] with size %u (should have size 1,2,3,4,5,6,9 or 12).", p, size);
    bool inside = true;
    // Only the first vertex_count_of(size) values of an entry are compared with N; values after
    // them are not held to that bound. Once one index fails, the && stops further reads of q.
    for (unsigned int k = 0, n = vertex_count_of(size); k < n; ++k) inside = inside && q.data[k] < N;
    if (!inside) {
      // The list check is run again with true only to fill the message. Its result is ignored,
      // since an index out of range has already been found and the throw follows either way.
      char message[message_size] = { 0 };
      vertices.validate_object3d(primitives, colors, opacities, true, message);
      kovo::throw_image<KovoArgumentException>(img, "draw_object3d(): Invalid specified 3D object (%u,%u) (%s).", N,
                                               P, message);
    }
  }
}

// Near-first ordering needs a z-buffer and an object without spheres and
// without sprite points (a colour of another value count than the image's
// channels, or an opacity mask).
template<typename tc>
bool is_near_first(const render_frame &f, const KovoList<tc> &colors, const KovoList<float> &opacities) {
  // Without a z-buffer, far primitives drawn last would paint over near ones, so near-first order
  // is refused.
  if (!f.zbuffered) return false;
  const unsigned int P = f.primitives->size;
  for (unsigned int p = 0; p < P; ++p) {
    const unsigned int size = f.size_of(p);
    if (size == 5) return false;
    if (size != 1) continue;
    // The lists may be shorter than the primitives, and a point without a colour entry does not
    // prevent near-first order. With a spectrum of 3, a colour of 3 values passes, while a 5 x 5
    // sprite of 3 channels has 75 values and returns false, as does an empty colour.
    if (p < colors.size && (colors[p].is_empty() ? 0U : colors[p].size()) != f.spectrum) return false;
    if (p < opacities.size && !opacities[p].is_empty() && opacities[p].size() > 1) return false;
  }
  return true;
}

} // namespace

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_object3d(Kovo<float> &zbuffer, float x0, float y0, float z0, const Kovo<float> &vertices,
                                const KovoList<unsigned int> &primitives, const KovoList<tc> &colors,
                                const KovoList<float> &opacities, unsigned int render_type, bool is_double_sided,
                                float focale, float lightx, float lighty, float lightz, float specular_lightness,
                                float specular_shininess, float g_opacity) {
  // Returns before any check, so lists that come with an empty image, no vertices or no primitives
  // do not throw.
  if (is_empty() || !vertices.data || !primitives.size) return *this;
  char message[message_size] = { 0 };
  if (!vertices.validate_object3d(primitives, colors, opacities, false, message))
    kovo::throw_image<KovoArgumentException>(*this, "draw_object3d(): Invalid specified 3D object (%u,%u) (%s).",
                                             vertices.width, primitives.size, message);
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  // Runs before the image or the z-buffer is handed to any drawing step, so an invalid primitive
  // throws with both unchanged.
  check_primitives(*this, vertices, primitives, colors, opacities, poll);

  // Held through the pointer until the method returns or throws, so the lock covers the later
  // steps too. It stays null for the other render types.
  std::unique_ptr<kovo::mutex_guard> lock;
  if (render_type == 5) lock.reset(new kovo::mutex_guard(kovo::kovo_lock::light_texture));

  render_frame f;
  f.width = width;
  f.height = height;
  f.spectrum = spectrum;
  f.render_type = render_type;
  f.is_double_sided = is_double_sided;
  // zbuffered, spectrum and primitives must be set before is_near_first() reads them from the
  // frame.
  f.zbuffered = !zbuffer.is_empty();
  f.x0 = x0;
  f.y0 = y0;
  f.z0 = z0;
  f.focale = focale;
  f.nf = std::fabs(focale);
  f.lightx = lightx;
  f.lighty = lighty;
  f.lightz = lightz;
  f.N = vertices.width;
  // The frame borrows the vertex data and the primitive list without copying them. Coordinates are
  // stored as three runs of N values: with N = 4, x starts at 0, y at 4 and z at 8. The size_t
  // cast keeps 2 * N from wrapping at 32 bits.
  f.vx = vertices.data;
  f.vy = vertices.data + f.N;
  f.vz = vertices.data + 2 * (std::size_t)f.N;
  f.primitives = &primitives;

  const specular_curve spec(specular_lightness, specular_shininess);
  // A colour list longer than the primitives carries the light texture right after their colours:
  // with 10 primitives, colors[10] is passed. Otherwise a null pointer is passed.
  if (render_type == 5)
    f.light = light_texture(colors.size > primitives.size ? &colors[primitives.size] : nullptr, f, spec,
                            specular_shininess);
  project_vertices(f, poll);
  order_primitives(f, opacities, is_near_first(f, colors, opacities), poll);
  // With nothing left to draw, lighting is skipped and the image and z-buffer stay as they were.
  if (f.order.empty()) return *this;
  compute_lighting(f, spec, poll);
  draw_primitives(*this, zbuffer, f, colors, opacities, g_opacity, poll);
  return *this;
}

// The body is in this source file, so each pair of image and colour types used elsewhere needs an
// explicit instantiation.
template Kovo<float> &Kovo<float>::draw_object3d(Kovo<float> &, float, float, float, const Kovo<float> &,
                                                 const KovoList<unsigned int> &, const KovoList<float> &,
                                                 const KovoList<float> &, unsigned int, bool, float, float, float,
                                                 float, float, float, float);
template Kovo<float> &Kovo<float>::draw_object3d(Kovo<float> &, float, float, float, const Kovo<float> &,
                                                 const KovoList<unsigned int> &, const KovoList<unsigned char> &,
                                                 const KovoList<float> &, unsigned int, bool, float, float, float,
                                                 float, float, float, float);

} // namespace kovo_library
