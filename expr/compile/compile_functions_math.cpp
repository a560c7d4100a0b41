// Built-in functions of the math family: the dispatch table (a name matches
// a text that begins with it directly followed by '('). The norms carrying
// an order in their name (norm1, norm3, ...) are recognised separately, by
// compile_norm().
#include "expr/math_parser.h"

namespace kovo_library {

template<typename T>
const typename Kovo<T>::kovo_math_parser::function_entry *
Kovo<T>::kovo_math_parser::math_functions() {
  typedef kovo_math_parser P;
  static const function_entry table[] = {
    // One argument, element-wise on vectors.
    { "abs", &P::function_unary }, { "sqr", &P::function_unary }, { "sqrt", &P::function_unary },
    { "cbrt", &P::function_unary }, { "exp", &P::function_unary }, { "log", &P::function_unary },
    { "log2", &P::function_unary }, { "log10", &P::function_unary },
    { "sin", &P::function_unary }, { "cos", &P::function_unary }, { "tan", &P::function_unary },
    { "asin", &P::function_unary }, { "acos", &P::function_unary },
    { "atan", &P::function_unary }, { "sinh", &P::function_unary },
    { "cosh", &P::function_unary }, { "tanh", &P::function_unary },
    { "asinh", &P::function_unary }, { "acosh", &P::function_unary },
    { "atanh", &P::function_unary }, { "sinc", &P::function_unary },
    { "sign", &P::function_unary }, { "int", &P::function_unary },
    { "floor", &P::function_unary }, { "ceil", &P::function_unary },
    { "bool", &P::function_unary }, { "fact", &P::function_unary },
    { "fibo", &P::function_unary }, { "f2ui", &P::function_unary },
    { "ui2f", &P::function_unary },
    // Two and three arguments.
    { "atan2", &P::function_binary_map }, { "xor", &P::function_binary_map },
    { "gcd", &P::function_gcd }, { "rol", &P::function_rotate }, { "ror", &P::function_rotate },
    { "round", &P::function_ternary_map }, { "cut", &P::function_ternary_map },
    { "gauss", &P::function_ternary_map }, { "lerp", &P::function_lerp },
    // Tests and random numbers.
    { "isnan", &P::function_test }, { "isinf", &P::function_test },
    { "isint", &P::function_test }, { "isbool", &P::function_test },
    { "isnum", &P::function_isnum }, { "inrange", &P::function_inrange },
    { "u", &P::function_u }, { "srand", &P::function_srand },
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
