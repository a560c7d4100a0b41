// The parameter type "separator": a horizontal line across the row, for a
// definition such as Sep = separator(). Gives no value and is never
// rejected.
#ifndef VAMO_PLUGIN_SEPARATORPARAMETER_H
#define VAMO_PLUGIN_SEPARATORPARAMETER_H

#include <QPointer>

#include "plugin/parameters/AbstractParameter.h"

class QFrame;

class SeparatorParameter : public AbstractParameter {
  Q_OBJECT
public:
  explicit SeparatorParameter(QObject *parent);
  ~SeparatorParameter() override;

  bool addToGrid(QWidget *widget, int row) override;
  // A null text.
  QString valueText() const override;
  void setValue(const QString &value) override;
  void restoreDefault() override;
  bool parseDefinition(const char *definition, int &length) override;

protected:
  QPointer<QFrame> frame;
};

#endif
