// Primitives of the image family (image and list reads and writes,
// control-flow functions, stages, printing), appended to the one list.
#ifndef VAMO_EXPR_MP_LIST_IMAGE_H
#define VAMO_EXPR_MP_LIST_IMAGE_H
#define KOVO_MP_PRIMITIVES_IMAGE(X)
#endif
