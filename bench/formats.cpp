// File formats on one thread: BMP write + read of a 4096 x 4096 RGB image
// beside OpenCV's cv::imwrite / cv::imread, the RGB to YCbCr conversion of
// 4096 x 4096 byte pixels beside cv::cvtColor (COLOR_RGB2YCrCb), and the
// raw reader on a 256 MiB file beside a plain fread into a new buffer (the
// limit). The closing table gives each peer's time divided by ours (above
// 1: we are faster).
//
// Only the work is matched: our BMP reader also converts the interleaved
// bytes into planar float channels, and our conversion works on planar
// channels where OpenCV's works on interleaved pixels (and orders Cr, Cb).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/ratio_reporter.h"
#include "bench/temporary_file.h"
#include "bench/source_image.h"
#include "library/io/other_formats.h"
#include "library/kovo.h"

using kovo_library::Kovo;

namespace {

constexpr int side = vamo_bench::source_side;
constexpr std::size_t raw_bytes = (std::size_t)256 << 20;

using vamo_bench::temporary;

// The source values as three 8-bit channels (the second and third shifted).
const Kovo<unsigned char> &rgb_planar() {
  static const Kovo<unsigned char> img = [] {
    Kovo<unsigned char> res(side, side, 1, 3);
    const std::size_t n = (std::size_t)side * side;
    for (int c = 0; c < 3; ++c)
      for (std::size_t i = 0; i < n; ++i) res.data[c * n + i] = (unsigned char)((int)vamo_bench::source().data[i] + 85 * c);
    return res;
  }();
  return img;
}

cv::Mat rgb_interleaved() {
  const Kovo<unsigned char> &p = rgb_planar();
  cv::Mat res(side, side, CV_8UC3);
  const std::size_t n = (std::size_t)side * side;
  for (std::size_t i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) res.data[3 * i + c] = p.data[c * n + i];
  return res;
}

void kovo_bmp(benchmark::State &state) {
  const Kovo<float> src(rgb_planar());
  const std::string file = temporary("bmp");
  for (auto _ : state) {
    kovo_library::kovo::save_bmp(src, file.c_str());
    Kovo<float> back;
    kovo_library::kovo::load_bmp(back, file.c_str());
    benchmark::DoNotOptimize(back.data);
  }
  std::remove(file.c_str());
}

void opencv_bmp(benchmark::State &state) {
  const cv::Mat src = rgb_interleaved();
  const std::string file = temporary("bmp");
  for (auto _ : state) {
    cv::imwrite(file, src);
    cv::Mat back = cv::imread(file, cv::IMREAD_COLOR);
    benchmark::DoNotOptimize(back.data);
  }
  std::remove(file.c_str());
}

void kovo_ycbcr(benchmark::State &state) {
  Kovo<unsigned char> img(rgb_planar(), false);
  for (auto _ : state) {
    state.PauseTiming();
    img.assign(rgb_planar());
    state.ResumeTiming();
    kovo_library::kovo::RGBtoYCbCr(img);
    benchmark::DoNotOptimize(img.data);
  }
}

void opencv_ycbcr(benchmark::State &state) {
  const cv::Mat src = rgb_interleaved();
  cv::Mat dst;
  for (auto _ : state) {
    cv::cvtColor(src, dst, cv::COLOR_RGB2YCrCb);
    benchmark::DoNotOptimize(dst.data);
  }
}

const std::string &raw_file() {
  static const std::string file = [] {
    const std::string name = temporary("raw");
    std::FILE *f = std::fopen(name.c_str(), "wb");
    std::vector<float> block(1 << 20, 1.5f);
    for (std::size_t done = 0; done < raw_bytes; done += block.size() * sizeof(float))
      std::fwrite(block.data(), sizeof(float), block.size(), f);
    std::fclose(f);
    return name;
  }();
  return file;
}

void kovo_raw(benchmark::State &state) {
  const std::string &file = raw_file();
  for (auto _ : state) {
    Kovo<float> img;
    kovo_library::kovo::load_raw(img, file.c_str(), (unsigned int)(raw_bytes / sizeof(float)), 1, 1, 1);
    benchmark::DoNotOptimize(img.data);
  }
}

// The limit: one fread into a new buffer of the file's size (a reader
// that makes a new image cannot reuse memory either).
void fread_limit(benchmark::State &state) {
  const std::string &file = raw_file();
  const std::size_t n = raw_bytes / sizeof(float);
  for (auto _ : state) {
    std::unique_ptr<float[]> buffer(new float[n]);
    std::FILE *f = std::fopen(file.c_str(), "rb");
    if (std::fread(buffer.get(), sizeof(float), n, f) != n) std::abort();
    std::fclose(f);
    benchmark::DoNotOptimize(buffer.get());
  }
}

} // namespace

int main(int argc, char **argv) {
  cv::setNumThreads(1);
  kovo_library::kovo::exception_mode(0, true);
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("kovo/bmp", kovo_bmp)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("opencv/bmp", opencv_bmp)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("kovo/ycbcr", kovo_ycbcr)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("opencv/ycbcr", opencv_ycbcr)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("kovo/raw", kovo_raw)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("fread/raw", fread_limit)->Unit(benchmark::kMillisecond);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nWork matched, layouts not (see the head of bench/formats.cpp).\n");
  std::printf("%-10s %10s %10s %12s\n", "operation", "ours ms", "peer ms", "peer/ours");
  for (const char *op : { "bmp", "ycbcr", "raw" }) {
    const double ours = reporter.get(std::string("kovo/") + op),
                 peer = reporter.get(std::string(op == std::string("raw") ? "fread/" : "opencv/") + op);
    if (ours > 0) std::printf("%-10s %10.2f %10.2f %12.2f\n", op, ours, peer, peer / ours);
  }
  if (!raw_file().empty()) std::remove(raw_file().c_str());
  benchmark::Shutdown();
  return 0;
}
