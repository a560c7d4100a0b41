// The light texture of phong shading: a given texture scaled to 0..1, or
// the default Gaussian spot with its specular rise, each kept in a
// process-wide cache that the renderer reads under the light_texture lock and
// rebuilds only when its key changes.
#include <atomic>
#include <cmath>
#include <cstring>

#include "library/d3/render_impl.h"

namespace kovo_library {

namespace kovo::d3 {

namespace {
std::atomic<unsigned long> &build_count() {
  static std::atomic<unsigned long> count(0);
  return count;
}
} // namespace

unsigned long light_texture_builds() { return build_count().load(); }

} // namespace kovo::d3

namespace kovo_detail {
namespace d3 {

namespace {

// The cache of the given light texture: made from the texture at 'address'
// whose 8 samples were 'samples' (values of the colour type 'type_size').
struct given_cache {
  Kovo<float> texture;
  const void *address = nullptr;
  std::size_t type_size = 0;
  double samples[8] = {};
};

// The cache of the default light texture, keyed by the light position and
// the shininess it was built for.
struct default_cache {
  Kovo<float> texture;
  float lightx = 0, lighty = 0, lightz = 0, shininess = 0;
};

given_cache &given() {
  static given_cache cache;
  return cache;
}
default_cache &fallback() {
  static default_cache cache;
  return cache;
}

// Sample l of a texture: at (floor(w l / 9), floor(h l / 9), 0), channel l mod s.
template<typename tc> void take_samples(const Kovo<tc> &texture, double samples[8]) {
  for (unsigned int l = 0; l < 8; ++l)
    samples[l] = (double)texture((unsigned int)((std::uint64_t)texture.width * l / 9),
                                 (unsigned int)((std::uint64_t)texture.height * l / 9), 0, l % texture.spectrum);
}

// Copies the one channel of depth 1 to S channels (nearest neighbour).
void to_channels(Kovo<float> &img, unsigned int S) { img.resize(-100, -100, 1, (int)S, 1,
                                                                kovo::boundary::dirichlet, 0, 0, 0, 0); }

template<typename tc> Kovo<float> given_texture(const Kovo<tc> &texture, unsigned int S) {
  if (texture.is_empty()) return Kovo<float>();
  given_cache &cache = given();
  double samples[8];
  take_samples(texture, samples);
  bool same = cache.address == (const void *)texture.data && cache.type_size == sizeof(tc) &&
              !cache.texture.is_empty() && cache.texture.spectrum >= S;
  for (unsigned int l = 0; same && l < 8; ++l) same = samples[l] == cache.samples[l];
  if (!same) {
    Kovo<float> scaled(texture);
    for (float *p = scaled.data, *const end = p + scaled.size(); p < end; ++p) *p *= 0.003921569f;
    to_channels(scaled, S);
    scaled.move_to(cache.texture);
    cache.address = (const void *)texture.data;
    cache.type_size = sizeof(tc);
    std::memcpy(cache.samples, samples, sizeof(samples));
    ++kovo::d3::build_count();
  }
  return Kovo<float>(cache.texture, true);
}

Kovo<float> default_texture(const render_frame &f, const specular_curve &spec, float shininess) {
  default_cache &cache = fallback();
  const unsigned int S = f.spectrum;
  if (!(cache.lightx == f.lightx && cache.lighty == f.lighty && cache.lightz == f.lightz &&
        cache.shininess == shininess && !cache.texture.is_empty() && cache.texture.spectrum >= S)) {
    const float dx = f.lightx - f.x0, dy = f.lighty - f.y0, dz = f.lightz - f.z0;
    const float r = std::sqrt(dx * dx + dy * dy + dz * dz);
    float cx = 255 * (1 + dx / r), cy = 255 * (1 + dy / r);
    // A light at the origin of the object (or not finite) has no direction:
    // the spot stays in the middle.
    if (!(r > 0) || !std::isfinite(cx) || !std::isfinite(cy)) cx = cy = 255;
    Kovo<float> texture(512, 512, 1, 1, 0.0f);
    Kovo<float> tensor(2, 2, 1, 1, 0.0f);
    tensor(0, 0) = tensor(1, 1) = 170.66667f;
    const float one = 1;
    texture.draw_gaussian(cx, cy, tensor, &one);
    for (float *p = texture.data, *const end = p + texture.size(); p < end; ++p)
      if (*p > spec.t) *p = std::min(2.0f, spec(*p));
    to_channels(texture, S);
    texture.move_to(cache.texture);
    cache.lightx = f.lightx;
    cache.lighty = f.lighty;
    cache.lightz = f.lightz;
    cache.shininess = shininess;
    ++kovo::d3::build_count();
  }
  return Kovo<float>(cache.texture, true);
}

} // namespace

template<typename tc>
Kovo<float> light_texture(const Kovo<tc> *given, const render_frame &f, const specular_curve &spec,
                          float shininess) {
  return given ? given_texture(*given, f.spectrum) : default_texture(f, spec, shininess);
}

template Kovo<float> light_texture(const Kovo<float> *, const render_frame &, const specular_curve &, float);
template Kovo<float> light_texture(const Kovo<unsigned char> *, const render_frame &, const specular_curve &,
                                   float);

} // namespace d3
} // namespace kovo_detail
} // namespace kovo_library
