// The services of the catalogue and the window that the headless runs use.
#include "plugin/HeadlessServices.h"

#include <QCoreApplication>
#include <QSettings>

namespace HeadlessServices {

void applySettingsIdentity() {
  QCoreApplication::setOrganizationName(QStringLiteral("VamoQt"));
  QCoreApplication::setOrganizationDomain(QStringLiteral("vamo-qt.localdomain"));
  QCoreApplication::setApplicationName(QStringLiteral("vamo_qt"));
}

int outputMessageMode() { return QSettings().value(QStringLiteral("OutputMessageMode"), 0).toInt(); }

bool darkThemeEnabled() { return QSettings().value(QStringLiteral("Config/DarkTheme"), true).toBool(); }

QByteArray assembleCommandLibrary() {
  // No update sources are handled yet: the embedded library, which every
  // interpreter loads itself, is the whole command library.
  return QByteArray();
}

void rememberParameterValues(const QString &, const QStringList &) {
  // The parameter memory belongs to the filter catalogue; until it exists
  // the values are kept only in the last-execution settings.
}

} // namespace HeadlessServices
