// Shared helpers of the interpreter-environment tests: an interpreter record
// built without running anything, captured message output, and byte-exact
// views of texts and items.
#ifndef VAMO_TESTS_INTERP_FIXTURE_H
#define VAMO_TESTS_INTERP_FIXTURE_H

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "interpreter/vamo.h"
#include "tests/common/output_capture.h"

namespace vamo_test {

using vamo_lang::vamo;
using vamo_lang::vamo_exception;
using kovo_library::Kovo;
using kovo_library::KovoList;

// An interpreter record only (no library, no initial run), so that the
// environment's members can be tested on their own.
class record_interpreter {
public:
  record_interpreter() : interp(new (storage) vamo(vamo::record_only_t())) {}
  ~record_interpreter() { interp->free_record(); }
  record_interpreter(const record_interpreter &) = delete;
  record_interpreter &operator=(const record_interpreter &) = delete;
  vamo &operator*() { return *interp; }
  vamo *operator->() { return interp; }

private:
  alignas(vamo) unsigned char storage[sizeof(vamo)];
  vamo *interp;
};

using captured_output = vamo_test::output_capture;


// All bytes of a character image.
inline std::string bytes_of(const Kovo<char> &img) {
  if (!img.data) return std::string();
  return std::string(img.data, img.size());
}

// The text of a character image up to its first NUL.
inline std::string text_of(const Kovo<char> &img) { return img.data ? std::string(img.data) : std::string(); }

// A NUL-terminated character image.
inline Kovo<char> make_text(const std::string &text) {
  return Kovo<char>(text.c_str(), (unsigned int)text.size() + 1, 1, 1, 1, false);
}

// A list of names.
inline KovoList<char> make_names(const std::vector<std::string> &names) {
  KovoList<char> res;
  for (const std::string &n : names) make_text(n).move_to(res);
  return res;
}

// The indices of a selection column.
inline std::vector<unsigned int> indices_of(const Kovo<unsigned int> &sel) {
  return sel.data ? std::vector<unsigned int>(sel.data, sel.data + sel.size()) : std::vector<unsigned int>();
}

// A selection column from indices.
inline Kovo<unsigned int> make_selection(const std::vector<unsigned int> &ind) {
  if (ind.empty()) return Kovo<unsigned int>();
  return Kovo<unsigned int>(ind.data(), 1, (unsigned int)ind.size(), 1, 1, false);
}

const std::string green = "\x1b[0;32;59m";
const std::string magenta = "\x1b[0;35;59m";
const std::string red = "\x1b[0;31;59m";
const std::string bold = "\x1b[1m";
const std::string reset = "\x1b[0;0;0m";

} // namespace vamo_test

#endif
