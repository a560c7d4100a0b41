// Built-in functions of the math family: the dispatch table (a name matches
// a text that begins with it directly followed by '('); its scalar functions
// come from their rows in expr/functions.h. The norms carrying an order in
// their name (norm1, norm3, ...) are recognised separately, by compile_norm().
#include "expr/functions.h"
#include "expr/math_parser.h"

namespace kovo_library {

template<typename T>
const typename Kovo<T>::kovo_math_parser::function_entry *
Kovo<T>::kovo_math_parser::math_functions() {
  typedef kovo_math_parser P;
  static const function_entry table[] = {
    // The scalar functions: one row each in expr/functions.h.
#define KOVO_FUNCTION_NAME(name, min_args, max_args, rule, primitive) \
    { #name, &P::function_##rule },
    KOVO_EXPR_SCALAR_FUNCTIONS(KOVO_FUNCTION_NAME)
#undef KOVO_FUNCTION_NAME
    // A test of the argument's text.
    { "isnum", &P::function_isnum },
    // Variables.
    { "ref", &P::function_ref }, { "unref", &P::function_unref },
    // Reductions over arguments and their element-wise forms.
    { "max", &P::function_reduce }, { "min", &P::function_reduce },
    { "maxabs", &P::function_reduce }, { "minabs", &P::function_reduce },
    { "med", &P::function_reduce }, { "kth", &P::function_reduce },
    { "sum", &P::function_reduce }, { "avg", &P::function_reduce },
    { "std", &P::function_reduce }, { "var", &P::function_reduce },
    { "prod", &P::function_reduce }, { "argmin", &P::function_reduce },
    { "argmax", &P::function_reduce }, { "argminabs", &P::function_reduce },
    { "argmaxabs", &P::function_reduce }, { "argkth", &P::function_reduce },
    { "vmin", &P::function_vreduce }, { "vmax", &P::function_vreduce },
    { "vminabs", &P::function_vreduce }, { "vmaxabs", &P::function_vreduce },
    { "vmed", &P::function_vreduce }, { "vkth", &P::function_vreduce },
    { "vsum", &P::function_vreduce }, { "vavg", &P::function_vreduce },
    { "vstd", &P::function_vreduce }, { "vvar", &P::function_vreduce },
    { "vprod", &P::function_vreduce }, { "vargmin", &P::function_vreduce },
    { "vargmax", &P::function_vreduce }, { "vargminabs", &P::function_vreduce },
    { "vargmaxabs", &P::function_vreduce }, { "vargkth", &P::function_vreduce },
    { "arg", &P::function_arg }, { "arg0", &P::function_arg }, { "arg1", &P::function_arg },
    { "narg", &P::function_narg },
    // Complex functions.
    { "cabs", &P::function_complex }, { "carg", &P::function_complex },
    { "cconj", &P::function_complex }, { "cexp", &P::function_complex },
    { "clog", &P::function_complex }, { "ccos", &P::function_complex },
    { "csin", &P::function_complex }, { "ctan", &P::function_complex },
    { "ccosh", &P::function_complex }, { "csinh", &P::function_complex },
    { "ctanh", &P::function_complex },
    { nullptr, nullptr } };
  return table;
}

template const Kovo<float>::kovo_math_parser::function_entry *
Kovo<float>::kovo_math_parser::math_functions();
template const Kovo<double>::kovo_math_parser::function_entry *
Kovo<double>::kovo_math_parser::math_functions();

} // namespace kovo_library
