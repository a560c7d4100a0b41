// The rasteriser on a 2048 x 2048 float image, one thread, beside OpenCV:
// 100,000 random lines of 1 to 500 pixels (cv::line, LINE_8), 10,000 random
// triangles and 5-point polygons of about 500 pixels (cv::fillConvexPoly,
// cv::fillPoly) and 1,000 filled ellipses of radii 5 to 100 (cv::ellipse),
// on one channel and on three (ours planar, OpenCV interleaved CV_32FC3).
// Depth-buffered and textured triangles are measured alone. The closing
// table gives OpenCV's time divided by ours (peer/ours, at least 1: we are
// as fast or faster) and the pixel rates.
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/ratio_reporter.h"
#include "library/kovo.h"

using kovo_library::Kovo;

namespace {

constexpr int side = 2048;
constexpr double pi = 3.141592653589793;

// A shape's kind decides which members are set: 0 (line) uses points 0 and 1, 1 (triangle) uses 0
// to 2, 2 (polygon) uses all five, and 3 (ellipse) keeps its centre in point 0 and its angle in
// degrees. The others stay 0.
struct shape {
  int x[5], y[5];       // end points, vertices
  float r1, r2, angle;  // ellipses
};

// Fixed random shapes: lines of 1 to 500 pixels from a point of the image
// in any direction; triangles and pentagons of about 500 pixels (circum-
// radius 19.6 and 14.5) with jittered vertex angles; ellipses of radii 5
// to 100 at any angle.
const std::vector<shape> &shapes(int kind) {
  static std::map<int, std::vector<shape>> cache;
  // Inserting another kind never moves a map's existing elements, so the references handed out
  // stay valid until the program ends.
  std::vector<shape> &res = cache[kind];
  if (!res.empty()) return res;
  // Each kind has its own seed, so its shapes do not depend on which benchmarks run or in what
  // order, and both libraries draw the same list.
  std::mt19937 rng(2024 + kind);
  std::uniform_real_distribution<double> unit(0, 1);
  const int count = kind == 0 ? 100000 : kind == 3 ? 1000 : 10000;
  for (int k = 0; k < count; ++k) {
    shape s{};
    // The three draws happen in the order written; reordering or adding one changes every later
    // shape of the kind.
    const double cx = unit(rng) * side, cy = unit(rng) * side, turn = unit(rng) * 2 * pi;
    if (kind == 0) {
      const double length = 1 + unit(rng) * 499;
      s.x[0] = (int)cx;
      s.y[0] = (int)cy;
      // The start lies inside the image, but the end may fall up to about 500 pixels outside, so
      // clipping is part of the measured work.
      s.x[1] = (int)std::lround(cx + length * std::cos(turn));
      s.y[1] = (int)std::lround(cy + length * std::sin(turn));
    } else if (kind == 1 || kind == 2) {
      const int n = kind == 1 ? 3 : 5;
      // The area of a regular n-gon is n/2 * r^2 * sin(2 pi / n): 1.299 * 19.6^2 is about 499 for
      // the triangle, and 2.378 * 14.5^2 about 500 for the pentagon.
      const double radius = kind == 1 ? 19.6 : 14.5;
      for (int i = 0; i < n; ++i) {
        // The jitter is at most 0.15 of a step either way (18 degrees for a triangle, 10.8 for a
        // pentagon), so neighbouring vertices cannot swap places and the outline does not cross
        // itself before rounding.
        const double a = turn + 2 * pi * (i + 0.3 * (unit(rng) - 0.5)) / n;
        s.x[i] = (int)std::lround(cx + radius * std::cos(a));
        s.y[i] = (int)std::lround(cy + radius * std::sin(a));
      }
    } else {
      s.x[0] = (int)cx;
      s.y[0] = (int)cy;
      s.r1 = (float)(5 + unit(rng) * 95);
      s.r2 = (float)(5 + unit(rng) * 95);
      s.angle = (float)(unit(rng) * 360);
    }
    res.push_back(s);
  }
  return res;
}

const char *const kind_names[] = { "lines", "triangles", "polygons", "ellipses" };

void kovo_draw(Kovo<float> &img, int kind, const float *color) {
  const std::vector<shape> &list = shapes(kind);
  // One row per coordinate and one column per vertex, allocated once and overwritten for each
  // polygon.
  Kovo<int> points(5, 2);
  for (const shape &s : list) switch (kind) {
    case 0: img.draw_line(s.x[0], s.y[0], s.x[1], s.y[1], color); break;
    case 1: img.draw_triangle(s.x[0], s.y[0], s.x[1], s.y[1], s.x[2], s.y[2], color); break;
    case 2:
      for (int i = 0; i < 5; ++i) points(i, 0) = s.x[i], points(i, 1) = s.y[i];
      img.draw_polygon(points, color);
      break;
    default: img.draw_ellipse(s.x[0], s.y[0], s.r1, s.r2, s.angle, color, 1.0f, 0U, true);
    }
}

void opencv_draw(cv::Mat &img, int kind, const cv::Scalar &color) {
  const std::vector<shape> &list = shapes(kind);
  for (const shape &s : list) switch (kind) {
    case 0: cv::line(img, cv::Point(s.x[0], s.y[0]), cv::Point(s.x[1], s.y[1]), color, 1, cv::LINE_8); break;
    case 1: {
      const cv::Point p[3] = { { s.x[0], s.y[0] }, { s.x[1], s.y[1] }, { s.x[2], s.y[2] } };
      cv::fillConvexPoly(img, p, 3, color, cv::LINE_8);
      break;
    }
    case 2: {
      const cv::Point p[5] = { { s.x[0], s.y[0] }, { s.x[1], s.y[1] }, { s.x[2], s.y[2] }, { s.x[3], s.y[3] },
                               { s.x[4], s.y[4] } };
      // fillPoly takes a list of contours, so the pentagon is passed as a list of one, with its
      // vertex count beside it.
      const cv::Point *polygons[1] = { p };
      const int counts[1] = { 5 };
      cv::fillPoly(img, polygons, counts, 1, color, cv::LINE_8);
      break;
    }
    default:
      // cv::Size holds whole half-axes, so radii are rounded here while ours stay fractional: 5.4
      // becomes 5. The two ellipses can differ slightly in area.
      cv::ellipse(img, cv::Point(s.x[0], s.y[0]), cv::Size((int)std::lround(s.r1), (int)std::lround(s.r2)), s.angle,
                  0, 360, color, cv::FILLED, cv::LINE_8);
    }
}

// Pixels drawn by one pass of our shapes of a kind (overlaps counted).
double drawn_pixels(int kind) {
  static std::map<int, double> cache;
  if (!cache.count(kind)) {
    // Drawing the value 1 with opacity -1 has to add to the pixel instead of replacing it: a pixel
    // covered by three shapes then holds 3, and the sum of the image is the count.
    Kovo<float> img(side, side, 1, 1, 0.0f);
    const float one[1] = { 1 };
    const std::vector<shape> &list = shapes(kind);
    Kovo<int> points(5, 2);
    for (const shape &s : list) switch (kind) {
      case 0: img.draw_line(s.x[0], s.y[0], s.x[1], s.y[1], one, -1.0f); break;
      case 1: img.fill_triangle_flat(s.x[0], s.y[0], s.x[1], s.y[1], s.x[2], s.y[2], one, -1.0f, 1.0f); break;
      case 2:
        for (int i = 0; i < 5; ++i) points(i, 0) = s.x[i], points(i, 1) = s.y[i];
        img.draw_polygon(points, one, -1.0f);
        break;
      default: img.draw_ellipse(s.x[0], s.y[0], s.r1, s.r2, s.angle, one, -1.0f, 0U, true);
      }
    // The sum is a double because 100,000 lines can exceed 2^24 = 16,777,216 pixels, beyond which
    // a float cannot hold every whole number.
    double sum = 0;
    for (const float v : img) sum += v;
    cache[kind] = sum;
  }
  return cache[kind];
}

void pixel_rate(benchmark::State &state, double pixels) {
  // The counter holds the total for all iterations, and kIsRate divides it by the measured time:
  // 10 passes of 5 million pixels in 0.5 s give 50 / 0.5 = 100. Call this after the loop.
  state.counters["Mpixel/s"] = benchmark::Counter((double)state.iterations() * pixels * 1e-6,
                                                  benchmark::Counter::kIsRate);
}

void ours(benchmark::State &state) {
  const int kind = (int)state.range(0), channels = (int)state.range(1);
  Kovo<float> img(side, side, 1, channels, 0.0f);
  const float color[3] = { 200, 100, 50 };
  for (auto _ : state) {
    kovo_draw(img, kind, color);
    benchmark::DoNotOptimize(img.data);
    benchmark::ClobberMemory();
  }
  pixel_rate(state, drawn_pixels(kind));
  state.SetLabel(kind_names[kind]);
}

void opencv(benchmark::State &state) {
  cv::setNumThreads(1);
  const int kind = (int)state.range(0), channels = (int)state.range(1);
  // A one-channel matrix takes only the first value of the scalar, 200, which is also the first
  // value of our colour.
  cv::Mat img(side, side, channels == 1 ? CV_32FC1 : CV_32FC3, cv::Scalar::all(0));
  const cv::Scalar color(200, 100, 50);
  for (auto _ : state) {
    opencv_draw(img, kind, color);
    benchmark::DoNotOptimize(img.data);
    benchmark::ClobberMemory();
  }
  // This is our pixel count, not OpenCV's own, so the two rates compare exactly as the times do.
  pixel_rate(state, drawn_pixels(kind));
  state.SetLabel(kind_names[kind]);
}

// Triangles with a depth buffer (each pass a little nearer, so every pixel
// passes), and textured triangles from a 256 x 256 texture, alone.
void depth_triangles(benchmark::State &state) {
  Kovo<float> img(side, side, 1, 1, 0.0f), zbuffer(side, side, 1, 1, 0.0f);
  const float color[1] = { 200 };
  // Fetched before the loop, so building the shapes is not timed.
  const std::vector<shape> &list = shapes(1);
  // The depth carries over from pass to pass: 1000, 990, 980.1 and so on. The factors 1.1 and 0.9
  // tilt each triangle, so depth has to be interpolated across it.
  float z = 1000;
  for (auto _ : state) {
    for (const shape &s : list)
      img.draw_triangle(zbuffer, s.x[0], s.y[0], z, s.x[1], s.y[1], z * 1.1f, s.x[2], s.y[2], z * 0.9f, color);
    z *= 0.99f;
    benchmark::DoNotOptimize(img.data);
  }
  pixel_rate(state, drawn_pixels(1));
}

void textured_triangles(benchmark::State &state) {
  Kovo<float> img(side, side, 1, 1, 0.0f);
  Kovo<unsigned char> texture(256, 256, 1, 1);
  // The values wrap modulo 256 (k = 36 gives 252, k = 37 gives 3). As 7 is odd, each row of 256
  // texels holds every byte value once.
  for (std::size_t k = 0; k < texture.size(); ++k) texture.data[k] = (unsigned char)(k * 7);
  const std::vector<shape> &list = shapes(1);
  for (auto _ : state) {
    for (const shape &s : list)
      img.draw_triangle(s.x[0], s.y[0], 1.0f, s.x[1], s.y[1], 2.0f, s.x[2], s.y[2], 1.5f, texture, 0, 0, 255, 0, 128,
                        255);
    benchmark::DoNotOptimize(img.data);
  }
  pixel_rate(state, drawn_pixels(1));
}

} // namespace

