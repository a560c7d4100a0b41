// Opening the links of link and note parameters, whose addresses come from
// the command library.
#ifndef VAMO_PLUGIN_LINKOPENER_H
#define VAMO_PLUGIN_LINKOPENER_H

#include <QString>

// Hands an http, https or mailto link (parsed tolerantly) to the desktop's
// URL service; any other link is logged as not opened and ignored.
void openParameterLink(const QString &link);

#endif
