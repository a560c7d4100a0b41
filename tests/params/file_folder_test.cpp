// The file and folder parameters: definitions, button texts, quoted value
// texts, the file and folder dialogs accepted and cancelled, and the
// process-wide folders they start from.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "ParamsTestUtil.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/parameters/FileParameter.h"
#include "plugin/parameters/FolderParameter.h"

namespace file_folder_test {

namespace {

using ParamsTest::ParameterRow;

// The cast is valid because ParameterRow's constructor installs a QGridLayout on its holder.
QGridLayout *gridOf(const ParameterRow &made) { return static_cast<QGridLayout *>(made.holder()->layout()); }

// The default folders as the settings give them, for one scope.
class DefaultFolders {
public:
  // The members are filled from the settings in the initializer list, before the body overwrites
  // them. Inside the body `file` and `folder` mean the arguments, which hide the members of the
  // same name.
  DefaultFolders(const QString &file, const QString &folder)
      : file(DialogSettings::fileParameterDefaultPath()), folder(DialogSettings::folderParameterDefaultValue()) {
    DialogSettings::setFileParameterDefaultPath(file);
    DialogSettings::setFolderParameterDefaultValue(folder);
  }
  ~DefaultFolders() {
    // Here the names mean the members, that is the folders in force before the scope began.
    DialogSettings::setFileParameterDefaultPath(file);
    DialogSettings::setFolderParameterDefaultValue(folder);
  }

private:
  QString file, folder;
};

// Whether a button text shows `name`, whole or elided at its end.
bool showsName(const QString &shown, const QString &name) {
  if (shown == name) return true;
  // The text must end in an ellipsis, and what stands before it must begin the name: "pict…"
  // passes for "pictures". The minimum size of 2 refuses a lone ellipsis, which would match any
  // name.
  return shown.size() >= 2 && shown.endsWith(QChar(0x2026)) && name.startsWith(shown.left(shown.size() - 1));
}

TEST(FileParameter, DefinitionGivesModeButtonTextAndQuotedValue) {
  struct Case {
    const char *definition;
    FileParameter::DialogMode mode;
    const char *buttonText;
    // The plain text is the bare path; the value text below is the same path quoted and escaped as
    // one argument.
    const char *plain;
    const char *valueText;
  };
  const Case cases[] = {
      {"Output = fileout(result.png)", FileParameter::Output, "result.png", "result.png", "\"result.png\""},
      {"Output = fileout(\"result.png\")", FileParameter::Output, "result.png", "result.png", "\"result.png\""},
      {"Input = filein()", FileParameter::Input, "...", "", "\"\""},
      {"F = file()", FileParameter::InputOutput, "...", "", "\"\""},
      {"F = file(/tmp/a b/c.png)", FileParameter::InputOutput, "c.png", "/tmp/a b/c.png", "\"/tmp/a b/c.png\""},
      {"F = FILEIN(x.png)", FileParameter::Input, "x.png", "x.png", "\"x.png\""},
      // One double quote alone is not a pair and stays.
      {"F = file(\")", FileParameter::InputOutput, "\"", "\"", "\"\\\"\""},
      // Quotes inside the path and a final backslash are escaped, so the
      // path stays one argument.
      {"F = file(a\"b.png)", FileParameter::InputOutput, "a\"b.png", "a\"b.png", "\"a\\\"b.png\""},
      {"F = file(C:\\dir\\)", FileParameter::InputOutput, "C:\\dir\\", "C:\\dir\\", "\"C:\\dir\\\\\""},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.definition);
    ParameterRow made(test.definition);
    FileParameter *file = qobject_cast<FileParameter *>(made.parameter());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->mode(), test.mode);
    EXPECT_EQ(made.find<QPushButton>()->text(), QString(test.buttonText));
    EXPECT_EQ(file->plainValueText(), QString(test.plain));
    EXPECT_EQ(file->valueText(), QString(test.valueText));
    EXPECT_TRUE(file->needsQuoting());
    EXPECT_FALSE(made.find<QPushButton>()->icon().isNull());
    // The button stands in column 2, whereas the colour parameter keeps its button in column 1.
    EXPECT_EQ(gridOf(made)->itemAtPosition(0, 2)->widget(), made.find<QPushButton>());
  }
  // Without the closing bracket the definition is refused and no parameter is made.
  EXPECT_EQ(ParameterRow("F = file(x").parameter(), nullptr);
}

