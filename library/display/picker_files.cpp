// The feature picker's process-wide settings and its two saving keys:
// Ctrl+S writes the shown view as "vamo_%.4u.bmp", Ctrl+O the image itself
// as "vamo_%.4u.kovoz", each numbered from a counter of its own.
#include "library/display/picker_internal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace kovo_library {
namespace kovo_picker {

shared_state &shared() {
  static shared_state state;
  return state;
}

Kovo<float> get_pose() {
  shared_state &st = shared();
  std::lock_guard<std::mutex> lock(st.pose_mutex);
  return Kovo<float>(st.view_pose, false);
}

void set_pose(const Kovo<float> &pose) {
  shared_state &st = shared();
  std::lock_guard<std::mutex> lock(st.pose_mutex);
  st.view_pose.assign(pose, false);
}

void reserve_numbered_name(const char *format, std::atomic<unsigned int> &counter, char *name) {
  for (;;) {
    kovo::snprintf_locked(name, 32, format, counter.fetch_add(1));
    if (std::FILE *const file = std::fopen(name, "r")) {
      const int err = std::fclose(file);
      if (err) kovo::warn("kovo::fclose(): Error code %d returned during file closing.", err);
      continue;
    }
    // Taken by nobody a moment ago: create it, unless someone (or a link
    // planted there) was quicker, in which case the next number is tried.
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    if (fd >= 0) {
      close(fd);
      return;
    }
  }
}

namespace {

// Runs the writer of a reserved name; a failed write leaves no empty file.
template<typename F> void save_reserved(const char *name, const F &write) {
  try {
    write();
  } catch (...) {
    std::remove(name);
    throw;
  }
}

} // namespace

void session::show_notice(const char *format, const char *name) {
  Kovo<unsigned char> copy(view, false);
  copy.make_fitted_label(format, &label_height, label_at_bottom, name);
  disp.display(copy);
}

void session::save_snapshot() {
  char name[32];
  reserve_numbered_name("vamo_%.4u.bmp", shared().snapshot_counter, name);
  if (!view.is_empty()) {
    show_notice(" Saving snapshot...", name);
    save_reserved(name, [&] { view.save(name, -1); });
    show_notice(" Snapshot '%s' saved. ", name);
  } else
    std::remove(name);
  key = 0;
  disp.set_key_state('s', false);
}

void session::save_instance() {
  char name[32];
  reserve_numbered_name("vamo_%.4u.kovoz", shared().instance_counter, name);
  if (!view.is_empty()) show_notice(" Saving instance... ", name);
  save_reserved(name, [&] { save_image(name); });
  if (!view.is_empty()) show_notice(" Instance '%s' saved. ", name);
  key = 0;
  disp.set_key_state('o', false);
}

} // namespace kovo_picker
} // namespace kovo_library
