// The settings dialog: its form, the choices and what they select, the
// live effect of each control, what every way of closing stores, the
// theme choice, the update button, the clickable pictures, the language
// combo and the dark palette.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QTabWidget>
#include <QtTest/QTest>

#include "../panels/BlockedRun.h"
#include "../panels/WidgetLookup.h"
#include "OpenFiles.h"
#include "StoreFixture.h"
#include "plugin/settings/ClickableLabel.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/settings/LanguageSelectionWidget.h"
#include "plugin/settings/LanguageTable.h"
#include "plugin/window/MainWindow.h"
#include "plugin/support/PluginLog.h"
#include "plugin/catalog/Updater.h"

namespace dialog_test {

namespace {

using DialogTest = StoreFixture;

// A widget of the form: object name, class, the parent's object name and
// its text (button and label text, group box title).
struct FormEntry {
  const char *name;
  // Compared with the name in the widget's meta object, so a plain QLabel in the place of a
  // ClickableLabel fails.
  const char *className;
  // "DialogSettings" means the dialog itself. The two pages name qt_tabwidget_stackedwidget
  // because QTabWidget puts its pages into an internal stack of that name, which is their real
  // parent.
  const char *parent;
  // Empty for classes that shownText does not handle, such as combo and spin boxes, and for labels
  // that show a picture.
  const char *text;
};

// Tries the three base classes in turn; QAbstractButton covers push buttons, radio buttons and
// check boxes alike. Anything else gives a null string, which compares equal to the empty text of
// a table entry.
QString shownText(const QObject *object) {
  if (auto *button = qobject_cast<const QAbstractButton *>(object)) return button->text();
  if (auto *label = qobject_cast<const QLabel *>(object)) return label->text();
  if (auto *box = qobject_cast<const QGroupBox *>(object)) return box->title();
  return QString();
}

TEST_F(DialogTest, FormObjectsAndTexts) {
  DialogSettings dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), QString("Settings"));
  const FormEntry entries[] = {
      {"tabWidget", "QTabWidget", "DialogSettings", ""},
      {"interface", "QWidget", "qt_tabwidget_stackedwidget", ""},
      {"other", "QWidget", "qt_tabwidget_stackedwidget", ""},
      {"pbOk", "QPushButton", "DialogSettings", "&Ok"},
      {"groupBox_2", "QGroupBox", "interface", "Layout"},
      {"labelPreviewLeft", "ClickableLabel", "groupBox_2", ""},
      {"rbLeftPreview", "QRadioButton", "groupBox_2", "Preview on the &left"},
      {"labelPreviewRight", "ClickableLabel", "groupBox_2", ""},
      {"rbRightPreview", "QRadioButton", "groupBox_2", "Pre&view on right side"},
      {"line", "QFrame", "groupBox_2", ""},
      {"cbShowLogos", "QCheckBox", "groupBox_2", "Show institution logos"},
      {"groupBox_3", "QGroupBox", "interface", "Theme"},
      {"rbDefaultTheme", "QRadioButton", "groupBox_3", "&Default"},
      {"rbDarkTheme", "QRadioButton", "groupBox_3", "Dar&k"},
      {"label", "QLabel", "groupBox_3", "<i>(Restart needed)</I>"},
      {"groupBox_5", "QGroupBox", "interface", "Language"},
      {"languageSelector", "LanguageSelectionWidget", "groupBox_5", ""},
      {"groupBox_6", "QGroupBox", "interface", "Preview"},
      {"label_2", "QLabel", "groupBox_6", "Timeout (seconds)"},
      {"sbPreviewTimeout", "QSpinBox", "groupBox_6", ""},
      {"cbPreviewZoom", "QCheckBox", "groupBox_6", "Always enable preview zooming"},
      {"label_3", "QLabel", "groupBox_6",
       "<html><head/><body><p><span style=\" font-style:italic;\">(Warning: preview may be inaccurate<br/>if "
       "checked.)</span></p></body></html>"},
      {"groupBox_4", "QGroupBox", "interface", "Dialogs"},
      {"cbNativeColorDialogs", "QCheckBox", "groupBox_4", "Use native color dialog"},
      {"groupBox", "QGroupBox", "other", "Internet updates"},
      {"cbUpdatePeriodicity", "QComboBox", "groupBox", ""},
      {"pbUpdate", "QPushButton", "groupBox", "Update now"},
      {"groupBox_7", "QGroupBox", "other", "Output messages"},
      {"outputMessages", "QComboBox", "groupBox_7", ""},
      {"cbNotifyFailedUpdate", "QCheckBox", "groupBox_7", "Notify when scheduled update fails"},
  };
  for (const FormEntry &e : entries) {
    // The dialog is not among its own children, so its name is resolved here instead of by a
    // lookup.
    const QWidget *parent = QString(e.parent) == "DialogSettings" ? &dialog : child<QWidget>(dialog, e.parent);
    ASSERT_NE(parent, nullptr) << e.name;
    // Looked up among the parent's own children: the language combo has a
    // "label" too.
    const QWidget *widget = parent->findChild<QWidget *>(QLatin1String(e.name), Qt::FindDirectChildrenOnly);
    // Has to stop the test, since the next lines dereference the widget.
    ASSERT_NE(widget, nullptr) << e.name;
    EXPECT_STREQ(widget->metaObject()->className(), e.className) << e.name;
    EXPECT_EQ(shownText(widget), QString(e.text)) << e.name;
  }
  const QTabWidget *tabs = child<QTabWidget>(dialog, "tabWidget");
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), QString("Interface"));
  EXPECT_EQ(tabs->tabText(1), QString("Other"));
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(child<QComboBox>(dialog, "outputMessages")->toolTip(), QString("Output messages"));
  EXPECT_EQ(child<QCheckBox>(dialog, "cbNativeColorDialogs")->toolTip(),
            QString("Check to use Native/OS color dialog, uncheck to use Qt's"));
  // The spin box clamps what it is given to these limits, so the values 0 and 42 used by other
  // tests pass through unchanged.
  EXPECT_EQ(child<QSpinBox>(dialog, "sbPreviewTimeout")->minimum(), 0);
  EXPECT_EQ(child<QSpinBox>(dialog, "sbPreviewTimeout")->maximum(), 999);
  for (const auto &picture : {std::make_pair("labelPreviewLeft", ":/images/preview_left.png"),
                              std::make_pair("labelPreviewRight", ":/images/preview_right.png")}) {
    // A label without a picture gives a null pixmap.
    const QPixmap shown = child<ClickableLabel>(dialog, picture.first)->pixmap(Qt::ReturnByValue);
    // Checked first, because two null images would compare equal and a picture that failed to load
    // would go unnoticed.
    ASSERT_FALSE(shown.isNull()) << picture.first;
    // QImage equality takes the pixel format into account, and a pixmap may hold its picture in
    // another format than the file. The file's image is therefore converted to the pixmap's format
    // before comparing.
    EXPECT_EQ(shown.toImage(), QImage(picture.second).convertToFormat(shown.toImage().format())) << picture.first;
  }
}

