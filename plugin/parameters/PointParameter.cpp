// The point parameter.
#include "plugin/parameters/PointParameter.h"

#include <cmath>
#include <limits>

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>

#include "plugin/settings/DialogSettings.h"
#include "plugin/parameters/ParameterSupport.h"

// Reads a point's position, flags, colour and radius from a definition, and edits the position
// through two spin boxes and an optional remove button. The same position travels to the preview
// and back as a keypoint, in a list that the parameters must fill and empty in the same order.
// Points without a colour of their own draw one from a sequence shared by all instances, so their
// colours depend on the order of parsing. Code that changes the widgets either disconnects them or
// switches notifications off first.
int PointParameter::defaultColorIndex = 0;
std::uint64_t PointParameter::colorGeneratorState = 12345;

namespace {

// Must equal the starting value of colorGeneratorState above, or the generated colours would
// differ after a reset.
const std::uint64_t initialGeneratorState = 12345;

// A coordinate of a definition or of a value: "nan" stands for a missing
// one.
struct Coordinate {
  // True for a number and for "nan"; false means that the part is malformed.
  bool read;
  bool missing;
  // Meaningful only when the part was read and is not missing; it can be NaN otherwise.
  float value;
};

Coordinate readCoordinate(const QString &part) {
  const QString text = part.trimmed();
  bool ok = false;
  const float value = QLocale::c().toFloat(text, &ok);
  const bool missing = text.compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0 || (ok && std::isnan(value));
  return {ok || missing, missing, value};
}

bool readInteger(const QString &part, int &value) {
  bool ok = false;
  value = part.trimmed().toInt(&ok, 10);
  return ok;
}

} // namespace

PointParameter::PointParameter(QObject *parent) : AbstractParameter(parent, true) {}

PointParameter::~PointParameter() { deleteWidgets(); }

// The spin boxes, their labels, the swatch and the remove button are children of rowCell and go
// with it.
void PointParameter::deleteWidgets() {
  delete labelWidget.data();
  delete rowCell.data();
}

void PointParameter::resetDefaultColors() {
  defaultColorIndex = 0;
  colorGeneratorState = initialGeneratorState;
}

// The first seven calls after a reset return the fixed colours, and later ones take three
// generator steps each. The eighth colour is (0, 220, 4): the starting state 12345 has only zeros
// above bit 15, which gives the red channel 0.
QColor PointParameter::nextDefaultColor() {
  static const QColor fixedColors[] = {QColor(255, 255, 255), QColor(255, 0, 0),   QColor(0, 255, 0),
                                       QColor(64, 64, 255),   QColor(0, 255, 255), QColor(255, 0, 255),
                                       QColor(255, 255, 0)};
  const int fixedCount = int(sizeof fixedColors / sizeof fixedColors[0]);
  if (defaultColorIndex < fixedCount) return fixedColors[defaultColorIndex++];
  ++defaultColorIndex;
  // Each channel takes bits 16 to 23 of the generator's state, which then
  // steps once.
  int channels[3];
  for (int &channel : channels) {
    channel = int((colorGeneratorState >> 16) & 0xff);
    colorGeneratorState = colorGeneratorState * 1103515245u + 12345u;
  }
  return QColor(channels[0], channels[1], channels[2]);
}

bool PointParameter::parseDefinition(const char *definition, int &length) {
  const QStringList parts = splitDefinition(QStringLiteral("point"), definition, length);
  if (parts.isEmpty()) return false;
  labelText = ParameterSupport::plainLabel(parts[0]);

  const QStringList arguments = parts[1].split(QChar(','));
  color = QColor(255, 255, 255);
  removable = burst = keepOpacityWhenSelected = removed = false;
  radius = 6.0f;

  const Coordinate x = readCoordinate(arguments[0]);
  if (!x.read) return false;
  // A definition with x alone counts y as missing: 30 gives the default position (30, 50), and the
  // point starts removed unless the third part says otherwise.
  Coordinate y = {true, true, 0.0f};
  if (arguments.size() >= 2) {
    y = readCoordinate(arguments[1]);
    if (!y.read) return false;
  }
  defaultPosition = QPointF(x.missing ? 50.0 : double(x.value), y.missing ? 50.0 : double(y.value));
  defaultRemoved = removed = x.missing || y.missing;

  if (arguments.size() >= 3) {
    int code = 0;
    if (!readInteger(arguments[2], code)) return false;
    switch (code) {
    case 1:
      removable = true;
      // With a remove button, one missing coordinate is not enough: nan,20,1 gives a visible point
      // at (50, 20).
      removed = defaultRemoved = x.missing && y.missing;
      break;
    case 0:
      // A point that is not removable is always shown, so nan,nan,0 puts it at (50, 50).
      removable = removed = false;
      break;
    case -1:
      // Starts removed but keeps the given coordinates, so 30,40,-1 appears at (30, 40) once the
      // button is released.
      removable = removed = defaultRemoved = true;
      break;
    default:
      return false;
    }
  }
  if (!readOptionalParts(arguments)) return false;
  position = defaultPosition;
  return true;
}

