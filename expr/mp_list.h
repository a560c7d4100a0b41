// The one list of evaluation primitives: a row per primitive, grouped by
// the family file that defines it. Each family file instantiates its own
// group (KOVO_MP_SCALAR(KOVO_MP_INSTANTIATE) in mp_scalar.cpp, ...), and
// KOVO_MP_PRIMITIVES, the whole list, is the groups put together; so a
// new primitive is one row in its family's group. The name, arguments and
// compile rule of a scalar function that runs one are its row in
// functions.h; the formula of a pure one is its row in eval/mp_pure_ops.h.
#ifndef VAMO_EXPR_MP_LIST_H
#define VAMO_EXPR_MP_LIST_H

// mp_control.cpp: blocks, loops, break, debug.
#define KOVO_MP_CONTROL(X) \
  X(mp_if) X(mp_logical_or) X(mp_logical_and) X(mp_critical) \
  X(mp_do) X(mp_while) X(mp_for) X(mp_break) X(mp_continue) \
  X(mp_breakpoint) X(mp_debug)

// mp_scalar.cpp: scalar operators and compound assignments.
#define KOVO_MP_SCALAR(X) \
  X(mp_copy_slot) X(mp_add) X(mp_sub) X(mp_mul) X(mp_div) X(mp_modulo) \
  X(mp_pow) X(mp_minus) X(mp_increment) X(mp_decrement) \
  X(mp_mul_add) X(mp_mul_sub) X(mp_sub_mul) X(mp_mul3) \
  X(mp_sqr) X(mp_pow3) X(mp_pow4) X(mp_sqrt) X(mp_pow0_25) \
  X(mp_eq) X(mp_neq) X(mp_lt) X(mp_gt) X(mp_lte) X(mp_gte) \
  X(mp_logical_not) X(mp_bool) \
  X(mp_bitwise_and) X(mp_bitwise_or) X(mp_xor) \
  X(mp_bitwise_left_shift) X(mp_bitwise_right_shift) X(mp_bitwise_not) \
  X(mp_rol) X(mp_ror) \
  X(mp_self_add) X(mp_self_sub) X(mp_self_mul) X(mp_self_div) X(mp_self_modulo) \
  X(mp_self_pow) X(mp_self_bitwise_or) X(mp_self_bitwise_and) \
  X(mp_self_bitwise_left_shift) X(mp_self_bitwise_right_shift) \
  X(mp_self_increment) X(mp_self_decrement)

// mp_complex.cpp: complex operators and functions (cabs() is a norm, in
// mp_reduce.cpp).
#define KOVO_MP_COMPLEX(X) \
  X(mp_complex_mul) X(mp_complex_div_vv) X(mp_complex_div_sv) \
  X(mp_complex_pow_vv) X(mp_complex_pow_vs) X(mp_complex_pow_sv) X(mp_complex_pow_ss) \
  X(mp_cconj) X(mp_cexp) X(mp_clog) X(mp_ccos) X(mp_csin) X(mp_ctan) \
  X(mp_ccosh) X(mp_csinh) X(mp_ctanh)

// mp_vector.cpp: vector basics, maps, equality.
#define KOVO_MP_VECTOR(X) \
  X(mp_vector_off) X(mp_vector_set_off) X(mp_subvector) X(mp_vector_copy) \
  X(mp_vector_init) X(mp_string_init) X(mp_vector_eq) X(mp_vector_neq) \
  X(mp_map1_v) X(mp_map2_vv) X(mp_map2_vs) X(mp_map2_sv) X(mp_map3_vss) \
  X(mp_vector_self_op_scalar) X(mp_vector_self_op_vector)

// mp_vector_functions.cpp: copy(), find(), sort(), reverse(), shift(),
// resize() of a vector, dot(), cross(), swap().
#define KOVO_MP_VECTOR_FUNCTIONS(X) \
  X(mp_copy) X(mp_find) X(mp_find_seq) X(mp_list_find) X(mp_list_find_seq) X(mp_sort) \
  X(mp_reverse) X(mp_shift) X(mp_vector_resize) X(mp_dot) X(mp_cross) X(mp_swap)

// mp_matrix.cpp: the matrix product (mul() and matrix * vector) and the
// matrix functions.
#define KOVO_MP_MATRIX(X) \
  X(mp_matrix_mul) X(mp_det) X(mp_diag) X(mp_eig) X(mp_eye) X(mp_invert) X(mp_mproj) \
  X(mp_pseudoinvert) X(mp_rot2d) X(mp_rot3d) X(mp_solve) X(mp_svd) X(mp_trace) X(mp_transpose)

// mp_math.cpp: scalar functions, tests, interpolation, combinatorics.
#define KOVO_MP_MATH(X) \
  X(mp_abs) X(mp_acos) X(mp_acosh) X(mp_asin) X(mp_asinh) X(mp_atan) X(mp_atanh) \
  X(mp_cbrt) X(mp_cos) X(mp_cosh) X(mp_exp) X(mp_log) X(mp_log2) X(mp_log10) \
  X(mp_sin) X(mp_sinh) X(mp_tan) X(mp_tanh) X(mp_ceil) X(mp_floor) X(mp_int) \
  X(mp_sign) X(mp_sinc) X(mp_f2ui) X(mp_ui2f) X(mp_fact) X(mp_fibo) X(mp_permut) \
  X(mp_isnan) X(mp_isinf) X(mp_isint) X(mp_isbool) X(mp_isin) X(mp_atan2) X(mp_gcd) \
  X(mp_round) X(mp_cut) X(mp_gauss) X(mp_lerp) X(mp_vector_lerp) X(mp_inrange)

// mp_random.cpp: uniform and Gaussian draws, seeding.
#define KOVO_MP_RANDOM(X) X(mp_u) X(mp_g) X(mp_srand) X(mp_srand0)

