// The settings dialog: its form, construction and slots, and the switch of
// the log's destination. The preferences it edits are kept by
// settings/DialogSettings.cpp, which every room reads; the dialog itself
// lives with the windows, since it asks the filter window for updates and
// for its processor.
#include "plugin/settings/DialogSettings.h"

#include <climits>
#include <cstdio>
#include <initializer_list>

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include "plugin/settings/ClickableLabel.h"
#include "plugin/settings/IconProvider.h"
#include "plugin/settings/LanguageSelectionWidget.h"
#include "plugin/window/MainWindow.h"
#include "plugin/support/PluginLog.h"
#include "plugin/catalog/Updater.h"
#include "plugin/runs/VamoProcessor.h"
#include "plugin/support/VamoQt.h"

namespace {

// Builds the settings dialog, ties its controls to the shared preferences in values and switches
// the log between file and console. The constructor makes the form, fills the lists, shows the
// stored choices and only then connects the slots. From there on most controls write their new
// value into values at once, while theme and language are read from their controls in done(),
// which stores the settings. Leaving the log file while a run is going takes a detour: the file is
// handed to a timer that closes it after the last run.
bool runGoing(const VamoProcessor *processor) {
  return processor && (processor->hasActiveThread() || processor->unfinishedThreadCount() > 0);
}

// Closes the file once the processor has no run going, looking again every
// 250 ms. A processor destroyed meanwhile has waited for its threads.
void closeWhenNoRunGoes(std::FILE *file, const QPointer<VamoProcessor> &processor) {
  // The QPointer becomes null when the processor is destroyed, and runGoing() answers false for
  // null, so the next look closes the file without touching a dead object.
  if (!runGoing(processor.data())) {
    std::fclose(file);
    return;
  }
  // The lambda holds its own copy of the file and the QPointer and is not bound to the dialog, so
  // the looks go on after the dialog is gone.
  QTimer::singleShot(250, [file, processor] { closeWhenNoRunGoes(file, processor); });
}

} // namespace

// Switches at once when the file is turned on or when no run is going; a null processor counts as
// no run. Otherwise the log leaves file mode now, but the open file is kept for the running
// threads and closed later by closeWhenNoRunGoes().
void DialogSettings::setLogToFile(bool on, VamoProcessor *processor) {
  if (on || !runGoing(processor)) {
    PluginLog::setFileMode(on);
    return;
  }
  // A null result means there is no file to close, so no timer is started.
  if (std::FILE *file = PluginLog::leaveFileModeKeepingFile()) closeWhenNoRunGoes(file, processor);
}

