// The parameter type "bool": a check box, giving 1 or 0, for a definition
// such as Invert = bool(0) or Sharpen = bool(true).
#ifndef VAMO_PLUGIN_BOOLPARAMETER_H
#define VAMO_PLUGIN_BOOLPARAMETER_H

#include <QPointer>

#include "plugin/parameters/AbstractParameter.h"

class QCheckBox;

class BoolParameter : public AbstractParameter {
  Q_OBJECT
public:
  explicit BoolParameter(QObject *parent);
  ~BoolParameter() override;

  bool addToGrid(QWidget *widget, int row) override;
  QString valueText() const override;
  // "1" ticks the check box, anything else unticks it; a change of the
  // check box is announced like a click.
  void setValue(const QString &value) override;
  void restoreDefault() override;
  bool parseDefinition(const char *definition, int &length) override;

public slots:
  void onCheckBoxChanged(bool);

protected:
  QString labelText;
  bool defaultValue = false;
  bool value = false;
  QPointer<QCheckBox> checkBox;
  bool connected = false;
};

#endif
