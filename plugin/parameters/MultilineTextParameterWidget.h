// The editor of a multi-line text parameter: the parameter's name and an
// "Update" button above a text editor. Typing announces nothing; the
// button or Ctrl+Return announces the text.
#ifndef VAMO_PLUGIN_MULTILINETEXTPARAMETERWIDGET_H
#define VAMO_PLUGIN_MULTILINETEXTPARAMETERWIDGET_H

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;

class MultilineTextParameterWidget : public QWidget {
  Q_OBJECT
public:
  MultilineTextParameterWidget(const QString &name, const QString &text, QWidget *parent);

  // The plain text of the editor.
  QString text() const;
  void setText(const QString &text);

  // Ctrl+Return or Ctrl+Enter in the editor announces the text and is
  // consumed; every other event passes on.
  bool eventFilter(QObject *watched, QEvent *event) override;

signals:
  void valueChanged();

public slots:
  void onUpdate(bool);

private:
  QLabel *label;
  QPushButton *updateButton;
  QTextEdit *textEdit;
};

#endif