namespace {

// The choice lists: text and the preference value it stands for.
struct Choice {
  // The untranslated source text. fillChoiceCombo() translates it in the context "DialogSettings",
  // which has to match the context in the QT_TRANSLATE_NOOP marks or the translation is not found.
  const char *text;
  // Becomes the item's data, which the slots read back. Preferences therefore depend on this
  // number and not on the position in the list, so entries can be reordered.
  int value;
};
// Values are hours: 168 is 7 times 24, 336 is 14 times 24, and 720 counts a month as 30 days.
// "Never" is the largest int, an interval that is not reached in practice.
const Choice periodicityChoices[] = {{QT_TRANSLATE_NOOP("DialogSettings", "Never"), INT_MAX},
                                     {QT_TRANSLATE_NOOP("DialogSettings", "Daily"), 24},
                                     {QT_TRANSLATE_NOOP("DialogSettings", "Weekly"), 168},
                                     {QT_TRANSLATE_NOOP("DialogSettings", "Every 2 weeks"), 336},
                                     {QT_TRANSLATE_NOOP("DialogSettings", "Monthly"), 720}};
// The value 1 has no entry here, so a stored 1 matches nothing in fillChoices(). Which of these
// values log to the file is decided by VamoQt::messageModeUsesLogFile(), so a new entry has to
// agree with that function.
const Choice messageChoices[] = {{QT_TRANSLATE_NOOP("DialogSettings", "Quiet (default)"), 0},
                                 {QT_TRANSLATE_NOOP("DialogSettings", "Verbose (console)"), 2},
                                 {QT_TRANSLATE_NOOP("DialogSettings", "Verbose (log file)"), 3},
                                 {QT_TRANSLATE_NOOP("DialogSettings", "Very verbose (console)"), 4},
                                 {QT_TRANSLATE_NOOP("DialogSettings", "Very verbose (log file)"), 5},
                                 {QT_TRANSLATE_NOOP("DialogSettings", "Debug (console)"), 6},
                                 {QT_TRANSLATE_NOOP("DialogSettings", "Debug (log file)"), 7}};

// Taking the array by reference lets the compiler deduce N, so the loop covers the whole list. The
// first item added to an empty combo box becomes current and emits currentIndexChanged, one reason
// why the slots are connected only after filling.
template <int N> void fillChoiceCombo(QComboBox *combo, const Choice (&choices)[N]) {
  for (const Choice &choice : choices)
    combo->addItem(QCoreApplication::translate("DialogSettings", choice.text), choice.value);
}

// The parent owns the new widget. The two tab pages are made with a null parent and get their
// owner when addTab() takes them.
template <typename T> T *named(QWidget *parent, const char *name) {
  T *widget = new T(parent);
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// With a parent the layout becomes that widget's own layout. Without one it belongs to nobody
// until the caller adds it to another layout.
template <typename T> T *namedLayout(const char *name, QWidget *parent = nullptr) {
  T *layout = parent ? new T(parent) : new T();
  layout->setObjectName(QLatin1String(name));
  return layout;
}

// A new named widget added to a box layout.
template <typename T> T *addTo(QBoxLayout *layout, QWidget *parent, const char *name) {
  T *widget = named<T>(parent, name);
  layout->addWidget(widget);
  return widget;
}

// A picture above its radio button.
QVBoxLayout *pictureColumn(const char *name, ClickableLabel *picture, const QString &path, QRadioButton *radio) {
  auto *column = namedLayout<QVBoxLayout>(name);
  picture->setPixmap(QPixmap(path));
  column->addWidget(picture);
  column->addWidget(radio);
  return column;
}

} // namespace

// The order matters: the controls are filled and set before connectControls(), so showing the
// stored preferences does not run the slots, which would write values back and could switch the
// log.
DialogSettings::DialogSettings(QWidget *parent) : QDialog(parent) {
  buildForm();
  setWindowTitle(tr("Settings"));
  // The dialog can be made without a parent, in which case it keeps the default icon.
  if (parent) setWindowIcon(parent->window()->windowIcon());
  adjustSize();
  pbUpdate->setIcon(IconProvider::themeIcon(QStringLiteral("view-refresh")));
  fillChoices();
  showPreferences();
  connectControls();
  // Runs after the form exists and passes the stored language code; done() later asks the same
  // widget for the selected one.
  languageSelector->selectLanguage(values.languageCodeText);
  if (values.darkThemeOn) applyDarkPalette();
  pbOk->setFocus();
  tabWidget->setCurrentIndex(0);
}

// Builds both pages before any text is set. translateForm() comes last because it writes to
// widgets of both tabs and finds each tab through indexOf(), which gives -1 for a page not yet
// added.
void DialogSettings::buildForm() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("DialogSettings"));
  resize(465, 444);
  auto *verticalLayout2 = namedLayout<QVBoxLayout>("verticalLayout_2", this);
  tabWidget = named<QTabWidget>(this, "tabWidget");
  interfaceTab = named<QWidget>(nullptr, "interface");
  buildInterfaceTab();
  tabWidget->addTab(interfaceTab, QString());
  otherTab = named<QWidget>(nullptr, "other");
  buildOtherTab();
  tabWidget->addTab(otherTab, QString());
  verticalLayout2->addWidget(tabWidget);
  auto *buttonRow = namedLayout<QHBoxLayout>("horizontalLayout");
  buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  pbOk = addTo<QPushButton>(buttonRow, this, "pbOk");
  verticalLayout2->addLayout(buttonRow);
  translateForm();
}

