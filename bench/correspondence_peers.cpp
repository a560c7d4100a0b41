// Patch matching and displacement estimation on one thread, beside
// hand-written limits and OpenCV's dense optical flow.
// - matchpatch of a 512 x 512 three-channel image against itself shifted
//   by (7, 5), 7 x 7 patches, 5 passes of 5 random trials, no penalty,
//   against a plain loop of the same passes over raw arrays (the same
//   targets, flags, draws and row-wise early exit, scalar sums): the time
//   left to the library's own bookkeeping. The share of equal targets
//   shows that both did the same work.
// - displacement on a 256 x 256 pair moved by (2.5, -1.5): one sweep at
//   full size against a plain loop of the isotropic update (the limit),
//   and the whole call (smoothness 0.05, precision 7, automatic scales: the
//   precision that brings the error near OpenCV's) against
//   cv::calcOpticalFlowFarneback (cv::setNumThreads(1), 8-bit images), with
//   the end-point errors of both over the interior.
// The closing table gives each limit's or peer's time divided by ours
// (above 1: we are faster).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/video/tracking.hpp>

#include "bench/ratio_reporter.h"
#include "library/kovo.h"
#include "library/morph/displacement_steps.h"

using kovo_library::Kovo;
namespace kovo = kovo_library::kovo;
namespace detail = kovo_library::kovo_detail;

namespace {

// ---- matchpatch ----

constexpr int side = 512, shift_x = 7, shift_y = 5, patch = 7, passes = 5, randoms = 5;

struct match_input {
  Kovo<float> instance, patch_image;
};

// The instance is the crop that starts at (7, 5), so instance(x, y) equals patch_image(x + 7, y +
// 5) and the ideal target of pixel (100, 50) is (107, 55). Pixels near the right and bottom edges
// have no exact target. The pair is built once and shared by both benchmarks and equal_targets.
const match_input &match_pair() {
  static const match_input in = [] {
    match_input res;
    Kovo<float> big(side + shift_x, side + shift_y, 1, 3);
    std::uint64_t s = 1;
    for (float &v : big) v = (float)(kovo::rand_uint(s) % 256);
    big.blur(1.5f);
    res.instance = big.get_crop(shift_x, shift_y, 0, 0, side + shift_x - 1, side + shift_y - 1, 0, 2);
    res.patch_image = big.get_crop(0, 0, 0, 0, side - 1, side - 1, 0, 2);
    return res;
  }();
  return in;
}

void kovo_matchpatch(benchmark::State &state) {
  const match_input &in = match_pair();
  Kovo<float> score;
  for (auto _ : state) {
    // Seeding in every iteration gives each run the same draws. limit_matchpatch and equal_targets
    // use the same seed, without which the targets could not be compared.
    kovo::srand(11);
    Kovo<int> map = in.instance.matchpatch(in.patch_image, patch, patch, 1, passes, randoms, 0, Kovo<float>(), false,
                                           score);
    benchmark::DoNotOptimize(map.data);
  }
}

// The same passes over raw arrays: interleaved images, int targets, float
// scores, byte flags; planar, no penalty, no lock.
struct plain_matcher {
  int W, H, S;
  std::vector<float> I, P, score;
  // cx[x] and cy[y] say how far a pixel lies inside its own patch. For W = 512 that is 3 in the
  // middle, 0 at x = 0 and 6 at x = 511, so the patch start x - cx[x] stays within 0..505.
  std::vector<int> tx, ty, cx, cy;
  std::vector<unsigned char> flags;
  int span_x, span_y;

