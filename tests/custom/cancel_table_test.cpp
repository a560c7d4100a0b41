// Cancel lands in every long operation: each row runs one operation on an
// input that takes seconds, raises the abort flag after 200 ms and requires
// the run to end soon after, as an orderly quit, with its images as they
// were (an in-place sort may be left partly sorted, as a quit leaves it).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/custom/custom_helpers.h"

namespace cancel_table_test {

namespace {

using namespace custom_test;
using kovo_library::Kovo;
using kovo_library::KovoList;

int time_scale() {
  const char *scale = std::getenv("VAMO_TEST_TIME_SCALE");
  return scale && std::atoi(scale) > 1 ? std::atoi(scale) : 1;
}

// Deterministic noise in [0, 256), different for each seed.
Kovo<float> noise(unsigned int w, unsigned int h, unsigned int s, std::uint32_t seed) {
  Kovo<float> img(w, h, 1, s);
  std::uint32_t state = seed * 2654435761u + 12345u;
  for (float &v : img) {
    state = state * 1664525u + 1013904223u;
    v = (float)(state >> 24);
  }
  return img;
}

// The inputs of a row.
enum class input_kind {
  noise,          // one noise image
  two_noises,     // two noise images
  binary,         // one image of 0 and 1 (about half each)
  image_and_hole  // a noise image and a mask: a centred square of 0.36 of the side
};

struct cancel_row {
  const char *line;
  input_kind kind;
  unsigned int width, height, spectrum;
  // The operation works in the image itself: an abort may leave it partly
  // done, with its sizes unchanged.
  bool is_in_place;
};

void PrintTo(const cancel_row &row, std::ostream *os) { *os << "'" << row.line << "'"; }

// The row's inputs, the sides multiplied by `grow`.
void make_inputs(const cancel_row &row, double grow, KovoList<float> &images, KovoList<char> &names) {
  const unsigned int w = (unsigned int)std::lround(row.width * grow), h = (unsigned int)std::lround(row.height * grow);
  images.assign();
  names.assign();
  switch (row.kind) {
  case input_kind::noise: images.insert(noise(w, h, row.spectrum, 1)); break;
  case input_kind::two_noises:
    images.insert(noise(w, h, row.spectrum, 1));
    images.insert(noise(w, h, row.spectrum, 2));
    break;
  case input_kind::binary: {
    Kovo<float> img = noise(w, h, row.spectrum, 3);
    for (float &v : img) v = v >= 128 ? 1.0f : 0.0f;
    images.insert(img);
    break;
  }
  case input_kind::image_and_hole: {
    images.insert(noise(w, h, row.spectrum, 4));
    Kovo<float> mask(w, h, 1, 1, 0.0f);
    const double half = 0.18 * w, cx = w / 2.0, cy = h / 2.0;
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x)
        if (std::fabs(x - cx) < half && std::fabs(y - cy) < half) mask(x, y) = 1;
    images.insert(mask);
    break;
  }
  }
  for (unsigned int k = 0; k < images.size; ++k) names.insert(text("input"));
}

bool same_size(const Kovo<float> &a, const Kovo<float> &b) {
  return a.width == b.width && a.height == b.height && a.depth == b.depth && a.spectrum == b.spectrum;
}

bool same_images(const KovoList<float> &a, const KovoList<float> &b) {
  if (a.size != b.size) return false;
  for (unsigned int k = 0; k < a.size; ++k)
    if (!same_size(a[k], b[k]) || std::memcmp(a[k].data, b[k].data, a[k].size() * sizeof(float))) return false;
  return true;
}

bool same_sizes(const KovoList<float> &a, const KovoList<float> &b) {
  if (a.size != b.size) return false;
  for (unsigned int k = 0; k < a.size; ++k)
    if (!same_size(a[k], b[k])) return false;
  return true;
}

// CPU time of the whole process (every thread of the run), in ms.
double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The run of a row: the flag raised 200 ms after the start (unless the run
// ended first), the time from raising it to the run's end, in wall time and
// in the process's CPU time. On a machine with more runnable threads than
// cores the wall time mostly measures waiting for a core; the CPU time
// measures the work done after the abort.
struct timed_run {
  std::string error;
  bool was_raised = false;
  std::chrono::steady_clock::duration after_abort{};
  double cpu_ms_after_abort = 0;
};

timed_run run_with_abort(vamo &interp, const char *line, KovoList<float> &images, KovoList<char> &names) {
  timed_run res;
  std::atomic<bool> abort{ false };
  std::mutex m;
  std::condition_variable ended;
  bool done = false;
  std::chrono::steady_clock::time_point raised;
  double raised_cpu = 0;
  std::thread stopper([&] {
    std::unique_lock<std::mutex> lock(m);
    if (ended.wait_for(lock, std::chrono::milliseconds(200), [&] { return done; })) return;
    raised = std::chrono::steady_clock::now();
    raised_cpu = process_cpu_ms();
    res.was_raised = true;
    abort = true;
  });
  res.error = run_line(interp, line, images, names, nullptr, &abort);
  const auto end = std::chrono::steady_clock::now();
  const double end_cpu = process_cpu_ms();
  {
    std::lock_guard<std::mutex> lock(m);
    done = true;
  }
  ended.notify_all();
  stopper.join();
  if (res.was_raised) {
    res.after_abort = end - raised;
    res.cpu_ms_after_abort = end_cpu - raised_cpu;
  }
  return res;
}

class CancelTable : public ::testing::TestWithParam<cancel_row> {};

// A faster machine (or a faster operation) may end the run before the flag
// is raised: the input then grows (twice the area each time) until the
// flag falls inside the run.
TEST_P(CancelTable, RunEndsSoonAfterTheAbortWithItsImagesAsTheyWere) {
  const cancel_row &row = GetParam();
  std::unique_ptr<vamo> interp(make_interpreter());
  KovoList<float> images, before;
  KovoList<char> names;
  timed_run run;
  double grow = 1;
  for (int attempt = 0; attempt < 3 && !run.was_raised; ++attempt) {
    if (attempt) grow *= std::sqrt(2.0);
    make_inputs(row, grow, images, names);
    before.assign(images);
    run = run_with_abort(*interp, row.line, images, names);
  }
  ASSERT_TRUE(run.was_raised) << "the run ended within 200 ms even on inputs of four times the area";
  const long long ms = (long long)std::chrono::duration_cast<std::chrono::milliseconds>(run.after_abort).count();
  const long long cpu_ms = (long long)run.cpu_ms_after_abort;
  std::printf("[ cancel   ] '%s' on %ux%ux%u: ended %lld ms after the abort (%lld ms of CPU)\n", row.line,
              before[0].width, before[0].height, before[0].spectrum, ms, cpu_ms);
  // An abort ends the run as an orderly quit.
  EXPECT_EQ(run.error, "");
  EXPECT_LT(std::min(ms, cpu_ms), 250 * time_scale())
    << "milliseconds from the abort to the end of the run (" << ms << " ms of wall time, " << cpu_ms
    << " ms of CPU time)";
  // A rotation, a resize or a Fourier transform (its real and imaginary
  // pair) puts new images of other sizes in place of its input: an abort
  // that comes just after the exchange leaves the new images, and the run
  // still ends as an aborted run.
  const std::string line(row.line);
  const bool replaces = line.rfind("rotate", 0) == 0 || line.rfind("resize", 0) == 0 || line.rfind("fft", 0) == 0;
  if (!replaces && row.is_in_place) { EXPECT_TRUE(same_sizes(images, before)) << "the images changed their sizes"; }
  if (!replaces && !row.is_in_place) { EXPECT_TRUE(same_images(images, before)) << "the images changed"; }
  // The interpreter serves the next run.
  EXPECT_EQ(run_line(*interp, "u done", images, names), "");
  EXPECT_EQ(status_of(*interp), "done");
}

const cancel_row cancel_rows[] = {
  { "median 15", input_kind::noise, 300, 300, 3, false },
  { "median 31", input_kind::noise, 200, 200, 3, false },
  // The parallel command's own wait; each thread filters its own image.
  { "parallel \"median[0] 31\",\"median[1] 31\"", input_kind::two_noises, 180, 180, 3, false },
  { "inpaint[0] [1],9,41", input_kind::image_and_hole, 1000, 1000, 3, false },
  { "rotate 33", input_kind::noise, 2000, 2000, 3, false },
  { "resize 400%,400%,1,3,5", input_kind::noise, 800, 800, 3, false },
  { "sort", input_kind::noise, 4000, 4000, 1, true },
  // These three write into the image as they go: an abort leaves it partly
  // done, and the run ends as an aborted run (whose images the caller
  // drops), so only the sizes are checked.
  { "fft", input_kind::noise, 2048, 2048, 3, true },
  { "label", input_kind::binary, 3000, 3000, 1, true },
  // Fast enough that smaller images end within 200 ms.
  { "blur 100", input_kind::noise, 6000, 6000, 3, true },
};
INSTANTIATE_TEST_SUITE_P(LongOperations, CancelTable, ::testing::ValuesIn(cancel_rows));

// The propagating inpainting and a sort along an axis are polled too.
const cancel_row more_rows[] = {
  { "inpaint[0] [1],0,3", input_kind::image_and_hole, 3000, 3000, 1, false },
  { "sort +,x", input_kind::noise, 8000000, 1, 1, false },
};
INSTANTIATE_TEST_SUITE_P(OtherLoops, CancelTable, ::testing::ValuesIn(more_rows));

} // namespace

} // namespace cancel_table_test
