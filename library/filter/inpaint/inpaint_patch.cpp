// Patch-based inpainting: the border point of highest priority (confidence
// times data term) takes the best matching known patch of the search
// windows around it, until the region is filled or the search gives up;
// the seams are then blended (inpaint_blend.cpp).
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "library/filter/inpaint/inpaint_impl.h"

namespace kovo_library {
namespace inpaint_detail {

i64 search_window_size(i64 lookup, float factor, i64 n) {
  if (n == 1) return lookup;
  const float v = std::ceil((float)lookup * factor / std::sqrt((float)n));
  // Windows are clipped to the image: any side beyond 2^40 is the same.
  const i64 side = v <= 5 ? 5 : v < 1099511627776.0f ? (i64)v : (i64)1099511627776LL;
  return side <= 5 ? 5 : side | 1;
}

i64 search_step(int increment, i64 n) {
  if (increment > 0) return increment;
  return n > 1 ? 1 : -(i64)increment;
}

bool search_schedule::fail() {
  if (++failures < 4) return true;
  failures = 0;
  lookup += lookup / 2;
  if (++growths < 3) return true;
  growths = 0;
  lookup = initial;
  if (is_relaxed) return false;
  is_relaxed = true;
  return true;
}

void search_schedule::succeed() {
  failures = growths = 0;
  lookup = initial;
}

bool relaxed_source_ok(const Kovo<unsigned char> &known, const work_box &box, const patch_geometry &g, i64 x,
                       i64 y) {
  if (!box.contains(x - g.a, y - g.a) || !box.contains(x + g.b, y + g.b)) return false;
  for (i64 j = y - g.a; j <= y + g.b; ++j) {
    const unsigned char *const row = known.data + (std::size_t)((j - box.y0) * box.width() - box.x0);
    for (i64 i = x - g.a; i <= x + g.b; ++i)
      if (!row[i]) return false;
  }
  return true;
}

} // namespace inpaint_detail

namespace {

using namespace inpaint_detail;

// The state of one filling: the maps over the work box, the copies made so
// far and the search.
template<typename T>
struct patch_filler {
  Kovo<T> &img;
  const Kovo<T> &mask;
  const patch_geometry g;
  const i64 W, H, S;
  const float lookup_factor;
  const int lookup_increment;
  work_box box;
  Kovo<unsigned char> known;            // box: 1 known, 0 still to fill
  std::vector<float> confidence;        // box
  std::vector<float> cache_c, cache_d;  // box: C (negative: stale) and D
  Kovo<float> weights;                  // p x p
  std::vector<saved_patch> saved;
  std::vector<i64> centres;             // x, y pairs
  std::vector<unsigned int> stamps;     // image
  unsigned int attempt = 0;
  std::vector<unsigned char> strict_free;  // image: the patch there covers no mask value of 1 or more
  std::vector<float> pixels;            // image, channels interleaved, single precision
  search_schedule schedule;
  kovo::abort_poll poll;                // once per row or per copy

  patch_filler(Kovo<T> &image, const Kovo<T> &m, unsigned int patch_size, unsigned int lookup_size, float factor,
               int increment)
    : img(image), mask(m), g(patch_size), W(image.width), H(image.height), S(image.spectrum),
      lookup_factor(factor), lookup_increment(increment), box(), schedule(lookup_size),
      poll(kovo::abort_poll::at_once) {}

  // Box index of (x, y) in image coordinates.
  std::size_t at(i64 x, i64 y) const { return (std::size_t)((y - box.y0) * box.width() + (x - box.x0)); }
  // Known flag at (x, y), 'outside' beyond the box.
  unsigned char known_at(i64 x, i64 y, unsigned char outside) const {
    return box.contains(x, y) ? known.data[at(x, y)] : outside;
  }

  // The work box around the masked pixels; false when there is none.
  bool find_box() {
    i64 xmin = W, ymin = H, xmax = -1, ymax = -1;
    for (i64 y = 0; y < H; ++y) {
      poll((std::uint64_t)W);
      for (i64 x = 0; x < W; ++x)
        if (is_masked(mask.data[y * W + x])) {
          xmin = std::min(xmin, x);
          xmax = std::max(xmax, x);
          ymin = std::min(ymin, y);
          ymax = std::max(ymax, y);
        }
    }
    if (xmax < 0) return false;
    box = { std::max<i64>(0, xmin - 2), std::max<i64>(0, ymin - 2), std::min(xmax + 2, W - 1),
            std::min(ymax + 2, H - 1) };
    return true;
  }