  // Squared difference of two patches, both placed with the offsets of (x, y), so the target must
  // lie within cx[x]..cx[x] + span_x and likewise in y. Once a finished row takes the sum above
  // `best`, `best` itself is returned, which fails the caller's strict d < best test.
  float ssd(int x, int y, int ax, int ay, float best) const {
    const int n = patch * S;
    const float *a = &I[((y - cy[y]) * W + x - cx[x]) * S], *b = &P[((ay - cy[y]) * W + ax - cx[x]) * S];
    float sum = 0;
    for (int j = 0; j < patch; ++j, a += W * S, b += W * S) {
      for (int i = 0; i < n; ++i) {
        const float d = a[i] - b[i];
        sum += d * d;
      }
      if (sum > best) return best;
    }
    return sum;
  }
  // Rounds to the nearest integer between lo and hi: lo 3, hi 508 and r 0.5 give floor(3.5 +
  // 252.5) = 256. Every call advances `st`, so the number and order of calls decide all later
  // draws.
  static int draw(double lo, double hi, std::uint64_t &st) {
    const double r = kovo::rand_uint(st) * 2.3283064370807974e-10;
    return (int)std::floor(lo + 0.5 + r * (hi - lo));
  }
  void run(const Kovo<float> &instance, const Kovo<float> &patch_image) {
    W = (int)instance.width;
    H = (int)instance.height;
    S = (int)instance.spectrum;
    // Puts the channels of a pixel next to each other, so a patch row is one run of patch * S
    // floats. The conversion is part of the timed run.
    const Kovo<float> Ii = instance.get_permute_axes("cxyz"), Pi = patch_image.get_permute_axes("cxyz");
    I.assign(Ii.begin(), Ii.end());
    P.assign(Pi.begin(), Pi.end());
    cx.resize(W);
    cy.resize(H);
    for (int x = 0; x < W; ++x) cx[x] = x - std::min(std::max(x - patch / 2, 0), W - patch);
    for (int y = 0; y < H; ++y) cy[y] = y - std::min(std::max(y - patch / 2, 0), H - patch);
    span_x = W - patch;
    span_y = H - patch;
    tx.resize(W * H);
    ty.resize(W * H);
    score.resize(W * H);
    // Both bits start set, so in the first pass every neighbour's target is offered.
    flags.assign(W * H, 3);
    std::uint64_t st = 0;
    {
      // Advances the shared generator once and goes on with a local copy of its state. The
      // srand(st) after the loop hands the state back for the next pass to start from.
      kovo::rand_uint();
      st = kovo::rng();
    }
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const int o = y * W + x;
        tx[o] = draw(cx[x], cx[x] + span_x, st);
        ty[o] = draw(cy[y], cy[y] + span_y, st);
        // The huge bound keeps the early exit from cutting the first score short.
        score[o] = ssd(x, y, tx[o], ty[o], 3.4e38f);
      }
    kovo::srand(st);
    for (int k = 0; k < passes; ++k) {
      kovo::rand_uint();
      st = kovo::rng();
      // Even passes scan forwards and test bit 2, odd passes scan backwards and test bit 1. Good
      // targets thus spread down and right in one pass, up and left in the next.
      const unsigned char bit = (k & 1) ? 1 : 2;
      for (int yy = 0; yy < H; ++yy)
        for (int xx = 0; xx < W; ++xx) {
          const int x = (k & 1) ? W - 1 - xx : xx, y = (k & 1) ? H - 1 - yy : yy, o = y * W + x;
          const float previous = score[o];
          // A pixel that already matches almost exactly is left alone. It takes no draws, which
          // shifts the random sequence for the pixels after it, and it keeps its flags, so its
          // neighbours can still pick up its target.
          if (!(previous > 0.00001f)) continue;
          float best = previous;
          int bx = tx[o], by = ty[o];
          // Rejects targets whose patch would leave the image, then keeps a candidate only if it
          // is strictly better, so ties stay with the current target. Each success lowers `best`
          // and makes the next early exit come sooner.
          auto offer = [&](int ax, int ay) {
            if (ax < cx[x] || ax > cx[x] + span_x || ay < cy[y] || ay > cy[y] + span_y) return;
            const float d = ssd(x, y, ax, ay, best);
            if (d < best) {
              best = d;
              bx = ax;
              by = ay;
            }
          };
          // A neighbour's target is moved by the step between the two pixels: if pixel 99 matched
          // column 106, pixel 100 tries column 107. Neighbours visited earlier in this pass
          // already offer their new targets.
          if (x > 0 && (flags[o - 1] & bit)) offer(tx[o - 1] + 1, ty[o - 1]);
          if (y > 0 && (flags[o - W] & bit)) offer(tx[o - W], ty[o - W] + 1);
          if (x < W - 1 && (flags[o + 1] & bit)) offer(tx[o + 1] - 1, ty[o + 1]);
          if (y < H - 1 && (flags[o + W] & bit)) offer(tx[o + W], ty[o + W] - 1);
          // The search window is centred on the best target so far and halves after each trial
          // down to a radius of 5: 512, 256, 128, 64, 32. A draw that hits the current target is
          // skipped before the halving, so the radius then stays as it was.
          float Rx = (float)W, Ry = (float)H;
          for (int r = 0; r < randoms; ++r) {
            const int ax = draw(std::max(bx - Rx, (float)cx[x]), std::min(bx + Rx, (float)(cx[x] + span_x)), st);
            const int ay = draw(std::max(by - Ry, (float)cy[y]), std::min(by + Ry, (float)(cy[y] + span_y)), st);
            if (ax == bx && ay == by) continue;
            offer(ax, ay);
            Rx = std::max(Rx * 0.5f, 5.0f);
            Ry = std::max(Ry * 0.5f, 5.0f);
          }
          // No gain clears the bit that the next pass tests: 3 - bit is 1 in an even pass and 2 in
          // an odd one. Neighbours then skip this unchanged target in the next pass. A gain sets
          // both bits again.
          if (!(best < previous)) flags[o] &= (unsigned char)~(3 - bit);
          else {
            tx[o] = bx;
            ty[o] = by;
            score[o] = best;
            flags[o] = 3;
          }
        }
      kovo::srand(st);
    }
  }
};

