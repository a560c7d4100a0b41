// The parameter type "note": a paragraph of rich text, for a definition
// such as Info = note("Some <i>text</i>\nwith a line break"). Gives no
// value; links in it open through the desktop.
#ifndef VAMO_PLUGIN_NOTEPARAMETER_H
#define VAMO_PLUGIN_NOTEPARAMETER_H

#include <QPointer>

#include "plugin/parameters/AbstractParameter.h"

class QLabel;

class NoteParameter : public AbstractParameter {
  Q_OBJECT
public:
  explicit NoteParameter(QObject *parent);
  ~NoteParameter() override;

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
  QString noteText;
};

#endif
