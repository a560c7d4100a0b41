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
// message once the borrowed tables and window are given back. The run
// itself is the interpreter's: it installs it with set_d2d_runner(); while
// none is installed, this throws as for a missing interpreter.
void run_d2d_core(::vamo_lang::vamo *interpreter, KovoDisplay &disp, const Kovo<float> &img, const char *title,
                  bool is_first_call);

// The interpreter's run of "_d2d_core", with the arguments and the duties
// of run_d2d_core() ('interpreter' is never null).
typedef void (*d2d_runner)(::vamo_lang::vamo *interpreter, KovoDisplay &disp, const Kovo<float> &img,
                           const char *title, bool is_first_call);

// Installs the run that run_d2d_core() calls (the interpreter does it once
// at start-up, from a static object).
void set_d2d_runner(d2d_runner runner);

} // namespace kovo_viewer
} // namespace kovo_library

#endif