void limit_matchpatch(benchmark::State &state) {
  const match_input &in = match_pair();
  // Kept outside the loop so that its vectors reuse their memory from the second iteration on.
  plain_matcher m;
  for (auto _ : state) {
    kovo::srand(11);
    m.run(in.instance, in.patch_image);
    benchmark::DoNotOptimize(m.tx.data());
  }
}

// The share of pixels where the library and the plain loop agree.
double equal_targets() {
  const match_input &in = match_pair();
  Kovo<float> score;
  kovo::srand(11);
  const Kovo<int> map = in.instance.matchpatch(in.patch_image, patch, patch, 1, passes, randoms, 0, Kovo<float>(),
                                               false, score);
  plain_matcher m;
  kovo::srand(11);
  m.run(in.instance, in.patch_image);
  std::size_t same = 0;
  // The map holds all x targets first, then all y targets, hence the offset of side * side. A
  // pixel counts only if both coordinates agree.
  for (int o = 0; o < side * side; ++o) same += map[o] == m.tx[o] && map[o + side * side] == m.ty[o];
  return (double)same / (side * side);
}

// ---- displacement ----

constexpr int flow_side = 256;
// The content at (10, 10) in the first image appears at (12.5, 8.5) in the second.
constexpr float true_dx = 2.5f, true_dy = -1.5f;

// A smooth pattern of a few waves, sampled exactly at any position.
float pattern(float x, float y) {
  // The amplitudes add up to 100, so values stay within 20..220 and fit the 8-bit copies without
  // wrapping.
  return 120 + 40 * std::sin(0.11f * x + 0.07f * y) + 35 * std::cos(0.05f * x - 0.13f * y + 1) +
         25 * std::sin(0.19f * x + 0.16f * y + 2);
}

struct flow_input {
  Kovo<float> first, second;  // second(p) = first(p - d)
  cv::Mat first_mat, second_mat;
};

const flow_input &flow_pair() {
  static const flow_input in = [] {
    flow_input res;
    res.first.assign(flow_side, flow_side, 1, 1);
    res.second.assign(flow_side, flow_side, 1, 1);
    res.first_mat = cv::Mat(flow_side, flow_side, CV_8U);
    res.second_mat = cv::Mat(flow_side, flow_side, CV_8U);
    for (int y = 0; y < flow_side; ++y)
      for (int x = 0; x < flow_side; ++x) {
        // Rounding here makes the float images hold exactly the values of the 8-bit ones, so both
        // estimators see the same data.
        res.first(x, y) = std::round(pattern((float)x, (float)y));
        res.second(x, y) = std::round(pattern(x - true_dx, y - true_dy));
        res.first_mat.at<unsigned char>(y, x) = (unsigned char)res.first(x, y);
        res.second_mat.at<unsigned char>(y, x) = (unsigned char)res.second(x, y);
      }
    return res;
  }();
  return in;
}

