// File readers and writers against the limits of their work, one thread:
//   - a compressed container (.kovoz) of a 4096 x 4096 x 3 float image read
//     with load_kovo, beside zlib's uncompress of the same block into a new
//     buffer;
//   - a 4000 x 3000 RGB 8-bit PNG read with load_png, beside libpng reading
//     the rows into a new buffer;
//   - the same image written and read as PNM, beside writing and reading its
//     bytes raw (the write beside the file's own bytes, the same count,
//     written over an existing file and through the temporary file renamed
//     over the target that the writer uses).
// Prints our time, the limit's and their ratio, from the same run. The PNM
// write of the float image is then timed in alternation with a raw write of
// the file's own bytes, warm and cold (see pnm_write_rows); with
// --pnm-write-only, only those rows run. Every
// job runs twice untimed first: on some machines the first touch of memory
// that the process has not used yet costs far more than any later one, and
// it would otherwise fall on whichever benchmark comes first (a benchmark
// whose single run takes longer than the minimum time is timed once).
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include "bench/alternating.h"
#include "bench/ratio_reporter.h"
#include "bench/temporary_file.h"
#include "library/core/output_file.h"
#include "library/kovo.h"

using kovo_library::Kovo;

namespace {

using vamo_bench::temporary;

std::vector<unsigned char> read_all(const std::string &path) {
  std::vector<unsigned char> res;
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return res;
  unsigned char chunk[1 << 16];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) res.insert(res.end(), chunk, chunk + n);
  std::fclose(f);
  return res;
}

// ---- compressed container ------------------------------------------------

struct container_files {
  std::string path;
  std::vector<unsigned char> block;  // the image's zlib stream
  std::size_t raw_bytes = 0;
  container_files() {
    // A smooth image with noise: it compresses as photographs do.
    Kovo<float> img(4096, 4096, 1, 3);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> noise(0, 3);
    for (unsigned int c = 0; c < 3; ++c)
      for (unsigned int y = 0; y < 4096; ++y)
        for (unsigned int x = 0; x < 4096; ++x)
          img(x, y, 0, c) = (float)((x / 16 + y / 8 + 40 * c) % 256 + noise(rng));
    raw_bytes = img.size() * sizeof(float);
    path = temporary("kovoz");
    img.save_kovo(path.c_str(), true);
    // The block: what follows the size line "w h d s #C\n".
    const std::vector<unsigned char> file = read_all(path);
    std::size_t lines = 0, pos = 0;
    while (pos < file.size() && lines < 2) if (file[pos++] == '\n') ++lines;
    block.assign(file.begin() + (long)pos, file.end());
  }
  ~container_files() { std::remove(path.c_str()); }
};
const container_files &container() { static const container_files f; return f; }

void kovo_kovoz(benchmark::State &state) {
  const container_files &f = container();
  for (auto _ : state) {
    Kovo<float> img;
    img.load_kovo(f.path.c_str());
    benchmark::DoNotOptimize(img.data);
  }
}

void zlib_uncompress(benchmark::State &state) {
  const container_files &f = container();
  for (auto _ : state) {
    std::unique_ptr<unsigned char[]> out(new unsigned char[f.raw_bytes]);
    uLongf size = (uLongf)f.raw_bytes;
    if (uncompress(out.get(), &size, f.block.data(), (uLong)f.block.size()) != Z_OK || size != f.raw_bytes) {
      state.SkipWithError("uncompress failed");
      return;
    }
    benchmark::DoNotOptimize(out.get());
  }
}

// ---- PNG and PNM ---------------------------------------------------------

constexpr unsigned int pw = 4000, ph = 3000;

struct picture_files {
  Kovo<unsigned char> img;
  std::string png, pnm, raw;
  picture_files() : img(pw, ph, 1, 3) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> noise(0, 7);
    for (unsigned int c = 0; c < 3; ++c)
      for (unsigned int y = 0; y < ph; ++y)
        for (unsigned int x = 0; x < pw; ++x)
          img(x, y, 0, c) = (unsigned char)((x / 7 + y / 5 + 60 * c + noise(rng)) & 255);
    png = temporary("png");
    pnm = temporary("ppm");
    raw = temporary("raw");
    kovo_library::kovo::save_png(img, png.c_str());
    kovo_library::kovo::save_pnm(img, pnm.c_str());
    std::FILE *f = std::fopen(raw.c_str(), "wb");
    std::fwrite(img.data, 1, img.size(), f);
    std::fclose(f);
  }
  ~picture_files() {
    std::remove(png.c_str());
    std::remove(pnm.c_str());
    std::remove(raw.c_str());
  }
};
const picture_files &pictures() { static const picture_files f; return f; }

