// Image buffers of 2 MiB or more are advised as huge pages; smaller ones
// are plain. Every way a buffer is replaced or released keeps the values,
// whichever side of the threshold the old and new sizes lie on.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "library/kovo.h"

namespace large_buffer_test {

using kovo_library::Kovo;
using kovo_library::KovoList;

namespace {

constexpr std::uintptr_t two_mib = (std::uintptr_t)2 << 20;

template<typename T> void fill_ramp(Kovo<T> &img, unsigned int seed) {
  for (std::size_t k = 0; k < img.size(); ++k) img.data[k] = (T)((k * 2654435761u + seed) >> 25);
}

template<typename T> bool has_ramp(const Kovo<T> &img, unsigned int seed) {
  for (std::size_t k = 0; k < img.size(); ++k)
    if (img.data[k] != (T)((k * 2654435761u + seed) >> 25)) return false;
  return true;
}

template<typename T> void expect_values_by_size() {
  // Widths of a one-row image around the 2 MiB threshold.
  const unsigned int at = (unsigned int)(two_mib / sizeof(T));
  for (const unsigned int width : { 1u, at - 1, at }) {
    Kovo<T> img(width, 1, 1, 1);
    fill_ramp(img, width);
    EXPECT_TRUE(has_ramp(img, width)) << width << " values of " << sizeof(T);
    Kovo<T> copy(img);
    EXPECT_TRUE(has_ramp(copy, width)) << width << " values of " << sizeof(T);
  }
}

TEST(LargeBuffers, HoldTheirValuesOnBothSidesOfTheThreshold) {
  expect_values_by_size<unsigned char>();
  expect_values_by_size<float>();
  expect_values_by_size<kovo_library::kovo_uint64>();
}

TEST(LargeBuffers, ReplacingAcrossTheThresholdKeepsTheValues) {
  const unsigned int large = 1024, small = 16; // 4 MiB and 1 KiB of floats
  Kovo<float> img(large, large, 1, 1);
  fill_ramp(img, 1);
  Kovo<float> copy(img);
  EXPECT_TRUE(has_ramp(copy, 1));
  img.assign(small, small, 1, 1); // large -> small
  fill_ramp(img, 2);
  img.assign(large, large / 2, 1, 1); // small -> large
  fill_ramp(img, 3);
  // Values taken from inside the image's own buffer (a copy is made first).
  const Kovo<float> expected(img.data + large, large, large / 4, 1, 1);
  img.assign(img.data + large, large, large / 4, 1, 1);
  EXPECT_EQ(img.size(), expected.size());
  EXPECT_TRUE(has_ramp(copy, 1));
  for (std::size_t k = 0; k < img.size(); ++k) ASSERT_EQ(img.data[k], expected.data[k]) << k;
  // Moves and swaps hand buffers over without copying.
  Kovo<float> moved;
  const float *const buffer = copy.data;
  copy.move_to(moved);
  EXPECT_EQ(moved.data, buffer);
  moved.swap(img);
  EXPECT_EQ(img.data, buffer);
  EXPECT_TRUE(has_ramp(img, 1));
  KovoList<float> list;
  list.insert(Kovo<float>(large, large, 1, 1)).insert(Kovo<float>(large, 1, 1, 1)).insert(Kovo<float>(8, 8, 1, 1));
  list[1].assign(small, 1, 1, 1, 5.0f);
  list.remove(0);
  EXPECT_EQ(list[0](3), 5.0f);
  img.assign();
  const Kovo<float> view = moved.get_shared();
  EXPECT_EQ(view.data, moved.data);
}

// The flags of the mapping that holds `address`, from the kernel's list.
std::string mapping_flags(const void *address) {
  std::ifstream maps("/proc/self/smaps");
  std::string line, flags;
  bool inside = false;
  const std::uintptr_t a = (std::uintptr_t)address;
  while (std::getline(maps, line)) {
    unsigned long long from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (line.find(':') > line.find(' ') && (range >> std::hex >> from >> dash >> to) && dash == '-') {
      inside = a >= from && a < to;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return flags;
}

TEST(LargeBuffers, AreAdvisedAsHugePages) {
  if (access("/sys/kernel/mm/transparent_hugepage/enabled", R_OK)) GTEST_SKIP() << "no transparent huge pages";
  Kovo<float> large(2048, 2048, 1, 1, 0.0f); // 16 MiB: at least seven whole 2 MiB pages inside
  const std::uintptr_t inside = ((std::uintptr_t)large.data + two_mib - 1) & ~(two_mib - 1);
  const std::string flags = mapping_flags((const void *)inside);
  ASSERT_FALSE(flags.empty());
  EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
}

} // namespace

} // namespace large_buffer_test
