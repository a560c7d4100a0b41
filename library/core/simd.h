// Which vector kernels the library runs. The library is built for generic
// x86-64; its hot kernels are compiled a second time for AVX2 (in functions
// marked KOVO_AVX2) and chosen at run time, once, from the processor. The
// AVX2 kernels give the same values as the generic ones: they are compiled
// without FMA, so no multiply-add is fused that the generic code rounds
// twice.
//
// KOVO_SIMD=generic in the environment keeps the generic kernels (to compare
// both paths on one machine); tests can also switch with scoped_simd_level.
#ifndef KOVO_CORE_SIMD_H
#define KOVO_CORE_SIMD_H

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#define KOVO_AVX2 __attribute__((target("avx2")))

namespace kovo_library {
namespace kovo_detail {

enum class simd_level : int { generic = 0, avx2 = 1 };

// The best level the processor offers (lowered by KOVO_SIMD=generic).
inline simd_level processor_simd_level() {
  static const simd_level level = [] {
    const char *env = std::getenv("KOVO_SIMD");
    if (env && !std::strcmp(env, "generic")) return simd_level::generic;
    return __builtin_cpu_supports("avx2") ? simd_level::avx2 : simd_level::generic;
  }();
  return level;
}

// A lower level asked for by a test; -1 when none is.
inline std::atomic<int> &requested_simd_level() {
  static std::atomic<int> level{ -1 };
  return level;
}

inline simd_level active_simd_level() {
  const int requested = requested_simd_level().load(std::memory_order_relaxed);
  const int best = (int)processor_simd_level();
  return (simd_level)(requested < 0 ? best : std::min(requested, best));
}

inline bool use_avx2() { return active_simd_level() == simd_level::avx2; }

// Runs the library at `level` (or the best the processor has, if lower)
// for the lifetime of the object.
class scoped_simd_level {
public:
  explicit scoped_simd_level(simd_level level) : previous_(requested_simd_level().exchange((int)level)) {}
  ~scoped_simd_level() { requested_simd_level().store(previous_); }
  scoped_simd_level(const scoped_simd_level &) = delete;
  scoped_simd_level &operator=(const scoped_simd_level &) = delete;

private:
  int previous_;
};

} // namespace kovo_detail
} // namespace kovo_library

#endif
