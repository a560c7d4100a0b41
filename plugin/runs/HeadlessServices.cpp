// The services of the catalogue and the window that the headless runs use.
#include "plugin/runs/HeadlessServices.h"

#include <QCoreApplication>
#include <QSettings>

#include "plugin/catalog/ParameterMemory.h"
#include "plugin/catalog/Updater.h"

namespace HeadlessServices {

void applySettingsIdentity() {
  QCoreApplication::setOrganizationName(QStringLiteral("VamoQt"));
  QCoreApplication::setOrganizationDomain(QStringLiteral("vamo-qt.localdomain"));
  QCoreApplication::setApplicationName(QStringLiteral("vamo_qt"));
}

int outputMessageMode() { return QSettings().value(QStringLiteral("OutputMessageMode"), 0).toInt(); }

bool darkThemeEnabled() { return QSettings().value(QStringLiteral("Config/DarkTheme"), true).toBool(); }

QByteArray assembleCommandLibrary() {
  // Local copies only: a headless run never downloads.
  Updater *updater = Updater::instance();
  updater->refreshSourceList(false);
  return updater->assembleCommandLibrary();
}

void loadParameterMemory() { ParameterMemory::load(true); }

void rememberParameterValues(const QString &hash, const QStringList &values) {
  ParameterMemory::storeValues(hash, values);
  ParameterMemory::save();
}

} // namespace HeadlessServices
