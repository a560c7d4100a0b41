// The application's dark look.
#include "plugin/settings/DarkPalette.h"

#include <QApplication>
#include <QStyleFactory>

namespace DarkPalette {

void apply(const Choices &choices) {
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // Starts from the application's palette as it stands once the style is set; a role not named
  // below keeps its colour from there.
  QPalette p = QApplication::palette();
  p.setColor(QPalette::Window, QColor(53, 53, 53));
  p.setColor(QPalette::Button, QColor(73, 73, 73));
  p.setColor(QPalette::Highlight, QColor(110, 110, 110));
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
    p.setColor(role, QColor(255, 255, 255));
  p.setColor(QPalette::Link, choices.link);
  p.setColor(QPalette::LinkVisited, choices.link);
  // setColor without a group writes the active, inactive and disabled groups alike, so the
  // disabled colours must come after the calls above, which would otherwise overwrite them.
  for (QPalette::ColorRole role : choices.disabledBackgroundRoles)
    p.setColor(QPalette::Disabled, role, choices.disabledBackground);
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
    p.setColor(QPalette::Disabled, role, choices.disabledText);
  QApplication::setPalette(p);
}

} // namespace DarkPalette