// The grid has two columns: the layout group fills the left one over rows 0 and 1, theme and
// language stand to its right in those rows, and the row with preview and dialog options spans
// both columns below. The radio buttons of a pair share their group box as parent, which makes
// them exclude each other.
void DialogSettings::buildInterfaceTab() {
  auto *grid = namedLayout<QGridLayout>("gridLayout", interfaceTab);

  groupBoxLayout = named<QGroupBox>(interfaceTab, "groupBox_2");
  auto *layoutGrid = namedLayout<QGridLayout>("gridLayout_2", groupBoxLayout);
  labelPreviewLeft = named<ClickableLabel>(groupBoxLayout, "labelPreviewLeft");
  rbLeftPreview = named<QRadioButton>(groupBoxLayout, "rbLeftPreview");
  layoutGrid->addLayout(pictureColumn("verticalLayout", labelPreviewLeft, QStringLiteral(":/images/preview_left.png"),
                                      rbLeftPreview),
                        0, 0);
  labelPreviewRight = named<ClickableLabel>(groupBoxLayout, "labelPreviewRight");
  rbRightPreview = named<QRadioButton>(groupBoxLayout, "rbRightPreview");
  layoutGrid->addLayout(pictureColumn("verticalLayout_4", labelPreviewRight,
                                      QStringLiteral(":/images/preview_right.png"), rbRightPreview),
                        0, 1);
  auto *line = named<QFrame>(groupBoxLayout, "line");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layoutGrid->addWidget(line, 1, 0, 1, 2);
  cbShowLogos = named<QCheckBox>(groupBoxLayout, "cbShowLogos");
  layoutGrid->addWidget(cbShowLogos, 2, 0, 1, 2);
  grid->addWidget(groupBoxLayout, 0, 0, 2, 1);

  groupBoxTheme = named<QGroupBox>(interfaceTab, "groupBox_3");
  auto *themeColumn = namedLayout<QVBoxLayout>("verticalLayout_3", groupBoxTheme);
  rbDefaultTheme = addTo<QRadioButton>(themeColumn, groupBoxTheme, "rbDefaultTheme");
  rbDarkTheme = addTo<QRadioButton>(themeColumn, groupBoxTheme, "rbDarkTheme");
  labelRestart = addTo<QLabel>(themeColumn, groupBoxTheme, "label");
  grid->addWidget(groupBoxTheme, 0, 1);

  groupBoxLanguage = named<QGroupBox>(interfaceTab, "groupBox_5");
  auto *languageColumn = namedLayout<QVBoxLayout>("verticalLayout_7", groupBoxLanguage);
  languageSelector = addTo<LanguageSelectionWidget>(languageColumn, groupBoxLanguage, "languageSelector");
  grid->addWidget(groupBoxLanguage, 1, 1);

  auto *bottomRow = namedLayout<QHBoxLayout>("horizontalLayout_4");
  groupBoxPreview = named<QGroupBox>(interfaceTab, "groupBox_6");
  auto *previewGrid = namedLayout<QGridLayout>("gridLayout_4", groupBoxPreview);
  labelTimeout = named<QLabel>(groupBoxPreview, "label_2");
  previewGrid->addWidget(labelTimeout, 0, 0);
  sbPreviewTimeout = named<QSpinBox>(groupBoxPreview, "sbPreviewTimeout");
  previewGrid->addWidget(sbPreviewTimeout, 0, 1);
  cbPreviewZoom = named<QCheckBox>(groupBoxPreview, "cbPreviewZoom");
  previewGrid->addWidget(cbPreviewZoom, 1, 0, 1, 2);
  labelZoomWarning = named<QLabel>(groupBoxPreview, "label_3");
  previewGrid->addWidget(labelZoomWarning, 2, 0, 1, 2);
  bottomRow->addWidget(groupBoxPreview);
  groupBoxDialogs = named<QGroupBox>(interfaceTab, "groupBox_4");
  auto *dialogsColumn = namedLayout<QVBoxLayout>("verticalLayout_6", groupBoxDialogs);
  cbNativeColorDialogs = addTo<QCheckBox>(dialogsColumn, groupBoxDialogs, "cbNativeColorDialogs");
  bottomRow->addWidget(groupBoxDialogs);
  grid->addLayout(bottomRow, 2, 0, 1, 2);
}

