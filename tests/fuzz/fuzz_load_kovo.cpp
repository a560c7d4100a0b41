// Fuzz driver of the container readers: the stream reader on float and byte
// lists, and the partial reader on a box chosen by the input's first bytes.
// Any input must give a list or a library exception, never a crash. With
// Qt, also the size guard of downloaded command containers: a container
// that loads as one character image has the size that the guard reads
// from its headers.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include "library/kovo.h"
#ifdef VAMO_FUZZ_CONTAINER_GUARD
#include <QByteArray>

#include "plugin/catalog/ContainerTextSize.h"
#endif

using namespace kovo_library;

namespace {

template<typename T>
void read_stream(const std::uint8_t *data, std::size_t size) {
  std::FILE *f = fmemopen(const_cast<std::uint8_t *>(data), size, "rb");
  if (!f) return;
  KovoList<T> list;
  try {
    list.load_kovo(f);
  } catch (const KovoException &) {
  }
  std::fclose(f);
}

#ifdef VAMO_FUZZ_CONTAINER_GUARD
// The input loaded as the updater loads a container, one character image
// from a file: when it loads, the guard read its size from the headers.
void check_container_guard(const std::uint8_t *data, std::size_t size) {
  static int fd = memfd_create("kovo_fuzz_guard", 0);
  if (fd < 0 || ftruncate(fd, 0) || pwrite(fd, data, size, 0) != (ssize_t)size) return;
  char path[64];
  std::snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
  Kovo<char> image;
  try {
    image.load_kovo(path);
  } catch (const KovoException &) {
    return;
  }
  const qint64 guarded =
      containerTextSize(QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<int>(size)));
  if (guarded != (qint64)image.size()) __builtin_trap();
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const bool quiet = (kovo::exception_mode(0, true), true);
  (void)quiet;
  if (!size) return 0;
  read_stream<float>(data, size);
  read_stream<unsigned char>(data, size);
  read_stream<bool>(data, size);
#ifdef VAMO_FUZZ_CONTAINER_GUARD
  check_container_guard(data, size);
#endif

  // The partial reader takes a file name: an in-memory file.
  static int fd = memfd_create("kovo_fuzz", 0);
  if (fd < 0 || size < 4) return 0;
  if (ftruncate(fd, 0) || pwrite(fd, data + 4, size - 4, 0) != (ssize_t)(size - 4)) return 0;
  char path[64];
  std::snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
  const unsigned int open_end = ~0U;
  auto pick = [&](unsigned int k) { return data[k] == 255 ? open_end : (unsigned int)(data[k] & 7); };
  KovoList<float> list;
  try {
    list.load_kovo(path, pick(0) & 3, pick(1), pick(2), pick(3), 0, 0, open_end, pick(0) >> 2, open_end, open_end);
  } catch (const KovoException &) {
  }
  return 0;
}
