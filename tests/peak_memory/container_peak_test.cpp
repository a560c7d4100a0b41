// Reading a compressed container holds little more than the image it
// reads: the compressed block is never held whole, and data of the file's
// own type are inflated straight into the image.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "library/kovo.h"
#include "tests/peak_memory/alloc_tracker.h"

namespace container_peak_test {

using kovo_library::Kovo;
using kovo_library::KovoList;

namespace {

std::string temporary_path(const char *suffix) {
  char name[] = "/tmp/vamo_peak_XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  std::remove(name);
  return std::string(name) + suffix;
}

TEST(PeakMemory, ReadingACompressedContainerHoldsAboutTheImage) {
  // Values that hardly compress: the compressed block is about as large
  // as the image, the case where holding it whole doubles the memory.
  Kovo<float> img(768, 768, 1, 3);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> noise(-1e6f, 1e6f);
  for (std::size_t i = 0; i < img.size(); ++i) img.data[i] = noise(rng);
  const std::string path = temporary_path(".kovoz");
  img.save_kovo(path.c_str(), true);
  const std::size_t image_bytes = img.size() * sizeof(float);

  for (int as_list = 0; as_list < 2; ++as_list) {
    const std::size_t before = alloc_tracker::current();
    alloc_tracker::reset_peak();
    std::size_t peak = 0;
    bool same = false;
    if (as_list) {
      KovoList<float> list;
      list.load_kovo(path.c_str());
      peak = alloc_tracker::peak() - before;
      same = list.size == 1 && list.data[0].size() == img.size() &&
             !std::memcmp(list.data[0].data, img.data, image_bytes);
    } else {
      Kovo<float> back;
      back.load_kovo(path.c_str());
      peak = alloc_tracker::peak() - before;
      same = back.size() == img.size() && !std::memcmp(back.data, img.data, image_bytes);
    }
    EXPECT_TRUE(same) << (as_list ? "list" : "image");
    EXPECT_LE((double)peak, 1.2 * image_bytes) << (as_list ? "list" : "image") << ": peak " << peak
                                                 << " bytes for an image of " << image_bytes;
  }
  std::remove(path.c_str());
}

} // namespace

} // namespace container_peak_test
