// Patch matching: for every pixel the target position in a second image
// whose patch is most similar to the pixel's own, by the sum of squared
// differences over all channels. Targets start random (or from a guide);
// each pass offers every pixel the shifted targets of the neighbours that
// improved lately (propagation) and random targets in windows that halve
// around its current one, keeping whatever lowers its score. Patches are
// compared through interleaved copies, so that a patch row is one run of
// patch_width x spectrum values.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "library/kovo.h"

namespace kovo_library {
namespace {

// The squared differences of n values, summed in single precision (four
// lanes for float, whose order of association is free).
template<typename T>
inline float row_ssd(const T *a, const T *b, unsigned int n) {
  float s = 0;
  for (unsigned int i = 0; i < n; ++i) {
    const float d = (float)(a[i] - b[i]);
    s += d * d;
  }
  return s;
}

template<>
inline float row_ssd<float>(const float *a, const float *b, unsigned int n) {
  typedef float lanes __attribute__((vector_size(16)));
  lanes acc0 = { 0, 0, 0, 0 }, acc1 = acc0;
  unsigned int i = 0;
  for (; i + 8 <= n; i += 8) {
    lanes a0, b0, a1, b1;
    std::memcpy(&a0, a + i, sizeof(a0));
    std::memcpy(&b0, b + i, sizeof(b0));
    std::memcpy(&a1, a + i + 4, sizeof(a1));
    std::memcpy(&b1, b + i + 4, sizeof(b1));
    const lanes d0 = a0 - b0, d1 = a1 - b1;
    acc0 += d0 * d0;
    acc1 += d1 * d1;
  }
  if (i + 4 <= n) {
    lanes a0, b0;
    std::memcpy(&a0, a + i, sizeof(a0));
    std::memcpy(&b0, b + i, sizeof(b0));
    const lanes d0 = a0 - b0;
    acc0 += d0 * d0;
    i += 4;
  }
  acc0 += acc1;
  float s = (acc0[0] + acc0[2]) + (acc0[1] + acc0[3]);
  for (; i < n; ++i) {
    const float d = a[i] - b[i];
    s += d * d;
  }
  return s;
}

// The library generator after one step, taken under its lock.
std::uint64_t take_generator_state() {
  kovo::mutex_guard lock(kovo::kovo_lock::random_generator);
  kovo::rand_uint(kovo::rng());
  return kovo::rng();
}

// floor(lo + 0.5 + r x (hi - lo)) with r from the next step of 'state'.
// [lo, hi] lies inside the valid interval [first, last], which the draw
// can leave only by rounding on huge sizes.
inline int draw_between(double lo, double hi, int first, int last, std::uint64_t &state) {
  const double r = kovo::rand_uint(state) * 2.3283064370807974e-10;
  const double v = std::floor(lo + 0.5 + r * (hi - lo));
  return v < first ? first : v > last ? last : (int)v;
}

// Placement of the patches along one axis: the offset of every position in
// its patch, and the length of the target's valid interval beyond it.
struct axis_placement {
  Kovo<int> offsets;  // c(x) = x - clamp(x - p/2, 0, L - p)
  int span;           // PL - p: valid targets are c .. c + span
  axis_placement(unsigned int L, unsigned int p, unsigned int PL) : offsets(L, 1, 1, 1), span((int)(PL - p)) {
    const int half = (int)(p / 2), last = (int)(L - p);
    for (int x = 0; x < (int)L; ++x) offsets[x] = x - std::min(std::max(x - half, 0), last);
  }
};

// One run of the matching, planar (two axes) or volumetric (three).
template<typename T, bool is_volume>
struct patch_matcher {
  typedef Kovo<T> image;
  const unsigned int W, H, D, S, PW, PH, PD, pw, ph, pd;
  const float penalization, abs_penalization;
  const bool is_penalization_positive;
  axis_placement px, py, pz;
  image I, P;                   // interleaved copies
  Kovo<int> map;                // targets, 2 or 3 channels
  Kovo<float> score;            // current score of every pixel
  Kovo<unsigned char> flags;    // propagation bits
  Kovo<unsigned int> counts;    // target occurrences (penalty on), or empty
  const T *lock = nullptr;      // lock channel of the guide, or null
  std::size_t whd;
  int *mx, *my, *mz;

