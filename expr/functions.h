// The one list of the scalar functions of expressions: a row per function,
//
//   X(name, min_args, max_args, rule, primitive)
//
//   name                the function's name in expressions (cos for cos(x));
//   min_args, max_args  how many arguments a call takes (an empty call of a
//                       test such as isnan() is 0, srand() seeds from the
//                       clock, u() draws in [0, 1]);
//   rule                how a call compiles: the handler function_<rule> in
//                       compile/compile_scalar_functions.cpp;
//   primitive           the evaluation primitive a call runs (a row of
//                       mp_list.h; the pure ones are one row of
//                       eval/mp_pure_ops.h with their formula).
//
// Derived from it: the math family's name table (its scalar part, in
// compile/compile_functions_math.cpp) and the label and primitive each
// handler compiles a call with. A new scalar function is one row here, a
// row of its primitive in mp_list.h and its definition (for a pure one,
// its formula in eval/mp_pure_ops.h); tests/expr/function_rows_test.cpp
// compiles every row.
//
// isnum(), which reads its argument's text and runs no primitive, and the
// reductions, complex functions and variables are listed in the name table
// itself.
#ifndef VAMO_EXPR_FUNCTIONS_H
#define VAMO_EXPR_FUNCTIONS_H

#define KOVO_EXPR_SCALAR_FUNCTIONS(X) \
  /* One argument, element-wise on vectors. */ \
  X(abs, 1, 1, unary, mp_abs) X(sqr, 1, 1, unary, mp_sqr) X(sqrt, 1, 1, unary, mp_sqrt) \
  X(cbrt, 1, 1, unary, mp_cbrt) X(exp, 1, 1, unary, mp_exp) X(log, 1, 1, unary, mp_log) \
  X(log2, 1, 1, unary, mp_log2) X(log10, 1, 1, unary, mp_log10) \
  X(sin, 1, 1, unary, mp_sin) X(cos, 1, 1, unary, mp_cos) X(tan, 1, 1, unary, mp_tan) \
  X(asin, 1, 1, unary, mp_asin) X(acos, 1, 1, unary, mp_acos) \
  X(atan, 1, 1, unary, mp_atan) X(sinh, 1, 1, unary, mp_sinh) \
  X(cosh, 1, 1, unary, mp_cosh) X(tanh, 1, 1, unary, mp_tanh) \
  X(asinh, 1, 1, unary, mp_asinh) X(acosh, 1, 1, unary, mp_acosh) \
  X(atanh, 1, 1, unary, mp_atanh) X(sinc, 1, 1, unary, mp_sinc) \
  X(sign, 1, 1, unary, mp_sign) X(int, 1, 1, unary, mp_int) \
  X(floor, 1, 1, unary, mp_floor) X(ceil, 1, 1, unary, mp_ceil) \
  X(bool, 1, 1, unary, mp_bool) X(fact, 1, 1, unary, mp_fact) \
  X(fibo, 1, 1, unary, mp_fibo) X(f2ui, 1, 1, unary, mp_f2ui) \
  X(ui2f, 1, 1, unary, mp_ui2f) \
  /* Two and three arguments. */ \
  X(atan2, 2, 2, binary_map, mp_atan2) X(xor, 2, 2, binary_map, mp_xor) \
  X(gcd, 2, 2, gcd, mp_gcd) X(rol, 1, 2, rotate, mp_rol) X(ror, 1, 2, rotate, mp_ror) \
  X(round, 1, 3, ternary_map, mp_round) X(cut, 3, 3, ternary_map, mp_cut) \
  X(gauss, 1, 3, ternary_map, mp_gauss) X(lerp, 2, 3, lerp, mp_lerp) \
  /* Tests and random numbers. */ \
  X(isnan, 0, 1, test, mp_isnan) X(isinf, 0, 1, test, mp_isinf) \
  X(isint, 0, 1, test, mp_isint) X(isbool, 0, 1, test, mp_isbool) \
  X(inrange, 3, 5, inrange, mp_inrange) \
  X(u, 0, 2, u, mp_u) X(srand, 0, 1, srand, mp_srand)

#endif
