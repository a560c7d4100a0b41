// Opening parameter links.
#include "plugin/support/LinkOpener.h"

#include <QDesktopServices>
#include <QUrl>

#include "plugin/support/PluginLog.h"

void openParameterLink(const QString &link) {
  const QUrl url(link, QUrl::TolerantMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))) {
    PluginLog::warning(QStringLiteral("Link not opened: %1").arg(link));
    return;
  }
  QDesktopServices::openUrl(url);
}