void kovo_png_read(benchmark::State &state) {
  for (auto _ : state) {
    Kovo<float> img;
    kovo_library::kovo::load_png(img, pictures().png.c_str());
    benchmark::DoNotOptimize(img.data);
  }
}

// libpng's rows into a new buffer: no conversion at all.
bool libpng_rows(const char *path, std::vector<unsigned char> &pixels) {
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
  pixels.resize(row * h);
  for (std::size_t y = 0; y < h; ++y) png_read_row(png, pixels.data() + y * row, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

void libpng_read(benchmark::State &state) {
  for (auto _ : state) {
    std::vector<unsigned char> pixels;
    if (!libpng_rows(pictures().png.c_str(), pixels)) {
      state.SkipWithError("libpng failed");
      return;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
}

void kovo_pnm_read(benchmark::State &state) {
  for (auto _ : state) {
    Kovo<float> img;
    kovo_library::kovo::load_pnm(img, pictures().pnm.c_str());
    benchmark::DoNotOptimize(img.data);
  }
}

void kovo_pnm_write(benchmark::State &state) {
  const std::string out = temporary("ppm");
  const Kovo<float> img(pictures().img);
  for (auto _ : state) kovo_library::kovo::save_pnm(img, out.c_str());
  std::remove(out.c_str());
}

void raw_read(benchmark::State &state) {
  for (auto _ : state) {
    std::FILE *f = std::fopen(pictures().raw.c_str(), "rb");
    std::unique_ptr<unsigned char[]> buf(new unsigned char[(std::size_t)pw * ph * 3]);
    const std::size_t n = std::fread(buf.get(), 1, (std::size_t)pw * ph * 3, f);
    std::fclose(f);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(buf.get());
  }
}

// ---- PNM write in alternation --------------------------------------------

// The bytes of the PNM file of an RGB byte image: header and interleaved
// samples, as a raw write would hold them ready.
std::vector<unsigned char> pnm_bytes(const Kovo<unsigned char> &img) {
  const std::string header = "P6\n" + std::to_string(img.width) + " " + std::to_string(img.height) + "\n255\n";
  std::vector<unsigned char> res(header.begin(), header.end());
  const std::size_t wh = (std::size_t)img.width * img.height;
  res.reserve(header.size() + 3 * wh);
  for (std::size_t i = 0; i < wh; ++i)
    for (unsigned int c = 0; c < 3; ++c) res.push_back(img.data[i + c * wh]);
  return res;
}

// The limits of the PNM write: the file's own bytes (header and interleaved
// samples, the same count) in one fwrite, over an existing file opened "wb",
// and through output_file (a temporary file renamed over the target), the
// path that the writer must take.
const std::vector<unsigned char> &pnm_file_bytes() {
  static const std::vector<unsigned char> bytes = pnm_bytes(pictures().img);
  return bytes;
}

void raw_write(benchmark::State &state) {
  const std::string out = temporary("raw");
  const std::vector<unsigned char> &bytes = pnm_file_bytes();
  for (auto _ : state) {
    std::FILE *f = std::fopen(out.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::remove(out.c_str());
}

void raw_write_replaced(benchmark::State &state) {
  const std::string out = temporary("raw");
  const std::vector<unsigned char> &bytes = pnm_file_bytes();
  for (auto _ : state) {
    kovo_library::kovo::output_file f(out.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f.stream());
    if (!f.commit()) state.SkipWithError("commit failed");
  }
  std::remove(out.c_str());
}

// The float image written by save_pnm, beside writing the same bytes (the
// same count: header and samples) in one fwrite through a stream of the C
// library: once over the old file (opened "wb", so truncated), and once
// through the library's output_file, the temporary file in the target's
// folder renamed over it that the writer must use (a failed write leaves
// the old file as it was). Every target is a file that exists, in the same
// folder. Process CPU time, warm and cold. Each row prints the ratios raw /
// ours (so 0.5 is a write that takes twice the raw time), then ours / raw,
// the figure of the target.
void pnm_write_row(const char *what, const char *mode, const vamo_bench::alternation &a) {
  vamo_bench::print_alternation(what, mode, a);
  const double om = a.ours.median(), pm = a.peer.median(), on = a.ours.min(), pn = a.peer.min();
  std::printf("%-48s %-4s ours/raw  median %6.2f  min %6.2f\n", "", mode, pm > 0 ? om / pm : 0.0,
              pn > 0 ? on / pn : 0.0);
  std::fflush(stdout);
}

void pnm_write_rows(int rounds) {
  namespace kovo = kovo_library::kovo;
  const Kovo<float> img(pictures().img);
  const std::vector<unsigned char> &bytes = pnm_file_bytes();
  const std::string ours_path = temporary("ppm"), raw_path = temporary("raw");
  const auto ours = [&] { kovo::save_pnm(img, ours_path.c_str()); };
  const auto raw = [&] {
    std::FILE *f = std::fopen(raw_path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
  };
  const auto raw_replaced = [&] {
    kovo::output_file out(raw_path.c_str(), "wb");
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.stream()) != bytes.size() || !out.commit()) std::abort();
  };
  vamo_bench::keep_freed_memory();
  const char *const plain = "PNM write 4000x3000 RGB float / raw fwrite";
  const char *const replaced = "PNM write / raw fwrite through output_file";
  pnm_write_row(plain, "warm", vamo_bench::alternate(ours, raw, rounds));
  pnm_write_row(replaced, "warm", vamo_bench::alternate(ours, raw_replaced, rounds));
  pnm_write_row(plain, "cold", vamo_bench::alternate(ours, raw, rounds, vamo_bench::release_freed_memory));
  pnm_write_row(replaced, "cold", vamo_bench::alternate(ours, raw_replaced, rounds, vamo_bench::release_freed_memory));
  // Both sides wrote the same bytes.
  if (read_all(ours_path) != bytes) std::printf("PNM write: the file differs from the raw bytes\n");
  std::remove(ours_path.c_str());
  std::remove(raw_path.c_str());
}

// Each job twice, untimed, through the benchmarks' own code.
void warm_up() {
  for (int k = 0; k < 2; ++k) {
    Kovo<float> img;
    img.load_kovo(container().path.c_str());
    kovo_library::kovo::load_png(img, pictures().png.c_str());
    kovo_library::kovo::load_pnm(img, pictures().pnm.c_str());
    std::vector<unsigned char> pixels;
    libpng_rows(pictures().png.c_str(), pixels);
    std::unique_ptr<unsigned char[]> out(new unsigned char[container().raw_bytes]);
    uLongf size = (uLongf)container().raw_bytes;
    uncompress(out.get(), &size, container().block.data(), (uLong)container().block.size());
  }
}

} // namespace

int main(int argc, char **argv) {
  bool pnm_write_only = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--pnm-write-only") pnm_write_only = true;
  if (pnm_write_only) {
    pictures();
    pnm_file_bytes();
    pnm_write_rows(41);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("kovo/kovoz_read", kovo_kovoz)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("zlib/uncompress", zlib_uncompress)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("kovo/png_read", kovo_png_read)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("libpng/read", libpng_read)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("kovo/pnm_write", kovo_pnm_write)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("raw/write", raw_write)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("raw/write_replaced", raw_write_replaced)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("kovo/pnm_read", kovo_pnm_read)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("raw/read", raw_read)->Unit(benchmark::kMillisecond);
  container();  // the files are made before any timing
  pictures();
  pnm_file_bytes();
  warm_up();
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const struct { const char *row, *ours, *limit; double target; } rows[] = {
    { ".kovoz read 4096x4096x3 float", "kovo/kovoz_read", "zlib/uncompress", 1.2 },
    { "PNG read 4000x3000 RGB", "kovo/png_read", "libpng/read", 1.3 },
    { "PNM write 4000x3000 RGB", "kovo/pnm_write", "raw/write", 2.0 },
    { "PNM write, limit replaced too", "kovo/pnm_write", "raw/write_replaced", 2.0 },
    { "PNM read 4000x3000 RGB", "kovo/pnm_read", "raw/read", 1.5 },
  };
  std::printf("\n%-32s %10s %10s %10s %8s\n", "cpu times", "ours ms", "limit ms", "ours/limit", "target");
  for (const auto &r : rows) {
    const double ours = reporter.get_cpu(r.ours), limit = reporter.get_cpu(r.limit);
    if (ours <= 0 || limit <= 0) continue;
    std::printf("%-32s %10.2f %10.2f %10.2f %8.1f\n", r.row, ours, limit, ours / limit, r.target);
  }
  std::printf("\n");
  pnm_write_rows(21);
  benchmark::Shutdown();
  return 0;
}
