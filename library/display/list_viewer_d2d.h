// The list viewer's path for a single two-dimensional image: the command
// library's own viewer "_d2d_core", run in a temporary interpreter that
// borrows the caller's custom commands and the viewer's window.
#ifndef KOVO_DISPLAY_LIST_VIEWER_D2D_H
#define KOVO_DISPLAY_LIST_VIEWER_D2D_H

#include "library/kovo.h"

namespace kovo_library {
namespace kovo_viewer {

// Runs "_d2d_core 0" (1 when not is_first_call) on a list holding a view of
// 'img' and a list holding 'title', with 'disp' as window 0 and the custom
// commands of 'interpreter'. Any failure (no interpreter, the command not
// defined, failing or aborted) throws KovoDisplayException with an empty
// message once the borrowed tables and window are given back.
void run_d2d_core(::vamo_lang::vamo *interpreter, KovoDisplay &disp, const Kovo<float> &img, const char *title,
                  bool is_first_call);

} // namespace kovo_viewer
} // namespace kovo_library

#endif
