// The plug-in's identity texts and its configuration folder.
#ifndef VAMO_PLUGIN_PLUGINIDENTITY_H
#define VAMO_PLUGIN_PLUGINIDENTITY_H

#include <QString>

// "2.9.8".
const QString &versionText();
// "GIMP 2.10".
const QString &hostApplicationName();
// The host's short name, "gimp" (log tag, `_host`, settings keys).
const QString &hostShortName();
// "V'AMO-Qt for GIMP 2.10 - <system> 64 bits - 2.9.8_pre#210502".
const QString &pluginFullName();

// The configuration folder, ending with "/", or an empty text when it does
// not exist (and `create` is false or it cannot be created). The folder is
// created with mode 0700; an existing entry is accepted only when it is a
// real folder (not a link) owned by the user.
QString configFolder(bool create);
// The result of the last configFolder() call.
QString lastConfigFolder();

#endif
