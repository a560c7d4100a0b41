// The text parameter.
#include "plugin/parameters/TextParameter.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include "plugin/catalog/ArgumentString.h"
#include "plugin/settings/IconProvider.h"
#include "plugin/parameters/MultilineTextParameterWidget.h"
#include "plugin/parameters/ParameterSupport.h"

// Parses a text definition, shows the text in one of two editors and reads it back quoted.
// parseDefinition must run before addToGrid, since it decides which editor gets built. From then
// on the editor holds the current text, while `value` keeps only what was last set from code. Both
// editors report to onValueChanged, and `connected` guards against connecting them twice.
TextParameter::TextParameter(QObject *parent) : AbstractParameter(parent, true) {}

TextParameter::~TextParameter() { deleteWidgets(); }

// Widgets already deleted with their parent have become null here, and deleting null does nothing.
// The refresh action is a child of the line edit and goes with it.
void TextParameter::deleteWidgets() {
  delete lineEdit.data();
  delete multilineWidget.data();
  delete labelWidget.data();
}

bool TextParameter::parseDefinition(const char *definition, int &length) {
  const QStringList parts = splitDefinition(QStringLiteral("text"), definition, length);
  if (parts.isEmpty()) return false;
  labelText = ParameterSupport::plainLabel(parts[0]);

  // A leading "0," or "1," is the multi-line flag; any other number is
  // part of the text.
  QString text = parts[1];
  multiline = false;
  // "1,first" loses its "1," and becomes multi-line; "12,3" does not match, since the comma must
  // follow the single digit, and stays whole.
  static const QRegularExpression flag(QStringLiteral("^\\s*(0|1)\\s*,"));
  const QRegularExpressionMatch match = flag.match(text);
  if (match.hasMatch() && match.capturedLength() > 0) {
    multiline = match.captured(1) == QLatin1String("1");
    text.remove(0, match.capturedLength());
  }
  text = ParameterSupport::withoutQuotes(text.trimmed());
  text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
  text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  defaultValue = value = text;
  return true;
}

bool TextParameter::addToGrid(QWidget *widget, int row) {
  QGridLayout *layout = ParameterSupport::gridOf(widget);
  if (!layout) return false;
  grid = layout;
  this->row = row;
  // The new editor starts from `value`, so text typed into the old one is not carried over.
  deleteWidgets();
  // The old connections went with the old editor; were the flag still set, connectWidgets would
  // return early and the new editor would stay silent.
  connected = false;
  if (multiline) {
    multilineWidget = new MultilineTextParameterWidget(labelText, value, widget);
    layout->addWidget(multilineWidget, row, 0, 1, 3);
  } else {
    labelWidget = new QLabel(labelText, widget);
    lineEdit = new QLineEdit(value, widget);
    layout->addWidget(labelWidget, row, 0);
    layout->addWidget(lineEdit, row, 1, 1, 2);
    updateAction = lineEdit->addAction(IconProvider::themeIcon(QStringLiteral("view-refresh")),
                                       QLineEdit::TrailingPosition);
  }
  connectWidgets();
  return true;
}

// Falls back to `value` while no editor exists, as before addToGrid.
QString TextParameter::editorText() const {
  if (multilineWidget) return multilineWidget->text();
  if (lineEdit) return lineEdit->text();
  return value;
}

QString TextParameter::valueText() const { return quotedArgument(editorText()); }

QString TextParameter::plainValueText() const { return editorText(); }

bool TextParameter::needsQuoting() const { return true; }

void TextParameter::setValue(const QString &text) {
  value = text;
  if (!multilineWidget && !lineEdit) return;
  disconnectWidgets();
  if (multilineWidget)
    multilineWidget->setText(text);
  else
    lineEdit->setText(text);
  connectWidgets();
}

void TextParameter::restoreDefault() {
  if (multilineWidget)
    multilineWidget->setText(defaultValue);
  else if (lineEdit)
    lineEdit->setText(defaultValue);
  value = defaultValue;
}

void TextParameter::onValueChanged() { announceChange(); }

void TextParameter::connectWidgets() {
  if (connected) return;
  if (multilineWidget) {
    connect(multilineWidget.data(), &MultilineTextParameterWidget::valueChanged, this, &TextParameter::onValueChanged);
  } else if (lineEdit) {
    // Comes with Return or the loss of focus, so single keystrokes announce nothing.
    connect(lineEdit.data(), &QLineEdit::editingFinished, this, &TextParameter::onValueChanged);
    connect(updateAction.data(), &QAction::triggered, this, &TextParameter::onValueChanged);
  } else {
    return;
  }
  connected = true;
}

void TextParameter::disconnectWidgets() {
  if (multilineWidget) multilineWidget->disconnect(this);
  if (lineEdit) lineEdit->disconnect(this);
  if (updateAction) updateAction->disconnect(this);
  connected = false;
}
