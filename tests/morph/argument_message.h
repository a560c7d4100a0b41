// The message of the argument error that a call raises, for the tests of
// the checks and their order.
#ifndef VAMO_TESTS_MORPH_ARGUMENT_MESSAGE_H
#define VAMO_TESTS_MORPH_ARGUMENT_MESSAGE_H

#include <functional>
#include <string>

#include "library/kovo.h"

namespace morph_test {

// The text of the KovoArgumentException that f throws, or "(no exception)".
inline std::string argument_message(const std::function<void()> &f) {
  try {
    f();
  } catch (const kovo_library::KovoArgumentException &e) {
    return e.what();
  }
  return "(no exception)";
}

} // namespace morph_test

#endif
