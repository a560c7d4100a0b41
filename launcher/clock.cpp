// The local time, as the log's first line and its file name show it.
#include "havrel.h"

#include <cstdio>
#include <ctime>

namespace havrel {

namespace {

std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm tm_now{};
  localtime_r(&now, &tm_now);
  return tm_now;
}

}  // namespace

std::string today() {
  const std::tm tm_now = local_now();
  char buffer[64];
  const char *text = asctime_r(&tm_now, buffer);
  const std::string result = text ? text : "";
  std::printf("%s\n", result.c_str());
  return result;
}

std::string currentDateTime() {
  const std::tm tm_now = local_now();
  char buffer[80];
  const std::size_t n = std::strftime(buffer, sizeof(buffer), "%Y-%m-%d-%H-%M-%S", &tm_now);
  return std::string(buffer, n);
}

}  // namespace havrel