// The two spacers take up the spare room, one to the right in column 1 and one below in row 2, so
// the groups stay at the top left at their natural size.
void DialogSettings::buildOtherTab() {
  auto *grid = namedLayout<QGridLayout>("gridLayout_3", otherTab);
  groupBoxUpdates = named<QGroupBox>(otherTab, "groupBox");
  auto *updatesRow = namedLayout<QHBoxLayout>("horizontalLayout_2", groupBoxUpdates);
  cbUpdatePeriodicity = addTo<QComboBox>(updatesRow, groupBoxUpdates, "cbUpdatePeriodicity");
  pbUpdate = addTo<QPushButton>(updatesRow, groupBoxUpdates, "pbUpdate");
  grid->addWidget(groupBoxUpdates, 0, 0);
  grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
  groupBoxMessages = named<QGroupBox>(otherTab, "groupBox_7");
  auto *messagesColumn = namedLayout<QVBoxLayout>("verticalLayout_8", groupBoxMessages);
  outputMessages = addTo<QComboBox>(messagesColumn, groupBoxMessages, "outputMessages");
  cbNotifyFailedUpdate = addTo<QCheckBox>(messagesColumn, groupBoxMessages, "cbNotifyFailedUpdate");
  grid->addWidget(groupBoxMessages, 1, 0);
  grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
}

void DialogSettings::translateForm() {
  setWindowTitle(tr("Dialog"));
  groupBoxLayout->setTitle(tr("Layout"));
  rbLeftPreview->setText(tr("Preview on the &left"));
  rbRightPreview->setText(tr("Pre&view on right side"));
  cbShowLogos->setText(tr("Show institution logos"));
  groupBoxTheme->setTitle(tr("Theme"));
  rbDefaultTheme->setText(tr("&Default"));
  rbDarkTheme->setText(tr("Dar&k"));
  labelRestart->setText(tr("<i>(Restart needed)</I>"));
  groupBoxLanguage->setTitle(tr("Language"));
  groupBoxPreview->setTitle(tr("Preview"));
  labelTimeout->setText(tr("Timeout (seconds)"));
  cbPreviewZoom->setText(tr("Always enable preview zooming"));
  labelZoomWarning->setText(tr("<html><head/><body><p><span style=\" font-style:italic;\">(Warning: preview may be "
                               "inaccurate<br/>if checked.)</span></p></body></html>"));
  groupBoxDialogs->setTitle(tr("Dialogs"));
  cbNativeColorDialogs->setText(tr("Use native color dialog"));
  tabWidget->setTabText(tabWidget->indexOf(interfaceTab), tr("Interface"));
  groupBoxUpdates->setTitle(tr("Internet updates"));
  pbUpdate->setText(tr("Update now"));
  groupBoxMessages->setTitle(tr("Output messages"));
  cbNotifyFailedUpdate->setText(tr("Notify when scheduled update fails"));
  tabWidget->setTabText(tabWidget->indexOf(otherTab), tr("Other"));
  pbOk->setText(tr("&Ok"));
}

