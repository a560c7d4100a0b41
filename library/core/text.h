// Texts as the library and the interpreter keep them: character images of
// one row holding the characters and a final NUL, and the characters of
// the names of variables, commands and labels.
#ifndef KOVO_CORE_TEXT_H
#define KOVO_CORE_TEXT_H

#include <cstring>
#include <string>

#include "library/core/image.h"

namespace kovo_library {
namespace kovo {

  // A character of a name: a letter, a digit or '_'.
  inline bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }

  // A character image of `length` bytes of `text` followed by a NUL.
  inline Kovo<char> make_text(const char *text, std::size_t length) {
    Kovo<char> res((unsigned int)length + 1, 1, 1, 1);
    if (length) std::memcpy(res.data, text, length);
    res.data[length] = 0;
    return res;
  }
  // The same for a NUL-terminated text (null is the empty text).
  inline Kovo<char> make_text(const char *text) {
    return text ? make_text(text, std::strlen(text)) : make_text("", 0);
  }
  inline Kovo<char> make_text(const std::string &text) { return make_text(text.data(), text.size()); }

} // namespace kovo
} // namespace kovo_library

#endif
