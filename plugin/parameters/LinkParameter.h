// The parameter type "link": a clickable hyperlink, for definitions such as
// Help = link(0,Manual,address), link(Manual,address) or link(address)
// (0 left, 1 right, other or none centred). Gives no value.
#ifndef VAMO_PLUGIN_LINKPARAMETER_H
#define VAMO_PLUGIN_LINKPARAMETER_H

#include <QPointer>

#include "plugin/parameters/AbstractParameter.h"

class QLabel;

class LinkParameter : public AbstractParameter {
  Q_OBJECT
public:
  explicit LinkParameter(QObject *parent);
  ~LinkParameter() override;

  bool addToGrid(QWidget *widget, int row) override;
  // A null text.
  QString valueText() const override;
  void setValue(const QString &value) override;
  void restoreDefault() override;
  bool parseDefinition(const char *definition, int &length) override;

public slots:
  void onLinkActivated(const QString &link);

protected:
  QPointer<QLabel> labelWidget;
  QString linkText;
  QString url;
  Qt::Alignment alignment = Qt::AlignLeft;
};

#endif