  patch_matcher(const image &instance, const image &patch_image, unsigned int pw, unsigned int ph, unsigned int pd,
                float penalization)
      : W(instance.width), H(instance.height), D(instance.depth), S(instance.spectrum), PW(patch_image.width),
        PH(patch_image.height), PD(patch_image.depth), pw(pw), ph(ph), pd(pd), penalization(penalization),
        abs_penalization(std::fabs(penalization)), is_penalization_positive(penalization >= 0),
        px(W, pw, PW), py(H, ph, PH), pz(D, pd, PD), I(instance.get_permute_axes("cxyz")),
        P(patch_image.get_permute_axes("cxyz")), map(W, H, D, is_volume ? 3 : 2), score(W, H, D, 1),
        flags(W, H, D, 1, (unsigned char)3) {
    whd = (std::size_t)W * H * D;
    if (penalization != 0 && penalization == penalization) counts.assign(PW, PH, PD, 1, 0U);
    mx = map.data;
    my = map.data + whd;
    mz = is_volume ? map.data + 2 * whd : nullptr;
  }

  // The score of target (tx, ty, tz) for pixel (x, y, z), bounded by
  // 'best'; the penalty uses the count at (kx, ky, kz).
  float distance(int x, int y, int z, int tx, int ty, int tz, float best, int kx, int ky, int kz,
                 const unsigned int *count_values, bool min_distance) const {
    const int cx = px.offsets[x], cy = py.offsets[y], cz = is_volume ? pz.offsets[z] : 0;
    return Kovo<T>::patch_distance(I.data, W * S, H, P.data, PW * S, PH, abs_penalization, best, count_values, PW, PH,
                                   pw, ph, pd, S, x - cx, y - cy, z - cz, tx - cx, ty - cy, tz - cz, kx, ky, kz,
                                   !min_distance);
  }

  // Initial targets (the guide's, or random draws x, y, z per pixel) and
  // their full scores.
  void initialise(const image &guide) {
    const bool has_guide = guide.data != nullptr;
    std::uint64_t state = has_guide ? 0 : take_generator_state();
    for (unsigned int z = 0; z < D; ++z)
      for (unsigned int y = 0; y < H; ++y)
        for (unsigned int x = 0; x < W; ++x) {
          const std::size_t off = map.offset(x, y, z);
          const int cx = px.offsets[x], cy = py.offsets[y], cz = is_volume ? pz.offsets[z] : 0;
          if (has_guide) {
            mx[off] = guide_target(guide.data[off], cx, cx + px.span);
            my[off] = guide_target(guide.data[off + whd], cy, cy + py.span);
            // A patch image of depth 1 leaves the z target at 0.
            if (is_volume) mz[off] = PD > 1 ? guide_target(guide.data[off + 2 * whd], cz, cz + pz.span) : cz;
          } else {
            mx[off] = draw_between(cx, cx + px.span, cx, cx + px.span, state);
            my[off] = draw_between(cy, cy + py.span, cy, cy + py.span, state);
            if (is_volume) mz[off] = draw_between(cz, cz + pz.span, cz, cz + pz.span, state);
          }
          score.data[off] = distance((int)x, (int)y, (int)z, mx[off], my[off], is_volume ? mz[off] : 0,
                                     std::numeric_limits<float>::infinity(), 0, 0, 0, nullptr, false);
        }
    if (!has_guide) kovo::srand(state);
  }

