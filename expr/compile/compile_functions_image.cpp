// Built-in functions of the image family: the dispatch table.
#include "expr/math_parser.h"

namespace kovo_library {

// Hands out a pointer to a static table, built once for each T and valid until the program ends.
// The pair of null pointers closes it, so a reader can walk the entries without a count; a new
// entry must go before that pair.
template<typename T>
const typename Kovo<T>::kovo_math_parser::function_entry *
Kovo<T>::kovo_math_parser::image_functions() {
  typedef kovo_math_parser p;
  // An entry holds just a name and a member function. Where names share a function, as begin and
  // end_t do, the table itself does not tell it which one matched.
  static const function_entry table[] = {
    // image and list properties
    { "w", &p::function_image_size }, { "h", &p::function_image_size }, { "d", &p::function_image_size },
    { "s", &p::function_image_size }, { "wh", &p::function_image_size }, { "whd", &p::function_image_size },
    { "whds", &p::function_image_size }, { "ic", &p::function_image_size }, { "in", &p::function_image_size },
    { "l", &p::function_list_size },
    // control flow and stages
    { "if", &p::function_if }, { "do", &p::function_do }, { "while", &p::function_while },
    { "for", &p::function_for }, { "critical", &p::function_critical },
    { "begin", &p::function_stage }, { "begin_t", &p::function_stage },
    { "end", &p::function_stage }, { "end_t", &p::function_stage }, { "merge", &p::function_merge },
    // output and debugging
    { "print", &p::function_print }, { "prints", &p::function_print }, { "echo", &p::function_echo },
    { "display", &p::function_display }, { "debug", &p::function_debug },
    { "breakpoint", &p::function_breakpoint },
    { nullptr, nullptr } };
  return table;
}

// The body above is in a .cpp, so callers elsewhere can link only to the value types instantiated
// here.
template const Kovo<float>::kovo_math_parser::function_entry *
Kovo<float>::kovo_math_parser::image_functions();
template const Kovo<double>::kovo_math_parser::function_entry *
Kovo<double>::kovo_math_parser::image_functions();

} // namespace kovo_library