TEST(FileParameter, LongNamesAreElidedAtTheEnd) {
  // With 204 characters the name is far wider than a third of the 300 pixel holder, so it has to
  // be elided.
  const QString name = QString(200, QChar('n')) + ".png";
  const QByteArray definition = ("F = file(/tmp/" + name + ")").toUtf8();
  // Placing is put off so that the holder can be resized first: the text is fitted to a third of
  // the holder's width as addToGrid finds it.
  ParameterRow made(definition.constData(), false);
  made.holder()->resize(300, 100);
  made.parameter()->addToGrid(made.holder(), 0);
  const QString shown = made.find<QPushButton>()->text();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(name.startsWith(shown.left(shown.size() - 1)));
  EXPECT_LE(QFontMetrics(made.holder()->font()).horizontalAdvance(shown), made.holder()->contentsRect().width() / 3);
  // A value set later is elided to the button's own usable width.
  made.parameter()->setValue("/x/" + name);
  QPushButton *button = made.find<QPushButton>();
  EXPECT_TRUE(button->text().endsWith(QChar(0x2026)));
  // The limit is now the button's own contents less 10 pixels, no longer a third of the holder.
  EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), button->contentsRect().width() - 10);
  made.parameter()->setValue("");
  EXPECT_EQ(button->text(), QString("..."));
  made.parameter()->restoreDefault();
  // Eliding touches only the text on the button; the restored value is the full path.
  EXPECT_EQ(made.parameter()->plainValueText(), "/tmp/" + name);
}

struct FileDialogCase {
  const char *definition;
  bool accept;
  // "filein" needs a file that is there, while an output may name one that is not.
  bool existing; // pick an existing file (else a new name)
  bool picked;   // the value becomes the picked file (else it is cleared)
};