// The full-size scale of the pair, as the library prepares it (backward:
// derivatives of the source).
detail::displacement_images full_scale() {
  const flow_input &in = flow_pair();
  detail::displacement_images res;
  res.source = in.second;
  res.instance = in.first;
  for (float &v : res.source) v /= 255;
  for (float &v : res.instance) v /= 255;
  // Taken after the division by 255, so that the gradients are in the same units as the images.
  // Entry 0 is the x derivative, entry 1 the y derivative.
  res.derivatives = res.source.get_gradient("xy", 0);
  return res;
}

// limit_sweep reads lambda and dt from here too, so a change to them reaches both sides.
const detail::displacement_settings sweep_settings = { 0.1f, 2, 1, true, flow_side, flow_side, 1 };

void kovo_sweep(benchmark::State &state) {
  detail::displacement_images images = full_scale();
  Kovo<float> U(flow_side, flow_side, 1, 2, 0.0f);
  for (auto _ : state) {
    const float e = detail::displacement_sweep(U, images, sweep_settings);
    benchmark::DoNotOptimize(e);
  }
}

// Bilinear value of a plane at a position clamped to it.
inline float at(const float *p, int w, int h, float x, float y) {
  // Clamping first makes the integer cast a floor and keeps the reads inside the plane. At x = w -
  // 1, x1 falls back to x0 and the fraction is 0.
  x = std::min(std::max(x, 0.0f), (float)(w - 1));
  y = std::min(std::max(y, 0.0f), (float)(h - 1));
  const int x0 = (int)x, y0 = (int)y, x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  const float fx = x - x0, fy = y - y0;
  const float a = p[y0 * w + x0] + fx * (p[y0 * w + x1] - p[y0 * w + x0]),
              b = p[y1 * w + x0] + fx * (p[y1 * w + x1] - p[y1 * w + x0]);
  return a + fy * (b - a);
}

// One sweep of the isotropic backward update over raw arrays.
float plain_sweep(float *u, float *v, const float *S, const float *I, const float *gx, const float *gy, int w, int h,
                  float lambda, float dt) {
  float energy = 0;
  // The centre value of the Laplacian is taken at its new state, which moves 4 * dt * lambda into
  // the divisor: 1.8 for dt 2 and lambda 0.1. The update is in place, so the left and upper
  // neighbours are already new.
  const float denominator = 1 + 4 * dt * lambda;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // At the border a missing neighbour is replaced by the pixel itself, so the field has no
      // slope across the edge.
      const int o = y * w + x, xm = x ? o - 1 : o, xp = x < w - 1 ? o + 1 : o, ym = y ? o - w : o,
                yp = y < h - 1 ? o + w : o;
      // The source is read at p - u, so a perfect fit has u equal to minus the motion.
      const float qx = x - u[o], qy = y - v[o];
      const float delta = at(S, w, h, qx, qy) - I[o], fx = delta * at(gx, w, h, qx, qy),
                  fy = delta * at(gy, w, h, qx, qy);
      // The differences must be taken before u[o] is written, because at the border xm, xp, ym or
      // yp is o itself.
      const float Dux = (u[xp] - u[xm]) / 2, Duy = (u[yp] - u[ym]) / 2;
      u[o] = (u[o] + dt * (lambda * (u[xp] + u[xm] + u[yp] + u[ym]) + fx)) / denominator;
      const float Dvx = (v[xp] - v[xm]) / 2, Dvy = (v[yp] - v[ym]) / 2;
      v[o] = (v[o] + dt * (lambda * (v[xp] + v[xm] + v[yp] + v[ym]) + fy)) / denominator;
      // Keeps x - u[o] within 0..w, so the field cannot point far outside the image.
      u[o] = std::min(std::max(u[o], x - (float)w), (float)x);
      v[o] = std::min(std::max(v[o], y - (float)h), (float)y);
      energy += delta * delta + lambda * (Dux * Dux + Duy * Duy + Dvx * Dvx + Dvy * Dvy);
    }
  return energy;
}

void limit_sweep(benchmark::State &state) {
  const detail::displacement_images images = full_scale();
  // The field is not reset between iterations: each sweep continues from the one before.
  std::vector<float> u(flow_side * flow_side, 0.0f), v(u);
  for (auto _ : state) {
    const float e = plain_sweep(u.data(), v.data(), images.source.data, images.instance.data,
                                images.derivatives[0].data, images.derivatives[1].data, flow_side, flow_side,
                                sweep_settings.lambda, sweep_settings.dt);
    benchmark::DoNotOptimize(e);
  }
}