  void prepare() {
    const std::size_t bw = (std::size_t)box.width(), bh = (std::size_t)box.height(), n = bw * bh;
    known.assign((unsigned int)bw, (unsigned int)bh, 1, 1);
    confidence.assign(n, 0);
    for (i64 y = box.y0; y <= box.y1; ++y) {
      poll((std::uint64_t)bw);
      for (i64 x = box.x0; x <= box.x1; ++x) {
        const bool k = !is_masked(mask.data[y * W + x]);
        known.data[at(x, y)] = k;
        confidence[at(x, y)] = k;
      }
    }
    cache_c.assign(n, -1.0f);
    cache_d.assign(n, -1.0f);
    // Gaussian weights of sigma p/15 around the patch centre, summing over p^2.
    const float sigma = (float)g.p * 0.06666667f, one = 1;
    Kovo<float> tensor(2, 2, 1, 1, 0.0f);
    tensor(0, 0) = tensor(1, 1) = sigma;
    weights.assign(g.p, g.p, 1, 1, 0.0f);
    weights.draw_gaussian((float)g.a, (float)g.a, tensor, &one);
    const float area = (float)g.p * (float)g.p;
    for (float &w : weights) w /= area;
    stamps.assign((std::size_t)W * H, 0);
    // Source pixels in single precision, channels interleaved.
    pixels.resize((std::size_t)W * H * S);
    const std::size_t plane = (std::size_t)W * H;
    for (std::size_t p = 0; p < plane; ++p) {
      if (!(p % (std::size_t)W)) poll((std::uint64_t)W);
      for (i64 c = 0; c < S; ++c) pixels[p * S + c] = (float)img.data[p + c * plane];
    }
    prepare_strict_test();
  }

  // strict_free(x, y): no value of any channel of the mask in the patch of
  // (x, y) converts to a non-zero byte (a value of 1 or more).
  void prepare_strict_test() {
    const std::size_t plane = (std::size_t)W * H;
    const i64 mask_channels = mask.spectrum;
    std::vector<unsigned int> row_count(plane);
    for (i64 y = 0; y < H; ++y) {
      poll((std::uint64_t)W);
      std::vector<unsigned char> blocked((std::size_t)W);
      for (i64 x = 0; x < W; ++x) {
        bool b = false;
        for (i64 c = 0; c < mask_channels && !b; ++c) b = mask.data[(std::size_t)(y * W + x) + c * plane] >= 1;
        blocked[(std::size_t)x] = b;
      }
      // Blocked pixels in x - a .. x + b, from an empty window at x = -b - 1.
      unsigned int count = 0;
      for (i64 x = -(i64)g.b; x < W; ++x) {
        if (x + g.b < W) count += blocked[(std::size_t)(x + g.b)];
        if (x - 1 - g.a >= 0) count -= blocked[(std::size_t)(x - 1 - g.a)];
        if (x >= 0) row_count[(std::size_t)(y * W + x)] = count;
      }
    }
    // The same along y, on the row counts, a whole row at a time.
    strict_free.assign(plane, 0);
    std::vector<kovo_uint64> count((std::size_t)W, 0);
    for (i64 y = -(i64)g.b; y < H; ++y) {
      poll((std::uint64_t)W);
      if (y + g.b < H) {
        const unsigned int *const row = row_count.data() + (std::size_t)((y + g.b) * W);
        for (i64 x = 0; x < W; ++x) count[(std::size_t)x] += row[x];
      }
      if (y - 1 - g.a >= 0) {
        const unsigned int *const row = row_count.data() + (std::size_t)((y - 1 - g.a) * W);
        for (i64 x = 0; x < W; ++x) count[(std::size_t)x] -= row[x];
      }
      if (y >= 0)
        for (i64 x = 0; x < W; ++x) strict_free[(std::size_t)(y * W + x)] = count[(std::size_t)x] == 0;
    }
  }

