// The parameter type "value": a fixed text passed to the filter, without a
// widget, for a definition such as Mode = value(3).
#ifndef VAMO_PLUGIN_CONSTPARAMETER_H
#define VAMO_PLUGIN_CONSTPARAMETER_H

#include "plugin/parameters/AbstractParameter.h"

class ConstParameter : public AbstractParameter {
  Q_OBJECT
public:
  explicit ConstParameter(QObject *parent);

  // Uses no row.
  bool addToGrid(QWidget *widget, int row) override;
  // The text as written, quotes kept.
  QString valueText() const override;
  void setValue(const QString &value) override;
  void restoreDefault() override;
  bool parseDefinition(const char *definition, int &length) override;

protected:
  QString labelText;
  QString defaultValue;
  QString value;
};

#endif
