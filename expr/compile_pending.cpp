// Constructs of the grammar whose families are not built yet: each one
// declines every text, so compile() goes on down the sequence. A family
// that is built removes its function from this file and defines it in its
// own file (assignment, increments, image accessors and properties,
// macros, string and character literals, reserved image names).
#include "expr/math_parser.h"

namespace kovo_library {

#define KOVO_EXPR_PENDING(name) \
  template<typename T> \
  bool Kovo<T>::kovo_math_parser::name(range &, unsigned int &) { return false; }

KOVO_EXPR_PENDING(compile_assignment)
KOVO_EXPR_PENDING(compile_compound_assignment)
KOVO_EXPR_PENDING(compile_increment)
KOVO_EXPR_PENDING(compile_bracket_accessor)
KOVO_EXPR_PENDING(compile_parenthesis_accessor)
KOVO_EXPR_PENDING(compile_macro_call)
KOVO_EXPR_PENDING(compile_string_literal)
KOVO_EXPR_PENDING(compile_character_literal)
KOVO_EXPR_PENDING(compile_image_property)
KOVO_EXPR_PENDING(compile_reserved_image_name)

#undef KOVO_EXPR_PENDING

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
