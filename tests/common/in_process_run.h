// Command lines run in-process on a given image list: small named images,
// the names and first values of a list, the error of a run and the status
// it left.
#ifndef VAMO_TESTS_COMMON_IN_PROCESS_RUN_H
#define VAMO_TESTS_COMMON_IN_PROCESS_RUN_H

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "interpreter/vamo.h"

namespace vamo_test {

inline kovo_library::Kovo<char> text(const char *s) {
  return kovo_library::Kovo<char>(s, (unsigned int)std::strlen(s) + 1, 1, 1, 1, false);
}

// A 1x1 image holding `value` (which identifies it), named `name`.
inline void add_image(kovo_library::KovoList<float> &images, kovo_library::KovoList<char> &names, float value,
                      const char *name) {
  images.insert(kovo_library::Kovo<float>(1, 1, 1, 1, value));
  names.insert(text(name));
}

inline std::vector<std::string> names_of(const kovo_library::KovoList<char> &names) {
  std::vector<std::string> res;
  for (const kovo_library::Kovo<char> &n : names) res.push_back(n.data ? n.data : "");
  return res;
}

// The first value of each image (-999 for an empty one).
inline std::vector<float> values_of(const kovo_library::KovoList<float> &images) {
  std::vector<float> res;
  for (const kovo_library::Kovo<float> &img : images) res.push_back(img.data ? img[0] : -999.0f);
  return res;
}

// Runs a command line; returns the error message, or "" on success.
inline std::string run_line(vamo_lang::vamo &interp, const char *line, kovo_library::KovoList<float> &images,
                            kovo_library::KovoList<char> &names, std::atomic<float> *progress = nullptr,
                            std::atomic<bool> *abort = nullptr) {
  try {
    interp.run_command_line(line, images, names, progress, abort);
  } catch (vamo_lang::vamo_exception &e) {
    return e.what();
  }
  return std::string();
}

inline std::string status_of(const vamo_lang::vamo &interp) {
  return interp.status_text.data ? interp.status_text.data : "";
}

} // namespace vamo_test

#endif
