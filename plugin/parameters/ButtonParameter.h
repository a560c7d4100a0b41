// The parameter type "button": a push button whose value is 1 for the one
// run after a press and 0 otherwise, for a definition such as
// Reset = button() or Go = button(1) (0 left, 1 right, other centred).
#ifndef VAMO_PLUGIN_BUTTONPARAMETER_H
#define VAMO_PLUGIN_BUTTONPARAMETER_H

#include <QPointer>

#include "plugin/parameters/AbstractParameter.h"

class QPushButton;

class ButtonParameter : public AbstractParameter {
  Q_OBJECT
public:
  explicit ButtonParameter(QObject *parent);
  ~ButtonParameter() override;

  bool addToGrid(QWidget *widget, int row) override;
  QString valueText() const override;
  void setValue(const QString &value) override;
  // Releases the button: the value goes back to 0.
  void resetTransientState() override;
  void restoreDefault() override;
  bool parseDefinition(const char *definition, int &length) override;

public slots:
  void onPushButtonClicked(bool);

protected:
  bool value = false;
  QString labelText;
  QPointer<QPushButton> button;
  Qt::Alignment alignment = Qt::AlignHCenter;
};

#endif
