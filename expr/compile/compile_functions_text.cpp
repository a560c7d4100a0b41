// Built-in functions of the strings, files, hooks and image-functions
// family: the dispatch table.
#include "expr/math_parser.h"

namespace kovo_library {

template<typename T>
const typename Kovo<T>::kovo_math_parser::function_entry *
Kovo<T>::kovo_math_parser::text_functions() {
  typedef kovo_math_parser p;
  // Two shared functions depend on the spelling of their names: function_path_test() and
  // function_convolve() read the third letter, 'd' for isdir and 'n' for convolve, and take
  // anything else as isfile or correlate. A new alias for either must keep that letter right.
  static const function_entry table[] = {
    // strings
    { "string", &p::function_string }, { "stov", &p::function_stov }, { "vtos", &p::function_vtos },
    { "lowercase", &p::function_case }, { "uppercase", &p::function_case },
    { "same", &p::function_same }, { "isin", &p::function_isin },
    // files and dates
    { "isdir", &p::function_path_test }, { "isfile", &p::function_path_test },
    { "fsize", &p::function_fsize }, { "date", &p::function_date },
    // interpreter hooks and nested expressions
    { "name", &p::function_name }, { "get", &p::function_get }, { "store", &p::function_store },
    { "run", &p::function_run }, { "expr", &p::function_expr }, { "isexpr", &p::function_isexpr },
    { "addr", &p::function_addr }, { "swap", &p::function_swap },
    // image functions
    { "crop", &p::function_crop }, { "draw", &p::function_draw }, { "ellipse", &p::function_shape },
    { "polygon", &p::function_shape }, { "resize", &p::function_resize }, { "stats", &p::function_stats },
    { "convolve", &p::function_convolve }, { "correlate", &p::function_convolve },
    { "copy", &p::function_copy },
    { nullptr, nullptr } };
  // The array decays to a pointer without a length, so the closing null pair is the sole end mark;
  // being static, the table outlives the call.
  return table;
}

// Both value types are instantiated by hand because the definition is not in a header.
template const Kovo<float>::kovo_math_parser::function_entry *
Kovo<float>::kovo_math_parser::text_functions();
template const Kovo<double>::kovo_math_parser::function_entry *
Kovo<double>::kovo_math_parser::text_functions();

} // namespace kovo_library
