// What the headless runs need of the filter catalogue and of the window's
// settings: the preferences they read, the assembled command library and
// the parameter memory. Until the catalogue and the window exist, the runs
// use the default settings stored under the application's settings and
// the embedded command library.
#ifndef VAMO_PLUGIN_HEADLESSSERVICES_H
#define VAMO_PLUGIN_HEADLESSSERVICES_H

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace HeadlessServices {

// Sets the organisation, its domain and the application name "vamo_qt"
// under which the settings live. Called before any setting is read.
void applySettingsIdentity();

// The preference "OutputMessageMode" (default 0).
int outputMessageMode();
// The preference "Config/DarkTheme" (default true).
bool darkThemeEnabled();

// The command text assembled from the local copies of the update sources
// (the embedded library when there is none), without network access.
QByteArray assembleCommandLibrary();

// Loads the parameter memory with its values.
void loadParameterMemory();

// Makes `values` the remembered parameter values of the filter `hash` and
// saves the parameter memory.
void rememberParameterValues(const QString &hash, const QStringList &values);

} // namespace HeadlessServices

#endif
