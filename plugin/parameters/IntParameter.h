// The parameter type "int": a label, a slider and a spin box kept in step,
// for a definition such as Size = int(5,0,100) (default, minimum, maximum).
// Dragging or stepping is announced once, 300 ms after the last change;
// typing is announced at the end of editing.
#ifndef VAMO_PLUGIN_INTPARAMETER_H
#define VAMO_PLUGIN_INTPARAMETER_H

#include <QPointer>

#include "plugin/parameters/AbstractParameter.h"
#include "plugin/parameters/CustomSpinBox.h"

class QLabel;
class QSlider;

class IntParameter : public AbstractParameter {
  Q_OBJECT
public:
  explicit IntParameter(QObject *parent);
  ~IntParameter() override;

  bool addToGrid(QWidget *widget, int row) override;
  // The spin box's text (the value, clamped to the range).
  QString valueText() const override;
  // Silent; a text that is not an integer is logged and ignored.
  void setValue(const QString &value) override;
  void restoreDefault() override;
  bool parseDefinition(const char *definition, int &length) override;

  // The slider's page step for a range: a tenth of the range's size rounded
  // down to its leading digit (1 below 20 values).
  static int pageStep(int minimum, int maximum);

public slots:
  void onSliderMoved(int);
  void onSliderValueChanged(int value);
  void onSpinBoxChanged(int);

protected:
  void timerEvent(QTimerEvent *event) override;

  QString labelText;
  int minimum = 0;
  int maximum = 0;
  int defaultValue = 0;
  int value = 0;
  QPointer<QLabel> labelWidget;
  QPointer<QSlider> slider;
  QPointer<CustomSpinBox> spinBox;
  int timerId = 0;
  bool connected = false;

private:
  void connectWidgets();
  void disconnectWidgets();
  void deleteWidgets();
};

#endif