TEST_F(DialogTest, ChoiceLists) {
  DialogSettings dialog(nullptr);
  const QComboBox *periodicity = child<QComboBox>(dialog, "cbUpdatePeriodicity");
  EXPECT_EQ(comboTexts(periodicity), QStringList({"Never", "Daily", "Weekly", "Every 2 weeks", "Monthly"}));
  // The data are hours: a week is 7 x 24 = 168 and a month counts as 30 days, 30 x 24 = 720.
  // "Never" is the largest int, not 0 or a negative number.
  EXPECT_EQ(comboData(periodicity), QList<int>({INT_MAX, 24, 168, 336, 720}));
  const QComboBox *messages = child<QComboBox>(dialog, "outputMessages");
  EXPECT_EQ(comboTexts(messages), QStringList({"Quiet (default)", "Verbose (console)", "Verbose (log file)",
                                          "Very verbose (console)", "Very verbose (log file)", "Debug (console)",
                                          "Debug (log file)"}));
  // The value 1 has no entry, so from the second item on the value is the index plus one: index 2
  // gives 3. Tests that select by index depend on this order.
  EXPECT_EQ(comboData(messages), QList<int>({0, 2, 3, 4, 5, 6, 7}));
  // The defaults: weekly, quiet.
  EXPECT_EQ(periodicity->currentText(), QString("Weekly"));
  EXPECT_EQ(messages->currentText(), QString("Quiet (default)"));
}