// The parts after the removable flag: burst, colour, alpha and radius.
bool PointParameter::readOptionalParts(const QStringList &arguments) {
  const int count = arguments.size();
  int number = 0;
  if (count >= 4) {
    if (!readInteger(arguments[3], number)) return false;
    burst = number != 0;
  }
  if (count < 5) {
    // Taken only when no colour is given, so points with their own colour do not advance the
    // shared sequence.
    color = nextDefaultColor();
    return true;
  }
  int red = 0, green = 0, blue = 0, alpha = 255;
  if (!readInteger(arguments[4], red)) return false;
  // One channel alone means grey, so 120 gives (120, 120, 120). With two, blue falls back to 0, so
  // 120,40 gives (120, 40, 0).
  green = blue = red;
  if (count >= 6) {
    if (!readInteger(arguments[5], green)) return false;
    blue = 0;
  }
  if (count >= 7 && !readInteger(arguments[6], blue)) return false;
  if (count >= 8) {
    if (!readInteger(arguments[7], alpha)) return false;
    // The sign is a flag and the magnitude is the alpha: -128 means alpha 128, kept while
    // dragging. The text is checked as well because "-0" reads as plain 0.
    keepOpacityWhenSelected = alpha < 0 || arguments[7].trimmed().startsWith(QChar('-'));
    alpha = std::abs(alpha);
  }
  // A channel outside 0..255 leaves the colour invalid.
  color = QColor(red, green, blue, alpha);
  if (count >= 9) {
    QString text = arguments[8].trimmed();
    const bool percent = text.endsWith(QChar('%'));
    if (percent) text.chop(1);
    bool ok = false;
    const float value = QLocale::c().toFloat(text, &ok);
    if (!ok) return false;
    // The sign carries the unit that Keypoint::radius expects: "5%" is stored as -5 and "5" as 5.
    radius = percent ? -value : value;
  }
  return true;
}

bool PointParameter::addToGrid(QWidget *widget, int row) {
  QGridLayout *layout = ParameterSupport::gridOf(widget);
  if (!layout) return false;
  grid = layout;
  this->row = row;
  deleteWidgets();
  // The old widgets took their connections with them; a flag left true would keep connectWidgets
  // from connecting the new ones.
  connected = false;

  rowCell = new QWidget(widget);
  QHBoxLayout *box = new QHBoxLayout(rowCell);
  box->setContentsMargins(0, 0, 0, 0);
  colorLabel = new QLabel(rowCell);
  labelX = new QLabel(QStringLiteral("X"), rowCell);
  spinBoxX = new QDoubleSpinBox(rowCell);
  labelY = new QLabel(QStringLiteral("Y"), rowCell);
  spinBoxY = new QDoubleSpinBox(rowCell);
  box->addWidget(colorLabel);
  box->addWidget(labelX);
  box->addWidget(spinBoxX);
  box->addWidget(labelY);
  box->addWidget(spinBoxY);
  if (removable) {
    removeButton = new QToolButton(rowCell);
    removeButton->setCheckable(true);
    removeButton->setChecked(removed);
    box->addWidget(removeButton);
  } else {
    removeButton = nullptr;
  }
  box->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Fixed));

  // Only the swatch is opaque; the keypoint still gets the colour with its alpha.
  QColor opaque = color;
  opaque.setAlpha(255);
  colorLabel->setPixmap(ParameterSupport::paintSwatch(ParameterSupport::swatchSize(widget), opaque, false));
  colorLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  // Positions may lie outside the image. The range must be set before the values, because a new
  // spin box would clamp them to 99.99.
  for (QDoubleSpinBox *spinBox : {spinBoxX.data(), spinBoxY.data()}) spinBox->setRange(-200.0, 300.0);
  setSpinBoxes(position);

  labelWidget = new QLabel(labelText, widget);
  layout->addWidget(labelWidget, row, 0);
  layout->addWidget(rowCell, row, 1, 1, 2);
  showRemoved(removed);
  connectWidgets();
  return true;
}

void PointParameter::showRemoved(bool on) {
  for (QWidget *item : {static_cast<QWidget *>(spinBoxX.data()), static_cast<QWidget *>(spinBoxY.data()),
                        static_cast<QWidget *>(labelX.data()), static_cast<QWidget *>(labelY.data())})
    if (item) item->setEnabled(!on);
  if (removeButton) removeButton->setIcon(on ? DialogSettings::listAddIcon() : DialogSettings::listRemoveIcon());
}

// The point is passed by value on purpose: while the boxes are connected, setting x runs
// onSpinBoxChanged, which overwrites position with the new x and the old y. A reference to
// position would then lose the new y.
void PointParameter::setSpinBoxes(QPointF point) {
  spinBoxX->setValue(point.x());
  spinBoxY->setValue(point.y());
}

