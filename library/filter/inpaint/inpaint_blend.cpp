// Seam blending after patch inpainting: pixels close to the seams between
// copies (where the copies' sources jump and the image has structure) get
// high levels, and each level replaces its pixels by a Gaussian-weighted
// average of all the copies that overlap them, with a kernel growing with
// the level.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "library/filter/inpaint/inpaint_impl.h"

namespace kovo_library {
namespace inpaint_detail {

kovo_uint64 blend_kernel_size(kovo_uint64 level, kovo_uint64 blend_size, kovo_uint64 scales) {
  const kovo_uint64 q = level * blend_size;
  return q < scales ? 0 : (q / scales) | 1;
}

namespace {

// The region, its masked pixels and the image over it.
template<typename T>
struct blend_region {
  const Kovo<T> &img;
  work_box r;
  i64 rw, rh, S;
  std::size_t plane;  // of the image
  std::vector<unsigned char> masked;

  blend_region(const Kovo<T> &image, const Kovo<T> &mask, const work_box &box, const blend_settings &s)
    : img(image), r(box), S(image.spectrum), plane((std::size_t)image.width * image.height) {
    if (s.is_outer) {
      const i64 W = image.width, H = image.height, h = (i64)s.size - 1 - (i64)(s.size / 2);
      r.x0 = std::max<i64>(0, box.x0 - h);
      r.x1 = std::min(r.x0 + (box.x1 - box.x0) + (i64)s.size, W - 1);
      r.y0 = std::max<i64>(0, box.y0 - h);
      r.y1 = std::min(r.y0 + (box.y1 - box.y0) + (i64)s.size, H - 1);
    }
    rw = r.width();
    rh = r.height();
    masked.resize((std::size_t)(rw * rh));
    for (i64 y = 0; y < rh; ++y)
      for (i64 x = 0; x < rw; ++x) masked[(std::size_t)(y * rw + x)] = is_masked(mask.data[image_offset(x, y)]);
  }
  std::size_t image_offset(i64 x, i64 y) const { return (std::size_t)((r.y0 + y) * img.width + r.x0 + x); }
  std::size_t at(i64 x, i64 y) const { return (std::size_t)(y * rw + x); }
  // The image over the region; masked pixels 0 when 'is_known_only'.
  Kovo<T> crop(bool is_known_only) const {
    Kovo<T> res((unsigned int)rw, (unsigned int)rh, 1, (unsigned int)S);
    for (i64 c = 0; c < S; ++c)
      for (i64 y = 0; y < rh; ++y)
        for (i64 x = 0; x < rw; ++x)
          res(x, y, 0, c) = is_known_only && masked[at(x, y)] ? (T)0 : img.data[image_offset(x, y) + c * plane];
    return res;
  }
};

// For every region pixel the image position its value came from: the
// source of the earliest copy covering a masked pixel, else its own.
template<typename T>
void source_map(const blend_region<T> &b, const std::vector<saved_patch> &saved, const patch_geometry &g,
                std::vector<float> &xs, std::vector<float> &ys, kovo::abort_poll &poll) {
  xs.resize((std::size_t)(b.rw * b.rh));
  ys.resize(xs.size());
  for (i64 y = 0; y < b.rh; ++y)
    for (i64 x = 0; x < b.rw; ++x) {
      xs[b.at(x, y)] = (float)(b.r.x0 + x);
      ys[b.at(x, y)] = (float)(b.r.y0 + y);
    }
  for (std::size_t k = saved.size(); k-- > 0;) {
    poll((std::uint64_t)g.p * g.p);
    const saved_patch &s = saved[k];
    for (i64 dy = -(i64)g.a; dy <= (i64)g.b; ++dy)
      for (i64 dx = -(i64)g.a; dx <= (i64)g.b; ++dx) {
        const i64 x = (i64)s.tx + dx - b.r.x0, y = (i64)s.ty + dy - b.r.y0;
        if (x < 0 || y < 0 || x >= b.rw || y >= b.rh || !b.masked[b.at(x, y)]) continue;
        xs[b.at(x, y)] = (float)((i64)s.sx + dx);
        ys[b.at(x, y)] = (float)((i64)s.sy + dy);
      }
  }
}

// Seam strength at the masked pixels: the jump of the sources times the
// structure of the image, per channel.
template<typename T>
Kovo<float> seam_strength(const blend_region<T> &b, const std::vector<float> &xs, const std::vector<float> &ys,
                          kovo::abort_poll &poll) {
  Kovo<float> res((unsigned int)b.rw, (unsigned int)b.rh, 1, 1, 0.0f);
  const auto larger = [](float u, float v) { return u > v ? u : v; };
  for (i64 y = 0; y < b.rh; ++y) {
    poll((std::uint64_t)b.rw);
    const i64 yu = std::max<i64>(y - 1, 0), yd = std::min(y + 1, b.rh - 1);
    for (i64 x = 0; x < b.rw; ++x) {
      if (!b.masked[b.at(x, y)]) continue;
      const i64 xl = std::max<i64>(x - 1, 0), xr = std::min(x + 1, b.rw - 1);
      const std::size_t o = b.at(x, y);
      const float jx = larger(xs[o] - xs[b.at(xl, y)], xs[b.at(xr, y)] - xs[o]),
                  jy = larger(ys[o] - ys[b.at(x, yu)], ys[b.at(x, yd)] - ys[o]), jj = jx * jx + jy * jy;
      const float N = jj < std::numeric_limits<float>::min() ? 0.0f : std::sqrt(jj);
      float G = 0;
      for (i64 c = 0; c < b.S; ++c) {
        const T *const ch = b.img.data + (std::size_t)c * b.plane;
        const float v = (float)ch[b.image_offset(x, y)];
        const float gx = larger(v - (float)ch[b.image_offset(xl, y)], (float)ch[b.image_offset(xr, y)] - v),
                    gy = larger(v - (float)ch[b.image_offset(x, yu)], (float)ch[b.image_offset(x, yd)] - v);
        G += std::log(1 + gx * gx + gy * gy);
      }
      res[o] = G * N / (float)b.S;
    }
  }
  return res;
}

// The level of every region pixel, 0 .. scales, highest next to the seams.
Kovo<float> levels(Kovo<float> strength, const blend_settings &s) {
  const float t = s.threshold > 0 ? std::min(s.threshold, 1.0f) : 0.0f, m = strength.max();
  for (float &v : strength) v = t * m <= v ? 1.0f : 0.0f;
  strength.distance(1.0f, 2);
  for (float &v : strength) v = 1 / (1 + v * s.decay);
  strength.quantize(s.scales + 1);
  float lowest = 0;
  if (strength.max_min(lowest) == lowest) strength.fill((float)s.scales);
  return strength;
}

// One level: the Gaussian-weighted sum of every copy's window around its
// source, placed around its target, over the region's known pixels with
// weight 1; the level's pixels take the average.
template<typename T>
void blend_level(const blend_region<T> &b, const std::vector<saved_patch> &saved, kovo_uint64 side,
                 const Kovo<float> &level_map, float level, bool is_outer, Kovo<T> &result,
                 kovo::abort_poll &poll) {
  const i64 W = b.img.width, H = b.img.height, half = (i64)((side - 1) / 2);
  // Only offsets that can land in the region are needed.
  const i64 reach_x = std::min<i64>(half, b.rw), reach_y = std::min<i64>(half, b.rh);
  const float sigma = (float)side / 4, one = 1;
  Kovo<float> tensor(2, 2, 1, 1, 0.0f);
  tensor(0, 0) = tensor(1, 1) = sigma;
  Kovo<float> kernel((unsigned int)(2 * reach_x + 1), (unsigned int)(2 * reach_y + 1), 1, 1, 0.0f);
  kernel.draw_gaussian((float)reach_x, (float)reach_y, tensor, &one);
  Kovo<T> acc = b.crop(true);
  std::vector<float> weight((std::size_t)(b.rw * b.rh));
  for (std::size_t o = 0; o < weight.size(); ++o) weight[o] = b.masked[o] ? 0.0f : 1.0f;
  const std::size_t rplane = (std::size_t)(b.rw * b.rh);
  for (const saved_patch &s : saved) {
    poll((std::uint64_t)side * side);
    const i64 dx0 = std::max({ -reach_x, -(i64)s.sx, b.r.x0 - (i64)s.tx }),
              dx1 = std::min({ reach_x, W - 1 - (i64)s.sx, b.r.x1 - (i64)s.tx }),
              dy0 = std::max({ -reach_y, -(i64)s.sy, b.r.y0 - (i64)s.ty }),
              dy1 = std::min({ reach_y, H - 1 - (i64)s.sy, b.r.y1 - (i64)s.ty });
    for (i64 dy = dy0; dy <= dy1; ++dy)
      for (i64 dx = dx0; dx <= dx1; ++dx) {
        const float kv = kernel((unsigned int)(dx + reach_x), (unsigned int)(dy + reach_y));
        const std::size_t o = b.at((i64)s.tx + dx - b.r.x0, (i64)s.ty + dy - b.r.y0),
                          src = (std::size_t)(((i64)s.sy + dy) * W + (i64)s.sx + dx);
        weight[o] += kv;
        for (i64 c = 0; c < b.S; ++c)
          acc.data[o + (std::size_t)c * rplane] += (T)((float)b.img.data[src + (std::size_t)c * b.plane] * kv);
      }
  }
  for (std::size_t o = 0; o < rplane; ++o)
    if (level_map.data[o] == level && weight[o] > 0 && (is_outer || b.masked[o]))
      for (i64 c = 0; c < b.S; ++c)
        result.data[o + (std::size_t)c * rplane] = acc.data[o + (std::size_t)c * rplane] / (T)weight[o];
}

} // namespace

template<typename T>
void blend_patches(Kovo<T> &img, const Kovo<T> &mask, const work_box &box, const std::vector<saved_patch> &saved,
                   const patch_geometry &g, const blend_settings &settings) {
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  const blend_region<T> b(img, mask, box, settings);
  std::vector<float> xs, ys;
  source_map(b, saved, g, xs, ys, poll);
  const Kovo<float> level_map = levels(seam_strength(b, xs, ys, poll), settings);
  Kovo<T> result = b.crop(false);
  // Levels are independent of each other: only those that some pixel has
  // are computed.
  std::set<float> present;
  for (const float level : level_map)
    if (level >= 1 && level <= (float)settings.scales) present.insert(level);
  for (const float level : present) {
    const kovo_uint64 side = blend_kernel_size((kovo_uint64)level, settings.size, settings.scales);
    if (side) blend_level(b, saved, side, level_map, level, settings.is_outer, result, poll);
  }
  const std::size_t rplane = (std::size_t)(b.rw * b.rh);
  for (i64 y = 0; y < b.rh; ++y)
    for (i64 x = 0; x < b.rw; ++x) {
      const std::size_t o = b.at(x, y);
      if (!settings.is_outer && !b.masked[o]) continue;
      for (i64 c = 0; c < b.S; ++c)
        img.data[b.image_offset(x, y) + (std::size_t)c * b.plane] = result.data[o + (std::size_t)c * rplane];
    }
}

#define KOVO_INSTANTIATE_BLEND(T) \
  template void blend_patches(Kovo<T> &, const Kovo<T> &, const work_box &, const std::vector<saved_patch> &, \
                              const patch_geometry &, const blend_settings &);
KOVO_INSTANTIATE_BLEND(float)
KOVO_INSTANTIATE_BLEND(double)
#undef KOVO_INSTANTIATE_BLEND

} // namespace inpaint_detail
} // namespace kovo_library