// Each stored value differs from the default, so a control that ignored the store would show the
// wrong state.
TEST_F(DialogTest, ControlsShowTheStoredPreferences) {
  QSettings settings;
  settings.setValue("Config/PreviewPosition", "Right");
  settings.setValue("Config/DarkTheme", false);
  settings.setValue("Config/LanguageCode", "de");
  settings.setValue("Config/NativeColorDialogs", true);
  settings.setValue("Config/UpdatesPeriodicityValue", 336);
  settings.setValue("LogosAreVisible", false);
  settings.setValue("PreviewTimeout", 42);
  settings.setValue("AlwaysEnablePreviewZoom", true);
  settings.setValue("OutputMessageMode", 6);
  settings.setValue("Config/NotifyIfStartupUpdateFails", false);
  // The accessors return what the last readSettings loaded, so the keys go into the store first
  // and the dialog is built last.
  DialogSettings::readSettings(false);
  DialogSettings dialog(nullptr);
  EXPECT_FALSE(child<QRadioButton>(dialog, "rbLeftPreview")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(dialog, "rbRightPreview")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(dialog, "rbDefaultTheme")->isChecked());
  EXPECT_FALSE(child<QRadioButton>(dialog, "rbDarkTheme")->isChecked());
  EXPECT_EQ(child<LanguageSelectionWidget>(dialog, "languageSelector")->selectedLanguageCode(), QString("de"));
  EXPECT_TRUE(child<QCheckBox>(dialog, "cbNativeColorDialogs")->isChecked());
  // 336 hours are 14 x 24, the entry for two weeks.
  EXPECT_EQ(child<QComboBox>(dialog, "cbUpdatePeriodicity")->currentText(), QString("Every 2 weeks"));
  EXPECT_FALSE(child<QCheckBox>(dialog, "cbShowLogos")->isChecked());
  EXPECT_EQ(child<QSpinBox>(dialog, "sbPreviewTimeout")->value(), 42);
  EXPECT_TRUE(child<QCheckBox>(dialog, "cbPreviewZoom")->isChecked());
  // The mode 6 stands at index 5, because the list has no entry for 1. Using the value as an index
  // would show "Debug (log file)" instead.
  EXPECT_EQ(child<QComboBox>(dialog, "outputMessages")->currentText(), QString("Debug (console)"));
  EXPECT_FALSE(child<QCheckBox>(dialog, "cbNotifyFailedUpdate")->isChecked());
}

// Neither 5 hours nor mode 1 is the data of an item. The combos fall back to index 0, but merely
// opening the dialog must not turn that fallback into the user's choice: 5 would become INT_MAX
// and 1 would become 0.
TEST_F(DialogTest, UnknownStoredChoicesShowTheFirstItemAndKeepTheValue) {
  QSettings settings;
  settings.setValue("Config/UpdatesPeriodicityValue", 5);
  settings.setValue("OutputMessageMode", 1);
  DialogSettings::readSettings(false);
  DialogSettings dialog(nullptr);
  QComboBox *periodicity = child<QComboBox>(dialog, "cbUpdatePeriodicity");
  QComboBox *messages = child<QComboBox>(dialog, "outputMessages");
  EXPECT_EQ(periodicity->currentIndex(), 0);
  EXPECT_EQ(messages->currentIndex(), 0);
  EXPECT_EQ(DialogSettings::updatePeriodicity(), 5);
  EXPECT_EQ(DialogSettings::outputMessageMode(), 1);
  // Index 0 is already current, and selecting the current item again is no change for a combo box.
  // Going to index 1 first makes the return to 0 a real change, so the preference goes from 5 to
  // 24 and then to INT_MAX.
  periodicity->setCurrentIndex(1);
  EXPECT_EQ(DialogSettings::updatePeriodicity(), 24);
  periodicity->setCurrentIndex(0);
  EXPECT_EQ(DialogSettings::updatePeriodicity(), INT_MAX);
}