TEST(FileParameter, DialogsTakeAPickedFileAndClearTheValueWhenCancelled) {
  // Two separate folders let the checks tell whether the default path has moved to the picked
  // file's folder or has stayed at the start.
  QTemporaryDir start, picked;
  ASSERT_TRUE(start.isValid() && picked.isValid());
  // Only the existence of in.png matters, so it is created empty and closed at once. out.png is
  // never created.
  QFile existing(picked.filePath("in.png"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  const FileDialogCase cases[] = {
      {"F = filein()", true, true, true},
      {"F = filein(old.png)", false, true, false},
      {"F = fileout(old.png)", true, false, true},
      {"F = fileout(old.png)", false, false, false},
      {"F = file(old.png)", true, true, true},
      {"F = file(old.png)", true, false, true},
      // The file dialog of "file" ignores its result: a cancel keeps what
      // the dialog held, which is the preselected path.
      {"F = file()", false, false, false},
  };
  for (const FileDialogCase &test : cases) {
    SCOPED_TRACE(std::string(test.definition) + (test.accept ? " accepted" : " cancelled"));
    // The scope lies inside the loop, so a path stored by an accepted case is put back and the
    // next case begins at `start` again.
    DefaultFolders folders(start.path(), start.path());
    ParameterRow made(test.definition);
    QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
    const QString chosen = picked.filePath(test.existing ? "in.png" : "out.png");
    QString title;
    // The action is set up before the click, because click() returns only once the dialog has
    // closed.
    ParamsTest::whenModalOpens([&](QWidget *modal) {
      QFileDialog *dialog = qobject_cast<QFileDialog *>(modal);
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle();
      if (test.accept) {
        dialog->selectFile(chosen);
        // QFileDialog declares accept() as protected while QDialog has it public. The call through
        // the base is virtual, so the file dialog's own version still runs.
        static_cast<QDialog *>(dialog)->accept();
      } else {
        dialog->reject();
      }
    });
    made.find<QPushButton>()->click();
    EXPECT_EQ(title, QString("Select a file"));
    // One announcement is expected in both cases, as a cancelled dialog also sets the value, to
    // empty.
    EXPECT_EQ(spy.count(), 1);
    if (test.picked) {
      EXPECT_EQ(made.parameter()->plainValueText(), chosen);
      EXPECT_EQ(made.find<QPushButton>()->text(), QFileInfo(chosen).fileName());
      // A picked file moves the process-wide default path to its folder, where the next file
      // parameter without a value will start.
      EXPECT_EQ(DialogSettings::fileParameterDefaultPath(), picked.path());
    } else {
      EXPECT_EQ(made.parameter()->plainValueText(), QString());
      EXPECT_EQ(made.find<QPushButton>()->text(), QString("..."));
      // A cancel clears the value of this parameter but leaves the shared default path alone.
      EXPECT_EQ(DialogSettings::fileParameterDefaultPath(), start.path());
    }
  }
}

TEST(FileParameter, DialogStartsInTheFolderOfTheValueOrAtHome) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  struct Case {
    QString value;
    QString defaultPath;
    QString start;
  };
  // The folder of the value comes first and the default path counts only when the value is empty.
  // Whichever was chosen, a folder that does not exist is replaced by home: in the last row the
  // default path exists but is not used, since the value names a folder.
  const Case cases[] = {
      {folder.filePath("x.png"), "/no/such/folder", folder.path()},
      {"", folder.path(), folder.path()},
      {"", "/no/such/folder", QDir::homePath()},
      {"/no/such/folder/x.png", folder.path(), QDir::homePath()},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.value.toStdString() + " / " + test.defaultPath.toStdString());
    DefaultFolders folders(test.defaultPath, test.defaultPath);
    ParameterRow made("F = fileout()");
    made.parameter()->setValue(test.value);
    QString directory;
    ParamsTest::whenModalOpens([&](QWidget *modal) {
      // The directory is read while the dialog is open; rejecting it afterwards ends the click.
      directory = static_cast<QFileDialog *>(modal)->directory().absolutePath();
      static_cast<QFileDialog *>(modal)->reject();
    });
    made.find<QPushButton>()->click();
    EXPECT_EQ(directory, test.start);
  }
}

TEST(FolderParameter, DefinitionGivesFolderButtonTextAndQuotedValue) {
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  ASSERT_TRUE(QDir(base.path()).mkpath("pictures"));
  // A folder whose name holds a quote and ends in a backslash. It has to exist, as a missing
  // folder would be replaced by home and the escaping would go untested.
  ASSERT_TRUE(QDir(base.path()).mkpath("a\"b\\"));
  // An empty definition takes the folder preference, so it is set to a known folder here.
  DefaultFolders folders(base.path(), base.path());
  const QString pictures = base.filePath("pictures");
  const QString odd = base.filePath("a\"b\\");
  struct Case {
    QString definition;
    QString value;
    QString buttonText;
  };
  const Case cases[] = {
      {"Folder = folder(" + pictures + ")", pictures, "pictures"},
      {"Folder = folder(\"" + pictures + "\")", pictures, "pictures"},
      {"Folder = folder()", base.path(), QDir(base.path()).dirName()},
      // A folder that does not exist is shown and written as home.
      {"Folder = folder(/no/such/folder)", QDir::homePath(), QDir::home().dirName()},
      {"Folder = folder(" + odd + ")", odd, "a\"b\\"},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.definition.toStdString());
    ParameterRow made(test.definition.toUtf8().constData());
    ASSERT_NE(made.parameter(), nullptr);
    EXPECT_EQ(made.parameter()->plainValueText(), test.value);
    QString escaped = test.value;
    escaped.replace("\"", "\\\"");
    if (escaped.endsWith('\\')) escaped += '\\';
    EXPECT_EQ(made.parameter()->valueText(), "\"" + escaped + "\"");
    EXPECT_TRUE(made.parameter()->needsQuoting());
    // The names of the temporary folder and of home vary from machine to machine, so a shortened
    // text is accepted too.
    EXPECT_TRUE(showsName(made.find<QPushButton>()->text(), test.buttonText))
        << made.find<QPushButton>()->text().toStdString();
    EXPECT_FALSE(made.find<QPushButton>()->icon().isNull());
  }
}

