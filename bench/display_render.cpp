// Showing images in display windows on a private Xvfb server (3840 x 2160,
// 24 bits): render() of a 1920 x 1080 x 3 float image in modes 0 and 1, at
// window size and rescaled 2x, against hand-written pack loops (the limit);
// display() frames against bare XPutImage of a pre-packed buffer; and the
// dithered colour index of a 640 x 480 image as a guard. Prints the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <X11/Xutil.h>

#include "bench/ratio_reporter.h"
#include "tests/display/xvfb_server.h"

using kovo_library::Kovo;
using kovo_library::KovoDisplay;

namespace {

constexpr unsigned int W = 1920, H = 1080;

const Kovo<float> &float_frame() {
  static const Kovo<float> img = [] {
    Kovo<float> res(W, H, 1, 3);
    for (std::size_t i = 0; i < res.size(); ++i) res[i] = (float)((i * 7919) % 256);
    return res;
  }();
  return img;
}

// The limit: the same packing, written for this one case.
void limit_pack(const Kovo<float> &img, bool normalize, unsigned int *dst) {
  float mn = 0, scale = 1;
  if (normalize) {
    float mx = img[0];
    mn = img[0];
    for (const float v : img) {
      mn = v < mn ? v : mn;
      mx = v > mx ? v : mx;
    }
    scale = mx > mn ? 255 / (mx - mn) : 255;
  }
  const std::size_t n = (std::size_t)img.width * img.height;
  const float *const r = img.data, *const g = r + n, *const b = g + n;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned int R = (unsigned int)(int)((r[i] - mn) * scale) & 255,
                       G = (unsigned int)(int)((g[i] - mn) * scale) & 255,
                       B = (unsigned int)(int)((b[i] - mn) * scale) & 255;
    dst[i] = R << 16 | G << 8 | B;
  }
}

void limit_scale2(const unsigned int *src, unsigned int w, unsigned int h, unsigned int *dst) {
  for (unsigned int y = 0; y < 2 * h; ++y) {
    const unsigned int *const s = src + (std::size_t)(y / 2) * w;
    unsigned int *const d = dst + (std::size_t)y * 2 * w;
    for (unsigned int x = 0; x < w; ++x) d[2 * x] = d[2 * x + 1] = s[x];
  }
}

void render(benchmark::State &state) {
  const unsigned int mode = (unsigned int)state.range(0), factor = (unsigned int)state.range(1);
  KovoDisplay disp;
  disp.assign(W * factor, H * factor, "bench", mode, false, true);
  for (auto _ : state) {
    disp.render(float_frame());
    benchmark::DoNotOptimize(disp.pixels);
    benchmark::ClobberMemory();
  }
}

void limit(benchmark::State &state) {
  const unsigned int mode = (unsigned int)state.range(0), factor = (unsigned int)state.range(1);
  std::vector<unsigned int> packed((std::size_t)W * H), scaled((std::size_t)W * H * factor * factor);
  for (auto _ : state) {
    limit_pack(float_frame(), mode == 1, packed.data());
    if (factor == 2) limit_scale2(packed.data(), W, H, scaled.data());
    benchmark::DoNotOptimize(packed.data());
    benchmark::DoNotOptimize(scaled.data());
    benchmark::ClobberMemory();
  }
}

// Waits until the server has drawn everything the library sent.
void sync_library() {
  kovo_library::kovo::mutex_guard lock(15);
  XSync(kovo_library::kovo::X11_attr().display.load(), False);
}

void display_frames(benchmark::State &state) {
  Kovo<unsigned char> frame(W, H, 1, 3);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = (unsigned char)(i * 13);
  KovoDisplay disp;
  disp.display(frame);
  for (auto _ : state) {
    disp.display(frame);
    sync_library();
  }
  state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

void bare_put_image(benchmark::State &state) {
  Display *const dpy = XOpenDisplay(nullptr);
  const int screen = DefaultScreen(dpy);
  const Window window = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, W, H, 0, 0, 0);
  XMapRaised(dpy, window);
  XSync(dpy, False);
  char *const pixels = (char *)std::calloc((std::size_t)W * H, 4);
  XImage *const image = XCreateImage(dpy, DefaultVisual(dpy, screen), 24, ZPixmap, 0, pixels, W, H, 8, 0);
  for (auto _ : state) {
    XPutImage(dpy, window, DefaultGC(dpy, screen), image, 0, 0, 0, 0, W, H);
    XSync(dpy, False);
  }
  state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
  XDestroyImage(image);
  XDestroyWindow(dpy, window);
  XCloseDisplay(dpy);
}

void index_dithered(benchmark::State &state) {
  Kovo<float> img(640, 480, 1, 3);
  for (std::size_t i = 0; i < img.size(); ++i) img[i] = (float)((i * 31) % 256);
  const Kovo<unsigned char> &lut = Kovo<float>::default_LUT256();
  for (auto _ : state) {
    Kovo<unsigned int> res = img.index(lut, 1, false);
    benchmark::DoNotOptimize(res.data);
  }
}

BENCHMARK(render)->Args({ 0, 1 })->Args({ 1, 1 })->Args({ 0, 2 })->Args({ 1, 2 })->Unit(benchmark::kMillisecond);
BENCHMARK(limit)->Args({ 0, 1 })->Args({ 1, 1 })->Args({ 0, 2 })->Args({ 1, 2 })->Unit(benchmark::kMillisecond);
BENCHMARK(display_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bare_put_image)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(index_dithered)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  display_test::xvfb_server server(24, 2 * W, 2 * H);
  if (!server.is_running()) {
    std::printf("display benchmarks skipped: %s\n", server.error().c_str());
    return 0;
  }
  setenv("DISPLAY", server.name().c_str(), 1);
  benchmark::Initialize(&argc, argv);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nprocessor time ratios against the limit (lower is better; goal at most 1.3):\n");
  reporter.print_ratio("render mode 0 at window size / limit", "render/0/1", "limit/0/1");
  reporter.print_ratio("render mode 1 at window size / limit", "render/1/1", "limit/1/1");
  reporter.print_ratio("render mode 0 rescaled 2x / limit", "render/0/2", "limit/0/2");
  reporter.print_ratio("render mode 1 rescaled 2x / limit", "render/1/2", "limit/1/2");
  std::printf("frame rate of display() / bare XPutImage (goal at least 0.8):\n");
  // The frames are timed by the clock on the wall, the pixel loops by the
  // processor (the machine may be shared).
  reporter.print_ratio("display frames per second / XPutImage's", "bare_put_image/real_time",
                       "display_frames/real_time", 44, true);
  std::fflush(stdout);
  // The library's event thread keeps its connection to the end: leave
  // without tearing anything down (the server ends with its last client).
  _exit(0);
}