// Starts from the defaults of an empty store, so one click on a check box inverts a known value:
// the logos go from shown to hidden, the zoom from off to on.
TEST_F(DialogTest, EachControlChangesItsPreferenceAtOnce) {
  DialogSettings dialog(nullptr);
  // The right side comes first because the left one is checked at the start; clicking a checked
  // radio button would change nothing.
  child<QRadioButton>(dialog, "rbRightPreview")->click();
  EXPECT_EQ(DialogSettings::previewPosition(), 1);
  child<QRadioButton>(dialog, "rbLeftPreview")->click();
  EXPECT_EQ(DialogSettings::previewPosition(), 0);
  child<QCheckBox>(dialog, "cbNativeColorDialogs")->click();
  EXPECT_TRUE(DialogSettings::nativeColorDialogs());
  child<QCheckBox>(dialog, "cbShowLogos")->click();
  EXPECT_FALSE(DialogSettings::logosAreVisible());
  child<QCheckBox>(dialog, "cbPreviewZoom")->click();
  EXPECT_TRUE(DialogSettings::alwaysEnablePreviewZoom());
  child<QCheckBox>(dialog, "cbNotifyFailedUpdate")->click();
  EXPECT_FALSE(DialogSettings::notifyIfStartupUpdateFails());
  child<QSpinBox>(dialog, "sbPreviewTimeout")->setValue(0);
  EXPECT_EQ(DialogSettings::previewTimeout(), 0);
  child<QComboBox>(dialog, "cbUpdatePeriodicity")->setCurrentIndex(4);
  EXPECT_EQ(DialogSettings::updatePeriodicity(), 720);
  // The theme only changes at the next start.
  child<QRadioButton>(dialog, "rbDefaultTheme")->click();
  // Still the default, although the other theme's button is now checked: the running theme and the
  // chosen one are separate values.
  EXPECT_TRUE(DialogSettings::darkTheme());
  // Nothing is stored before the dialog closes.
  EXPECT_TRUE(QSettings().allKeys().isEmpty());
}

// Selecting a mode has two effects, the preference and the destination of the log, and both are
// checked after each step.
TEST_F(DialogTest, MessageModesWithALogFileSwitchTheLog) {
  DialogSettings dialog(nullptr);
  QComboBox *messages = child<QComboBox>(dialog, "outputMessages");
  // Pairs of a combo index and whether the log then goes to the file. The order covers console to
  // file, file to console, and 4 to 6, which changes the mode but stays in the file. The last step
  // leaves the log on standard output.
  const std::pair<int, bool> steps[] = {{2, true}, {1, false}, {4, true}, {6, true}, {5, false}, {0, false}};
  for (const auto &step : steps) {
    messages->setCurrentIndex(step.first);
    // The preference takes the item's data, not its index: the first step selects index 2 and
    // gives mode 3.
    EXPECT_EQ(DialogSettings::outputMessageMode(), messages->itemData(step.first).toInt());
    EXPECT_EQ(PluginLog::fileMode(), step.second) << step.first;
  }
}

// Every way of closing stores every preference, theme and language
// included.
class DialogClosing : public DialogTest, public ::testing::WithParamInterface<const char *> {};

// Runs the dialog modally and closes it from inside its own event loop, once for each parameter.
// The choices made beforehand differ from the defaults, so their stored values must come from the
// controls.
TEST_P(DialogClosing, StoresEveryKey) {
  const QString way(GetParam());
  auto *dialog = new DialogSettings(nullptr);
  // With this attribute exec() deletes the dialog before it returns. The dialog must therefore be
  // on the heap, and nothing after exec() may touch it.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  child<QRadioButton>(*dialog, "rbRightPreview")->click();
  child<QRadioButton>(*dialog, "rbDefaultTheme")->click();
  // Index 3 is a console mode with the value 4, so the log file stays out of this test.
  child<QComboBox>(*dialog, "outputMessages")->setCurrentIndex(3);
  child<QCheckBox>(*dialog, "cbNotifyFailedUpdate")->click();
  child<LanguageSelectionWidget>(*dialog, "languageSelector")->selectLanguage("ja");
  // Neither Accepted nor Rejected, so a dialog that ends without emitting finished fails the check
  // below.
  int result = -1;
  // The result code is copied into a local variable, which outlives the dialog.
  QObject::connect(dialog, &QDialog::finished, [&result](int r) { result = r; });
  // exec() blocks until the dialog closes, so the closing action is queued before it and runs once
  // the event loop turns. With the dialog as context, the call is dropped if the dialog is gone by
  // then.
  QTimer::singleShot(0, dialog, [dialog, way] {
    if (way == "ok")
      child<QPushButton>(*dialog, "pbOk")->click();
    else if (way == "close_box")
      dialog->close();
    else
      QTest::keyClick(dialog, Qt::Key_Escape);
  });
  dialog->exec();
  // The close box and Escape both reject the dialog, yet the stored values expected below are the
  // same for all three ways.
  EXPECT_EQ(result, way == "ok" ? QDialog::Accepted : QDialog::Rejected);
  QSettings settings;
  // Expected as text, so that one table holds booleans, numbers and strings. Controls left alone
  // appear with their defaults, such as 168 hours and a timeout of 16.
  const std::pair<const char *, QString> expected[] = {
      {"Config/PreviewPosition", "Right"},
      {"Config/DarkTheme", "false"},
      {"Config/LanguageCode", "ja"},
      {"Config/NativeColorDialogs", "false"},
      {"Config/UpdatesPeriodicityValue", "168"},
      {"FolderParameterDefaultValue", QDir::homePath()},
      {"FileParameterDefaultPath", QDir::homePath()},
      {"LogosAreVisible", "true"},
      {"PreviewTimeout", "16"},
      {"AlwaysEnablePreviewZoom", "false"},
      {"OutputMessageMode", "4"},
      {"Config/NotifyIfStartupUpdateFails", "false"},
  };
  for (const auto &e : expected) EXPECT_EQ(settings.value(e.first).toString(), e.second) << e.first;
  // The twelve keys of the table and no other; the fixture emptied the store before the test.
  EXPECT_EQ(settings.allKeys().size(), 12);
}

