// The single-image path of the list viewer: hands the image, the window and
// the caller's interpreter to the run that the interpreter installed.
#include "library/display/list_viewer_d2d.h"

#include <atomic>

namespace kovo_library {
namespace kovo_viewer {

namespace {

std::atomic<d2d_runner> &installed_runner() {
  static std::atomic<d2d_runner> runner{nullptr};
  return runner;
}

} // namespace

void set_d2d_runner(d2d_runner runner) { installed_runner().store(runner, std::memory_order_release); }

void run_d2d_core(::vamo_lang::vamo *interpreter, KovoDisplay &disp, const Kovo<float> &img, const char *title,
                  bool is_first_call) {
  const d2d_runner runner = installed_runner().load(std::memory_order_acquire);
  if (!interpreter || !runner) throw KovoDisplayException("%s", "");
  runner(interpreter, disp, img, title, is_first_call);
}

} // namespace kovo_viewer
} // namespace kovo_library
