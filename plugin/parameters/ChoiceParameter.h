// The parameter type "choice": a label and a combo box giving the chosen
// item's index, for a definition such as Mode = choice(1,Fast,Accurate)
// (the leading default index is optional).
#ifndef VAMO_PLUGIN_CHOICEPARAMETER_H
#define VAMO_PLUGIN_CHOICEPARAMETER_H

#include <QPointer>
#include <QStringList>

#include "plugin/parameters/AbstractParameter.h"

class QComboBox;
class QLabel;

class ChoiceParameter : public AbstractParameter {
  Q_OBJECT
public:
  explicit ChoiceParameter(QObject *parent);
  ~ChoiceParameter() override;

  bool addToGrid(QWidget *widget, int row) override;
  // The combo box's current index (-1 when no item is selected).
  QString valueText() const override;
  // Silent; ignores anything but an index of an item.
  void setValue(const QString &value) override;
  void restoreDefault() override;
  bool parseDefinition(const char *definition, int &length) override;

public slots:
  void onComboBoxIndexChanged(int);

protected:
  QString labelText;
  int defaultValue = 0;
  int value = 0;
  QPointer<QLabel> labelWidget;
  QPointer<QComboBox> comboBox;
  QStringList choices;
  bool connected = false;

private:
  void connectComboBox();
  void disconnectComboBox();
};

#endif
