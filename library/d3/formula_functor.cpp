// The end of a formula sampled by the isoline and isosurface commands: the
// parser's end code runs, then the parser is deleted (also when the end
// code fails).
#include "library/d3/d3_impl.h"

namespace kovo_library {

template<typename T>
void Kovo<T>::formula_functor_delete(kovo_math_parser *parser) {
  end_math_parser(parser);
}

#define KOVO_D3_INSTANTIATE_FORMULA(T) template void Kovo<T>::formula_functor_delete(kovo_math_parser *);
KOVO_D3_FOR_TYPES(KOVO_D3_INSTANTIATE_FORMULA)
#undef KOVO_D3_INSTANTIATE_FORMULA

} // namespace kovo_library
