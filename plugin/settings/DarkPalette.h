// The application's dark look: the Fusion style with a dark palette, whose
// links and disabled entries each window chooses.
#ifndef VAMO_PLUGIN_DARK_PALETTE_H
#define VAMO_PLUGIN_DARK_PALETTE_H

#include <vector>

#include <QColor>
#include <QPalette>

namespace DarkPalette {

// What differs between the windows: the colour of links, the background of
// the disabled roles named, and the text of disabled entries.
struct Choices {
  QColor link;
  QColor disabledBackground;
  std::vector<QPalette::ColorRole> disabledBackgroundRoles;
  QColor disabledText;
};

// Sets the Fusion style and the dark palette on the whole application.
void apply(const Choices &choices);

} // namespace DarkPalette

#endif