void PointParameter::connectWidgets() {
  if (connected || !spinBoxX || !spinBoxY) return;
  for (QDoubleSpinBox *spinBox : {spinBoxX.data(), spinBoxY.data()})
    connect(spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &PointParameter::onSpinBoxChanged);
  if (removable && removeButton)
    connect(removeButton.data(), &QToolButton::toggled, this, &PointParameter::onRemoveButtonToggled);
  connected = true;
}

void PointParameter::disconnectWidgets() {
  if (spinBoxX) spinBoxX->disconnect(this);
  if (spinBoxY) spinBoxY->disconnect(this);
  if (removable && removeButton) removeButton->disconnect(this);
  connected = false;
}

// Brings the widgets in line with the stored state without announcing it. Disconnecting also keeps
// position exact, since the handler would store the boxes' rounded and clamped numbers. A removed
// point leaves the boxes' numbers as they are.
void PointParameter::updateView() {
  if (!spinBoxX || !spinBoxY) return;
  disconnectWidgets();
  if (removeButton) {
    showRemoved(removed);
    removeButton->setChecked(removed);
  }
  if (!removed) setSpinBoxes(position);
  connectWidgets();
}

QString PointParameter::valueText() const {
  if (removed) return QStringLiteral("nan,nan");
  // At most six significant digits, so 33.333333 becomes 33.3333. The decimal sign is a point in
  // every locale, which keeps the comma free as the separator.
  return QStringLiteral("%1,%2").arg(QString::number(position.x(), 'g', 6), QString::number(position.y(), 'g', 6));
}

// Silent. Each coordinate is taken on its own: "nan,20" changes only y and leaves the point
// visible. "nan,nan" keeps the position and removes the point only if it is removable; a text
// without exactly two parts is ignored.
void PointParameter::setValue(const QString &text) {
  const QStringList parts = text.split(QChar(','));
  if (parts.size() != 2) return;
  const Coordinate x = readCoordinate(parts[0]);
  const Coordinate y = readCoordinate(parts[1]);
  if (x.read && !x.missing) position.setX(double(x.value));
  if (y.read && !y.missing) position.setY(double(y.value));
  removed = x.missing && y.missing && removable;
  updateView();
}

void PointParameter::restoreDefault() {
  // The widgets stay connected here, so the handlers still run and the flag stops onSpinBoxChanged
  // from emitting.
  notificationsEnabled = false;
  position = defaultPosition;
  if (spinBoxX && spinBoxY) setSpinBoxes(position);
  if (removeButton && removable) {
    removed = defaultRemoved;
    removeButton->setChecked(removed);
  }
  notificationsEnabled = true;
}

void PointParameter::appendKeypointTo(KeypointList &list) const {
  Keypoint keypoint;
  if (removable && removed) {
    // NaN marks the point as removed for Keypoint::isRemoved; position itself is kept for when the
    // point is shown again.
    keypoint.x = keypoint.y = std::numeric_limits<float>::quiet_NaN();
    keypoint.removable = true;
  } else {
    keypoint.x = float(position.x());
    keypoint.y = float(position.y());
    keypoint.removable = removable;
  }
  keypoint.color = color;
  keypoint.burst = burst;
  keypoint.radius = radius;
  keypoint.keepOpacityWhenSelected = keepOpacityWhenSelected;
  list.push_back(keypoint);
}

void PointParameter::takeKeypointFrom(KeypointList &list) {
  // A list made for an earlier build of the panel may run short.
  if (list.empty()) return;
  notificationsEnabled = false;
  const Keypoint keypoint = list.front();
  if (!keypoint.isRemoved()) {
    position = QPointF(double(keypoint.x), double(keypoint.y));
    if (spinBoxX && spinBoxY) setSpinBoxes(position);
  }
  // Popped even for a removed point, so that the next parameter finds its own keypoint at the
  // front.
  list.pop_front();
  notificationsEnabled = true;
}

void PointParameter::applyVisibility(int state) {
  AbstractParameter::applyVisibility(state);
  // The states that enable the row (2, 3 and the default -1) must not
  // enable the coordinates of a removed point.
  if (state & 2) updateView();
}

void PointParameter::enableNotifications(bool on) { notificationsEnabled = on; }

void PointParameter::onSpinBoxChanged() {
  // Both boxes are read whichever one changed. The position is stored even while notifications are
  // off; only the signal is held back.
  position = QPointF(spinBoxX->value(), spinBoxY->value());
  if (notificationsEnabled && updatesPreview) emit valueChanged();
}

void PointParameter::onRemoveButtonToggled(bool on) {
  // The position is left alone, so pressing the button again brings the point back where it was.
  removed = on;
  showRemoved(on);
  announceChange();
}
