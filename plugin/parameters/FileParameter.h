// The parameter types "file", "filein" and "fileout": a label and a button
// showing the chosen file's name, which opens a file dialog. Definitions
// such as Output = fileout(result.png) or Input = filein() give the
// default path, possibly between double quotes. The value goes into the
// argument string quoted.
#ifndef VAMO_PLUGIN_FILEPARAMETER_H
#define VAMO_PLUGIN_FILEPARAMETER_H

#include <QPointer>
#include <QString>

#include "plugin/parameters/AbstractParameter.h"

class QLabel;
class QPushButton;

class FileParameter : public AbstractParameter {
  Q_OBJECT
public:
  // The dialog the button opens: an existing file to read ("filein"), a
  // file to write ("fileout"), or either ("file").
  enum DialogMode { Input = 0, Output = 1, InputOutput = 2 };

  explicit FileParameter(QObject *parent);
  ~FileParameter() override;

  bool addToGrid(QWidget *widget, int row) override;
  // The path quoted as one argument of the command line.
  QString valueText() const override;
  QString plainValueText() const override;
  bool needsQuoting() const override;
  // Silent.
  void setValue(const QString &value) override;
  void restoreDefault() override;
  bool parseDefinition(const char *definition, int &length) override;

  DialogMode mode() const { return dialogMode; }

public slots:
  void onButtonPressed();

protected:
  QString labelText;
  QString defaultValue;
  QString value;
  QPointer<QLabel> labelWidget;
  QPointer<QPushButton> button;
  DialogMode dialogMode = InputOutput;

private:
  void deleteWidgets();
  // The file the user picks in the dialog of the mode; empty when none.
  QString askForFile(const QString &folder);
};

#endif
