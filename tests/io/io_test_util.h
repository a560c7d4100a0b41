// Helpers for the file input/output tests: a fresh temporary folder per
// test, writing and reading whole files as bytes, and capturing what the
// library prints on its message stream.
#ifndef VAMO_TESTS_IO_UTIL_H
#define VAMO_TESTS_IO_UTIL_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <csignal>
#include <thread>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>
#include <sys/stat.h>

#include "library/core/exception.h"
#include "library/core/image.h"
#include "library/core/list.h"
#include "library/io/io.h"
#include "tests/common/output_capture.h"

namespace io_test {

using namespace kovo_library;

typedef std::vector<unsigned char> bytes;

inline bytes B(const std::string &s) { return bytes(s.begin(), s.end()); }

// A test with its own temporary folder, removed afterwards, and the
// exception mode set to 1 (restored afterwards).
class IoTest : public ::testing::Test {
protected:
  std::string dir;
  unsigned int saved_mode = 1;

  void SetUp() override {
    char tmpl[] = "/tmp/vamo_io_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    saved_mode = kovo::exception_mode();
    kovo::exception_mode(1, true);
  }
  void TearDown() override {
    kovo::exception_mode(saved_mode, true);
    const std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str())) {}
  }
  std::string path(const std::string &name) const { return dir + "/" + name; }

  std::string write(const std::string &name, const bytes &content) const {
    const std::string p = path(name);
    FILE *f = std::fopen(p.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
      if (!content.empty()) std::fwrite(content.data(), 1, content.size(), f);
      std::fclose(f);
    }
    return p;
  }
  std::string write(const std::string &name, const std::string &content) const { return write(name, B(content)); }

  static bytes read(const std::string &p) {
    bytes res;
    FILE *f = std::fopen(p.c_str(), "rb");
    if (!f) return res;
    int c;
    while ((c = std::fgetc(f)) != EOF) res.push_back((unsigned char)c);
    std::fclose(f);
    return res;
  }
  static std::string read_text(const std::string &p) {
    const bytes b = read(p);
    return std::string(b.begin(), b.end());
  }
  static bool exists(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
  }
};

using capture_output = vamo_test::output_capture;


// Runs f, expects exception E, and returns its message.
template<typename E, typename F> std::string message_of(F f) {
  try {
    f();
  } catch (E &e) {
    return e.what();
  } catch (std::exception &e) {
    ADD_FAILURE() << "unexpected exception: " << e.what();
    return std::string();
  }
  ADD_FAILURE() << "no exception thrown";
  return std::string();
}

// Values of an image as a vector of doubles, in buffer order.
template<typename T> std::vector<double> values(const Kovo<T> &img) {
  std::vector<double> res;
  for (std::size_t i = 0; i < img.size(); ++i) res.push_back((double)img.data[i]);
  return res;
}

template<typename T> std::string sizes(const Kovo<T> &img) {
  return std::to_string(img.width) + "x" + std::to_string(img.height) + "x" + std::to_string(img.depth) + "x" +
         std::to_string(img.spectrum);
}

// The instance part of messages for an image or a list.
template<typename T> std::string prefix(const Kovo<T> &img) { return kovo::image_prefix(img); }
template<typename T> std::string prefix(const KovoList<T> &list) { return kovo::list_prefix(list); }

// Byte strings and small images for hand-made files.
inline bytes cat(const std::string &header, const bytes &body) {
  bytes b = B(header);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

inline bytes le16(std::uint16_t v) { return {(unsigned char)v, (unsigned char)(v >> 8)}; }
inline bytes le32(std::uint32_t v) { return {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16), (unsigned char)(v >> 24)}; }
inline bytes be32(std::uint32_t v) { return {(unsigned char)(v >> 24), (unsigned char)(v >> 16), (unsigned char)(v >> 8), (unsigned char)v}; }
inline std::uint32_t fbits(float f) { std::uint32_t u; std::memcpy(&u, &f, 4); return u; }
inline bytes join(std::initializer_list<bytes> parts) {
  bytes r;
  for (const bytes &p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

template<typename T> Kovo<T> make(unsigned int w, unsigned int h, unsigned int d, unsigned int s,
                                  std::initializer_list<double> v) {
  Kovo<T> img(w, h, d, s);
  std::size_t i = 0;
  for (double x : v) img.data[i++] = (T)x;
  EXPECT_EQ(i, img.size());
  return img;
}

// A read-only stream that is a pipe (its size cannot be known), fed by a thread.
struct pipe_stream {
  FILE *file = nullptr;
  std::thread writer;
  explicit pipe_stream(const bytes &content) {
    // A reader that stops early closes the pipe before every byte is
    // written: the writer then gets an error, not a signal that ends the
    // test program.
    std::signal(SIGPIPE, SIG_IGN);
    int fd[2];
    EXPECT_EQ(pipe(fd), 0);
    writer = std::thread([fd, content] {
      std::size_t done = 0;
      while (done < content.size()) {
        const ssize_t n = ::write(fd[1], content.data() + done, content.size() - done);
        if (n <= 0) break;
        done += (std::size_t)n;
      }
      ::close(fd[1]);
    });
    file = fdopen(fd[0], "rb");
  }
  ~pipe_stream() {
    if (file) std::fclose(file);
    writer.join();
  }
};


} // namespace io_test

#endif