  // Confidence term: known times confidence over the patch (1 outside the
  // box), divided by p^2.
  float confidence_term(i64 x, i64 y) const {
    float sum = 0;
    for (i64 j = y - g.a; j <= y + g.b; ++j)
      for (i64 i = x - g.a; i <= x + g.b; ++i)
        sum += box.contains(i, j) ? (float)known.data[at(i, j)] * confidence[at(i, j)] : 1.0f;
    return sum / ((float)g.p * (float)g.p);
  }

  // The unit normal of the known region at (x, y), towards the known side.
  void normal(i64 x, i64 y, float &nx, float &ny) const {
    static const float ramp[5] = { -1, -2, 0, 2, 1 }, smooth[3] = { 1, 2, 1 };
    float gx = 0, gy = 0;
    for (int j = -2; j <= 2; ++j)
      for (int i = -2; i <= 2; ++i) {
        const i64 cx = std::min(std::max(x + i, box.x0), box.x1), cy = std::min(std::max(y + j, box.y0), box.y1);
        const float k = known.data[at(cx, cy)];
        if (j >= -1 && j <= 1) gx += k * ramp[i + 2] * smooth[j + 1];
        if (i >= -1 && i <= 1) gy += k * ramp[j + 2] * smooth[i + 1];
      }
    gx /= 32;
    gy /= 32;
    const float r = std::sqrt(gx * gx + gy * gy + 1e-8f);
    nx = gx / r;
    ny = gy / r;
  }

  // Data term: the weighted structure tensor of the known part of the
  // patch applied to the normal.
  float data_term(i64 x, i64 y) const {
    float nx, ny;
    normal(x, y, nx, ny);
    const i64 p = g.p;
    const Kovo<T> values = Kovo<T>::get_crop_2d_boundary(img, (int)(x - g.a), (int)(y - g.a), (int)(x + g.b),
                                                         (int)(y + g.b), 2);
    std::vector<float> flags((std::size_t)(p * p));
    for (i64 j = 0; j < p; ++j)
      for (i64 i = 0; i < p; ++i) flags[(std::size_t)(j * p + i)] = known_at(x - g.a + i, y - g.a + j, 1);
    // The one-sided difference of larger magnitude, each side counted only
    // between known pixels (backward on a tie).
    const auto difference = [](float back, float fwd) { return std::fabs(fwd) > std::fabs(back) ? fwd : back; };
    float sxx = 0, syy = 0, sxy = 0;
    for (i64 c = 0; c < S; ++c) {
      const T *const v = values.data + (std::size_t)(c * p * p);
      for (i64 j = 0; j < p; ++j) {
        const i64 ju = std::max<i64>(j - 1, 0), jd = std::min(j + 1, p - 1);
        for (i64 i = 0; i < p; ++i) {
          const i64 il = std::max<i64>(i - 1, 0), ir = std::min(i + 1, p - 1);
          const std::size_t o = (std::size_t)(j * p + i);
          const float k = flags[o], here = (float)v[o];
          const float dy = difference((here - (float)v[ju * p + i]) * k * flags[(std::size_t)(ju * p + i)],
                                      ((float)v[jd * p + i] - here) * flags[(std::size_t)(jd * p + i)] * k);
          const float dx = difference((here - (float)v[j * p + il]) * k * flags[(std::size_t)(j * p + il)],
                                      ((float)v[j * p + ir] - here) * flags[(std::size_t)(j * p + ir)] * k);
          const float w = weights.data[o];
          syy += w * dy * dy;
          sxx += w * dx * dx;
          sxy += w * dx * dy;
        }
      }
    }
    const float u = syy * nx - sxy * ny, v = sxy * nx - sxx * ny, q = u * u + v * v;
    return q < std::numeric_limits<float>::min() ? 0.0f : std::sqrt(q);
  }

