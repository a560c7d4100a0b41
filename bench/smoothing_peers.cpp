// Edge-preserving smoothing on one thread, each beside a peer on the same
// input (the 4096 x 4096 one-channel float source unless stated): the
// median filter of sizes 3 and 5 beside cv::medianBlur, the bilateral
// filter (spatial sigma 10, range sigma 10% of the range) beside
// cv::bilateralFilter, the guided filter (radius 8, regularisation 0.01 x
// range) beside cv::ximgproc::guidedFilter, and patch-based denoising with
// the command's defaults on 1024 x 1024 beside scikit-image's
// denoise_nl_means (patch 5, distance 3), timed by python3 itself when it
// is installed. The closing table gives each peer's CPU time divided by
// ours (above 1: we are faster; CPU rather than wall time, which a busy
// machine inflates) and, for the bilateral filter, the PSNR between the
// two outputs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/ximgproc.hpp>

#include "bench/ratio_reporter.h"
#include "bench/source_image.h"
#include "library/kovo.h"

extern char **environ;

using kovo_library::Kovo;

namespace {

constexpr int side = vamo_bench::source_side, small_side = 1024;
constexpr float range = 255, sigma_s = 10, sigma_r = 0.1f * range, radius = 8, eps = 0.01f * range;

using vamo_bench::source;

const Kovo<float> &small_source() {
  static const Kovo<float> img = source().get_crop(0, 0, 0, 0, small_side - 1, small_side - 1, 0, 0);
  return img;
}

cv::Mat as_mat(const Kovo<float> &img) { return cv::Mat((int)img.height, (int)img.width, CV_32F, (void *)img.data); }

void kovo_median(benchmark::State &state, unsigned int n) {
  for (auto _ : state) {
    Kovo<float> res = source().get_median_filtered(n);
    benchmark::DoNotOptimize(res.data);
  }
}

void opencv_median(benchmark::State &state, int n) {
  const cv::Mat src = as_mat(source());
  for (auto _ : state) {
    cv::Mat res;
    cv::medianBlur(src, res, n);
    benchmark::DoNotOptimize(res.data);
  }
}

Kovo<float> kovo_bilateral_once() { return source().get_blur_bilateral(source(), sigma_s, -10); }

cv::Mat opencv_bilateral_once() {
  cv::Mat res;
  cv::bilateralFilter(as_mat(source()), res, -1, sigma_r, sigma_s, cv::BORDER_REPLICATE);
  return res;
}

void kovo_bilateral(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(kovo_bilateral_once().data);
}

void opencv_bilateral(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(opencv_bilateral_once().data);
}

void kovo_guided(benchmark::State &state) {
  for (auto _ : state) {
    Kovo<float> res = source().get_blur_guided(source(), radius, eps);
    benchmark::DoNotOptimize(res.data);
  }
}

void opencv_guided(benchmark::State &state) {
  const cv::Mat src = as_mat(source());
  for (auto _ : state) {
    cv::Mat res;
    cv::ximgproc::guidedFilter(src, src, res, (int)radius, eps);
    benchmark::DoNotOptimize(res.data);
  }
}

void kovo_denoise(benchmark::State &state) {
  for (auto _ : state) {
    Kovo<float> res = small_source().get_blur_patch(small_source(), 10, 10, 5, 6, 1, false);
    benchmark::DoNotOptimize(res.data);
  }
}

void copy_limit(benchmark::State &state) {
  for (auto _ : state) {
    Kovo<float> res(source(), false);
    benchmark::DoNotOptimize(res.data);
  }
}

// PSNR between two images of the same size over the range 255.
double psnr(const Kovo<float> &a, const cv::Mat &b) {
  double sum = 0;
  const float *q = b.ptr<float>();
  for (std::size_t k = 0; k < a.size(); ++k) sum += ((double)a[k] - q[k]) * ((double)a[k] - q[k]);
  const double mse = sum / (double)a.size();
  return 10 * std::log10(range * range / mse);
}

// CPU seconds that python3 reports for denoise_nl_means on the small source
// (fast_mode as given), or -1 when python3 or scikit-image is missing.
double skimage_seconds(bool fast_mode) {
  char path[] = "/tmp/vamo_bench_denoiseXXXXXX", out_path[] = "/tmp/vamo_bench_outXXXXXX";
  const int fd = mkstemp(path), out_fd = mkstemp(out_path);
  if (fd < 0 || out_fd < 0) return -1;
  const Kovo<float> &img = small_source();
  const bool written = write(fd, img.data, img.size() * sizeof(float)) == (ssize_t)(img.size() * sizeof(float));
  close(fd);
  const std::string script =
    "import sys, time, numpy\n"
    "from skimage.restoration import denoise_nl_means\n"
    "a = numpy.fromfile(sys.argv[1], dtype=numpy.float32).reshape(1024, 1024)\n"
    "t = time.process_time()\n"
    "denoise_nl_means(a, patch_size=5, patch_distance=3, h=10, fast_mode=sys.argv[2] == '1')\n"
    "print(time.process_time() - t)\n";
  std::vector<std::string> args = { "python3", "-c", script, path, fast_mode ? "1" : "0" };
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  std::vector<std::string> env_text = { "OMP_NUM_THREADS=1", "OPENBLAS_NUM_THREADS=1" };
  for (char **e = environ; *e; ++e) env_text.push_back(*e);
  std::vector<char *> envp;
  for (std::string &e : env_text) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  pid_t pid = 0;
  double seconds = -1;
  if (written && !posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), envp.data())) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && !WEXITSTATUS(status))
      if (std::FILE *f = std::fopen(out_path, "r")) {
        if (std::fscanf(f, "%lf", &seconds) != 1) seconds = -1;
        std::fclose(f);
      }
  }
  posix_spawn_file_actions_destroy(&actions);
  close(out_fd);
  unlink(path);
  unlink(out_path);
  return seconds;
}

} // namespace

