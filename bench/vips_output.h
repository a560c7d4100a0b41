// Collects a libvips result inside a benchmark loop: writing it to memory is
// what makes libvips run the operation; a failure or a result of the wrong
// size skips the benchmark with libvips' message.
#ifndef VAMO_BENCH_VIPS_OUTPUT_H
#define VAMO_BENCH_VIPS_OUTPUT_H

#include <cstddef>

#include <benchmark/benchmark.h>
#include <vips/vips.h>

namespace vamo_bench {

inline void collect_vips_output(benchmark::State &state, int failed, VipsImage *out, std::size_t expected_bytes) {
  size_t bytes = 0;
  void *memory = failed ? nullptr : vips_image_write_to_memory(out, &bytes);
  if (!memory || bytes != expected_bytes) {
    state.SkipWithError(vips_error_buffer());
    vips_error_clear();
  }
  benchmark::DoNotOptimize(memory);
  g_free(memory);
  if (out) g_object_unref(out);
}

} // namespace vamo_bench

#endif
