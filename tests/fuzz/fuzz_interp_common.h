// Shared set-up of the interpreter fuzz drivers: one interpreter record
// (tables and stores only: no command library, nothing run), a quiet
// library that finds no outside program and fetches nothing. The process
// keeps its working folder, so that relative corpus paths stay valid (the
// forms these targets reach write no file).
#ifndef VAMO_FUZZ_INTERP_COMMON_H
#define VAMO_FUZZ_INTERP_COMMON_H

#include <cstdint>
#include <string>

#include "interpreter/vamo.h"
#include "library/io/external.h"
#include "tests/fuzz/fuzz_common.h"

using vamo_lang::vamo;
using vamo_lang::vamo_exception;

namespace fuzz_interp {

inline vamo &interpreter() {
  static vamo *interp = [] {
    fuzz_io::quiet();
    kovo_library::kovo::network_mode(false);
    return new vamo(vamo::record_only_t{});
  }();
  return *interp;
}

// The input as a NUL-terminated text (stopping at its first zero byte).
inline std::string text_of(const std::uint8_t *data, std::size_t size) {
  std::string res(reinterpret_cast<const char *>(data), size);
  const std::size_t zero = res.find('\0');
  if (zero != std::string::npos) res.resize(zero);
  return res;
}

} // namespace fuzz_interp

#endif
