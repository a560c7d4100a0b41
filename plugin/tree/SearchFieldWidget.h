// The search box above the filter tree: relays every change of its text,
// and shows a magnifier while empty and a clear button otherwise.
#ifndef VAMO_PLUGIN_SEARCHFIELDWIDGET_H
#define VAMO_PLUGIN_SEARCHFIELDWIDGET_H

#include <QIcon>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QLineEdit;

class SearchFieldWidget : public QWidget {
  Q_OBJECT

public:
  explicit SearchFieldWidget(QWidget *parent = nullptr);

  QHBoxLayout *layout = nullptr;
  QLineEdit *lineEdit = nullptr;
  QAction *action = nullptr;
  QIcon findIcon;
  QIcon clearIcon;
  bool showsFindIcon = true;

signals:
  void textChanged(QString text);

public slots:
  void clear();
  void onTextChanged(const QString &text);
};

#endif
