// What the families of evaluation primitives share: the NaN that stands
// for an undefined result, and the evaluator type of an image type.
#ifndef VAMO_EXPR_EVAL_MP_FAMILY_H
#define VAMO_EXPR_EVAL_MP_FAMILY_H

#include <cmath>

#include "expr/math_parser.h"

namespace kovo_library {
namespace {

const double nan_value = std::nan("");
template<typename T> using parser_t = typename Kovo<T>::kovo_math_parser;

} // namespace
} // namespace kovo_library

#endif
