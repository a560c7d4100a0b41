// The folder parameter.
#include "plugin/parameters/FolderParameter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "plugin/catalog/ArgumentString.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/settings/IconProvider.h"
#include "plugin/parameters/ParameterSupport.h"

// Lets the user pick a folder with a button and passes its path on quoted. After parsing, each new
// value goes through setValue, which swaps an empty text for the remembered folder and one that is
// no existing folder for the home folder, then relabels the button. Only onButtonPressed
// announces, after a cancelled dialog too.
FolderParameter::FolderParameter(QObject *parent) : AbstractParameter(parent, true) {}

FolderParameter::~FolderParameter() { deleteWidgets(); }

void FolderParameter::deleteWidgets() {
  delete labelWidget.data();
  delete button.data();
}

bool FolderParameter::parseDefinition(const char *definition, int &length) {
  const QStringList parts = splitDefinition(QStringLiteral("folder"), definition, length);
  if (parts.isEmpty()) return false;
  labelText = ParameterSupport::plainLabel(parts[0]);
  const QString folder = ParameterSupport::withoutEnclosingQuotes(parts[1]);
  // The default stays empty when the definition names no folder, so restoreDefault takes the
  // folder remembered at that moment, not the one from parsing.
  defaultValue = folder;
  value = folder.isEmpty() ? DialogSettings::folderParameterDefaultValue() : folder;
  return true;
}

bool FolderParameter::addToGrid(QWidget *widget, int row) {
  QGridLayout *layout = ParameterSupport::gridOf(widget);
  if (!layout) return false;
  grid = layout;
  this->row = row;
  deleteWidgets();
  button = new QPushButton(widget);
  button->setIcon(IconProvider::themeIcon(QStringLiteral("folder")));
  labelWidget = new QLabel(labelText, widget);
  layout->addWidget(labelWidget, row, 0);
  layout->addWidget(button, row, 1, 1, 2);
  connect(button.data(), &QPushButton::clicked, this, &FolderParameter::onButtonPressed);
  // Comes after the button is made, to label it, and also checks the parsed folder, which
  // parseDefinition takes over without testing that it exists.
  setValue(value);
  return true;
}

QString FolderParameter::valueText() const { return quotedArgument(value); }

QString FolderParameter::plainValueText() const { return value; }

bool FolderParameter::needsQuoting() const { return true; }

void FolderParameter::setValue(const QString &text) {
  value = text;
  if (value.isEmpty())
    value = DialogSettings::folderParameterDefaultValue();
  else if (!QFileInfo(value).isDir())
    value = QDir::homePath();
  // The path is made absolute first so that its last part is a real name: "/data/images/" shows
  // "images", and "." shows the name of the current folder.
  if (button)
    button->setText(ParameterSupport::elidedForButton(button, QDir(QDir(value).absolutePath()).dirName()));
}

void FolderParameter::restoreDefault() { setValue(defaultValue); }

void FolderParameter::onButtonPressed() {
  const QString kept = value;
  const QString folder = QFileDialog::getExistingDirectory(qobject_cast<QWidget *>(parent()), tr("Select a folder"),
                                                           value, QFileDialog::ShowDirsOnly);
  if (!folder.isEmpty()) {
    // The pick becomes the shared fallback, which later fills in for folder parameters with an
    // empty text.
    DialogSettings::setFolderParameterDefaultValue(folder);
    setValue(folder);
  } else {
    // Cancelling keeps the old folder, but setValue tests it again, so one deleted in the meantime
    // gives way to the home folder.
    setValue(kept);
  }
  announceChange();
}
