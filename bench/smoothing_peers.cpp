// Edge-preserving smoothing on one thread, each beside a peer on the same
// input (the 4096 x 4096 one-channel float source unless stated), timed in
// alternation in process CPU time, warm (outputs reused) and cold (fresh
// memory): the median filter of sizes 3 and 5 beside cv::medianBlur; the
// bilateral filter (spatial sigma 10, range sigma 10% of the range), which
// ours computes on a subsampled grid, beside both OpenCV's brute force
// cv::bilateralFilter and its approximation of the same filter,
// cv::ximgproc::amFilter (adaptive manifolds), with the PSNR of ours and of
// the approximation against the brute force; the guided filter (radius 8,
// regularisation 0.01 x range) beside cv::ximgproc::guidedFilter; and
// patch-based denoising with the command's defaults on 1024 x 1024 beside
// scikit-image's denoise_nl_means (patch 5, distance 3), timed by python3
// itself when it is installed. Ratios are the peer's time divided by ours
// (above 1: we are faster).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/ximgproc.hpp>

#include "bench/alternating.h"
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

Kovo<float> kovo_bilateral_once() { return source().get_blur_bilateral(source(), sigma_s, -10); }

cv::Mat opencv_bilateral_once() {
  cv::Mat res;
  cv::bilateralFilter(as_mat(source()), res, -1, sigma_r, sigma_s, cv::BORDER_REPLICATE);
  return res;
}

// amFilter takes its range sigma in [0, 1]: it filters the source scaled
// to [0, 1) (made once, untimed), with the range sigma scaled alike.
const cv::Mat &unit_source() {
  static const cv::Mat m = [] {
    cv::Mat res;
    as_mat(source()).convertTo(res, CV_32F, 1 / range);
    return res;
  }();
  return m;
}

void opencv_approximate_bilateral(cv::Mat &res) {
  cv::ximgproc::amFilter(unit_source(), unit_source(), res, sigma_s, sigma_r / range);
}

cv::Mat opencv_approximate_bilateral_once() {
  cv::Mat res, scaled;
  opencv_approximate_bilateral(res);
  res.convertTo(scaled, CV_32F, range);
  return scaled;
}

// One row of alternated runs, warm then cold; `forget` drops both sides'
// outputs before a cold call.
void row(const char *what, const std::function<void()> &ours, const std::function<void()> &peer, int rounds,
         const std::function<void()> &forget) {
  vamo_bench::print_alternation(what, "warm", vamo_bench::alternate(ours, peer, rounds));
  vamo_bench::print_alternation(what, "cold", vamo_bench::alternate(ours, peer, rounds, [&] {
                                  forget();
                                  vamo_bench::release_freed_memory();
                                }));
}

// PSNR between two images of the same size over the range 255.
double psnr(const float *p, const cv::Mat &b) {
  double sum = 0;
  const float *q = b.ptr<float>();
  const std::size_t n = (std::size_t)b.rows * b.cols;
  for (std::size_t k = 0; k < n; ++k) sum += ((double)p[k] - q[k]) * ((double)p[k] - q[k]);
  const double mse = sum / (double)n;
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

int main() {
  cv::setNumThreads(1);
  source();
  small_source();
  unit_source();
  vamo_bench::keep_freed_memory();
  const cv::Mat src = as_mat(source());
  Kovo<float> ours_out;
  cv::Mat peer_out;
  auto forget = [&] {
    ours_out.assign();
    peer_out.release();
  };
  std::printf("4096x4096 float, one thread\n");
  for (const int n : { 3, 5 }) {
    const std::string what = "median " + std::to_string(n) + " vs medianBlur";
    row(what.c_str(), [&] { ours_out = source().get_median_filtered((unsigned int)n); },
        [&] { cv::medianBlur(src, peer_out, n); }, 7, forget);
  }
  row("bilateral 10, 10% vs amFilter (approximate)", [&] { ours_out = kovo_bilateral_once(); },
      [&] { opencv_approximate_bilateral(peer_out); }, 3, forget);
  row("bilateral 10, 10% vs bilateralFilter (brute)", [&] { ours_out = kovo_bilateral_once(); },
      [&] { cv::bilateralFilter(src, peer_out, -1, sigma_r, sigma_s, cv::BORDER_REPLICATE); }, 1, forget);
  {
    const cv::Mat brute = opencv_bilateral_once(), approximate = opencv_approximate_bilateral_once();
    std::printf("bilateral PSNR against the brute force: ours %.2f dB, amFilter %.2f dB\n",
                psnr(kovo_bilateral_once().data, brute), psnr(approximate.ptr<float>(), brute));
  }
  row("guided 8, 0.01 range vs guidedFilter", [&] { ours_out = source().get_blur_guided(source(), radius, eps); },
      [&] { cv::ximgproc::guidedFilter(src, src, peer_out, (int)radius, eps); }, 7, forget);
  const double t0 = vamo_bench::process_cpu_ms();
  {
    Kovo<float> res = small_source().get_blur_patch(small_source(), 10, 10, 5, 6, 1, false);
  }
  const double ours = vamo_bench::process_cpu_ms() - t0;
  for (bool fast_mode : { false, true }) {
    const double peer = skimage_seconds(fast_mode) * 1000;
    if (peer > 0)
      std::printf("denoise 1024x1024: ours %.1f cpu ms, scikit-image (fast_mode=%d) %.1f ms, peer/ours %.2f\n", ours,
                  (int)fast_mode, peer, peer / ours);
    else
      std::printf("denoise 1024x1024: ours %.1f cpu ms; python3 with scikit-image not found\n", ours);
  }
  return 0;
}
