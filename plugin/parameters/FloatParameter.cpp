// The float parameter.
#include "plugin/parameters/FloatParameter.h"

#include <algorithm>
#include <cmath>

#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QTimerEvent>

#include "plugin/parameters/ParameterSupport.h"
#include "plugin/support/PluginLog.h"

namespace {

// Keeps a float, a slider and a spin box in step. A slider change goes through onSliderMoved into
// the spin box, whose signal leads to onSpinBoxChanged; that stores the number, aligns the slider
// and restarts a timer, and timerEvent announces the result. setValue and restoreDefault cut the
// connections while they move the widgets, so they stay silent. parseDefinition has to run before
// addToGrid, which takes the range from it.
QString numberText(double number) { return QString::number(number, 'g', 6); }

} // namespace

FloatParameter::FloatParameter(QObject *parent) : AbstractParameter(parent, true) {}

FloatParameter::~FloatParameter() { deleteWidgets(); }

bool FloatParameter::parseDefinition(const char *definition, int &length) {
  length = 0;
  const QStringList parts = splitDefinition(QStringLiteral("float"), definition, length);
  if (parts.isEmpty()) return false;
  labelText = ParameterSupport::plainLabel(parts[0]);
  const QStringList numbers = parts[1].split(QChar(','));
  // "5,0" and "5,0,100,1" are both refused here, before the value, default or range is touched.
  if (numbers.size() != 3) return false;
  bool ok[3];
  defaultValue = numbers[0].trimmed().toFloat(&ok[0]);
  minimum = numbers[1].trimmed().toFloat(&ok[1]);
  maximum = numbers[2].trimmed().toFloat(&ok[2]);
  value = defaultValue;
  return ok[0] && ok[1] && ok[2];
}

int FloatParameter::sliderPosition(float v) const {
  // In single precision; an empty range, "nan" or "inf" give no finite
  // position, and those, like positions out of the range, are never
  // converted to int as they are.
  const float position = (v - minimum) * 1000.0f / (maximum - minimum);
  if (!std::isfinite(position)) return 0;
  // In the range 0 to 100, 12.34 gives 123.4 and so position 123, while 250 is held at 1000 and -5
  // at 0.
  return int(std::min(1000.0f, std::max(0.0f, position)));
}

bool FloatParameter::addToGrid(QWidget *widget, int row) {
  QGridLayout *layout = ParameterSupport::gridOf(widget);
  if (!layout) return false;
  grid = layout;
  this->row = row;
  deleteWidgets();

  slider = ParameterSupport::makeSlider(widget);
  slider->setRange(0, 1000);
  // Both widgets get their values before connectWidgets, so building the row starts no timer.
  slider->setValue(sliderPosition(value));
  spinBox = new CustomDoubleSpinBox(widget, minimum, maximum);
  // One step is a hundredth of the range: 1 for 0 to 100, 0.01 for 0 to 1.
  spinBox->setSingleStep(double(maximum - minimum) * 0.01);
  spinBox->setValue(double(value));
  labelWidget = new QLabel(labelText, widget);
  layout->addWidget(labelWidget, row, 0);
  layout->addWidget(slider, row, 1);
  layout->addWidget(spinBox, row, 2);

  connectWidgets();
  // Connected after the spin box's own handler, which ends its typing state.
  announceAtEndOfEditing(spinBox);
  return true;
}

// The box rounds to its decimals, so with the range 0 to 100 a value of 1.23456 reads "1.23456"
// before the row exists and "1.23" after.
QString FloatParameter::valueText() const { return numberText(spinBox ? spinBox->value() : double(value)); }

void FloatParameter::setValue(const QString &text) {
  bool ok = false;
  // QString::toFloat expects a point in every locale, the form that valueText writes.
  const float number = text.toFloat(&ok);
  if (!ok) {
    PluginLog::warning(QStringLiteral("FloatParameter::setValue(\"%1\"): bad value").arg(text));
    return;
  }
  value = number;
  if (!slider) return;
  disconnectWidgets();
  slider->setValue(sliderPosition(value));
  spinBox->setValue(double(value));
  connectWidgets();
}

void FloatParameter::restoreDefault() {
  disconnectWidgets();
  value = defaultValue;
  if (slider) slider->setValue(sliderPosition(defaultValue));
  if (spinBox) spinBox->setValue(double(defaultValue));
  connectWidgets();
}

void FloatParameter::onSliderMoved(int position) {
  // In the range 0 to 100, position 250 gives 25.
  const float x = minimum + (maximum - minimum) * (float(position) * 0.001f);
  // A comparison with NaN counts as equal.
  if (!(x < value || x > value)) return;
  value = x;
  // The connections stay on here on purpose: the box's signal runs onSpinBoxChanged, which starts
  // the timer. If the box already shows the same rounded number, it sends no signal and nothing is
  // announced.
  spinBox->setValue(double(x));
}

// A drag can report one position through both slider signals; the repeated call brings no new
// number to the spin box and so causes no further change.
void FloatParameter::onSliderValueChanged(int position) { onSliderMoved(position); }

void FloatParameter::onSpinBoxChanged(double number) {
  value = float(number);
  // The slider has only whole steps. Still connected, it would answer 12.34 in the range 0 to 100
  // with position 123, and onSliderMoved would overwrite the number with 12.3.
  disconnectWidgets();
  slider->setValue(sliderPosition(value));
  connectWidgets();
  ParameterSupport::restartSettlingTimer(this, timerId, spinBox->typingInProgress());
}

void FloatParameter::timerEvent(QTimerEvent *event) {
  // A Qt timer repeats until it is killed, so stopping it at its first event makes a single
  // announcement; 0 then marks that none is running.
  killTimer(event->timerId());
  timerId = 0;
  // A text still being typed is left to the end of editing, so half-written numbers are not
  // announced.
  if (spinBox && !spinBox->typingInProgress()) announceChange();
}

void FloatParameter::connectWidgets() {
  // Needs both widgets, since each handler reaches for the other one; the flag keeps a second call
  // from doubling the connections.
  if (connected || !slider || !spinBox) return;
  connect(slider.data(), &QSlider::sliderMoved, this, &FloatParameter::onSliderMoved);
  connect(slider.data(), &QSlider::valueChanged, this, &FloatParameter::onSliderValueChanged);
  connect(spinBox.data(), QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &FloatParameter::onSpinBoxChanged);
  connected = true;
}

void FloatParameter::disconnectWidgets() {
  if (slider) slider->disconnect(this);
  // Cuts only connections that lead to this object; the box's own handler, which clears its typing
  // state, stays.
  if (spinBox) spinBox->disconnect(this);
  connected = false;
}

void FloatParameter::deleteWidgets() {
  delete spinBox.data();
  delete slider.data();
  delete labelWidget.data();
  // Without this, connectWidgets would take the next pair of widgets for connected already.
  connected = false;
}
