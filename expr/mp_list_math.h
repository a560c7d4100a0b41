// Primitives of the math family (functions, reductions, random numbers,
// complex functions, variables), appended to the one primitive list.
//   mp_math.cpp     scalar functions, tests, interpolation, combinatorics
//   mp_random.cpp   uniform and Gaussian draws, seeding
//   mp_reduce.cpp   reductions over arguments, element-wise forms, norms,
//                   argument selection
//   mp_complex.cpp  complex functions (beside the complex operators);
//                   cabs() in mp_reduce.cpp with the norms
#ifndef VAMO_EXPR_MP_LIST_MATH_H
#define VAMO_EXPR_MP_LIST_MATH_H
#define KOVO_MP_PRIMITIVES_MATH(X) \
  /* scalar functions */ \
  X(mp_abs) X(mp_acos) X(mp_acosh) X(mp_asin) X(mp_asinh) X(mp_atan) X(mp_atanh) \
  X(mp_cbrt) X(mp_cos) X(mp_cosh) X(mp_exp) X(mp_log) X(mp_log2) X(mp_log10) \
  X(mp_sin) X(mp_sinh) X(mp_tan) X(mp_tanh) X(mp_ceil) X(mp_floor) X(mp_int) \
  X(mp_sign) X(mp_sinc) X(mp_f2ui) X(mp_ui2f) X(mp_fact) X(mp_fibo) X(mp_permut) \
  X(mp_isnan) X(mp_isinf) X(mp_isint) X(mp_isbool) X(mp_isin) X(mp_atan2) X(mp_gcd) \
  X(mp_round) X(mp_cut) X(mp_gauss) X(mp_lerp) X(mp_vector_lerp) X(mp_inrange) \
  /* random numbers */ \
  X(mp_u) X(mp_g) X(mp_srand) X(mp_srand0) \
  /* reductions */ \
  X(mp_min) X(mp_max) X(mp_minabs) X(mp_maxabs) X(mp_argmin) X(mp_argmax) \
  X(mp_argminabs) X(mp_argmaxabs) X(mp_sum) X(mp_prod) X(mp_avg) X(mp_var) X(mp_std) \
  X(mp_med) X(mp_kth) X(mp_argkth) \
  X(mp_vmin) X(mp_vmax) X(mp_vminabs) X(mp_vmaxabs) X(mp_vargmin) X(mp_vargmax) \
  X(mp_vargminabs) X(mp_vargmaxabs) X(mp_vsum) X(mp_vprod) X(mp_vavg) X(mp_vvar) \
  X(mp_vstd) X(mp_vmed) X(mp_vkth) X(mp_vargkth) \
  X(mp_arg) X(mp_arg0) \
  X(mp_norm0) X(mp_norm1) X(mp_norm2) X(mp_norminf) X(mp_normP) \
  /* complex functions */ \
  X(mp_cabs) X(mp_cconj) X(mp_cexp) X(mp_clog) X(mp_ccos) X(mp_csin) X(mp_ctan) \
  X(mp_ccosh) X(mp_csinh) X(mp_ctanh)
#endif