int main(int argc, char **argv) {
  cv::setNumThreads(1);
  benchmark::Initialize(&argc, argv);
  const auto ms = benchmark::kMillisecond;
  benchmark::RegisterBenchmark("kovo/median3", kovo_median, 3U)->Unit(ms);
  benchmark::RegisterBenchmark("opencv/median3", opencv_median, 3)->Unit(ms);
  benchmark::RegisterBenchmark("kovo/median5", kovo_median, 5U)->Unit(ms);
  benchmark::RegisterBenchmark("opencv/median5", opencv_median, 5)->Unit(ms);
  benchmark::RegisterBenchmark("kovo/bilateral", kovo_bilateral)->Unit(ms)->Iterations(2);
  benchmark::RegisterBenchmark("opencv/bilateral", opencv_bilateral)->Unit(ms)->Iterations(1);
  benchmark::RegisterBenchmark("kovo/guided", kovo_guided)->Unit(ms);
  benchmark::RegisterBenchmark("opencv/guided", opencv_guided)->Unit(ms);
  benchmark::RegisterBenchmark("kovo/denoise1024", kovo_denoise)->Unit(ms)->Iterations(1);
  benchmark::RegisterBenchmark("copy/limit", copy_limit)->Unit(ms);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const struct {
    const char *row, *ours, *peer;
  } rows[] = {
    { "median 3", "kovo/median3", "opencv/median3" },
    { "median 5", "kovo/median5", "opencv/median5" },
    { "bilateral 10, 10%", "kovo/bilateral/iterations:2", "opencv/bilateral/iterations:1" },
    { "guided 8, 0.01 range", "kovo/guided", "opencv/guided" },
  };
  std::printf("\n%-24s %12s %12s %12s %12s\n", "4096x4096 float", "ours cpu ms", "opencv cpu ms", "copy cpu ms",
              "opencv/ours");
  for (const auto &r : rows) {
    const double ours = reporter.get_cpu(r.ours), peer = reporter.get_cpu(r.peer);
    if (ours > 0)
      std::printf("%-24s %12.2f %12.2f %12.2f %12.2f\n", r.row, ours, peer, reporter.get_cpu("copy/limit"),
                  peer / ours);
  }
  if (reporter.get_cpu("kovo/bilateral/iterations:2") > 0)
    std::printf("bilateral PSNR between the outputs: %.2f dB\n", psnr(kovo_bilateral_once(), opencv_bilateral_once()));
  const double ours = reporter.get_cpu("kovo/denoise1024/iterations:1");
  if (ours > 0)
    for (bool fast_mode : { false, true }) {
      const double peer = skimage_seconds(fast_mode) * 1000;
      if (peer > 0)
        std::printf("denoise 1024x1024: ours %.1f cpu ms, scikit-image (fast_mode=%d) %.1f ms, peer/ours %.2f\n", ours,
                    (int)fast_mode, peer, peer / ours);
      else
        std::printf("denoise 1024x1024: ours %.1f cpu ms; python3 with scikit-image not found\n", ours);
    }
  benchmark::Shutdown();
  return 0;
}
