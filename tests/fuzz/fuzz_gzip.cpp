// Fuzz target: gzip-compressed files through the load dispatch, which hands
// them to the gzip reader: it has the outside gunzip unpack them into a
// temporary file that the reader of the inner extension then reads. The
// first byte of the input chooses the inner extension, an image or a list,
// and whether the rest is the content (compressed here, with zlib's gzip
// wrapper, so that the mutations reach the inner readers) or the compressed
// file itself (damaged and truncated streams). The temporary files go to a
// private folder, and none may be left behind after a load.
//
// Starting a program per input would make the target crawl, so this driver
// takes the place of the library's program runner with an in-process
// gunzip: it unpacks "gunzip -c -- file" into the output file with zlib and
// succeeds, as the program's zero exit status does, only when the file is
// one or more whole gzip members and nothing else. The outside program
// itself is exercised by the gzip tests of the file formats.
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
#include "library/io/io_internal.h"
#include "tests/fuzz/fuzz_common.h"

using namespace kovo_library;

namespace {

// The gzip members of 'in' unpacked into 'out'; false when a member is
// damaged or cut, or anything but another member follows one.
bool gunzip_members(const std::vector<std::uint8_t> &in, std::FILE *out) {
  if (in.empty()) return false;
  std::size_t at = 0;
  std::vector<std::uint8_t> buffer(1 << 16);
  while (at < in.size()) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) std::abort();
    z.next_in = const_cast<Bytef *>(in.data() + at);
    z.avail_in = static_cast<uInt>(in.size() - at);
    int status = Z_OK;
    while (status == Z_OK) {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      status = inflate(&z, Z_NO_FLUSH);
      const std::size_t made = buffer.size() - z.avail_out;
      if (made && std::fwrite(buffer.data(), 1, made, out) != made) status = Z_ERRNO;
      if (status == Z_BUF_ERROR || (status == Z_OK && !z.avail_in && z.avail_out)) status = Z_DATA_ERROR;
    }
    at = in.size() - z.avail_in;
    inflateEnd(&z);
    if (status != Z_STREAM_END) return false;
  }
  return true;
}

} // namespace

namespace kovo_library {
namespace kovo {
  namespace io_detail {

    // The program runner of the library, replaced in this program: only the
    // gzip reader's "gunzip -c -- file" runs, in process.
    bool run_program(const std::vector<std::string> &argv, const char *stdout_path, bool own_stdin) {
      const std::string program = argv.empty() ? std::string() : argv[0];
      const std::size_t slash = program.rfind('/');
      if (own_stdin || !stdout_path || argv.size() != 4 || argv[1] != "-c" || argv[2] != "--" ||
          program.substr(slash == std::string::npos ? 0 : slash + 1) != "gunzip")
        return false;
      std::vector<std::uint8_t> in;
      if (std::FILE *f = std::fopen(argv[3].c_str(), "rb")) {
        std::uint8_t chunk[1 << 14];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof(chunk), f)) > 0;) in.insert(in.end(), chunk, chunk + n);
        std::fclose(f);
      } else
        return false;
      std::FILE *out = std::fopen(stdout_path, "wb");
      if (!out) return false;
      const bool done = gunzip_members(in, out);
      return std::fclose(out) == 0 && done;
    }

  } // namespace io_detail
} // namespace kovo
} // namespace kovo_library

namespace {

// The inner extensions, by the low three bits of the first byte: formats
// with a reader of their own, the container under both names, and none
// ("x.gz": the content is recognised by its bytes).
const char *const inner_extensions[8] = {"kovo", "pnm", "png", "bmp", "asc", "inr", "kovoz", ""};

// A quiet library that finds no outside program, with its temporary files
// in the private folder.
void use_private_folder() {
  fuzz_io::quiet();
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

// Entries of the private folder besides the input and the folder itself:
// files the load left behind.
int stray_files(const std::string &input) {
  int count = 0;
  if (DIR *dir = opendir(fuzz_io::folder().c_str())) {
    while (const dirent *e = readdir(dir))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..") && input != e->d_name)
        ++count;
    closedir(dir);
  }
  return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  use_private_folder();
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
