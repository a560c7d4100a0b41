// The log of one start: created under an unpredictable name, private to the
// user, written through the descriptor it was created with and finally put
// on the standard output and error for the host.
#include "havrel.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#ifdef __APPLE__
#include <sys/random.h>
#endif

namespace havrel {

namespace {

// Six characters of [A-Za-z0-9] from the system's random source.
bool random_part(std::string &out) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  if (getentropy(bytes, sizeof(bytes)) != 0) return false;
  out.clear();
  for (unsigned char b : bytes) out += kAlphabet[b % (sizeof(kAlphabet) - 1)];
  return true;
}

void write_all(int fd, const std::string &text) {
  const char *p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

LaunchLog::~LaunchLog() {
  if (fd_ >= 0) close(fd_);
}

bool LaunchLog::create(const std::string &root, const std::string &date_time) {
  const std::string stem = root + "/runGIMP-" + kHostVersion + "-" + date_time + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string part;
    if (!random_part(part)) return false;
    const std::string name = stem + part + ".log";
    const int fd = open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0600);
    if (fd >= 0) {
      fd_ = fd;
      path_ = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void LaunchLog::write(const std::string &text) const {
  if (fd_ >= 0) write_all(fd_, text);
}

void LaunchLog::to_standard_streams() {
  if (fd_ < 0) return;
  dup2(fd_, STDOUT_FILENO);
  dup2(fd_, STDERR_FILENO);
  close(fd_);
  fd_ = -1;
}

}  // namespace havrel