TEST(FolderParameter, SetValueAndRestoreDefault) {
  QTemporaryDir base, other;
  ASSERT_TRUE(base.isValid() && other.isValid());
  DefaultFolders folders(base.path(), base.path());
  ParameterRow empty("Folder = folder()");
  QSignalSpy spy(empty.parameter(), &AbstractParameter::valueChanged);
  empty.parameter()->setValue(other.path());
  EXPECT_EQ(empty.parameter()->plainValueText(), other.path());
  // A missing folder and an empty text are treated differently: the first falls back to home, the
  // second to the preference folder.
  empty.parameter()->setValue("/no/such/folder");
  EXPECT_EQ(empty.parameter()->plainValueText(), QDir::homePath());
  empty.parameter()->setValue("");
  EXPECT_EQ(empty.parameter()->plainValueText(), base.path());
  empty.parameter()->setValue(other.path());
  // An empty default returns to the preference folder.
  empty.parameter()->restoreDefault();
  EXPECT_EQ(empty.parameter()->plainValueText(), base.path());
  // Neither the four setValue calls nor restoreDefault announce a change.
  EXPECT_EQ(spy.count(), 0);

  const QByteArray definition = ("Folder = folder(" + other.path() + ")").toUtf8();
  ParameterRow given(definition.constData());
  given.parameter()->setValue(base.path());
  // When the definition names a folder, restoring returns to that one and not to the preference,
  // which is `base` here.
  given.parameter()->restoreDefault();
  EXPECT_EQ(given.parameter()->plainValueText(), other.path());
}

TEST(FolderParameter, PickedFolderIsKeptAndStartsLaterFolders) {
  QTemporaryDir start, picked;
  ASSERT_TRUE(start.isValid() && picked.isValid());
  // Unlike in the file dialog test the scope lies outside the loop, because the preference set by
  // the accepted dialog has to last until `later` is built.
  DefaultFolders folders(start.path(), start.path());
  // The cancelled case comes first. It leaves the preference at `start`, so the accepted case
  // still opens there and one check of the directory serves both.
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "accepted" : "cancelled");
    ParameterRow made("Folder = folder()");
    QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
    QString title, directory;
    ParamsTest::whenModalOpens([&](QWidget *modal) {
      QFileDialog *dialog = qobject_cast<QFileDialog *>(modal);
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle();
      directory = dialog->directory().absolutePath();
      // The dialog must offer folders only.
      EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
      if (accept) {
        dialog->selectFile(picked.path());
        static_cast<QDialog *>(dialog)->accept();
      } else {
        dialog->reject();
      }
    });
    made.find<QPushButton>()->click();
    EXPECT_EQ(title, QString("Select a folder"));
    EXPECT_EQ(directory, start.path());
    // A cancelled dialog announces once as well, although the value ends as it began.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(made.parameter()->plainValueText(), accept ? picked.path() : start.path());
    // The preference follows an accepted folder itself, whereas the file parameter stores the
    // folder that contains its file.
    EXPECT_EQ(DialogSettings::folderParameterDefaultValue(), accept ? picked.path() : start.path());
  }
  // A folder() built later starts at the picked folder.
  ParameterRow later("Folder = folder()");
  EXPECT_EQ(later.parameter()->plainValueText(), picked.path());
  EXPECT_TRUE(showsName(later.find<QPushButton>()->text(), QDir(picked.path()).dirName()));
}