// The run names, such as ours/2/3, are the keys of the closing table, and recorded times are in
// the unit set here. Keep name, arguments and unit in step with the OpenCV line.
BENCHMARK(ours)->ArgsProduct({ { 0, 1, 2, 3 }, { 1, 3 } })->Unit(benchmark::kMillisecond);
BENCHMARK(opencv)->ArgsProduct({ { 0, 1, 2, 3 }, { 1, 3 } })->Unit(benchmark::kMillisecond);
BENCHMARK(depth_triangles)->Unit(benchmark::kMillisecond);
BENCHMARK(textured_triangles)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nOpenCV's time / ours (peer/ours, at least 1: as fast or faster):\n");
  for (int kind = 0; kind < 4; ++kind)
    for (const int channels : { 1, 3 }) {
      const std::string args = "/" + std::to_string(kind) + "/" + std::to_string(channels);
      const auto a = reporter.ms.find("ours" + args), b = reporter.ms.find("opencv" + args);
      // A pair is skipped when either run is absent, for example after --benchmark_filter.
      // Otherwise 30 ms for OpenCV against 20 ms for ours prints 1.50.
      if (a != reporter.ms.end() && b != reporter.ms.end())
        std::printf("  %-9s %d channel%s: peer/ours %.2f\n", kind_names[kind], channels, channels > 1 ? "s" : " ",
                    b->second / a->second);
    }
  benchmark::Shutdown();
  return 0;
}
