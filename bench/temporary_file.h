// A new temporary file for the benchmarks that write and read files.
#ifndef VAMO_BENCH_TEMPORARY_FILE_H
#define VAMO_BENCH_TEMPORARY_FILE_H

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace vamo_bench {

// A new temporary file name with the given extension (the file exists).
inline std::string temporary(const char *extension) {
  std::string name = std::string("/tmp/vamo_bench_XXXXXX.") + extension;
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back(0);
  const int fd = mkstemps(buf.data(), (int)std::string(extension).size() + 1);
  if (fd < 0) std::abort();
  close(fd);
  return buf.data();
}

} // namespace vamo_bench

#endif