// mp_reduce.cpp: reductions over arguments, element-wise forms, norms,
// argument selection.
#define KOVO_MP_REDUCE(X) \
  X(mp_min) X(mp_max) X(mp_minabs) X(mp_maxabs) X(mp_argmin) X(mp_argmax) \
  X(mp_argminabs) X(mp_argmaxabs) X(mp_sum) X(mp_prod) X(mp_avg) X(mp_var) X(mp_std) \
  X(mp_med) X(mp_kth) X(mp_argkth) \
  X(mp_vmin) X(mp_vmax) X(mp_vminabs) X(mp_vmaxabs) X(mp_vargmin) X(mp_vargmax) \
  X(mp_vargminabs) X(mp_vargmaxabs) X(mp_vsum) X(mp_vprod) X(mp_vavg) X(mp_vvar) \
  X(mp_vstd) X(mp_vmed) X(mp_vkth) X(mp_vargkth) \
  X(mp_arg) X(mp_arg0) \
  X(mp_norm0) X(mp_norm1) X(mp_norm2) X(mp_norminf) X(mp_normP) X(mp_cabs)

// mp_image_read.cpp: reads at the current point, offsets, coordinates.
#define KOVO_MP_IMAGE_READ(X) \
  X(mp_i) X(mp_i_offset) X(mp_j_offset) X(mp_list_i_offset) X(mp_list_j_offset) \
  X(mp_I_offset) X(mp_J_offset) X(mp_list_I_offset) X(mp_list_J_offset) \
  X(mp_i_xyzc) X(mp_j_xyzc) X(mp_list_i_xyzc) X(mp_list_j_xyzc) \
  X(mp_I_xyz) X(mp_J_xyz) X(mp_list_I_xyz) X(mp_list_J_xyz)

// mp_image_write.cpp: writes at offsets and coordinates.
#define KOVO_MP_IMAGE_WRITE(X) \
  X(mp_set_i_offset) X(mp_set_j_offset) \
  X(mp_set_I_offset_scalar) X(mp_set_J_offset_scalar) \
  X(mp_set_I_offset_vector) X(mp_set_J_offset_vector) \
  X(mp_set_i_xyzc) X(mp_set_j_xyzc) \
  X(mp_set_I_xyz_scalar) X(mp_set_J_xyz_scalar) \
  X(mp_set_I_xyz_vector) X(mp_set_J_xyz_vector) \
  X(mp_list_set_i_offset) X(mp_list_set_j_offset) \
  X(mp_list_set_I_offset_scalar) X(mp_list_set_J_offset_scalar) \
  X(mp_list_set_I_offset_vector) X(mp_list_set_J_offset_vector) \
  X(mp_list_set_i_xyzc) X(mp_list_set_j_xyzc) \
  X(mp_list_set_I_xyz_scalar) X(mp_list_set_J_xyz_scalar) \
  X(mp_list_set_I_xyz_vector) X(mp_list_set_J_xyz_vector)

// mp_image_props.cpp: sizes, medians, norms and statistics.
#define KOVO_MP_IMAGE_PROPS(X) \
  X(mp_image_w) X(mp_image_h) X(mp_image_d) X(mp_image_s) \
  X(mp_image_wh) X(mp_image_whd) X(mp_image_whds) X(mp_image_ic) X(mp_image_in) \
  X(mp_image_stats) X(mp_list_l) \
  X(mp_list_w) X(mp_list_h) X(mp_list_d) X(mp_list_s) X(mp_list_r) \
  X(mp_list_wh) X(mp_list_whd) X(mp_list_whds) \
  X(mp_list_ic) X(mp_list_in) X(mp_list_stats)

// mp_print.cpp: print(), echo(), display().
#define KOVO_MP_PRINT(X) \
  X(mp_print) X(mp_vector_print) X(mp_image_print) X(mp_echo) \
  X(mp_display_memory) X(mp_image_display) X(mp_vector_display)

// mp_strings.cpp: strings built from values and values read from strings.
#define KOVO_MP_STRINGS(X) \
  X(mp_string) X(mp_stov) X(mp_vtos) X(mp_lowercase) X(mp_uppercase)

// mp_files.cpp: dates, file sizes and kinds.
#define KOVO_MP_FILES(X) X(mp_date) X(mp_fsize) X(mp_isdir) X(mp_isfile)

// mp_hooks.cpp: calls back into the interpreter, nested expressions.
#define KOVO_MP_HOOKS(X) X(mp_run) X(mp_store) X(mp_get) X(mp_name) X(mp_expr)

// mp_image_functions.cpp: crops, sprites, shapes, resizing, filtering.
#define KOVO_MP_IMAGE_FUNCTIONS(X) \
  X(mp_image_crop) X(mp_image_draw) X(mp_ellipse) X(mp_polygon) X(mp_image_resize) \
  X(mp_convolve) X(mp_correlate)

#define KOVO_MP_PRIMITIVES(X) \
  KOVO_MP_CONTROL(X) KOVO_MP_SCALAR(X) KOVO_MP_COMPLEX(X) KOVO_MP_VECTOR(X) \
  KOVO_MP_VECTOR_FUNCTIONS(X) KOVO_MP_MATRIX(X) \
  KOVO_MP_MATH(X) KOVO_MP_RANDOM(X) KOVO_MP_REDUCE(X) \
  KOVO_MP_IMAGE_READ(X) KOVO_MP_IMAGE_WRITE(X) KOVO_MP_IMAGE_PROPS(X) KOVO_MP_PRINT(X) \
  KOVO_MP_STRINGS(X) KOVO_MP_FILES(X) KOVO_MP_HOOKS(X) KOVO_MP_IMAGE_FUNCTIONS(X)

#endif
