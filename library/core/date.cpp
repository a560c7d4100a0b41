// Attributes of the current local date and of the modification date of a
// file: year, month, day of the month, day of the week, hour, minute,
// second and (current date only) milliseconds, selected by code 0 to 7.
// The conversion to local time shares a static buffer of the C library:
// every reading holds the c_library lock from the clock or status reading to
// the extraction of the values.
#include <ctime>
#include <sys/stat.h>
#include <sys/time.h>

#include "library/core/utils.h"

namespace kovo_library {
namespace kovo {
namespace {

// Value of attribute 'code' of a broken-down time; -1 for an unknown code
// (and for 7 when there are no milliseconds, ms < 0).
double attribute(const std::tm &t, int code, long ms) {
  switch (code) {
  case 0: return t.tm_year + 1900;
  case 1: return t.tm_mon + 1;
  case 2: return t.tm_mday;
  case 3: return t.tm_wday;
  case 4: return t.tm_hour;
  case 5: return t.tm_min;
  case 6: return t.tm_sec;
  case 7: return ms >= 0 ? (double)ms : -1;
  default: return -1;
  }
}

// Code of a value: its integer value when it is exactly one, else -1.
int code_of(double v) {
  return v >= 0 && v <= 7 && v == (double)(int)v ? (int)v : -1;
}

// Converts each code of 'values' in place (n values) from the broken-down time.
void convert(double *values, unsigned int n, const std::tm &t, long ms) {
  for (unsigned int k = 0; k < n; ++k) values[k] = attribute(t, code_of(values[k]), ms);
}

} // namespace

double date(int code) {
  double value = code;
  date(&value, 1);
  return value;
}

void date(double *codes, unsigned int n) {
  mutex_guard lock(kovo_lock::c_library);
  timeval tv;
  gettimeofday(&tv, nullptr);
  const std::time_t seconds = tv.tv_sec;
  const std::tm *const t = std::localtime(&seconds);
  if (!t) {
    for (unsigned int k = 0; k < n; ++k) codes[k] = -1;
    return;
  }
  convert(codes, n, *t, (long)(tv.tv_usec / 1000));
}

double file_date(const char *path, int code) {
  double value = code;
  file_date(path, &value, 1);
  return value;
}

void file_date(const char *path, double *codes, unsigned int n) {
  bool known = path && *path;
  if (known) {
    mutex_guard lock(kovo_lock::c_library);
    struct stat st;
    const std::tm *t = nullptr;
    if (!stat(path, &st)) {
      const std::time_t seconds = st.st_mtime;
      t = std::localtime(&seconds);
    }
    if (t) convert(codes, n, *t, -1);
    known = t != nullptr;
  }
  if (!known) for (unsigned int k = 0; k < n; ++k) codes[k] = -1;
}

} // namespace kovo
} // namespace kovo_library