  // A guide value truncated toward zero and clamped to [lo, hi].
  static int guide_target(T v, int lo, int hi) {
    if (!(v >= (T)lo)) return lo;
    if (v > (T)hi) return hi;
    return (int)v;
  }

  // A random target within R of t and inside [first, last], the window's
  // ends taken in single precision.
  static int draw_around(int t, float R, int first, int last, std::uint64_t &state) {
    const float lo = std::max((float)t - R, (float)first), hi = std::min((float)t + R, (float)last);
    return draw_between(lo, hi, first, last, state);
  }

  bool is_valid(int x, int y, int z, int tx, int ty, int tz) const {
    const int cx = px.offsets[x], cy = py.offsets[y];
    if (tx < cx || tx > cx + px.span || ty < cy || ty > cy + py.span) return false;
    if (!is_volume) return true;
    const int cz = pz.offsets[z];
    return tz >= cz && tz <= cz + pz.span;
  }

  // One pass: every pixel that is neither perfect nor locked tries the
  // shifted targets of its flagged neighbours and nb_randoms random ones.
  void iterate(unsigned int k, unsigned int nb_randoms) {
    std::uint64_t state = take_generator_state();
    const unsigned char bit = (k & 1) ? 1 : 2;
    const bool forward = !(k & 1);
    for (unsigned int zz = 0; zz < D; ++zz)
      for (unsigned int yy = 0; yy < H; ++yy)
        for (unsigned int xx = 0; xx < W; ++xx) {
          const unsigned int x = forward ? xx : W - 1 - xx, y = forward ? yy : H - 1 - yy,
                             z = forward ? zz : D - 1 - zz;
          visit((int)x, (int)y, (int)z, bit, nb_randoms, state);
        }
    kovo::srand(state);
  }

