// The interpreter's resource paths: its configuration folder and the user's
// command file, taken from the environment once per process.
#include "interpreter/vamo.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace vamo_lang {

namespace {

// The value of an environment variable that is set, or null.
const char *env(const char *name) { return std::getenv(name); }


bool is_folder(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// One cached path: computed once, under the interpreter_paths lock, then read freely.
struct cached_path {
  Kovo<char> text;
  std::atomic<bool> ready{ false };

  const char *get(Kovo<char> (*compute)()) {
    if (!ready.load(std::memory_order_acquire)) {
      kovo::mutex_guard lock(kovo::kovo_lock::interpreter_paths);
      if (!ready.load(std::memory_order_relaxed)) {
        compute().move_to(text);
        ready.store(true, std::memory_order_release);
      }
    }
    return text.data;
  }
};

cached_path &config_folder_cache() {
  static cached_path cache;
  return cache;
}

cached_path &user_file_cache() {
  static cached_path cache;
  return cache;
}

} // namespace

Kovo<char> vamo::compute_config_folder_path() {
  std::string base;
  if (const char *s = env("VAMO_PATH")) base = s;
  else if (const char *s = env("VAMO_GIMP_PATH")) base = s;
  else if (const char *s = env("XDG_CONFIG_HOME")) base = s;
  else if (const char *home = env("HOME")) {
    base = home;
    if (is_folder(base + "/.config")) base += "/.config";
  } else if (const char *s = env("TMP")) base = s;
  else if (const char *s = env("TEMP")) base = s;
  else if (const char *s = env("TMPDIR")) base = s;
  return kovo::make_text(base + "/vamo/");
}

Kovo<char> vamo::compute_user_command_file_path() {
  std::string base;
  for (const char *name : { "VAMO_PATH", "VAMO_GIMP_PATH", "HOME", "TMP", "TEMP", "TMPDIR" })
    if (const char *s = env(name)) {
      base = s;
      break;
    }
  return kovo::make_text(base + "/.vamo");
}

const char *vamo::config_folder_path() { return config_folder_cache().get(&compute_config_folder_path); }

const char *vamo::user_command_file_path() { return user_file_cache().get(&compute_user_command_file_path); }

} // namespace vamo_lang
