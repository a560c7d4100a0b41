// The start of the host: the argument text the log shows, and the
// replacement of the launcher by the host with the launcher's arguments.
#include "havrel.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace havrel {

std::string quoted_arguments(int argc, char **argv) {
  if (argc <= 1) return "";
  std::string text = "\"\"";
  for (int i = 1; i < argc; ++i) text += std::string(" \"") + argv[i] + "\"";
  return text;
}

void start_host(const std::string &host, int argc, char **argv) {
  std::vector<char *> host_argv;
  host_argv.push_back(const_cast<char *>(host.c_str()));
  host_argv.push_back(const_cast<char *>("--verbose"));
  for (int i = 1; i < argc; ++i) host_argv.push_back(argv[i]);
  host_argv.push_back(nullptr);
  execv(host.c_str(), host_argv.data());
  const int error = errno;
  const std::string message = "Unable to start " + host + ": " + std::strerror(error) + "\n";
  const ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
  (void)ignored;
}

}  // namespace havrel