// The texts must match the comparisons in the test body: whatever is neither "ok" nor "close_box"
// ends in the Escape branch.
INSTANTIATE_TEST_SUITE_P(Ways, DialogClosing, ::testing::Values("ok", "close_box", "escape"));

TEST_F(DialogTest, ThemeChoiceIsStoredAndShownAgainButAppliesAtTheNextStart) {
  // Starts from the default theme, because dark is what an empty store gives and choosing it would
  // then change nothing.
  QSettings().setValue("Config/DarkTheme", false);
  DialogSettings::readSettings(false);
  {
    DialogSettings dialog(nullptr);
    EXPECT_TRUE(child<QRadioButton>(dialog, "rbDefaultTheme")->isChecked());
    child<QRadioButton>(dialog, "rbDarkTheme")->click();
    // Ends the dialog without ever showing it; storing does not need a visible dialog or an event
    // loop.
    dialog.done(QDialog::Accepted);
  }
  EXPECT_TRUE(QSettings().value("Config/DarkTheme").toBool());
  // The accessor keeps the value loaded by readSettings above, so the store and the running theme
  // now disagree.
  EXPECT_FALSE(DialogSettings::darkTheme());
  DialogSettings again(nullptr);
  // The second dialog shows the stored choice. Had it used darkTheme(), which is still false, the
  // first choice would seem lost and closing again could store the wrong theme.
  EXPECT_TRUE(child<QRadioButton>(again, "rbDarkTheme")->isChecked());
}

TEST_F(DialogTest, UpdateButtonOutsideTheFilterWindowDoesNothing) {
  QWidget parent;
  // The parent is a plain widget and not a MainWindow, so the click finds no window to run the
  // update and must leave the button usable.
  DialogSettings dialog(&parent);
  QPushButton *update = child<QPushButton>(dialog, "pbUpdate");
  update->click();
  EXPECT_TRUE(update->isEnabled());
  // Any update's end enables the button.
  update->setEnabled(false);
  emit Updater::instance()->updateIsDone(0);
  EXPECT_TRUE(update->isEnabled());
}

// The filter window as the dialog's parent, over a small in-memory image.
class DialogInWindowTest : public DialogTest {
protected:
  // The host has to be current and hold an image with a layer before a test body builds its
  // MainWindow. The id from addImage ties the layer to that image, and both are 40 x 20.
  void SetUp() override {
    DialogTest::SetUp();
    setCurrentHost(&host);
    hostImageId = host.addImage(40, 20);
    host.addLayer(hostImageId, "Layer", 40, 20, true, false);
  }
  void TearDown() override {
    // The current host is a pointer to a member of this fixture, so it is cleared before the
    // fixture and its host are destroyed. Windows and dialogs are locals of the test bodies and
    // are gone by now.
    setCurrentHost(nullptr);
    DialogTest::TearDown();
  }
  FakeHost host;
};

TEST_F(DialogInWindowTest, UpdateButtonWaitsForTheEndOfAnUpdate) {
  // Declared before the dialog, so that it is destroyed after it. In the other order the window
  // would try to delete a child that lives on the stack.
  MainWindow window;
  DialogSettings dialog(&window);
  QPushButton *update = child<QPushButton>(dialog, "pbUpdate");
  update->click();
  EXPECT_FALSE(update->isEnabled());
  // A disabled button ignores click(), so a second update cannot be started while the first is
  // pending.
  update->click();
  EXPECT_FALSE(update->isEnabled());
  // Nothing downloaded: the window asks nothing.
  emit Updater::instance()->updateIsDone(2);
  EXPECT_TRUE(update->isEnabled());
}

