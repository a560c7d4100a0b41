// Helpers of the container-format tests: a temporary folder, whole-file
// reads and writes, little- and big-endian byte builders, and a quiet
// exception mode.
#ifndef VAMO_TESTS_FORMAT_UTIL_H
#define VAMO_TESTS_FORMAT_UTIL_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include "library/kovo.h"

namespace format_test {

using Bytes = std::string;

// A fresh temporary folder per test, removed afterwards.
class TempDir {
public:
  TempDir() {
    char tmpl[] = "/tmp/kovo_format_XXXXXX";
    const char *p = mkdtemp(tmpl);
    if (p) path_ = p;
  }
  ~TempDir() {
    if (!path_.empty()) {
      std::string cmd;
      for (const std::string &f : files_) ::unlink(f.c_str());
      ::rmdir(path_.c_str());
    }
  }
  std::string file(const std::string &name) {
    files_.push_back(path_ + "/" + name);
    return files_.back();
  }
private:
  std::string path_;
  std::vector<std::string> files_;
};

inline Bytes read_file(const std::string &path) {
  Bytes res;
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return res;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) res.append(buf, n);
  std::fclose(f);
  return res;
}

inline void write_file(const std::string &path, const Bytes &bytes) {
  std::FILE *f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

// Values as stored bytes, in the given byte order.
template<typename V>
Bytes le(std::initializer_list<V> values) {
  Bytes res;
  for (V v : values) {
    unsigned char b[sizeof(V)];
    std::memcpy(b, &v, sizeof(V));  // the platform is little-endian
    res.append((const char *)b, sizeof(V));
  }
  return res;
}
template<typename V>
Bytes be(std::initializer_list<V> values) {
  Bytes res;
  for (V v : values) {
    unsigned char b[sizeof(V)];
    std::memcpy(b, &v, sizeof(V));
    for (std::size_t i = 0; i < sizeof(V); ++i) res.push_back((char)b[sizeof(V) - 1 - i]);
  }
  return res;
}

inline Bytes zlib_compress(const Bytes &raw) {
  uLongf n = compressBound(raw.size());
  std::vector<unsigned char> out(n);
  EXPECT_EQ(compress(out.data(), &n, (const Bytef *)raw.data(), raw.size()), Z_OK);
  return Bytes((const char *)out.data(), n);
}

inline Bytes hex(const Bytes &b) {
  static const char *digits = "0123456789abcdef";
  Bytes res;
  for (unsigned char c : b) { res.push_back(digits[c >> 4]); res.push_back(digits[c & 15]); }
  return res;
}

// The bytes of a serialised buffer as a string.
inline Bytes bytes_of(const kovo_library::Kovo<unsigned char> &img) {
  return img.is_empty() ? Bytes() : Bytes((const char *)img.data, img.size());
}

// A byte column holding the given bytes.
inline kovo_library::Kovo<unsigned char> buffer_of(const Bytes &b) {
  return kovo_library::Kovo<unsigned char>((const unsigned char *)b.data(), 1, (unsigned int)b.size(), 1, 1);
}

// The message of the exception E that 'f' throws, or a note when it throws
// something else or nothing.
template<typename E, typename F>
std::string message_of(F &&f) {
  try {
    f();
  } catch (const E &e) {
    return e.what();
  } catch (const std::exception &e) {
    return std::string("<other exception> ") + e.what();
  }
  return "<no exception>";
}

inline std::string data_file(const char *name) {
  return std::string(VAMO_TEST_DATA) + "/format/" + name;
}

// Keeps the library quiet while the tests provoke errors.
struct QuietLibrary : public ::testing::Environment {
  void SetUp() override { kovo_library::kovo::exception_mode(0, true); }
};

} // namespace format_test

#endif