// Selects the entries by their data: 168 hours, for example, selects "Weekly" at index 2. A stored
// period without an entry leaves the first one, "Never", showing, while the preference keeps its
// number until the user picks something.
void DialogSettings::fillChoices() {
  fillChoiceCombo(cbUpdatePeriodicity, periodicityChoices);
  // Every matching item in turn: the last one stays selected.
  for (int i = 0; i < cbUpdatePeriodicity->count(); ++i)
    if (cbUpdatePeriodicity->itemData(i).toInt() == values.updatePeriodicityHours) cbUpdatePeriodicity->setCurrentIndex(i);
  outputMessages->setToolTip(tr("Output messages"));
  fillChoiceCombo(outputMessages, messageChoices);
  // findData() gives -1 for a mode that is not in the list. Passing that on would clear the
  // selection, so the first entry is left current instead.
  const int message = outputMessages->findData(values.outputMessageModeValue);
  if (message >= 0) outputMessages->setCurrentIndex(message);
}

void DialogSettings::showPreferences() {
  // The range has to come before the value: a spin box ends at 99 by default and would cut a
  // stored 300 down to 99.
  sbPreviewTimeout->setRange(0, 999);
  sbPreviewTimeout->setValue(values.previewTimeoutSeconds);
  rbLeftPreview->setChecked(values.previewPositionValue == Values::previewLeft);
  rbRightPreview->setChecked(values.previewPositionValue == Values::previewRight);
  // The stored choice, not the theme in force: a choice made earlier in
  // this session shows.
  const bool dark = QSettings().value(QStringLiteral("Config/DarkTheme"), true).toBool();
  // Read back by done(), which stores the state of this button alone; the default theme's button
  // is its opposite.
  rbDarkTheme->setChecked(dark);
  rbDefaultTheme->setChecked(!dark);
  cbNativeColorDialogs->setChecked(values.nativeColorDialogsOn);
  cbNativeColorDialogs->setToolTip(tr("Check to use Native/OS color dialog, uncheck to use Qt's"));
  cbShowLogos->setChecked(values.logosVisible);
  cbPreviewZoom->setChecked(values.previewZoomAlwaysEnabled);
  cbNotifyFailedUpdate->setChecked(values.notifyStartupUpdateFailure);
}

// Has to run after fillChoices() and showPreferences(), whose changes would otherwise reach the
// slots as if the user had made them.
void DialogSettings::connectControls() {
  connect(pbOk, &QPushButton::clicked, this, &DialogSettings::onOk);
  // One connection serves both sides: choosing the right button unchecks the left one, which then
  // reports false, and the slot takes that as the right position.
  connect(rbLeftPreview, &QRadioButton::toggled, this, &DialogSettings::onRadioLeftPreviewToggled);
  connect(pbUpdate, &QPushButton::clicked, this, &DialogSettings::onUpdateClicked);
  connect(cbUpdatePeriodicity, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &DialogSettings::onUpdatePeriodicityChanged);
  // click() acts like a press on the radio button itself, so choosing by picture goes through the
  // same toggled signal as choosing by button.
  connect(labelPreviewLeft, &ClickableLabel::clicked, rbLeftPreview, &QRadioButton::click);
  connect(labelPreviewRight, &ClickableLabel::clicked, rbRightPreview, &QRadioButton::click);
  connect(cbNativeColorDialogs, &QCheckBox::toggled, this, &DialogSettings::onColorDialogsToggled);
  // The updater is a shared object, so the end of an update enables the button again even if the
  // update was not started from this dialog.
  connect(Updater::instance(), &Updater::updateIsDone, this, &DialogSettings::enableUpdateButton);
  connect(rbDarkTheme, &QRadioButton::toggled, this, &DialogSettings::onDarkThemeToggled);
  connect(cbShowLogos, &QCheckBox::toggled, this, &DialogSettings::onLogosVisibleToggled);
  connect(cbPreviewZoom, &QCheckBox::toggled, this, &DialogSettings::onPreviewZoomToggled);
  connect(sbPreviewTimeout, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &DialogSettings::onPreviewTimeoutChange);
  connect(outputMessages, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &DialogSettings::onOutputMessageModeChanged);
  connect(cbNotifyFailedUpdate, &QCheckBox::toggled, this, &DialogSettings::onNotifyStartupUpdateFailedToggle);
}

