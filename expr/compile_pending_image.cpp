// Constructs of the image family not built yet: each declines every text,
// so compile() goes on down the sequence. A construct that is built moves
// to its own file.
#include "expr/math_parser.h"

namespace kovo_library {

#define KOVO_EXPR_PENDING(name) \
  template<typename T> \
  bool Kovo<T>::kovo_math_parser::name(range &, unsigned int &) { return false; }

KOVO_EXPR_PENDING(compile_bracket_accessor)
KOVO_EXPR_PENDING(compile_parenthesis_accessor)
KOVO_EXPR_PENDING(compile_string_literal)
KOVO_EXPR_PENDING(compile_character_literal)
KOVO_EXPR_PENDING(compile_image_property)
KOVO_EXPR_PENDING(compile_reserved_image_name)

#undef KOVO_EXPR_PENDING

} // namespace kovo_library
