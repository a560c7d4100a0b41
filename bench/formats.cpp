// File formats on one thread, each beside a peer, timed in alternation in
// process CPU time, warm (outputs reused or already touched) and cold (fresh
// memory): BMP write + read of a 4096 x 4096 RGB image beside OpenCV's
// cv::imwrite / cv::imread; PNG read of the same image beside libpng
// reading its rows into a buffer of plain new[] (no conversion, no zero
// fill: the limit) and beside cv::imread; the RGB to YCbCr conversion of
// 4096 x 4096 byte pixels beside cv::cvtColor (COLOR_RGB2YCrCb); and the
// raw reader on a 256 MiB file beside a plain fread into a buffer (the
// limit). Ratios are the peer's time divided by ours (above 1: we are
// faster).
//
// Only the work is matched: our BMP and PNG readers also convert the
// interleaved bytes into planar float channels, and our conversion works on
// planar channels where OpenCV's works on interleaved pixels (and orders
// Cr, Cb).
#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/alternating.h"
#include "bench/temporary_file.h"
#include "bench/source_image.h"
#include "library/io/io.h"
#include "library/io/other_formats.h"
#include "library/kovo.h"

using kovo_library::Kovo;
namespace kovo = kovo_library::kovo;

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

// libpng's rows into `pixels` (allocated with plain new[] when null).
bool libpng_rows(const char *path, std::unique_ptr<unsigned char[]> &pixels) {
  std::FILE *f = std::fopen(path, "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  png_read_update_info(png, info);
  const std::size_t row = png_get_rowbytes(png, info), h = png_get_image_height(png, info);
  if (!pixels) pixels.reset(new unsigned char[row * h]);
  for (std::size_t y = 0; y < h; ++y) png_read_row(png, pixels.get() + y * row, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

void row(const char *what, const std::function<void()> &ours, const std::function<void()> &peer, int rounds,
         const std::function<void()> &forget) {
  vamo_bench::print_alternation(what, "warm", vamo_bench::alternate(ours, peer, rounds));
  vamo_bench::print_alternation(what, "cold", vamo_bench::alternate(ours, peer, rounds, [&] {
                                  forget();
                                  vamo_bench::release_freed_memory();
                                }));
}

void bmp_row() {
  const Kovo<float> src(rgb_planar());
  const cv::Mat mat = rgb_interleaved();
  const std::string ours_file = temporary("bmp"), peer_file = temporary("bmp");
  Kovo<float> back;
  cv::Mat peer_back;
  row("BMP write + read vs imwrite + imread",
      [&] {
        kovo::save_bmp(src, ours_file.c_str());
        kovo::load_bmp(back, ours_file.c_str());
      },
      [&] {
        cv::imwrite(peer_file, mat);
        peer_back = cv::imread(peer_file, cv::IMREAD_COLOR);
      },
      5, [&] {
        back.assign();
        peer_back.release();
      });
  std::remove(ours_file.c_str());
  std::remove(peer_file.c_str());
}

void png_rows() {
  const std::string file = temporary("png");
  cv::imwrite(file, rgb_interleaved());
  Kovo<float> ours;
  std::unique_ptr<unsigned char[]> pixels;
  cv::Mat peer;
  auto forget = [&] {
    ours.assign();
    pixels.reset();
    peer.release();
  };
  auto ours_read = [&] { kovo::load_png(ours, file.c_str()); };
  row("PNG read vs libpng rows", ours_read, [&] { if (!libpng_rows(file.c_str(), pixels)) std::abort(); }, 5,
      forget);
  row("PNG read vs imread", ours_read, [&] { peer = cv::imread(file, cv::IMREAD_COLOR); }, 5, forget);
  std::remove(file.c_str());
}

void ycbcr_row() {
  const cv::Mat src = rgb_interleaved();
  Kovo<unsigned char> img; // converted in place: the planes are copied in untimed before each call
  cv::Mat dst;
  const int rounds = 7;
  auto run = [&](bool warm) {
    auto before = [&] {
      if (!warm) {
        img.assign();
        dst.release();
        vamo_bench::release_freed_memory();
      }
      img.assign(rgb_planar());
    };
    vamo_bench::print_alternation("RGB to YCbCr vs cvtColor", warm ? "warm" : "cold",
                                  vamo_bench::alternate([&] { kovo::RGBtoYCbCr(img); },
                                                        [&] { cv::cvtColor(src, dst, cv::COLOR_RGB2YCrCb); },
                                                        rounds, before));
  };
  run(true);
  run(false);
}

void raw_row() {
  const std::string &file = raw_file();
  const std::size_t n = raw_bytes / sizeof(float);
  Kovo<float> img;
  std::unique_ptr<float[]> buffer;
  row("raw read vs fread",
      [&] { kovo::load_raw(img, file.c_str(), (unsigned int)n, 1, 1, 1); },
      [&] {
        if (!buffer) buffer.reset(new float[n]);
        std::FILE *f = std::fopen(file.c_str(), "rb");
        if (std::fread(buffer.get(), sizeof(float), n, f) != n) std::abort();
        std::fclose(f);
      },
      5, [&] {
        img.assign();
        buffer.reset();
      });
  std::remove(file.c_str());
}

} // namespace

int main() {
  cv::setNumThreads(1);
  kovo::exception_mode(0, true);
  rgb_planar();
  vamo_bench::keep_freed_memory();
  std::printf("4096x4096, one thread\n");
  bmp_row();
  png_rows();
  ycbcr_row();
  raw_row();
  return 0;
}
