// The parameter type "color": a label and a button showing a swatch of the
// colour, which opens the colour dialog. Definitions give the colour in
// hexadecimal, Tint = color(#ff8000) or color(#ff000080) with alpha, or as
// numbers, color(255,128,0), color(0,0,0,128) with alpha, color(128) for a
// grey. The value is "r,g,b" or, with alpha, "r,g,b,a".
#ifndef VAMO_PLUGIN_COLORPARAMETER_H
#define VAMO_PLUGIN_COLORPARAMETER_H

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include "plugin/parameters/AbstractParameter.h"

class QLabel;
class QPushButton;

class ColorParameter : public AbstractParameter {
  Q_OBJECT
public:
  explicit ColorParameter(QObject *parent);
  ~ColorParameter() override;

  bool addToGrid(QWidget *widget, int row) override;
  QString valueText() const override;
  // Three or four numbers; each unreadable one is logged and counts as 0.
  // The fourth is the alpha only when the colour has alpha. Silent.
  void setValue(const QString &value) override;
  void restoreDefault() override;
  bool parseDefinition(const char *definition, int &length) override;

  // Repaints the button's swatch from the value; nothing before the row
  // exists.
  void updateSwatch();

public slots:
  void onButtonPressed();

protected:
  QString labelText;
  QColor defaultValue = QColor(0, 0, 0, 0);
  QColor value = QColor(0, 0, 0, 0);
  bool hasAlpha = false;
  QPointer<QLabel> labelWidget;
  QPointer<QPushButton> button;
  QPixmap swatch;

private:
  void deleteWidgets();
};

#endif
