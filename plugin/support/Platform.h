// The few system services that differ between platforms.
#ifndef VAMO_PLUGIN_PLATFORM_H
#define VAMO_PLUGIN_PLATFORM_H

#include <string>

namespace Platform {

// The path of the running executable (from /proc/self/exe), or "" when
// the system does not tell.
std::string executablePath();

// Prepares the environment of the interactive run: reports the executable's
// path, prefixes QT_PLUGIN_PATH with "<folder>/VAMO/plugins/:" and sets
// QT_DEBUG_PLUGINS. Returns the resolved executable path, or "" when it
// cannot be had.
std::string prepareInteractiveEnvironment();

// Whether a graphical Qt application can show windows to the user: a
// platform was chosen explicitly, or an X11 or Wayland display is named.
bool displayReachable();

// Lets a graphical Qt application start where no display is reachable by
// choosing the off-screen platform (unless a platform was chosen already).
void ensureGuiPlatform();

} // namespace Platform

#endif
