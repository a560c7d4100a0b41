// The parameter type "float": a label, a slider and a spin box kept in
// step, for a definition such as Radius = float(5,0,100) (default, minimum,
// maximum). The slider spans 0 to 1000 over the range. Dragging or
// stepping is announced once, 300 ms after the last change; typing is
// announced at the end of editing.
#ifndef VAMO_PLUGIN_FLOATPARAMETER_H
#define VAMO_PLUGIN_FLOATPARAMETER_H

#include <QPointer>

#include "plugin/parameters/AbstractParameter.h"
#include "plugin/parameters/CustomDoubleSpinBox.h"

class QLabel;
class QSlider;

class FloatParameter : public AbstractParameter {
  Q_OBJECT
public:
  explicit FloatParameter(QObject *parent);
  ~FloatParameter() override;

  bool addToGrid(QWidget *widget, int row) override;
  // The spin box's value with six significant digits, a point as decimal
  // separator.
  QString valueText() const override;
  // Silent; a text that is not a number is logged and ignored.
  void setValue(const QString &value) override;
  void restoreDefault() override;
  bool parseDefinition(const char *definition, int &length) override;

public slots:
  void onSliderMoved(int);
  void onSliderValueChanged(int);
  void onSpinBoxChanged(double);

protected:
  void timerEvent(QTimerEvent *event) override;

  QString labelText;
  float minimum = 0.0f;
  float maximum = 0.0f;
  float defaultValue = 0.0f;
  float value = 0.0f;
  QPointer<QLabel> labelWidget;
  QPointer<QSlider> slider;
  QPointer<CustomDoubleSpinBox> spinBox;
  int timerId = 0;
  bool connected = false;

private:
  // The slider position of a value: 0 to 1000 over the range, truncated;
  // 0 when the range is empty or the value is not finite.
  int sliderPosition(float v) const;
  void connectWidgets();
  void disconnectWidgets();
  void deleteWidgets();
};

#endif