  void visit(int x, int y, int z, unsigned char bit, unsigned int nb_randoms, std::uint64_t &state) {
    const std::size_t off = map.offset(x, y, z);
    const float previous = score.data[off];
    if (!((double)previous > 0.00001)) return;
    if (lock && lock[off] != 0 && lock[off] == lock[off]) return;
    const unsigned int *const count_values = counts.data;
    const bool min_distance = !is_penalization_positive;
    float best = previous;
    int tx = mx[off], ty = my[off], tz = is_volume ? mz[off] : 0;
    auto offer = [&](int ax, int ay, int az, int kx, int ky, int kz) {
      const float d = distance(x, y, z, ax, ay, az, best, kx, ky, kz, count_values, min_distance);
      if (d < best) {
        best = d;
        tx = ax;
        ty = ay;
        tz = az;
      }
    };
    // Propagation: x-1, y-1, z-1, x+1, y+1, z+1.
    static const int steps[6][3] = { { -1, 0, 0 }, { 0, -1, 0 }, { 0, 0, -1 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
    for (unsigned int s = 0; s < 6; ++s) {
      const int *const d = steps[s];
      if (!is_volume && d[2]) continue;
      const int nx = x + d[0], ny = y + d[1], nz = z + d[2];
      if (nx < 0 || ny < 0 || nz < 0 || nx >= (int)W || ny >= (int)H || nz >= (int)D) continue;
      const std::size_t n = map.offset(nx, ny, nz);
      if (!(flags.data[n] & bit)) continue;
      const int kx = mx[n], ky = my[n], kz = is_volume ? mz[n] : 0;
      const int ax = kx - d[0], ay = ky - d[1], az = kz - d[2];
      if (is_valid(x, y, z, ax, ay, az)) offer(ax, ay, az, kx, ky, kz);
    }
    // Random search in windows around the current target.
    const int cx = px.offsets[x], cy = py.offsets[y], cz = is_volume ? pz.offsets[z] : 0;
    float Rx = (float)PW, Ry = (float)PH, Rz = (float)PD;
    for (unsigned int r = 0; r < nb_randoms; ++r) {
      const int ax = draw_around(tx, Rx, cx, cx + px.span, state), ay = draw_around(ty, Ry, cy, cy + py.span, state);
      const int az = is_volume ? draw_around(tz, Rz, cz, cz + pz.span, state) : 0;
      if (ax == tx && ay == ty && az == tz) continue;
      offer(ax, ay, az, ax, ay, az);
      Rx = std::max(Rx * 0.5f, 5.0f);
      Ry = std::max(Ry * 0.5f, 5.0f);
      Rz = std::max(Rz * 0.5f, 5.0f);
    }
    if (!(best < previous)) flags.data[off] &= (unsigned char)~(3 - bit);
    else {
      if (counts.data) {
        unsigned int &c = counts.data[counts.offset(mx[off], my[off], is_volume ? mz[off] : 0)];
        if (c > 0) --c;
      }
      mx[off] = tx;
      my[off] = ty;
      if (is_volume) mz[off] = tz;
      score.data[off] = best;
      flags.data[off] = 3;
    }
    if (counts.data) ++counts.data[counts.offset(tx, ty, tz)];
  }
};

template<typename T, bool is_volume>
Kovo<int> run_matching(const Kovo<T> &instance, const Kovo<T> &patch_image, unsigned int pw, unsigned int ph,
                       unsigned int pd, unsigned int nb_iterations, unsigned int nb_randoms, float penalization,
                       const Kovo<T> &guide, unsigned int N, Kovo<float> &score) {
  patch_matcher<T, is_volume> m(instance, patch_image, pw, ph, pd, penalization);
  if (guide.data && guide.spectrum > N) m.lock = guide.data + N * m.whd;
  m.initialise(guide);
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  for (unsigned int k = 0; k < nb_iterations; ++k) {
    poll(m.whd);
    m.iterate(k, nb_randoms);
  }
  m.score.move_to(score);
  if (m.map.spectrum == N) return std::move(m.map);
  return Kovo<int>(m.map.get_shared_channels(0, N - 1), false);
}

} // namespace

template<typename T>
float Kovo<T>::patch_distance(const T *I1, unsigned int row1, unsigned int height1, const T *I2, unsigned int row2,
                              unsigned int height2, float abs_penalization, float best, const unsigned int *counts,
                              unsigned int counts_width, unsigned int counts_height, unsigned int patch_width,
                              unsigned int patch_height, unsigned int patch_depth, unsigned int nb_channels, int x1,
                              int y1, int z1, int x2, int y2, int z2, int xc, int yc, int zc,
                              bool is_penalization_positive) {
  if (!is_penalization_positive) {
    const float dx = (float)(x1 - x2), dy = (float)(y1 - y2), dz = (float)(z1 - z2);
    if (!(std::sqrt(dx * dx + dy * dy + dz * dz) >= abs_penalization)) return std::numeric_limits<float>::infinity();
  }
  const unsigned int length = patch_width * nb_channels;
  float sum = 0;
  for (unsigned int l = 0; l < patch_depth; ++l) {
    const T *p1 = I1 + (((std::size_t)z1 + l) * height1 + y1) * row1 + (std::size_t)x1 * nb_channels;
    const T *p2 = I2 + (((std::size_t)z2 + l) * height2 + y2) * row2 + (std::size_t)x2 * nb_channels;
    for (unsigned int j = 0; j < patch_height; ++j, p1 += row1, p2 += row2) {
      sum += row_ssd(p1, p2, length);
      if (sum > best) return best;
    }
  }
  if (!counts) return sum;
  const float penalty = 0.01f * abs_penalization * (float)patch_width * (float)patch_height * (float)patch_depth *
                        (float)nb_channels *
                        (float)counts[(std::size_t)xc + (std::size_t)counts_width * ((std::size_t)yc +
                                                                                     (std::size_t)counts_height * zc)];
  const float root = std::sqrt(sum) + penalty;
  return root * root;
}

template<typename T>
Kovo<int> Kovo<T>::matchpatch(const Kovo<T> &patch_image, unsigned int patch_width, unsigned int patch_height,
                              unsigned int patch_depth, unsigned int nb_iterations, unsigned int nb_randoms,
                              float patch_penalization, const Kovo<T> &guide, bool is_matching_score,
                              Kovo<float> &matching_score) const {
  if (is_empty()) return Kovo<int>();
  if (patch_image.spectrum != spectrum)
    kovo::throw_image<KovoArgumentException>(
      *this, "matchpatch(): Instance image and specified patch image (%u,%u,%u,%u,%p) have different spectrums.",
      patch_image.width, patch_image.height, patch_image.depth, patch_image.spectrum, (const void *)patch_image.data);
  if (width < patch_width || height < patch_height || depth < patch_depth)
    kovo::throw_image<KovoArgumentException>(
      *this, "matchpatch(): Specified patch size %ux%ux%u is bigger than the dimensions of the instance image.",
      patch_width, patch_height, patch_depth);
  if (patch_image.width < patch_width || patch_image.height < patch_height || patch_image.depth < patch_depth)
    kovo::throw_image<KovoArgumentException>(
      *this,
      "matchpatch(): Specified patch size %ux%ux%u is bigger than the dimensions of the patch image image "
      "(%u,%u,%u,%u,%p).",
      patch_width, patch_height, patch_depth, patch_image.width, patch_image.height, patch_image.depth,
      patch_image.spectrum, (const void *)patch_image.data);
  const unsigned int N = patch_image.depth > 1 ? 3 : 2;
  if (!guide.is_empty() &&
      (guide.width != width || guide.height != height || guide.depth != depth || guide.spectrum < N))
    kovo::throw_image<KovoArgumentException>(
      *this,
      "matchpatch(): Specified guide (%u,%u,%u,%u,%p) has invalid dimensions considering instance and patch image "
      "(%u,%u,%u,%u,%p).",
      guide.width, guide.height, guide.depth, guide.spectrum, (const void *)guide.data, patch_image.width,
      patch_image.height, patch_image.depth, patch_image.spectrum, (const void *)patch_image.data);
  // A patch side of 0 counts as 1: a patch holds at least its own pixel.
  const unsigned int pw = std::max(patch_width, 1U), ph = std::max(patch_height, 1U), pd = std::max(patch_depth, 1U);
  const Kovo<T> no_guide;
  const Kovo<T> &used_guide = guide.is_empty() ? no_guide : guide;
  Kovo<float> score;
  Kovo<int> map =
    depth > 1 || patch_image.depth > 1
      ? run_matching<T, true>(*this, patch_image, pw, ph, pd, nb_iterations, nb_randoms, patch_penalization,
                              used_guide, N, score)
      : run_matching<T, false>(*this, patch_image, pw, ph, pd, nb_iterations, nb_randoms, patch_penalization,
                               used_guide, N, score);
  if (is_matching_score) score.move_to(matching_score);
  return map;
}

#define KOVO_INSTANTIATE_MATCHPATCH(T) \
  template Kovo<int> Kovo<T>::matchpatch(const Kovo<T> &, unsigned int, unsigned int, unsigned int, unsigned int, \
                                         unsigned int, float, const Kovo<T> &, bool, Kovo<float> &) const; \
  template float Kovo<T>::patch_distance(const T *, unsigned int, unsigned int, const T *, unsigned int, \
                                         unsigned int, float, float, const unsigned int *, unsigned int, \
                                         unsigned int, unsigned int, unsigned int, unsigned int, unsigned int, int, \
                                         int, int, int, int, int, int, int, int, bool);
KOVO_INSTANTIATE_MATCHPATCH(float)
KOVO_INSTANTIATE_MATCHPATCH(double)
#undef KOVO_INSTANTIATE_MATCHPATCH

} // namespace kovo_library