// A run that started with the log file keeps writing to it after the user has chosen a console
// mode. The switch takes effect for the log at once, but the file may only be closed when that run
// is over.
TEST_F(DialogInWindowTest, LogFileLeftDuringTheWindowsRunStaysOpenUntilItEnds) {
  MainWindow window;
  DialogSettings dialog(&window);
  QComboBox *messages = child<QComboBox>(dialog, "outputMessages");
  // Index 2 is "Verbose (log file)". It is selected before the run starts, so that the run begins
  // with the file as its output.
  messages->setCurrentIndex(2);
  ASSERT_TRUE(PluginLog::fileMode());
  {
    // Uses the window's own processor, the one that the dialog has to ask whether a run is going.
    BlockedRun run(0, "after the switch\n", &window.processor);
    messages->setCurrentIndex(1);
    EXPECT_FALSE(PluginLog::fileMode());
    // One descriptor is left although file mode is off: the file is still open for the run.
    EXPECT_EQ(openDescriptors(PluginLog::logFilePath()), 1);
    run.release();
    // qWaitFor handles events while it polls, so the end of the run can be delivered to this
    // thread; a plain sleep would hold it back. The minute is only an upper limit, as waiting
    // stops once no descriptor is left.
    EXPECT_TRUE(QTest::qWaitFor([] { return openDescriptors(PluginLog::logFilePath()) == 0; }, 60000));
  }
  // Once the run has ended the file is closed; what the run wrote is in it.
  QFile file(PluginLog::logFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Only the end is compared, so whatever was logged earlier in the file does not matter.
  EXPECT_TRUE(file.readAll().endsWith("after the switch\n"));
  file.close();
  // The fixture resets the mode and the store but does not delete the log file.
  QFile::remove(PluginLog::logFilePath());
}

TEST_F(DialogTest, ClickingAPictureChecksItsRadioButton) {
  DialogSettings dialog(nullptr);
  QRadioButton *left = child<QRadioButton>(dialog, "rbLeftPreview");
  QRadioButton *right = child<QRadioButton>(dialog, "rbRightPreview");
  // The first click below proves something only if the other button is checked beforehand.
  ASSERT_TRUE(left->isChecked());
  QTest::mouseClick(child<ClickableLabel>(dialog, "labelPreviewRight"), Qt::LeftButton);
  EXPECT_TRUE(right->isChecked());
  EXPECT_EQ(DialogSettings::previewPosition(), 1);
  // Sent to the left picture while the right side is selected, so a label that reacted to the
  // right button would switch the choice and be noticed.
  QTest::mouseClick(child<ClickableLabel>(dialog, "labelPreviewLeft"), Qt::RightButton);
  EXPECT_TRUE(right->isChecked());
  QTest::mouseClick(child<ClickableLabel>(dialog, "labelPreviewLeft"), Qt::LeftButton);
  EXPECT_TRUE(left->isChecked());
  EXPECT_EQ(DialogSettings::previewPosition(), 0);
}

TEST_F(DialogTest, DarkPaletteOnTheListedControls) {
  // The store is empty, so this dialog has the dark theme by default.
  DialogSettings dialog(nullptr);
  for (const char *name : {"cbNativeColorDialogs", "cbPreviewZoom", "cbUpdatePeriodicity", "rbDarkTheme",
                           "rbDefaultTheme", "rbLeftPreview", "rbRightPreview", "cbShowLogos",
                           "cbNotifyFailedUpdate"}) {
    const QWidget *widget = child<QWidget>(dialog, name);
    // A palette holds separate colors for each group. Setting only the active one would leave
    // disabled controls or those in a background window with the old colors.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      EXPECT_EQ(widget->palette().color(group, QPalette::Text), QColor(255, 255, 255)) << name;
      EXPECT_EQ(widget->palette().color(group, QPalette::Base), QColor(83, 83, 83)) << name;
    }
  }
  // The spin box is not in the list, which shows that the colors are set on single controls and
  // not on the whole dialog.
  EXPECT_NE(child<QWidget>(dialog, "sbPreviewTimeout")->palette().color(QPalette::Base), QColor(83, 83, 83));
  QSettings().setValue("Config/DarkTheme", false);
  DialogSettings::readSettings(false);
  // Built after the theme was read again, since the palette is compared on a new dialog while the
  // dark one still exists.
  DialogSettings plain(nullptr);
  EXPECT_NE(child<QWidget>(plain, "cbPreviewZoom")->palette().color(QPalette::Base), QColor(83, 83, 83));
}