// Used for both the timing and the error figure, so the two describe the same call.
Kovo<float> kovo_field() {
  const flow_input &in = flow_pair();
  return in.first.displacement(in.second, 0.05f, 7, 0, 10000, true, Kovo<float>());
}

void kovo_displacement(benchmark::State &state) {
  for (auto _ : state) {
    Kovo<float> U = kovo_field();
    benchmark::DoNotOptimize(U.data);
  }
}

cv::Mat farneback() {
  const flow_input &in = flow_pair();
  cv::Mat flow;
  // Pyramid scale 0.5 with 4 levels, window 15, 3 iterations, polynomials over 5 pixels with sigma
  // 1.2. With flags 0 the flow is output only, not a starting guess.
  cv::calcOpticalFlowFarneback(in.first_mat, in.second_mat, flow, 0.5, 4, 15, 3, 5, 1.2, 0);
  return flow;
}

void opencv_farneback(benchmark::State &state) {
  for (auto _ : state) {
    cv::Mat flow = farneback();
    benchmark::DoNotOptimize(flow.data);
  }
}

// Mean end-point errors over the pixels at least 16 from the border: ours
// (whose field is minus the motion) and OpenCV's.
void end_point_errors(double &ours, double &opencv) {
  const Kovo<float> U = kovo_field();
  const cv::Mat flow = farneback();
  double a = 0, b = 0;
  int n = 0;
  for (int y = 16; y < flow_side - 16; ++y)
    for (int x = 16; x < flow_side - 16; ++x, ++n) {
      // Our field is negated before the comparison, while OpenCV's flow already points from the
      // first image to the second.
      a += std::hypot(-U(x, y, 0, 0) - true_dx, -U(x, y, 0, 1) - true_dy);
      const cv::Point2f f = flow.at<cv::Point2f>(y, x);
      b += std::hypot(f.x - true_dx, f.y - true_dy);
    }
  ours = a / n;
  opencv = b / n;
}

} // namespace

int main(int argc, char **argv) {
  cv::setNumThreads(1);
  benchmark::Initialize(&argc, argv);
  const auto ms = benchmark::kMillisecond;
  // These names are the keys that the rows below look up, so both places must change together.
  benchmark::RegisterBenchmark("kovo/matchpatch512", kovo_matchpatch)->Unit(ms);
  benchmark::RegisterBenchmark("limit/matchpatch512", limit_matchpatch)->Unit(ms);
  benchmark::RegisterBenchmark("kovo/displacement_sweep256", kovo_sweep)->Unit(ms);
  benchmark::RegisterBenchmark("limit/displacement_sweep256", limit_sweep)->Unit(ms);
  benchmark::RegisterBenchmark("kovo/displacement256", kovo_displacement)->Unit(ms);
  benchmark::RegisterBenchmark("opencv/farneback256", opencv_farneback)->Unit(ms);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const struct {
    const char *row, *ours, *other;
  } rows[] = {
    { "matchpatch 512 7x7 (limit)", "kovo/matchpatch512", "limit/matchpatch512" },
    { "one sweep 256 (limit)", "kovo/displacement_sweep256", "limit/displacement_sweep256" },
    { "displacement 256 (opencv)", "kovo/displacement256", "opencv/farneback256" },
  };
  std::printf("\n%-30s %10s %10s %12s\n", "one thread", "ours ms", "other ms", "other/ours");
  for (const auto &r : rows) {
    const double ours = reporter.get_cpu(r.ours), other = reporter.get_cpu(r.other);
    // Without a positive time for our side the row is left out, which also avoids dividing by
    // zero.
    if (ours <= 0) continue;
    std::printf("%-30s %10.2f %10.2f %12.2f\n", r.row, ours, other, other / ours);
  }
  double epe_ours = 0, epe_opencv = 0;
  end_point_errors(epe_ours, epe_opencv);
  std::printf("\nend-point error over the interior: ours %.3f px, farneback %.3f px\n", epe_ours, epe_opencv);
  std::printf("matchpatch targets equal to the plain loop's: %.1f%%\n", 100 * equal_targets());
  benchmark::Shutdown();
  return 0;
}
