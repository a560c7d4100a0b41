// The pure primitives mp_<name><T>, defined once from their rows in
// mp_pure_ops.h for the family files that instantiate them.
#ifndef VAMO_EXPR_EVAL_MP_PURE_DEFS_H
#define VAMO_EXPR_EVAL_MP_PURE_DEFS_H

#include "expr/eval/mp_pure_ops.h"

namespace kovo_library {

KOVO_MP_PURE_DEFINITIONS

} // namespace kovo_library

#endif