  // The border point of highest priority, first in row order on ties;
  // false when no border point is left.
  bool choose_target(i64 &tx, i64 &ty) {
    float best = -1;
    bool found = false;
    for (i64 y = box.y0; y <= box.y1; ++y) {
      poll((std::uint64_t)box.width());
      for (i64 x = box.x0; x <= box.x1; ++x) {
        const std::size_t o = at(x, y);
        if (known.data[o]) continue;
        const bool is_border =
          known.data[at(std::max(x - 1, box.x0), y)] || known.data[at(std::min(x + 1, box.x1), y)] ||
          known.data[at(x, std::max(y - 1, box.y0))] || known.data[at(x, std::min(y + 1, box.y1))];
        if (!is_border) continue;
        if (cache_c[o] < 0) {
          cache_c[o] = confidence_term(x, y);
          cache_d[o] = data_term(x, y);
        }
        const float priority = cache_c[o] * cache_d[o];
        if (priority > best) {
          best = priority;
          tx = x;
          ty = y;
          found = true;
        }
      }
    }
    return found;
  }

  // The search centres: the target shifted like each earlier copy whose
  // target lies within p of it, then the target itself.
  void gather_centres(i64 tx, i64 ty) {
    centres.clear();
    const i64 p = g.p;
    for (const saved_patch &s : saved)
      if (std::llabs((i64)s.tx - tx) <= p && std::llabs((i64)s.ty - ty) <= p) {
        centres.push_back(tx + (i64)s.sx - (i64)s.tx);
        centres.push_back(ty + (i64)s.sy - (i64)s.ty);
      }
    centres.push_back(tx);
    centres.push_back(ty);
  }

  // The target's known positions (patch offsets) and their values.
  struct target_patch {
    std::vector<i64> dx, dy;
    std::vector<float> values;  // per known position, S values
  };
  target_patch prepare_target(i64 tx, i64 ty) const {
    target_patch t;
    for (i64 j = -(i64)g.a; j <= (i64)g.b; ++j)
      for (i64 i = -(i64)g.a; i <= (i64)g.b; ++i) {
        const i64 x = tx + i, y = ty + j;
        if (!known_at(x, y, 0)) continue;
        t.dx.push_back(i);
        t.dy.push_back(j);
        const bool inside = x >= 0 && y >= 0 && x < W && y < H;
        for (i64 c = 0; c < S; ++c) t.values.push_back(inside ? pixels[(std::size_t)((y * W + x) * S + c)] : 0.0f);
      }
    return t;
  }

  // The distance of the candidate at (x, y) to the target, stopping once
  // it reaches 'best'.
  float distance(const target_patch &t, i64 x, i64 y, float best) const {
    float sum = 0;
    const float *tv = t.values.data();
    for (std::size_t k = 0; k < t.dx.size(); ++k) {
      const float *const pv = pixels.data() + (std::size_t)(((y + t.dy[k]) * W + x + t.dx[k]) * S);
      for (i64 c = 0; c < S; ++c, ++tv) {
        const float d = pv[c] - *tv;
        sum += d * d;
      }
      if (sum >= best) return sum;
    }
    return sum;
  }

  // The best source position for the target; false when no candidate passes.
  bool search(i64 tx, i64 ty, i64 &bx, i64 &by) {
    gather_centres(tx, ty);
    const i64 n = (i64)centres.size() / 2, s = search_window_size(schedule.lookup, lookup_factor, n),
              step = search_step(lookup_increment, n), before = s - 1 - s / 2, after = s / 2;
    const target_patch t = prepare_target(tx, ty);
    if (++attempt == 0) {
      std::fill(stamps.begin(), stamps.end(), 0U);
      attempt = 1;
    }
    float best = std::numeric_limits<float>::max();
    bool found = false;
    for (std::size_t k = 0; k < centres.size(); k += 2) {
      const i64 cx = centres[k], cy = centres[k + 1];
      const i64 y0 = std::max<i64>(g.a, cy - before), y1 = std::min<i64>(H - 1 - g.b, cy + after),
                x0 = std::max<i64>(g.a, cx - before), x1 = std::min<i64>(W - 1 - g.b, cx + after);
      for (i64 y = y0; y <= y1; y += step) {
        poll((std::uint64_t)((x1 - x0) / step + 1));
        for (i64 x = x0; x <= x1; x += step) {
          unsigned int &stamp = stamps[(std::size_t)(y * W + x)];
          if (stamp == attempt) continue;
          stamp = attempt;
          if (schedule.is_relaxed ? !relaxed_source_ok(known, box, g, x, y)
                                  : !strict_free[(std::size_t)(y * W + x)])
            continue;
          const float d = distance(t, x, y, best);
          if (d < best) {
            best = d;
            bx = x;
            by = y;
            found = true;
          }
        }
      }
    }
    return found;
  }

