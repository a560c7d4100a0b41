// Primitives of the image family (image and list reads and writes, image
// and list properties, printing and display), appended to the one list.
//   mp_image_read.cpp    reads at the current point, offsets, coordinates
//   mp_image_write.cpp   writes at offsets and coordinates
//   mp_image_props.cpp   sizes, medians, norms and statistics
//   mp_print.cpp         print(), echo(), display()
#ifndef VAMO_EXPR_MP_LIST_IMAGE_H
#define VAMO_EXPR_MP_LIST_IMAGE_H
#define KOVO_MP_PRIMITIVES_IMAGE(X) \
  /* reads */ \
  X(mp_i) X(mp_i_offset) X(mp_j_offset) X(mp_list_i_offset) X(mp_list_j_offset) \
  X(mp_I_offset) X(mp_J_offset) X(mp_list_I_offset) X(mp_list_J_offset) \
  X(mp_i_xyzc) X(mp_j_xyzc) X(mp_list_i_xyzc) X(mp_list_j_xyzc) \
  X(mp_I_xyz) X(mp_J_xyz) X(mp_list_I_xyz) X(mp_list_J_xyz) \
  /* writes */ \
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
  X(mp_list_set_I_xyz_vector) X(mp_list_set_J_xyz_vector) \
  /* properties */ \
  X(mp_image_w) X(mp_image_h) X(mp_image_d) X(mp_image_s) \
  X(mp_image_wh) X(mp_image_whd) X(mp_image_whds) X(mp_image_ic) X(mp_image_in) \
  X(mp_image_stats) X(mp_list_l) \
  X(mp_list_w) X(mp_list_h) X(mp_list_d) X(mp_list_s) X(mp_list_r) \
  X(mp_list_wh) X(mp_list_whd) X(mp_list_whds) \
  X(mp_list_ic) X(mp_list_in) X(mp_list_stats) \
  /* printing and display */ \
  X(mp_print) X(mp_vector_print) X(mp_image_print) X(mp_echo) \
  X(mp_display_memory) X(mp_image_display) X(mp_vector_display)
#endif