// ---- The small widgets ----

TEST(ClickableLabelTest, OnlyTheLeftButtonClicks) {
  const std::pair<Qt::MouseButton, int> cases[] = {
      {Qt::LeftButton, 1}, {Qt::RightButton, 0}, {Qt::MiddleButton, 0}};
  for (const auto &c : cases) {
    // A new label and spy for each button, so each count starts at 0.
    ClickableLabel label;
    QSignalSpy clicks(&label, &ClickableLabel::clicked);
    QTest::mouseClick(&label, c.first);
    EXPECT_EQ(clicks.count(), c.second) << c.first;
  }
}

TEST(LanguageSelectionTest, FormAndEntriesWithoutSystemLanguage) {
  // An empty system code gives no "System default" entry, so the combo holds the table and nothing
  // else.
  LanguageSelectionWidget widget(nullptr, QString());
  EXPECT_EQ(widget.objectName(), QString("LanguageSelectionWidget"));
  EXPECT_EQ(widget.windowTitle(), QString("Form"));
  const QComboBox *combo = widget.findChild<QComboBox *>("comboBox");
  const QLabel *label = widget.findChild<QLabel *>("label");
  ASSERT_NE(combo, nullptr);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QString("<i>(Restart needed)</i>"));
  const QMap<QString, QString> &table = LanguageTable::nativeNames();
  // Has to stop the test on a difference, because the loop walks the map and the combo in step.
  ASSERT_EQ(combo->count(), table.size());
  int i = 0;
  // A QMap is walked in key order, so the entries are sorted by language code and not by the
  // displayed name.
  for (auto it = table.constBegin(); it != table.constEnd(); ++it, ++i) {
    EXPECT_EQ(combo->itemText(i), it.value());
    EXPECT_EQ(combo->itemData(i).toString(), it.key());
  }
}

// The entry that each code selects, with and without the system entry.
struct LanguageCase {
  // Given to the constructor. A system entry appears only if the table knows this code.
  const char *systemCode;
  const char *requested;
  // Empty when the system entry is selected: it carries no code of its own, even though its text
  // names the language.
  const char *selectedCode;
  const char *selectedText;
};

TEST(LanguageSelectionTest, SelectionWithAndWithoutSystemEntry) {
  // A code without an entry falls back to English. The empty code matches only the system entry,
  // so it gives "System default" with "fr" but English without one. Asking for "fr" itself selects
  // the plain entry, not the system one.
  const LanguageCase cases[] = {
      {"", "", "en", "English"},
      {"", "de", "de", "Deutsch"},
      {"", "xx", "en", "English"},
      {"", "zh_tw", "zh_tw", "正體字/繁體字"},
      {"fr", "", "", "System default (Français)"},
      {"fr", "fr", "fr", "Français"},
      {"fr", "cs", "cs", "Čeština"},
      {"fr", "klingon", "en", "English"},
      // A system language the table lacks gives no system entry.
      {"xx", "", "en", "English"},
  };
  for (const LanguageCase &c : cases) {
    // The texts of the table contain accented and Chinese characters, so its strings are converted
    // as UTF-8 throughout.
    LanguageSelectionWidget widget(nullptr, QString::fromUtf8(c.systemCode));
    widget.selectLanguage(QString::fromUtf8(c.requested));
    const QComboBox *combo = widget.findChild<QComboBox *>("comboBox");
    EXPECT_EQ(widget.selectedLanguageCode(), QString::fromUtf8(c.selectedCode)) << c.systemCode << c.requested;
    EXPECT_EQ(combo->currentText(), QString::fromUtf8(c.selectedText)) << c.systemCode << c.requested;
    // Of the system codes used above, only "fr" is in the table; "" and "xx" must leave the number
    // of entries unchanged.
    const bool systemEntry = QString(c.systemCode) == "fr";
    EXPECT_EQ(combo->count(), LanguageTable::nativeNames().size() + (systemEntry ? 1 : 0));
  }
}

} // namespace

} // namespace dialog_test
