// The environment variables that point the host and its modules into the
// bundle.
#include "havrel.h"

#include <cstdlib>

namespace havrel {

std::vector<std::pair<std::string, std::string>> bundle_environment(const std::string &app) {
  const std::string frameworks = app + "/Contents/Frameworks";
  const std::string pixbuf = frameworks + "/lib/gdk-pixbuf-2.0/2.10.0";
  return {
      {"PATH", app + "/Contents/Resources/bin:" + frameworks + ":" + frameworks + "/python:/usr/bin"},
      {"GEGL_PATH", app + "/Contents/Resources/lib/gegl-0.4"},
      {"BABL_PATH", app + "/Contents/Resources/lib/babl-0.1"},
      {"FONTCONFIG_PATH", frameworks + "/etc/fonts"},
      {"GTK_PATH", frameworks + "/lib/gtk-2.0/2.10.0"},
      {"GDK_PIXBUF_MODULE_FILE", pixbuf + "/loaders.cache"},
      {"GDK_PIXBUF_MODULEDIR", pixbuf + "/loaders"},
      {"LF_DB", frameworks + "/share/lensfun"},
      {"NUFRAW_LOCALEDIR", frameworks + "/nufraw/share/locale"},
  };
}

void set_bundle_environment(const std::string &app, const LaunchLog &log) {
  // Only what the launcher sets is logged: the rest of the environment may
  // hold tokens and passwords.
  for (const auto &[name, value] : bundle_environment(app)) {
    setenv(name.c_str(), value.c_str(), 1);
    const char *now = std::getenv(name.c_str());
    if (now) log.write(name + "=" + now + "\n");
  }
}

}  // namespace havrel