// Starts from the palette of one check box and changes just the text and base colors, then gives
// the same palette to every listed control. A new check box, radio button or combo box needs an
// entry in the list to match them.
void DialogSettings::applyDarkPalette() {
  QPalette palette = cbNativeColorDialogs->palette();
  palette.setColor(QPalette::Text, darkTextColor());
  palette.setColor(QPalette::Base, darkBaseColor());
  // The element type is spelled out because the pointers are of different classes, from which the
  // compiler could not deduce a common one.
  for (QWidget *widget : std::initializer_list<QWidget *>{cbNativeColorDialogs, cbPreviewZoom, cbUpdatePeriodicity,
                                                          rbDarkTheme, rbDefaultTheme, rbLeftPreview, rbRightPreview,
                                                          cbShowLogos, cbNotifyFailedUpdate})
    widget->setPalette(palette);
}

void DialogSettings::onRadioLeftPreviewToggled(bool on) { values.previewPositionValue = on ? Values::previewLeft : Values::previewRight; }

void DialogSettings::onUpdateClicked() {
  // Only the filter window can run an update.
  auto *window = qobject_cast<MainWindow *>(parent());
  // The cast gives null for a missing parent as well as for one of another class; the click then
  // does nothing and the button stays enabled.
  if (!window) return;
  // Disabled before the update starts, so that a second click cannot start another. If the update
  // ended within the call below, disabling afterwards would leave the button grey with no signal
  // to come.
  pbUpdate->setEnabled(false);
  window->updateFiltersNow(0, true);
}

void DialogSettings::onOk() { done(QDialog::Accepted); }

void DialogSettings::enableUpdateButton() { pbUpdate->setEnabled(true); }

// Nothing is applied while the dialog is open: the theme is stored from the radio button in done()
// and, as the label beside it says, needs a restart.
void DialogSettings::onDarkThemeToggled(bool) {}

// Takes the hours from the item's data; the index passed by the signal is only a position in the
// list.
void DialogSettings::onUpdatePeriodicityChanged(int) { values.updatePeriodicityHours = cbUpdatePeriodicity->currentData().toInt(); }

void DialogSettings::onColorDialogsToggled(bool on) { values.nativeColorDialogsOn = on; }

// QDialog sends accept, reject and closing by the user through done(), so Escape stores the
// settings just as the Ok button does. There is no way to cancel, which fits the slots having
// changed values already.
void DialogSettings::done(int r) {
  QSettings settings;
  writeSettings(settings);
  // Theme and language are written here from their controls, because no slot copies them into
  // values.
  settings.setValue(QStringLiteral("Config/DarkTheme"), rbDarkTheme->isChecked());
  settings.setValue(QStringLiteral("Config/LanguageCode"), languageSelector->selectedLanguageCode());
  // Comes last because the base class hides the dialog and emits finished(), so whoever reacts to
  // that finds the settings already written.
  QDialog::done(r);
}

void DialogSettings::onLogosVisibleToggled(bool on) { values.logosVisible = on; }

void DialogSettings::onPreviewTimeoutChange(int value) { values.previewTimeoutSeconds = value; }

// Takes effect at once, without waiting for done(). The processor goes along so that a log file in
// use by a run is not closed under it; without a filter window as parent it is null and the switch
// is immediate.
void DialogSettings::onOutputMessageModeChanged(int) {
  values.outputMessageModeValue = outputMessages->currentData().toInt();
  auto *window = qobject_cast<MainWindow *>(parent());
  setLogToFile(VamoQt::messageModeUsesLogFile(values.outputMessageModeValue), window ? &window->processor : nullptr);
}

void DialogSettings::onPreviewZoomToggled(bool on) { values.previewZoomAlwaysEnabled = on; }

void DialogSettings::onNotifyStartupUpdateFailedToggle(bool on) { values.notifyStartupUpdateFailure = on; }
