// Icons of the dark theme, with a dimmed look for disabled buttons.
#ifndef VAMO_PLUGIN_ICONPROVIDER_H
#define VAMO_PLUGIN_ICONPROVIDER_H

#include <QIcon>
#include <QString>

class IconProvider {
public:
  // The icon ":/icons/dark/<name>.png" whose disabled look is the same
  // pixmap with every component scaled by 0.4; an empty icon when the
  // resource is missing. GUI thread only.
  static QIcon darkThemeIcon(const QString &name);
  // The icon of the theme in use: darkThemeIcon with the dark theme, else
  // ":/icons/<name>.png".
  static QIcon themeIcon(const QString &name);
};

#endif
