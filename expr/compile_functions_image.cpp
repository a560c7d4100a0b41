// Built-in functions of the image family: the dispatch table.
#include "expr/math_parser.h"

namespace kovo_library {

template<typename T>
const typename Kovo<T>::kovo_math_parser::function_entry *
Kovo<T>::kovo_math_parser::image_functions() {
  static const function_entry table[] = { { nullptr, nullptr } };
  return table;
}

template const Kovo<float>::kovo_math_parser::function_entry *
Kovo<float>::kovo_math_parser::image_functions();
template const Kovo<double>::kovo_math_parser::function_entry *
Kovo<double>::kovo_math_parser::image_functions();

} // namespace kovo_library
