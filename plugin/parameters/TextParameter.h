// The parameter type "text": free text, quoted in the argument string. A
// single-line text, Caption = text(Hello), is a label and a line edit with
// a refresh icon; a multi-line one, Script = text(1,first\nsecond), is a
// MultilineTextParameterWidget. The text may be written between double
// quotes; "\\" and "\n" in it stand for a backslash and a line break.
#ifndef VAMO_PLUGIN_TEXTPARAMETER_H
#define VAMO_PLUGIN_TEXTPARAMETER_H

#include <QPointer>
#include <QString>

#include "plugin/parameters/AbstractParameter.h"

class MultilineTextParameterWidget;
class QAction;
class QLabel;
class QLineEdit;

class TextParameter : public AbstractParameter {
  Q_OBJECT
public:
  explicit TextParameter(QObject *parent);
  ~TextParameter() override;

  bool addToGrid(QWidget *widget, int row) override;
  // The editor's text quoted as one argument of the command line.
  QString valueText() const override;
  // The editor's text.
  QString plainValueText() const override;
  bool needsQuoting() const override;
  // Replaces whatever the user typed. Silent.
  void setValue(const QString &value) override;
  void restoreDefault() override;
  bool parseDefinition(const char *definition, int &length) override;

public slots:
  void onValueChanged();

protected:
  QString labelText;
  QString defaultValue;
  // The text last set by the definition, setValue or restoreDefault; the
  // user's edits stay in the editor.
  QString value;
  QPointer<QLabel> labelWidget;
  QPointer<QLineEdit> lineEdit;
  QPointer<MultilineTextParameterWidget> multilineWidget;
  QPointer<QAction> updateAction;
  bool multiline = false;
  bool connected = false;

private:
  void deleteWidgets();
  QString editorText() const;
  void connectWidgets();
  void disconnectWidgets();
};

#endif
