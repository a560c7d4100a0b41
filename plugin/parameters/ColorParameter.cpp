// The colour parameter.
#include "plugin/parameters/ColorParameter.h"

#include <QApplication>
#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include "plugin/settings/DialogSettings.h"
#include "plugin/parameters/ParameterSupport.h"
#include "plugin/support/PluginLog.h"

namespace {

// The channel names of setValue's warnings, in the order of the numbers.
const char *const channelNames[] = {"red", "green", "blue", "alpha"};

// Reads base 10 and ignores blanks around the number, so "255, 128, 0" works; a failed read gives
// 0 and clears ok.
int readInteger(const QString &text, bool *ok) { return text.trimmed().toInt(ok, 10); }

} // namespace

ColorParameter::ColorParameter(QObject *parent) : AbstractParameter(parent, true) {}

ColorParameter::~ColorParameter() { deleteWidgets(); }

void ColorParameter::deleteWidgets() {
  // The QPointers become null when the parent widget has already destroyed its children, so
  // nothing is deleted twice.
  delete button.data();
  delete labelWidget.data();
}

bool ColorParameter::parseDefinition(const char *definition, int &length) {
  const QStringList parts = splitDefinition(QStringLiteral("color"), definition, length);
  if (parts.isEmpty()) return false;
  labelText = ParameterSupport::plainLabel(parts[0]);

  const QString hex = parts[1].trimmed();
  static const QRegularExpression hexColor(QRegularExpression::anchoredPattern(QStringLiteral("#[0-9a-fA-F]{6,8}")));
  if (hexColor.match(hex).hasMatch()) {
    // QColor itself reads eight hexadecimal digits with the alpha first, while here the alpha
    // comes last, so the parts are read apart: "#ff000080" gives the colour "#ff0000" and the
    // alpha 0x80, which is 128.
    defaultValue = QColor(hex.left(7));
    hasAlpha = hex.size() == 9;
    if (hasAlpha) defaultValue.setAlpha(hex.mid(7, 2).toInt(nullptr, 16));
    value = defaultValue;
    return true;
  }

  // One number is a grey; a missing blue is 0; the alpha comes only with
  // exactly four numbers, and numbers after the fourth are not read.
  const QStringList numbers = parts[1].split(QChar(','));
  // "255,128" gives a count of 2 and the channels 255, 128, 0, 255; five numbers give a count of 3
  // and stay opaque.
  const int count = numbers.size() == 4 ? 4 : qMin(int(numbers.size()), 3);
  // A bad number does not stop the loop: its channel becomes 0, the colour is still set, and the
  // failure shows only in the return value.
  bool allRead = true;
  int channels[4] = {0, 0, 0, 255};
  for (int i = 0; i < count; ++i) {
    bool ok = false;
    channels[i] = readInteger(numbers[i], &ok);
    allRead = allRead && ok;
  }
  // "128" becomes 128,128,128 with the alpha left at 255.
  if (count == 1) channels[1] = channels[2] = channels[0];
  if (count == 4) hasAlpha = true;
  // A channel outside 0..255 leaves the colour invalid: every channel reads 0.
  defaultValue = value = QColor(channels[0], channels[1], channels[2], channels[3]);
  return allRead;
}

bool ColorParameter::addToGrid(QWidget *widget, int row) {
  QGridLayout *layout = ParameterSupport::gridOf(widget);
  if (!layout) return false;
  grid = layout;
  this->row = row;
  deleteWidgets();
  button = new QPushButton(QString(), widget);
  // This pixmap only carries the size: updateSwatch paints a new one as large as the current
  // swatch, so it has to exist before the icon size is set and the first swatch is painted.
  swatch = QPixmap(ParameterSupport::swatchSize(widget));
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  button->setIconSize(swatch.size());
  updateSwatch();
  labelWidget = new QLabel(labelText, widget);
  layout->addWidget(labelWidget, row, 0);
  layout->addWidget(button, row, 1);
  connect(button.data(), &QPushButton::clicked, this, &ColorParameter::onButtonPressed);
  return true;
}

void ColorParameter::updateSwatch() {
  if (!button) return;
  swatch = ParameterSupport::paintSwatch(swatch.size(), value, hasAlpha);
  button->setIcon(QIcon(swatch));
}

QString ColorParameter::valueText() const {
  QString text = QStringLiteral("%1,%2,%3").arg(value.red()).arg(value.green()).arg(value.blue());
  if (hasAlpha) text += QStringLiteral(",%1").arg(value.alpha());
  return text;
}

void ColorParameter::setValue(const QString &text) {
  const QStringList numbers = text.split(QChar(','));
  if (numbers.size() != 3 && numbers.size() != 4) return;
  // The kind of colour set by the definition wins over the number count. Without alpha,
  // "10,20,30,40" becomes 10,20,30 and opaque; with alpha, "10,20,30" gets the alpha 255.
  const int count = numbers.size() == 4 && hasAlpha ? 4 : 3;
  int channels[4] = {0, 0, 0, 255};
  for (int i = 0; i < count; ++i) {
    bool ok = false;
    channels[i] = readInteger(numbers[i], &ok);
    if (ok) continue;
    PluginLog::warning(QStringLiteral("ColorParameter::setValue(\"%1\"): bad %2 channel")
                           .arg(text, QLatin1String(channelNames[i])));
    channels[i] = 0;
  }
  value = QColor(channels[0], channels[1], channels[2], channels[3]);
  // Only the icon changes, which sends no signal to this object, so no connection has to be cut to
  // stay silent.
  updateSwatch();
}

void ColorParameter::restoreDefault() {
  value = defaultValue;
  updateSwatch();
}

void ColorParameter::onButtonPressed() {
  QColorDialog::ColorDialogOptions options;
  // The dialog offers an alpha channel only for colours that have one, matching valueText, which
  // writes the fourth number under the same condition.
  if (hasAlpha) options |= QColorDialog::ShowAlphaChannel;
  if (!DialogSettings::nativeColorDialogs()) options |= QColorDialog::DontUseNativeDialog;
  const QColor chosen = QColorDialog::getColor(value, QApplication::activeWindow(), tr("Select color"), options);
  // A cancelled dialog returns an invalid colour; the value and swatch then stay and nothing is
  // announced.
  if (!chosen.isValid()) return;
  value = chosen;
  updateSwatch();
  announceChange();
}
