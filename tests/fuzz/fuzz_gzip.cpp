// Fuzz target: gzip-compressed files through the load dispatch, which has
// the outside gunzip unpack them into a temporary file that the reader of
// the inner extension then reads. The first byte of the input chooses the
// inner extension, an image or a list, and whether the rest is the content
// (compressed here, with zlib's gzip wrapper, so that the mutations reach
// the inner readers) or the compressed file itself (damaged and truncated
// streams). Only gunzip and the gzip it runs can be found, in a private
// folder; the temporary files go to the private folder too, and none may be
// left behind after a load.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/io/io.h"
#include "tests/fuzz/fuzz_common.h"

using namespace kovo_library;

namespace {

// The inner extensions, by the low three bits of the first byte: formats
// with a reader of their own, the container under both names, and none
// ("x.gz": the content is recognised by its bytes).
const char *const inner_extensions[8] = {"kovo", "pnm", "png", "bmp", "asc", "inr", "kovoz", ""};

// A private folder holding links to gunzip and gzip only, as the search
// path of the outside programs.
void use_only_gzip() {
  const std::string bin = fuzz_io::folder() + "/bin";
  if (mkdir(bin.c_str(), 0700)) std::abort();
  for (const char *name : {"gunzip", "gzip"}) {
    const std::string found = kovo::find_in_path(name);
    if (found.empty() || symlink(found.c_str(), (bin + "/" + name).c_str())) std::abort();
  }
  std::atexit([] {
    const std::string bin = fuzz_io::folder() + "/bin";
    for (const char *name : {"gunzip", "gzip"}) unlink((bin + "/" + name).c_str());
    rmdir(bin.c_str());
  });
  kovo::exception_mode(0, true);
  setenv("PATH", bin.c_str(), 1);
  kovo::temporary_path(fuzz_io::folder().c_str());
}

// The bytes compressed in the gzip format.
std::vector<std::uint8_t> gzip_bytes(const std::uint8_t *data, std::size_t size) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  std::vector<std::uint8_t> out(deflateBound(&z, size) + 32);
  z.next_in = const_cast<Bytef *>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Entries of the private folder besides the input, the links and the
// folder itself: files the load left behind.
int stray_files(const std::string &input) {
  int count = 0;
  if (DIR *dir = opendir(fuzz_io::folder().c_str())) {
    while (const dirent *e = readdir(dir))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..") && std::strcmp(e->d_name, "bin") &&
          input != e->d_name)
        ++count;
    closedir(dir);
  }
  return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  use_only_gzip();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (!size || size > (1 << 16)) return 0;
  const std::uint8_t mode = data[0];
  const std::string inner = inner_extensions[mode & 7];
  const std::string name = inner.empty() ? "input.gz" : "input." + inner + ".gz";
  std::string path;
  if (mode & 16) {
    path = fuzz_io::write_file(data + 1, size - 1, name);
  } else {
    const std::vector<std::uint8_t> packed = gzip_bytes(data + 1, size - 1);
    path = fuzz_io::write_file(packed.data(), packed.size(), name);
  }
  try {
    if (mode & 8) {
      KovoList<float> list;
      kovo::load_list(list, path.c_str());
    } else {
      Kovo<float> img;
      kovo::load_image(img, path.c_str());
    }
  } catch (KovoException &) {
  }
  if (stray_files(name)) __builtin_trap();
  unlink(path.c_str());
  return 0;
}
