// The Fourier transform over all axes, forward, of a 4096 x 4096 one-channel
// float image (the pair form the fft command uses: the image as real part,
// an empty imaginary part that the transform fills with zeros), beside the
// limit: FFTW called directly on the same floats with a hand-written
// in-place 2-D plan (FFTW_ESTIMATE, the same thread count), the buffer
// filled from the floats and read back into two float images. Both include
// planning, the buffer and its release. The closing line gives the limit's
// time divided by ours (1: as fast as FFTW itself).
#include <cstdio>
#include <cstring>
#include <fftw3.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include "bench/source_image.h"
#include "library/kovo.h"

using kovo_library::Kovo;
using kovo_library::KovoList;

namespace {

constexpr int side = vamo_bench::source_side;
using vamo_bench::source;

int thread_count() {
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? (int)n : 1;
}

void kovo_fft(benchmark::State &state) {
  KovoList<float> list(1);
  for (auto _ : state) {
    state.PauseTiming();
    list.assign(1);
    list[0].assign(source(), false);
    state.ResumeTiming();
    list.FFT(false);
    benchmark::DoNotOptimize(list[1].data);
  }
}

void fftw_limit(benchmark::State &state) {
  const Kovo<float> &src = source();
  const std::size_t n = (std::size_t)side * side;
  Kovo<float> re(side, side, 1, 1), im(side, side, 1, 1);
  for (auto _ : state) {
    fftw_plan_with_nthreads(thread_count());
    fftw_complex *const buffer = (fftw_complex *)fftw_malloc(n * sizeof(fftw_complex));
    const fftw_plan plan = fftw_plan_dft_2d(side, side, buffer, buffer, FFTW_FORWARD, FFTW_ESTIMATE);
    for (std::size_t k = 0; k < n; ++k) {
      buffer[k][0] = (double)src.data[k];
      buffer[k][1] = 0;
    }
    fftw_execute(plan);
    for (std::size_t k = 0; k < n; ++k) {
      re.data[k] = (float)buffer[k][0];
      im.data[k] = (float)buffer[k][1];
    }
    fftw_destroy_plan(plan);
    fftw_free(buffer);
    benchmark::DoNotOptimize(im.data);
  }
}

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("kovo/fft", kovo_fft)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("fftw/limit", fftw_limit)->Unit(benchmark::kMillisecond);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.get("kovo/fft"), limit = reporter.get("fftw/limit");
  if (ours > 0)
    std::printf("\n%-28s %10s %10s %12s\n%-28s %10.2f %10.2f %12.2f\n", "4096x4096 float", "ours ms", "fftw ms",
                "fftw/ours", "fft all axes, forward", ours, limit, limit / ours);
  benchmark::Shutdown();
  return 0;
}
