// The multi-line text editor of the text parameter.
#include "plugin/parameters/MultilineTextParameterWidget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

// Builds a name label and a button above a plain text editor, and reports through valueChanged
// when the user asks for the text to be used. The signal carries no text, so a receiver reads it
// with text(). The button and the key filter on the editor both lead to that signal.
MultilineTextParameterWidget::MultilineTextParameterWidget(const QString &name, const QString &text, QWidget *parent)
    : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("MultilineTextParameterWidget"));
  resize(403, 210);
  setWindowTitle(tr("Form"));
  QVBoxLayout *verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  QHBoxLayout *horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  label = new QLabel(this);
  label->setObjectName(QStringLiteral("label"));
  horizontalLayout->addWidget(label);
  updateButton = new QPushButton(tr("Update"), this);
  updateButton->setObjectName(QStringLiteral("pbUpdate"));
  updateButton->setToolTip(tr("Ctrl+Return"));
  horizontalLayout->addWidget(updateButton);
  verticalLayout->addLayout(horizontalLayout);
  textEdit = new QTextEdit(this);
  textEdit->setObjectName(QStringLiteral("textEdit"));
  verticalLayout->addWidget(textEdit);

  label->setText(name);
  textEdit->setPlainText(text);
  // The filter sees key presses before the editor does, which lets Ctrl+Return act as a command
  // instead of as input.
  textEdit->installEventFilter(this);
  connect(updateButton, &QPushButton::clicked, this, &MultilineTextParameterWidget::onUpdate);
}

QString MultilineTextParameterWidget::text() const { return textEdit->toPlainText(); }

// Emits no valueChanged, since the editor's own change signal is not connected.
void MultilineTextParameterWidget::setText(const QString &text) { textEdit->setPlainText(text); }

bool MultilineTextParameterWidget::eventFilter(QObject *watched, QEvent *event) {
  if (watched == textEdit && event->type() == QEvent::KeyPress) {
    const QKeyEvent *key = static_cast<const QKeyEvent *>(event);
    // Key_Enter is the keypad's key. Only Ctrl is tested, so further modifiers held with it do not
    // matter.
    if (key->modifiers().testFlag(Qt::ControlModifier) && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      emit valueChanged();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MultilineTextParameterWidget::onUpdate(bool) { emit valueChanged(); }
