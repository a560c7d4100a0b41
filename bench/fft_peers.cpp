// The Fourier transform over all axes, forward, of the 4096 x 4096 float
// source (the pair form the fft command uses: the image as real part, no
// imaginary part, the result as two float images), beside:
//  - OpenCV's dft of the float image with a complex output on one thread,
//    split into its real and imaginary planes;
//  - FFTW's real-to-complex transform on one thread, in place in a padded
//    buffer of doubles filled from the floats, the full spectrum written
//    back into two float planes (the half FFTW leaves out from the
//    conjugate of the mirrored value); the plan is made once.
// Ours keeps FFTW's threads; times are process CPU time, so they count the
// work of every thread. Warm: outputs reused; cold: fresh memory each call.
#include <fftw3.h>

#include <cstdio>
#include <vector>

#include <opencv2/core.hpp>

#include "bench/alternating.h"
#include "bench/source_image.h"
#include "library/kovo.h"

using kovo_library::KovoList;

namespace {

constexpr int side = vamo_bench::source_side;

struct ours_side {
  KovoList<float> list;
  void prepare() {
    if (list.size != 1) list.assign(1);
    list[0].assign(vamo_bench::source().data, side, side, 1, 1);
  }
  void run() {
    list.FFT(false);
    list.remove(1); // the next call starts again from the real part alone
  }
};

struct opencv_side {
  cv::Mat src, spectrum;
  std::vector<cv::Mat> planes;
  opencv_side() : src(side, side, CV_32F, (void *)vamo_bench::source().data) {}
  void run() {
    cv::dft(src, spectrum, cv::DFT_COMPLEX_OUTPUT);
    cv::split(spectrum, planes);
  }
};

struct fftw_side {
  const int half = side / 2 + 1;
  double *buffer = (double *)fftw_malloc(sizeof(double) * 2 * half * side);
  fftw_plan plan;
  float *re = nullptr, *im = nullptr; // plain operator new, as a caller of FFTW would
  fftw_side() {
    fftw_plan_with_nthreads(1);
    plan = fftw_plan_dft_r2c_2d(side, side, buffer, (fftw_complex *)buffer, FFTW_ESTIMATE);
  }
  ~fftw_side() {
    release();
    fftw_destroy_plan(plan);
    fftw_free(buffer);
  }
  void run() {
    const float *const in = vamo_bench::source().data;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) buffer[(std::size_t)y * 2 * half + x] = in[(std::size_t)y * side + x];
    fftw_execute(plan);
    if (!re) re = new float[(std::size_t)side * side];
    if (!im) im = new float[(std::size_t)side * side];
    const fftw_complex *const c = (const fftw_complex *)buffer;
    for (int y = 0; y < side; ++y) {
      const fftw_complex *const row = c + (std::size_t)y * half, *const mirror = c + (std::size_t)((side - y) % side) * half;
      float *const r = re + (std::size_t)y * side, *const i = im + (std::size_t)y * side;
      for (int x = 0; x < half; ++x) {
        r[x] = (float)row[x][0];
        i[x] = (float)row[x][1];
      }
      for (int x = half; x < side; ++x) {
        r[x] = (float)mirror[side - x][0];
        i[x] = (float)-mirror[side - x][1];
      }
    }
  }
  void release() {
    delete[] re;
    delete[] im;
    re = im = nullptr;
  }
};

} // namespace

int main() {
  cv::setNumThreads(1);
  vamo_bench::source();
  const int rounds = 7;
  ours_side ours;
  opencv_side cv_peer;
  fftw_side fftw_peer;
  std::printf("4096x4096 float, forward over all axes (ours with FFTW's threads; peers on one thread)\n");
  vamo_bench::keep_freed_memory();
  vamo_bench::print_alternation("fft vs OpenCV dft", "warm",
                                vamo_bench::alternate([&] { ours.run(); }, [&] { cv_peer.run(); }, rounds,
                                                      [&] { ours.prepare(); }));
  vamo_bench::print_alternation("fft vs FFTW r2c, one thread", "warm",
                                vamo_bench::alternate([&] { ours.run(); }, [&] { fftw_peer.run(); }, rounds,
                                                      [&] { ours.prepare(); }));
  auto fresh = [&] {
    ours.prepare();
    cv_peer.spectrum.release();
    cv_peer.planes.clear();
    fftw_peer.release();
    vamo_bench::release_freed_memory();
  };
  vamo_bench::print_alternation("fft vs OpenCV dft", "cold",
                                vamo_bench::alternate([&] { ours.run(); }, [&] { cv_peer.run(); }, rounds, fresh));
  vamo_bench::print_alternation("fft vs FFTW r2c, one thread", "cold",
                                vamo_bench::alternate([&] { ours.run(); }, [&] { fftw_peer.run(); }, rounds, fresh));
  return 0;
}
