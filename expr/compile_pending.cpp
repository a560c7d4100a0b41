// Constructs of the math family not built yet: each declines every text,
// so compile() goes on down the sequence. A construct that is built moves
// to its own file.
#include "expr/math_parser.h"

namespace kovo_library {

#define KOVO_EXPR_PENDING(name) \
  template<typename T> \
  bool Kovo<T>::kovo_math_parser::name(range &, unsigned int &) { return false; }

KOVO_EXPR_PENDING(compile_assignment)
KOVO_EXPR_PENDING(compile_compound_assignment)
KOVO_EXPR_PENDING(compile_increment)
KOVO_EXPR_PENDING(compile_macro_call)

#undef KOVO_EXPR_PENDING

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
