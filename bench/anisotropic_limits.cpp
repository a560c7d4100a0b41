// Sharpening and smoothing along tensor fields on one thread, on a 1024 x
// 1024 three-channel float image, each beside a hand-written loop of the
// same arithmetic (the limit): sharpen by inverse diffusion beside a plain
// loop of the clamped Laplacian, the common scale and the clamping; the
// iterated mode of smooth (10 iterations along the identity field) beside
// a plain loop of the same update. The curve mode has no peer that
// computes the same thing: its time is reported per direction, for the
// tensor-field form with the command's defaults (identity field) and for
// the form that builds its field from the image (amplitude 60, the other
// values the command's defaults). The closing table gives our time divided
// by the limit's (1.2 or less is the target).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include "bench/source_image.h"
#include "library/kovo.h"

using kovo_library::Kovo;

namespace {

constexpr unsigned int side = 1024, channels = 3;

// The top-left 1024 x 1024 block of the source, three times, each channel
// shifted.
const Kovo<float> &colour_source() {
  static const Kovo<float> img = [] {
    Kovo<float> res(side, side, 1, channels);
    const Kovo<float> &src = vamo_bench::source();
    for (unsigned int c = 0; c < channels; ++c)
      for (unsigned int y = 0; y < side; ++y)
        for (unsigned int x = 0; x < side; ++x) res(x, y, 0, c) = src((x + 37 * c) % side, y);
    return res;
  }();
  return img;
}

Kovo<float> identity_field() {
  Kovo<float> field(side, side, 1, 3, 0.0f);
  std::fill(field.data, field.data + (std::size_t)side * side, 1.0f);
  std::fill(field.data + 2 * (std::size_t)side * side, field.data + 3 * (std::size_t)side * side, 1.0f);
  return field;
}

// Times f(img) on a fresh copy of the source per run.
template<typename F>
void time_on_copy(benchmark::State &state, F f) {
  for (auto _ : state) {
    state.PauseTiming();
    Kovo<float> img(colour_source(), false);
    state.ResumeTiming();
    f(img);
    benchmark::DoNotOptimize(img.data);
  }
}

// One plain pass of a 3 x 3 stencil over every channel: out = f(up, row,
// down, x, x - 1, x + 1, offset of the row), the rows and columns clamped
// to the image; returns the largest |out|.
template<typename F>
float stencil_pass(const Kovo<float> &img, float *v, F f) {
  const int w = (int)img.width, h = (int)img.height;
  const std::size_t n = (std::size_t)w * h;
  float m = 0;
  for (unsigned int c = 0; c < img.spectrum; ++c) {
    const float *const in = img.data + c * n;
    for (int y = 0; y < h; ++y) {
      const float *const up = in + std::max(y - 1, 0) * w, *const row = in + y * w,
                  *const down = in + std::min(y + 1, h - 1) * w;
      const std::size_t o = (std::size_t)y * w;
      float *const out = v + c * n + o;
      for (int x = 0; x < w; ++x) {
        out[x] = f(up, row, down, x, std::max(x - 1, 0), std::min(x + 1, w - 1), o);
        m = std::max(m, std::fabs(out[x]));
      }
    }
  }
  return m;
}

// ---- sharpen ----

void BM_Sharpen(benchmark::State &state) {
  time_on_copy(state, [](Kovo<float> &img) { img.sharpen(10); });
}

// The limit: min and max, the clamped Laplacian of every channel with its
// largest magnitude, then scaling, adding and clamping.
void sharpen_limit(Kovo<float> &img, float amplitude) {
  float lowest = img.data[0], highest = lowest;
  for (std::size_t k = 0; k < img.size(); ++k) {
    lowest = std::min(lowest, img.data[k]);
    highest = std::max(highest, img.data[k]);
  }
  std::vector<float> v(img.size());
  const float m = stencil_pass(img, v.data(),
                               [](const float *up, const float *row, const float *down, int x, int xm, int xp,
                                  std::size_t) { return 4 * row[x] - row[xm] - row[xp] - up[x] - down[x]; });
  for (std::size_t k = 0; k < img.size(); ++k)
    img.data[k] = std::min(std::max(v[k] * amplitude / m + img.data[k], lowest), highest);
}

void BM_SharpenLimit(benchmark::State &state) {
  time_on_copy(state, [](Kovo<float> &img) { sharpen_limit(img, 10); });
}

// ---- smooth, iterated mode ----

constexpr int iterations = 10;

void BM_SmoothIterated(benchmark::State &state) {
  const Kovo<float> field = identity_field();
  time_on_copy(state, [&](Kovo<float> &img) { img.blur_anisotropic(field, iterations, 0.8f, 0); });
}

// The limit: per iteration, a ixx + 2 b ixy + c iyy of every value from
// clamped neighbours with the largest magnitude, then the scaled update.
void iterated_limit(Kovo<float> &img, const Kovo<float> &field, float dl) {
  const std::size_t n = (std::size_t)img.width * img.height;
  const float *const a = field.data, *const b = a + n, *const cc = b + n;
  std::vector<float> v(img.size());
  for (int it = 0; it < iterations; ++it) {
    const float m = stencil_pass(
      img, v.data(),
      [&](const float *up, const float *row, const float *down, int x, int xm, int xp, std::size_t o) {
        const float i = row[x], ixx = row[xp] + row[xm] - 2 * i, iyy = down[x] + up[x] - 2 * i,
                    ixy = (down[xp] + up[xm] - up[xp] - down[xm]) / 4;
        return a[o + x] * ixx + 2 * b[o + x] * ixy + cc[o + x] * iyy;
      });
    if (m > 0)
      for (std::size_t k = 0; k < img.size(); ++k) img.data[k] += v[k] * dl / m;
  }
}

void BM_SmoothIteratedLimit(benchmark::State &state) {
  const Kovo<float> field = identity_field();
  time_on_copy(state, [&](Kovo<float> &img) { iterated_limit(img, field, 0.8f); });
}

// ---- smooth, curve mode ----

constexpr int directions = 12;  // da 30 with a 2-D field

void BM_SmoothCurvesFieldDefaults(benchmark::State &state) {
  const Kovo<float> field = identity_field();
  time_on_copy(state, [&](Kovo<float> &img) { img.blur_anisotropic(field, 0.6f, 0.8f, 30, 2, 0, true); });
}

void BM_SmoothCurvesAmplitude60(benchmark::State &state) {
  time_on_copy(state, [](Kovo<float> &img) { img.blur_anisotropic(60, 0.7f, 0.3f, 0.6f, 1.1f, 0.8f, 30, 2, 0, true); });
}

BENCHMARK(BM_Sharpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SharpenLimit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmoothIterated)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmoothIteratedLimit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmoothCurvesFieldDefaults)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmoothCurvesAmplitude60)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nOurs / hand-written limit, CPU time (target 1.2 or less):\n");
  const char *rows[][2] = { { "sharpen, inverse diffusion", "BM_Sharpen" },
                            { "smooth, 10 iterations", "BM_SmoothIterated" } };
  for (const auto &r : rows) {
    const double ours = reporter.get_cpu(std::string(r[1]) + "/real_time"),
                 limit = reporter.get_cpu(std::string(r[1]) + "Limit/real_time");
    if (ours > 0 && limit > 0) std::printf("  %-30s ours/limit %6.2f\n", r[0], ours / limit);
  }
  std::printf("\nCurve mode, per direction (%d directions), ms:\n", directions);
  const char *curves[][2] = { { "tensor field, defaults", "BM_SmoothCurvesFieldDefaults" },
                              { "amplitude 60, own field", "BM_SmoothCurvesAmplitude60" } };
  for (const auto &r : curves) {
    const double t = reporter.get_cpu(std::string(r[1]) + "/real_time");
    if (t > 0) std::printf("  %-30s %8.2f\n", r[0], t / directions);
  }
  return 0;
}