  // Copies the source patch into the still unknown pixels of the target's
  // patch and updates the maps.
  void copy(i64 tx, i64 ty, i64 bx, i64 by) {
    const std::size_t plane = (std::size_t)W * H;
    const float c_target = cache_c[at(tx, ty)];
    std::vector<T> source;
    source.reserve((std::size_t)g.p * g.p * (std::size_t)S);
    for (i64 c = 0; c < S; ++c)
      for (i64 y = by - g.a; y <= by + g.b; ++y)
        for (i64 x = bx - g.a; x <= bx + g.b; ++x) source.push_back(img.data[(std::size_t)(y * W + x) + c * plane]);
    const i64 p = g.p;
    for (i64 j = 0; j < p; ++j)
      for (i64 i = 0; i < p; ++i) {
        const i64 x = tx - g.a + i, y = ty - g.a + j;
        if (known_at(x, y, 1)) continue;  // inside the box, so inside the image
        const std::size_t o = (std::size_t)(y * W + x);
        for (i64 c = 0; c < S; ++c) {
          const T v = source[(std::size_t)(c * p * p + j * p + i)];
          img.data[o + c * plane] = v;
          pixels[o * S + c] = (float)v;
        }
        confidence[at(x, y)] = c_target;
      }
    const i64 x0 = std::max(tx - (i64)g.a, box.x0), x1 = std::min(tx + (i64)g.b, box.x1),
              y0 = std::max(ty - (i64)g.a, box.y0), y1 = std::min(ty + (i64)g.b, box.y1);
    for (i64 y = y0; y <= y1; ++y)
      for (i64 x = x0; x <= x1; ++x) known.data[at(x, y)] = 1;
    // Priorities around the copy are computed again.
    const i64 e = 3 * (i64)g.b / 2, sx0 = std::max(tx - p, box.x0), sx1 = std::min(tx + e, box.x1),
              sy0 = std::max(ty - p, box.y0), sy1 = std::min(ty + e, box.y1);
    for (i64 y = sy0; y <= sy1; ++y)
      for (i64 x = sx0; x <= sx1; ++x) cache_c[at(x, y)] = -1;
    saved.push_back({ (unsigned int)bx, (unsigned int)by, (unsigned int)tx, (unsigned int)ty });
    schedule.succeed();
  }