TEST(DialogSettings, DefaultFoldersAreReadAndWrittenBack) {
  // The keys are taken out first, so that the reading below shows the fallback, which is home for
  // both.
  QSettings().remove("FileParameterDefaultPath");
  QSettings().remove("FolderParameterDefaultValue");
  DialogSettings::readSettings(false);
  EXPECT_EQ(DialogSettings::fileParameterDefaultPath(), QDir::homePath());
  EXPECT_EQ(DialogSettings::folderParameterDefaultValue(), QDir::homePath());
  DialogSettings::setFileParameterDefaultPath("/some/files");
  DialogSettings::setFolderParameterDefaultValue("/some/folder");
  {
    QSettings settings;
    // The settings object lives in a block of its own, so it is destroyed before the values are
    // read back.
    DialogSettings::writeSettings(settings);
  }
  // Blanking the values in memory makes sure that the paths found afterwards came from the stored
  // settings.
  DialogSettings::setFileParameterDefaultPath("");
  DialogSettings::setFolderParameterDefaultValue("");
  DialogSettings::readSettings(false);
  EXPECT_EQ(DialogSettings::fileParameterDefaultPath(), QString("/some/files"));
  EXPECT_EQ(DialogSettings::folderParameterDefaultValue(), QString("/some/folder"));
  // The stored keys are removed and read once more, so that later tests find home as the default
  // again.
  QSettings().remove("FileParameterDefaultPath");
  QSettings().remove("FolderParameterDefaultValue");
  // This key is cleared along with the folders, since the colour test expects native dialogs to be
  // off when it starts.
  QSettings().remove("Config/NativeColorDialogs");
  DialogSettings::readSettings(false);
}

} // namespace

namespace {

// The image of an icon at 16 x 16.
QImage iconImage(const QIcon &icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

TEST(ParameterIcons, RowsUseTheIconsOfTheTheme) {
  struct Case {
    const char *definition;
    const char *icon;
  };
  const Case cases[] = {{"F = file()", "document-open"}, {"F = folder()", "folder"}, {"T = text(a)", "view-refresh"}};
  for (const Case &test : cases) {
    SCOPED_TRACE(test.definition);
    // Indexed by `dark`: element 0 is the light icon and element 1 the dark one.
    QImage shown[2];
    for (bool dark : {false, true}) {
      // The theme is set before the row is built and lasts as long as the row does. Its destructor
      // puts the preference back after each round.
      ParamsTest::DarkTheme theme(dark);
      ParameterRow made(test.definition);
      // The text parameter has no push button; its icon belongs to the first action of the line
      // edit.
      const QIcon icon = made.find<QPushButton>() ? made.find<QPushButton>()->icon()
                                                  : made.find<QLineEdit>()->actions().first()->icon();
      const QString light = QString(":/icons/%1.png").arg(test.icon);
      const QString darkFile = QString(":/icons/dark/%1.png").arg(test.icon);
      // Both files must load, otherwise a null image could be compared with another null image and
      // pass.
      ASSERT_FALSE(QImage(light).isNull());
      ASSERT_FALSE(QImage(darkFile).isNull());
      shown[dark] = iconImage(icon);
      // QImage compares formats as well as pixels, so both sides are converted to the same format
      // first.
      EXPECT_EQ(shown[dark], QImage(dark ? darkFile : light).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    // If the two files were alike, the comparisons above could not tell which theme was used.
    EXPECT_NE(shown[0], shown[1]);
  }
  // The point's add and remove icons follow the theme too.
  for (bool dark : {false, true}) {
    // These icons are asked for directly from the settings, without building a point parameter, so
    // only the theme has to be in force.
    ParamsTest::DarkTheme theme(dark);
    const char *folder = dark ? ":/icons/dark/" : ":/icons/";
    EXPECT_EQ(iconImage(DialogSettings::listAddIcon()),
              QImage(QString("%1list-add.png").arg(folder)).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(iconImage(DialogSettings::listRemoveIcon()),
              QImage(QString("%1list-remove.png").arg(folder)).convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
}

} // namespace

} // namespace file_folder_test
