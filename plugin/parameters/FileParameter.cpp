// The file parameter.
#include "plugin/parameters/FileParameter.h"

#include <QApplication>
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

namespace {

// Lets the user pick a file with a button and passes its path on. The type name in the definition
// settles dialogMode, which typeName turns back into the name to split by and askForFile into a
// kind of dialog. The value is kept as a plain path: valueText quotes it, and the button shows
// only the file name. setValue stores and shows a path silently, and onButtonPressed announces
// after calling it.
const char *typeName(FileParameter::DialogMode mode) {
  switch (mode) {
  case FileParameter::Input:
    return "filein";
  case FileParameter::Output:
    return "fileout";
  default:
    return "file";
  }
}

QWidget *firstTopLevelWidget() {
  // Null when the application has no top-level widget; the dialog then opens without a parent.
  const QWidgetList widgets = QApplication::topLevelWidgets();
  return widgets.isEmpty() ? nullptr : widgets.first();
}

} // namespace

FileParameter::FileParameter(QObject *parent) : AbstractParameter(parent, true) {}

FileParameter::~FileParameter() { deleteWidgets(); }

void FileParameter::deleteWidgets() {
  delete labelWidget.data();
  delete button.data();
}

bool FileParameter::parseDefinition(const char *definition, int &length) {
  // A definition that is neither "filein" nor "fileout" is tried as "file", and the split below
  // then decides whether it is accepted.
  dialogMode = hasType(QStringLiteral("filein"), definition)    ? Input
               : hasType(QStringLiteral("fileout"), definition) ? Output
                                                                 : InputOutput;
  const QStringList parts = splitDefinition(QLatin1String(typeName(dialogMode)), definition, length);
  if (parts.isEmpty()) return false;
  labelText = ParameterSupport::plainLabel(parts[0]);
  defaultValue = value = ParameterSupport::withoutEnclosingQuotes(parts[1]);
  return true;
}

bool FileParameter::addToGrid(QWidget *widget, int row) {
  QGridLayout *layout = ParameterSupport::gridOf(widget);
  if (!layout) return false;
  grid = layout;
  this->row = row;
  deleteWidgets();
  // No button exists yet to measure, so the name is shortened with the font of the parent widget,
  // to a third of its inner width. "/data/result.png" shows as "result.png" if that fits.
  const QString text =
      value.isEmpty() ? QStringLiteral("...")
                      : QFontMetrics(widget->font())
                            .elidedText(QFileInfo(value).fileName(), Qt::ElideRight, widget->contentsRect().width() / 3);
  button = new QPushButton(text, widget);
  button->setIcon(IconProvider::themeIcon(QStringLiteral("document-open")));
  labelWidget = new QLabel(labelText, widget);
  layout->addWidget(labelWidget, row, 0);
  layout->addWidget(button, row, 1, 1, 2);
  connect(button.data(), &QPushButton::clicked, this, &FileParameter::onButtonPressed);
  return true;
}

QString FileParameter::valueText() const { return quotedArgument(value); }

QString FileParameter::plainValueText() const { return value; }

bool FileParameter::needsQuoting() const { return true; }

void FileParameter::setValue(const QString &text) {
  value = text;
  // Without a row only the value changes; addToGrid later makes the button text from it.
  if (button)
    button->setText(value.isEmpty() ? QStringLiteral("...")
                                    : ParameterSupport::elidedForButton(button, QFileInfo(value).fileName()));
}

void FileParameter::restoreDefault() { setValue(defaultValue); }

QString FileParameter::askForFile(const QString &folder) {
  const QString title = tr("Select a file");
  if (dialogMode == Output) return QFileDialog::getSaveFileName(firstTopLevelWidget(), title, folder);
  if (dialogMode == Input) return QFileDialog::getOpenFileName(firstTopLevelWidget(), title, folder);
  QFileDialog dialog(qobject_cast<QWidget *>(parent()), title, folder);
  // The file may be meant for reading as well as writing, so choosing an existing one asks nothing
  // about overwriting, and AnyFile below also accepts a name that does not exist yet.
  dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!value.isEmpty()) dialog.selectFile(value);
  dialog.exec();
  const QStringList files = dialog.selectedFiles();
  // With no file selected, selectedFiles can return the current folder, so a folder counts as no
  // choice.
  if (files.isEmpty() || QFileInfo(files.first()).isDir()) return QString();
  return files.first();
}

void FileParameter::onButtonPressed() {
  // Starts where the current file lies, "/data/in" for "/data/in/a.png", or in the last remembered
  // folder when there is no value. If that folder does not exist, the home folder takes its place.
  QString folder = value.isEmpty() ? DialogSettings::fileParameterDefaultPath() : QFileInfo(value).path();
  if (!QFileInfo(folder).isDir()) folder = QDir::homePath();
  const QString file = askForFile(folder);
  if (!file.isEmpty()) {
    value = file;
    // Only the folder is remembered, as the starting point for parameters whose value is empty.
    DialogSettings::setFileParameterDefaultPath(QFileInfo(file).path());
  } else {
    // An empty answer from the dialog also clears the earlier path, and the button goes back to
    // "...".
    value.clear();
  }
  // The value is already stored; this call brings the button text up to date.
  setValue(value);
  announceChange();
}
