// The parameter type "folder": a label and a button showing the chosen
// folder's name, which opens a folder dialog. A definition such as
// Folder = folder(/tmp) gives the default folder, possibly between double
// quotes; folder() starts at the last folder the user picked. The value
// goes into the argument string quoted.
#ifndef VAMO_PLUGIN_FOLDERPARAMETER_H
#define VAMO_PLUGIN_FOLDERPARAMETER_H

#include <QPointer>
#include <QString>

#include "plugin/parameters/AbstractParameter.h"

class QLabel;
class QPushButton;

class FolderParameter : public AbstractParameter {
  Q_OBJECT
public:
  explicit FolderParameter(QObject *parent);
  ~FolderParameter() override;

  bool addToGrid(QWidget *widget, int row) override;
  // The folder quoted as one argument of the command line.
  QString valueText() const override;
  QString plainValueText() const override;
  bool needsQuoting() const override;
  // A folder that does not exist becomes the home folder, an empty text
  // the last folder the user picked. Silent.
  void setValue(const QString &value) override;
  void restoreDefault() override;
  bool parseDefinition(const char *definition, int &length) override;

public slots:
  void onButtonPressed();

protected:
  QString labelText;
  QString defaultValue;
  QString value;
  QPointer<QLabel> labelWidget;
  QPointer<QPushButton> button;

private:
  void deleteWidgets();
};

#endif
