// Helpers of the tests of custom-command calls, definitions, threads and
// process settings: running a command line through the vamo-run tool (exit
// code, standard output and error, with a time limit), and running one
// in-process on a given image list.
#ifndef VAMO_TESTS_CUSTOM_HELPERS_H
#define VAMO_TESTS_CUSTOM_HELPERS_H

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "interpreter/commands/custom.h"
#include "interpreter/vamo.h"
#include "tests/common/vamo_run_tool.h"

extern char **environ;

namespace custom_test {

using kovo_library::Kovo;
using kovo_library::KovoList;
using vamo_lang::vamo;
using vamo_lang::vamo_exception;

using vamo_test::read_file;
using vamo_test::run_result;

// Runs vamo-run on a command line (and optional custom-command definitions),
// killing it after `seconds`.
inline run_result run_vamo(const std::string &line, const std::string &definitions = std::string(),
                           int seconds = 60) {
  return vamo_test::run_vamo_tool(line, definitions, std::string(), seconds);
}

// A temporary file holding `content`, removed with the object.
class temp_file {
public:
  explicit temp_file(const std::string &content) {
    char path[] = "/tmp/vamo_custom_fileXXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) {
      if (write(fd, content.data(), content.size()) != (ssize_t)content.size()) path[0] = 0;
      close(fd);
      name = path;
    }
  }
  ~temp_file() {
    if (!name.empty()) unlink(name.c_str());
  }
  temp_file(const temp_file &) = delete;
  temp_file &operator=(const temp_file &) = delete;
  std::string name;
};

// ---- In-process runs ----

inline Kovo<char> text(const char *s) {
  return Kovo<char>(s, (unsigned int)std::strlen(s) + 1, 1, 1, 1, false);
}

// A 1x1 image holding `value`, named `name`.
inline void add_image(KovoList<float> &images, KovoList<char> &names, float value, const char *name) {
  images.insert(Kovo<float>(1, 1, 1, 1, value));
  names.insert(text(name));
}

inline std::vector<std::string> names_of(const KovoList<char> &names) {
  std::vector<std::string> res;
  for (const Kovo<char> &n : names) res.push_back(n.data ? n.data : "");
  return res;
}

inline std::vector<float> values_of(const KovoList<float> &images) {
  std::vector<float> res;
  for (const Kovo<float> &img : images) res.push_back(img.data ? img[0] : -999.0f);
  return res;
}

// An interpreter without the standard library, with `definitions`, whose
// command families are linked in.
inline vamo *make_interpreter(const char *definitions = nullptr) {
  vamo_lang::link_command_families();
  vamo *interp = new vamo(nullptr, nullptr);
  if (definitions) interp->define_commands(definitions);
  return interp;
}

// Runs a command line; returns the error message, or "" on success.
inline std::string run_line(vamo &interp, const char *line, KovoList<float> &images,
                            KovoList<char> &names, std::atomic<float> *progress = nullptr,
                            std::atomic<bool> *abort = nullptr) {
  try {
    interp.run_command_line(line, images, names, progress, abort);
  } catch (vamo_exception &e) {
    return e.what();
  }
  return std::string();
}

inline std::string status_of(const vamo &interp) {
  return interp.status_text.data ? interp.status_text.data : "";
}

} // namespace custom_test

#endif
