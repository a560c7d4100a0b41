// Runs command lines in an interpreter of the test process on a list of
// images built by the test, with the library's message stream captured:
// the messages, the status or the error, and the lists afterwards.
#ifndef VAMO_TESTS_REPORTS_REPORT_RUN_H
#define VAMO_TESTS_REPORTS_REPORT_RUN_H

#include <string>

#include "interpreter/vamo.h"
#include "tests/common/output_capture.h"

namespace report_test {

using kovo_library::Kovo;
using kovo_library::KovoList;
namespace kovo = kovo_library::kovo;

// The text without its VT100 colour sequences (ESC '[' ... 'm').
inline std::string plain(const std::string &text) {
  std::string res;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == 27 && k + 1 < text.size() && text[k + 1] == '[') {
      const std::size_t m = text.find('m', k);
      if (m != std::string::npos) {
        k = m;
        continue;
      }
    }
    res += text[k];
  }
  return res;
}

// A float image of the given sizes holding 0, 1, 2, ... in buffer order.
inline Kovo<float> ramp(unsigned int w, unsigned int h = 1, unsigned int d = 1, unsigned int s = 1) {
  Kovo<float> img(w, h, d, s);
  float v = 0;
  for (float &x : img) x = v++;
  return img;
}

struct session {
  vamo_lang::vamo interp;
  KovoList<float> images;
  KovoList<char> names;
  std::string messages;  // plain text of the last run's messages
  std::string raw;       // the same with colours
  std::string error;     // the error of the last run, or ""

  session() : interp(nullptr, nullptr) {}

  void add(const Kovo<float> &img, const char *name) {
    images.insert(img);
    names.insert(kovo::make_text(name));
  }

  // Runs `line`; true when it succeeded.
  bool run(const std::string &line) {
    vamo_test::output_capture capture;
    error.clear();
    bool ok = true;
    try {
      interp.run_command_line(line.c_str(), images, names);
    } catch (vamo_lang::vamo_exception &e) {
      error = e.what();
      ok = false;
    }
    raw = capture.text();
    messages = plain(raw);
    return ok;
  }

  std::string status() const { return interp.status_text.data ? interp.status_text.data : ""; }
};

} // namespace report_test

#endif
