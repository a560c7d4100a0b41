// Primitives of the math family (functions, reductions, random numbers,
// complex functions, variables), appended to the one primitive list.
#ifndef VAMO_EXPR_MP_LIST_MATH_H
#define VAMO_EXPR_MP_LIST_MATH_H
#define KOVO_MP_PRIMITIVES_MATH(X)
#endif
