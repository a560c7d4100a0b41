// The single-image path of the list viewer through the command library's
// "_d2d_core", installed at start-up as the library's d2d runner (see
// library/display/list_viewer_d2d.h). The temporary interpreter exchanges
// its three custom-command tables with the caller's and holds the viewer's
// window in its first display slot for the time of the run; both are given
// back before it is destroyed, whatever the run did. The caller's abort
// flag stays registered for this thread and is the run's abort flag, so
// that Cancel reaches the command and, afterwards, the caller's own long
// operations.
#include "library/display/list_viewer_d2d.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "interpreter/vamo.h"

namespace vamo_lang {
namespace {

using kovo_library::KovoDisplay;
using kovo_library::KovoDisplayException;

// Lends the caller's command tables and the window to the temporary
// interpreter, and takes them back when it goes.
class borrowed_state {
public:
  borrowed_state(vamo &caller, vamo &temporary, KovoDisplay &disp)
      : caller(caller), temporary(temporary), had_windows(!temporary.display_windows.is_empty()) {
    exchange_tables();
    if (!had_windows) temporary.display_windows.assign(1, 1, 1, 1, 0);
    own_window = temporary.display_windows[0];
    temporary.display_windows[0] = (std::uint64_t)(std::uintptr_t)&disp;
  }
  ~borrowed_state() {
    if (had_windows) temporary.display_windows[0] = own_window;
    else temporary.display_windows.assign();
    exchange_tables();
  }
  borrowed_state(const borrowed_state &) = delete;
  borrowed_state &operator=(const borrowed_state &) = delete;

private:
  void exchange_tables() {
    std::swap(caller.command_bodies, temporary.command_bodies);
    std::swap(caller.command_names, temporary.command_names);
    std::swap(caller.command_argument_flags, temporary.command_argument_flags);
  }
  vamo &caller, &temporary;
  bool had_windows;
  std::uint64_t own_window = 0;
};

void run_d2d_core(vamo *interpreter, KovoDisplay &disp, const Kovo<float> &img, const char *title,
                  bool is_first_call) {
  std::atomic<bool> *const abort = interpreter->abort_flag;
  kovo::abort_flag_scope caller_abort(kovo::current_abort_flag());
  try {
    KovoList<float> images(1);
    images[0].assign(img, true);
    KovoList<char> names(1);
    names[0] = kovo::make_text(title ? title : "");
    char command[32];
    kovo::snprintf_locked(command, sizeof(command), "_d2d_core %d", is_first_call ? 0 : 1);
    std::unique_ptr<vamo> temporary(new vamo());
    borrowed_state borrowed(*interpreter, *temporary, disp);
    temporary->run_command_line(command, images, names, nullptr, abort);
  } catch (...) {
    throw KovoDisplayException("%s", "");
  }
}

struct d2d_installer {
  d2d_installer() { kovo_library::kovo_viewer::set_d2d_runner(&run_d2d_core); }
} const d2d_install;

} // namespace
} // namespace vamo_lang
