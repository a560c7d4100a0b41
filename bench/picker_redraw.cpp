// The feature picker on a private Xvfb server (3840 x 2160, 24 bits): one
// redraw after a pointer move in a 1920 x 1080 window on a 4096 x 4096
// image (viewed through its thumbnail) against display() of a ready frame
// of that size (the limit), and the frame rate of the 3D view of a 512^3
// volume re-rendered after a pose change in a 960 x 540 quadrant.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <X11/Xlib.h>

#include <cmath>

#include "library/display/picker_internal.h"
#include "tests/display/xvfb_server.h"

using namespace kovo_library;

namespace {

constexpr unsigned int W = 1920, H = 1080;

void sync_library() {
  kovo::mutex_guard lock(15);
  XSync(kovo::X11_attr().display.load(), False);
}

void picker_redraw(benchmark::State &state) {
  Kovo<float> img(4096, 4096, 1, 3);
  for (std::size_t i = 0; i < img.size(); ++i) img[i] = (float)((i * 7919) % 256);
  KovoDisplay disp;
  disp.assign(W, H, "bench", 1);
  kovo_picker::typed_session<float> ses(img, disp, 2, 0, 0, 0, false, false, false);
  ses.start(nullptr, nullptr, true);
  ses.redraw(); // the view, built once per call
  unsigned int k = 0;
  for (auto _ : state) {
    disp.mouse_x = (int)(100 + k % 1500);
    disp.mouse_y = (int)(100 + k++ % 800);
    ses.read_pointer();
    ses.redraw();
    sync_library();
  }
}

void display_frame(benchmark::State &state) {
  Kovo<unsigned char> frame(W, H, 1, 3);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = (unsigned char)(i * 13);
  KovoDisplay disp;
  disp.assign(W, H, "bench", 0); // the picker shows its frames unnormalised too
  for (auto _ : state) {
    disp.display(frame);
    sync_library();
  }
}

void view3d_pose_change(benchmark::State &state) {
  Kovo<unsigned char> img(512, 512, 512, 1);
  for (std::size_t i = 0; i < img.size(); ++i) img[i] = (unsigned char)(i * 31);
  KovoDisplay disp;
  disp.assign(W, H, "bench", 1); // quadrant 960 x 540
  kovo_picker::typed_session<unsigned char> ses(img, disp, 2, 0, 0, 0, false, false, false);
  ses.start(nullptr, nullptr, true);
  kovo_picker::shared().show_3d_view = true;
  ses.redraw();
  float angle = 0;
  for (auto _ : state) {
    angle += 0.05f;
    Kovo<float> pose = kovo_picker::get_pose();
    pose(0, 0) = pose(2, 2) = std::cos(angle);
    pose(2, 0) = std::sin(angle);
    pose(0, 2) = -std::sin(angle);
    kovo_picker::set_pose(pose);
    ses.view3d.assign();
    ses.redraw();
    sync_library();
  }
  state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(picker_redraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(display_frame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(view3d_pose_change)->Unit(benchmark::kMillisecond)->UseRealTime();

class ratio_reporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) ms[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

} // namespace

int main(int argc, char **argv) {
  display_test::xvfb_server server(24, 2 * W, 2 * H);
  if (!server.is_running()) {
    std::printf("picker benchmarks skipped: %s\n", server.error().c_str());
    return 0;
  }
  setenv("DISPLAY", server.name().c_str(), 1);
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.ms["display_frame"] > 0)
    std::printf("\npicker redraw after a pointer move / display() of a ready frame (goal at most 1.5): %.2f\n",
                reporter.ms["picker_redraw"] / reporter.ms["display_frame"]);
  if (reporter.ms["view3d_pose_change"] > 0)
    std::printf("3D view of a 512^3 volume, frames per second after a pose change: %.1f\n",
                1000 / reporter.ms["view3d_pose_change"]);
  std::fflush(stdout);
  _exit(0); // the library's event thread keeps its connection to the end
}