  // Fills the region; false when the search gave up.
  bool fill() {
    i64 tx = 0, ty = 0, bx = 0, by = 0;
    while (choose_target(tx, ty)) {
      poll((std::uint64_t)g.p * g.p);
      if (search(tx, ty, bx, by)) copy(tx, ty, bx, by);
      else {
        cache_c[at(tx, ty)] *= 0.1f;
        if (!schedule.fail()) return false;
      }
    }
    return true;
  }
};

// The values of an image over a rectangle, to put back when a filling is
// aborted.
template<typename T>
struct saved_area {
  work_box r;
  std::vector<T> values;
  saved_area(const Kovo<T> &img, const work_box &area) : r(area) {
    const std::size_t plane = (std::size_t)img.width * img.height;
    values.reserve((std::size_t)(r.width() * r.height()) * img.spectrum);
    for (unsigned int c = 0; c < img.spectrum; ++c)
      for (i64 y = r.y0; y <= r.y1; ++y) {
        const T *const row = img.data + c * plane + (std::size_t)(y * img.width);
        values.insert(values.end(), row + r.x0, row + r.x1 + 1);
      }
  }
  void restore(Kovo<T> &img) const {
    const std::size_t plane = (std::size_t)img.width * img.height;
    const T *v = values.data();
    for (unsigned int c = 0; c < img.spectrum; ++c)
      for (i64 y = r.y0; y <= r.y1; ++y, v += r.width())
        std::copy(v, v + r.width(), img.data + c * plane + (std::size_t)(y * img.width) + r.x0);
  }
};

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::inpaint_patch(const Kovo<T> &mask, unsigned int patch_size, unsigned int lookup_size,
                                float lookup_factor, int lookup_increment, unsigned int blend_size,
                                float blend_threshold, float blend_decay, unsigned int blend_scales,
                                bool is_blend_outer) {
  if (depth > 1)
    kovo::throw_image<KovoInstanceException>(*this, "inpaint_patch(): Instance image is volumetric (should be 2D).");
  if (mask.width != width || mask.height != height || mask.depth != depth)
    kovo::throw_image<KovoArgumentException>(
      *this, "inpaint_patch() : Sizes of instance image and specified mask (%u,%u,%u,%u) do not match.", mask.width,
      mask.height, mask.depth, mask.spectrum);
  if (!patch_size)
    kovo::throw_image<KovoArgumentException>(*this,
                                             "inpaint_patch() : Specified patch size is 0, must be strictly positive.");
  if (!lookup_size)
    kovo::throw_image<KovoArgumentException>(
      *this, "inpaint_patch() : Specified lookup size is 0, must be strictly positive.");
  if (!(lookup_factor >= 0))
    kovo::throw_image<KovoArgumentException>(
      *this, "inpaint_patch() : Specified lookup factor %g is negative, must be positive.", lookup_factor);
  if (!lookup_increment)
    kovo::throw_image<KovoArgumentException>(
      *this, "inpaint_patch() : Specified lookup increment is 0, must be strictly positive.");
  if (!(blend_decay >= 0))
    kovo::throw_image<KovoArgumentException>(
      *this, "inpaint_patch() : Specified blend decay %g is negative, must be positive.", blend_decay);
  const bool is_blending = blend_size && blend_scales;
  // The blending's level count blend_scales + 1 would wrap to 0.
  if (is_blending && blend_scales == ~0U)
    kovo::throw_image<KovoArgumentException>(*this, "quantize(): Invalid quantization request with 0 values.");
  if (is_empty() || mask.is_empty()) return *this;
  // The blending reads the mask after the image has changed.
  if (is_overlapped(mask))
    return inpaint_patch(Kovo<T>(mask, false), patch_size, lookup_size, lookup_factor, lookup_increment, blend_size,
                         blend_threshold, blend_decay, blend_scales, is_blend_outer);
  patch_filler<T> filler(*this, mask, patch_size, lookup_size, lookup_factor, lookup_increment);
  if (!filler.find_box()) return *this;
  // A patch larger than the image has no source position: every attempt
  // would fail until the search gives up, changing nothing.
  if (patch_size > width || patch_size > height) return *this;
  // The filling and the blending change the box and, blending outside it,
  // at most blend_size pixels around it: an abort puts that area back.
  const i64 margin = is_blending ? (i64)blend_size : 0;
  const work_box area{ std::max<i64>(0, filler.box.x0 - margin), std::max<i64>(0, filler.box.y0 - margin),
                       std::min<i64>((i64)width - 1, filler.box.x1 + margin),
                       std::min<i64>((i64)height - 1, filler.box.y1 + margin) };
  const saved_area<T> before(*this, area);
  try {
    filler.prepare();
    if (!filler.fill()) return *this;
    if (is_blending)
      blend_patches(*this, mask, filler.box, filler.saved, filler.g,
                    blend_settings{ blend_size, blend_threshold, blend_decay, blend_scales, is_blend_outer });
  } catch (KovoAbortException &) {
    before.restore(*this);
    throw;
  }
  return *this;
}

#define KOVO_INSTANTIATE_INPAINT_PATCH(T) \
  template Kovo<T> &Kovo<T>::inpaint_patch(const Kovo<T> &, unsigned int, unsigned int, float, int, unsigned int, \
                                           float, float, unsigned int, bool);
KOVO_INSTANTIATE_INPAINT_PATCH(float)
KOVO_INSTANTIATE_INPAINT_PATCH(double)
#undef KOVO_INSTANTIATE_INPAINT_PATCH

} // namespace kovo_library
