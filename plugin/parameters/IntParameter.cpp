// The int parameter.
#include "plugin/parameters/IntParameter.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QTimerEvent>

#include "plugin/parameters/ParameterSupport.h"
#include "plugin/support/PluginLog.h"

// Reads the default, minimum and maximum from a definition, then shows them as a slider and a spin
// box that update each other. Slider changes go through the spin box, whose handler stores the
// number and restarts the settling timer; the timer's event announces the change. Code that sets
// both widgets itself disconnects them first and reconnects them afterwards, so only the user's
// changes are announced.
IntParameter::IntParameter(QObject *parent) : AbstractParameter(parent, true) {}

IntParameter::~IntParameter() { deleteWidgets(); }

// Each of the three numbers must be a decimal integer, so an empty or fractional part rejects the
// definition. The fields may already be overwritten when false is returned.
bool IntParameter::parseDefinition(const char *definition, int &length) {
  const QStringList parts = splitDefinition(QStringLiteral("int"), definition, length);
  if (parts.isEmpty()) return false;
  labelText = ParameterSupport::plainLabel(parts[0]);
  const QStringList numbers = parts[1].split(QChar(','));
  if (numbers.size() != 3) return false;
  bool ok[3];
  defaultValue = numbers[0].trimmed().toInt(&ok[0], 10);
  minimum = numbers[1].trimmed().toInt(&ok[1], 10);
  maximum = numbers[2].trimmed().toInt(&ok[2], 10);
  value = defaultValue;
  return ok[0] && ok[1] && ok[2];
}

int IntParameter::pageStep(int minimum, int maximum) {
  // In 64 bits: the full int range has 2^32 values.
  const qint64 n = qint64(maximum) - qint64(minimum) + 1;
  if (n <= 19) return 1;
  // f is the place value of the leading digit, capped at 10000. For 0 to 255, n is 256 and f is
  // 100, so the step is (256 - 56) / 10 = 20.
  const qint64 f = n < 100 ? 10 : n < 1000 ? 100 : n < 10000 ? 1000 : 10000;
  return int((n - n % f) / 10);
}

bool IntParameter::addToGrid(QWidget *widget, int row) {
  QGridLayout *layout = ParameterSupport::gridOf(widget);
  if (!layout) return false;
  grid = layout;
  this->row = row;
  deleteWidgets();

  slider = ParameterSupport::makeSlider(widget);
  slider->setRange(minimum, maximum);
  slider->setValue(value);
  slider->setPageStep(pageStep(minimum, maximum));
  spinBox = new CustomSpinBox(widget, minimum, maximum);
  spinBox->setValue(value);
  labelWidget = new QLabel(labelText, widget);
  layout->addWidget(labelWidget, row, 0);
  layout->addWidget(slider, row, 1);
  layout->addWidget(spinBox, row, 2);

  // Connected only after both widgets hold the value, so that filling them starts no timer.
  connectWidgets();
  // Connected after the spin box's own handler, which ends its typing state.
  announceAtEndOfEditing(spinBox);
  return true;
}

// Before the row is built there is no spin box, and the stored number is given as it is.
QString IntParameter::valueText() const { return spinBox ? spinBox->text() : QString::number(value); }

void IntParameter::setValue(const QString &text) {
  bool ok = false;
  const int number = text.toInt(&ok, 10);
  if (!ok) {
    PluginLog::warning(QStringLiteral("IntParameter::setValue(\"%1\"): bad value").arg(text));
    return;
  }
  value = number;
  if (!spinBox) return;
  disconnectWidgets();
  spinBox->setValue(value);
  slider->setValue(value);
  connectWidgets();
}

void IntParameter::restoreDefault() {
  disconnectWidgets();
  value = defaultValue;
  if (slider) slider->setValue(defaultValue);
  if (spinBox) spinBox->setValue(defaultValue);
  connectWidgets();
}

void IntParameter::onSliderMoved(int position) {
  // Ends the echo: the spin box's handler sets the slider again, which comes back here with the
  // number already stored.
  if (position == value) return;
  value = position;
  spinBox->setValue(position);
}

void IntParameter::onSliderValueChanged(int position) { onSliderMoved(position); }

void IntParameter::onSpinBoxChanged(int number) {
  value = number;
  slider->setValue(number);
  ParameterSupport::restartSettlingTimer(this, timerId, spinBox->typingInProgress());
}

void IntParameter::timerEvent(QTimerEvent *event) {
  // Qt timers repeat, so this one is killed at its first event. If typing has begun meanwhile, the
  // announcement is left to the end of editing.
  killTimer(event->timerId());
  timerId = 0;
  if (spinBox && !spinBox->typingInProgress()) announceChange();
}

void IntParameter::connectWidgets() {
  // The flag prevents a second set of connections, which would run each handler twice per change.
  if (connected || !slider || !spinBox) return;
  connect(slider.data(), &QSlider::sliderMoved, this, &IntParameter::onSliderMoved);
  connect(slider.data(), &QSlider::valueChanged, this, &IntParameter::onSliderValueChanged);
  connect(spinBox.data(), QOverload<int>::of(&QSpinBox::valueChanged), this, &IntParameter::onSpinBoxChanged);
  connected = true;
}

void IntParameter::disconnectWidgets() {
  if (slider) slider->disconnect(this);
  if (spinBox) spinBox->disconnect(this);
  connected = false;
}

void IntParameter::deleteWidgets() {
  delete spinBox.data();
  delete slider.data();
  delete labelWidget.data();
  connected = false;
}
