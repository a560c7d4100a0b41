// The filter window's saved state: the settings it restores when it is
// built and stores when it goes, the hidden-filter file, and the current
// filter's parameters kept in the parameter memory.
#include "plugin/window/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QSplitter>

#include "plugin/settings/DarkPalette.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/window/FilterParametersWidget.h"
#include "plugin/tree/FiltersPresenter.h"
#include "plugin/tree/FiltersView.h"
#include "plugin/window/HiddenFilterFile.h"
#include "plugin/window/InOutPanel.h"
#include "plugin/catalog/ParameterMemory.h"
#include "plugin/support/PluginIdentity.h"
#include "plugin/preview/PreviewWidget.h"
#include "plugin/tree/TreeView.h"

namespace {

// Carries the window's state from one session to the next through QSettings, the hidden-filter
// file and the parameter memory. readSettings puts stored values into the form's widgets;
// writeSettings collects them again from the widgets, the presenter and the processor's last
// applied run. From the one call to the other, LastExecution/ExitedNormally stands at false, so a
// session that ends without writeSettings is noticed at the next start. saveCurrentParameters
// works apart from both and is keyed by the filter whose widgets are on show.
const char DarkStyleSheet[] = "QTreeView { background: #505050; }"
                              "QLineEdit { background: #505050; }"
                              "QMenu { background: #505050; border: 1px solid rgb(100,100,100); }"
                              "QMenu::item:selected { background: rgb(110,110,110); }"
                              "QTextEdit { background: #505050; }"
                              "QSpinBox  { background: #505050; }"
                              "QDoubleSpinBox { background: #505050; }"
                              "QToolButton:checked { background: #383838; }"
                              "QToolButton:pressed { background: #383838; }"
                              "QComboBox QAbstractItemView { background: #505050; } "
                              "QGroupBox { border: 1px solid #808080; margin-top: 4ex; } "
                              "QFileDialog QAbstractItemView { background: #505050; } "
                              "QComboBox:editable { background: #505050; } "
                              "QProgressBar { background: #505050; }";
// The identifier of this host in "LastExecution/HostApplicationID".
constexpr unsigned int HostApplicationId = 0;
// The version of the command library in the saved record of the last run.
constexpr int CommandLibraryVersion = 298;

// Puts the host's short name into the key, so each host keeps its own record of the last run: for
// a host named abc, "Command" becomes "LastExecution/host_abc/Command".
QString lastExecutionKey(const char *name) {
  return QStringLiteral("LastExecution/host_%1/%2").arg(hostShortName(), QString::fromLatin1(name));
}

void applyDarkPalette() {
  // lighter(150) raises the brightness by half, so 130, 130, 150 becomes about 195, 195, 225.
  DarkPalette::apply({QColor(130, 130, 150).lighter(150), QColor(40, 40, 40),
                      {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button},
                      QColor(128, 128, 128)});
}

} // namespace

QString MainWindow::hiddenFilterFilePath(bool createFolder) {
  // Never a file in whatever the current folder happens to be.
  const QString folder = configFolder(createFolder);
  // The file name is appended without a separator, so configFolder has to return a path that ends
  // in one. Without a folder the result is an empty path, which the callers pass on.
  return folder.isEmpty() ? QString() : folder + QStringLiteral("vamo_qt_visibility.dat");
}

void MainWindow::readHiddenFilterFile(const QString &path) { HiddenFilterFile::read(path); }

void MainWindow::writeHiddenFilterFile(const QString &path) { HiddenFilterFile::write(path); }

void MainWindow::readSettings() {
  Form &f = *form;
  // Reading doesn't ask for the folder to be created; only writeSettings does.
  readHiddenFilterFile(hiddenFilterFilePath(false));

  QSettings settings;
  // The mark of the previous session is read before it is overwritten below. A missing key counts
  // as a normal exit, so a first start doesn't look like a crash.
  lastExecutionExitedNormally = settings.value(QStringLiteral("LastExecution/ExitedNormally"), true).toBool();
  hostIdChanged = settings.value(QStringLiteral("LastExecution/HostApplicationID"), 0).toUInt() != HostApplicationId;
  // Stays false until writeSettings sets it to true again.
  settings.setValue(QStringLiteral("LastExecution/ExitedNormally"), false);

  f.inOutSelector->selectDefaultModes();

  const bool previewEnabled = settings.value(QStringLiteral("Config/PreviewEnabled"), true).toBool();
  f.cbPreview->setChecked(previewEnabled);
  f.previewWidget->setPreviewEnabled(previewEnabled);

  // Only "Left", which is also the default, moves the preview; with another value it stays where
  // the form put it.
  if (settings.value(QStringLiteral("Config/PreviewPosition"), QStringLiteral("Left")).toString() ==
      QStringLiteral("Left"))
    placePreview(Left);

  if (DialogSettings::darkTheme()) {
    applyDarkPalette();
    QPalette checkBoxPalette = f.cbInternetUpdate->palette();
    checkBoxPalette.setBrush(QPalette::Text, DialogSettings::darkTextColor());
    checkBoxPalette.setBrush(QPalette::Base, DialogSettings::darkBaseColor());
    f.cbInternetUpdate->setPalette(checkBoxPalette);
    f.cbPreview->setPalette(checkBoxPalette);
    // The sheet is set on the application, so it also reaches dialogs and menus outside this
    // window.
    qApp->setStyleSheet(QString::fromLatin1(DarkStyleSheet));
    f.inOutSelector->setDarkTheme();
    f.vSplitterLine->setStyleSheet(
        QStringLiteral("QFrame{ border-top: 0px none #a0a0a0; border-bottom: 1px solid rgb(160,160,160);}"));
    DialogSettings::setHiddenFilterTextColor(DialogSettings::hiddenFilterTextColor().darker(150));
  }

  if (!DialogSettings::logosAreVisible())
    f.logosLabel->hide();

  const QPoint position = settings.value(QStringLiteral("Config/MainWindowPosition"), QPoint()).toPoint();
  const QRect rectangle = settings.value(QStringLiteral("Config/MainWindowRect"), QRect()).toRect();
  const bool maximized = settings.value(QStringLiteral("Config/MainWindowMaximized"), false).toBool();
  // A maximized window only gets its button checked; the saved position and rectangle aren't
  // applied.
  if (maximized) {
    f.pbFullscreen->setChecked(true);
  } else if (rectangle.isValid()) {
    // The rectangle was saved from rect(), which starts at 0,0, so it supplies the size alone. The
    // position was saved with the frame included, and move() counts the frame as well, so it has
    // to come second.
    setGeometry(rectangle);
    move(position);
  } else if (!QGuiApplication::screens().isEmpty()) {
    const QRect screen = QGuiApplication::screens().front()->geometry();
    // Without a saved rectangle the window takes 66 % of the first screen's width and height,
    // centred: 1920 by 1080 gives 1267 by 712.
    QRect area(0, 0, static_cast<int>(screen.width() * 0.66), static_cast<int>(screen.height() * 0.66));
    area.moveCenter(screen.center());
    setGeometry(area);
    // The preview and the parameters 40 % each, the filters 20 %, on
    // whichever side the preview is.
    const int width = area.width();
    // The sizes follow the splitter's own order, so placePreview has to have run before. A width
    // of 1267 gives 253 to the filters and 506 to each of the others.
    QList<int> sizes;
    for (int i = 0; i < f.splitter->count(); ++i)
      sizes << static_cast<int>(width * (f.splitter->widget(i) == f.filtersFrame ? 0.2 : 0.4));
    f.splitter->setSizes(sizes);
  }

  QList<int> panelSizes;
  for (int i = 0; i < 3; ++i) {
    const int size = settings.value(QStringLiteral("Config/PanelSize%1").arg(i), 0).toInt();
    if (size != 0)
      panelSizes.append(size);
  }
  // The saved sizes count only if all three are there and none is 0. Stored sizes of 300, 0 and
  // 500 leave two entries, and the splitter keeps what it had.
  if (panelSizes.size() == 3)
    f.splitter->setSizes(panelSizes);

  f.cbInternetUpdate->setChecked(settings.value(QStringLiteral("Config/RefreshInternetUpdate"), true).toBool());
}

void MainWindow::writeSettings() {
  Form &f = *form;
  FiltersView *view = f.filtersView;
  // In selection mode the tree's items may hold choices not yet stored, so they are taken over
  // before the hidden-filter file is written below.
  if (view->selectionMode)
    view->storeHiddenFilters(view->model.invisibleRootItem());
  // While the view shows the empty model, the tree's expansion can't be read from it, and the list
  // gathered earlier is saved unchanged.
  if (view->treeView->model() != &view->emptyModel) {
    view->expandedFolders.clear();
    view->expandedFolderPaths(view->model.invisibleRootItem(), view->expandedFolders);
  }
  QSettings settings;
  settings.setValue(QStringLiteral("Config/ExpandedFolders"), view->expandedFolders);

  writeHiddenFilterFile(hiddenFilterFilePath(true));

  // readSettings uses none of these keys. They are removed before DialogSettings writes its own,
  // so a key written there survives.
  for (const char *key : {"OutputMessageModeIndex", "OutputMessageModeValue", "InputLayers", "OutputMode",
                          "PreviewMode", "Config/VerticalSplitterSize0", "Config/VerticalSplitterSize1",
                          "Config/VerticalSplitterSizeTop", "Config/VerticalSplitterSizeBottom"})
    settings.remove(QString::fromLatin1(key));

  DialogSettings::writeSettings(settings);

  settings.setValue(QStringLiteral("LastExecution/vamo_version"), CommandLibraryVersion);
  // These entries describe the last applied run as the processor kept it, not the filter and
  // values now on screen.
  settings.setValue(lastExecutionKey("Command"), processor.lastAppliedCommand());
  settings.setValue(lastExecutionKey("FilterName"), processor.lastAppliedFilterName());
  settings.setValue(lastExecutionKey("FilterHash"), processor.lastAppliedFilterHash());
  settings.setValue(lastExecutionKey("Arguments"), processor.lastAppliedArguments());
  settings.setValue(lastExecutionKey("VamoStatus"), processor.lastAppliedStatusValues());
  settings.setValue(lastExecutionKey("QuotedParameters"), processor.lastAppliedQuotedParameters());
  // Modes are saved as plain numbers, so reordering the enumerators would change the meaning of
  // records already stored.
  settings.setValue(lastExecutionKey("InputMode"), static_cast<int>(processor.lastAppliedInputMode()));
  settings.setValue(lastExecutionKey("OutputMode"), static_cast<int>(processor.lastAppliedOutputMode()));
  settings.setValue(lastExecutionKey("PreviewMode"), static_cast<int>(processor.lastAppliedPreviewMode()));
  settings.setValue(lastExecutionKey("VamoEnvironment"), processor.lastAppliedEnvironment());

  settings.setValue(QStringLiteral("SelectedFilter"), presenter->currentFilter.hash);
  settings.setValue(QStringLiteral("Config/MainWindowPosition"), frameGeometry().topLeft());
  // Only the size is of use here; the place comes from the frame's corner saved above, which
  // readSettings hands to move().
  settings.setValue(QStringLiteral("Config/MainWindowRect"), rect());
  settings.setValue(QStringLiteral("Config/MainWindowMaximized"), isMaximized());
  settings.setValue(QStringLiteral("Config/PreviewEnabled"), f.cbPreview->isChecked());
  settings.setValue(QStringLiteral("LastExecution/ExitedNormally"), true);
  settings.setValue(QStringLiteral("LastExecution/HostApplicationID"), HostApplicationId);

  // A collapsed or hidden panel has size 0 here, and then readSettings ignores all the panel sizes
  // at the next start.
  const QList<int> panelSizes = f.splitter->sizes();
  for (int i = 0; i < panelSizes.size(); ++i)
    settings.setValue(QStringLiteral("Config/PanelSize%1").arg(i), panelSizes[i]);

  // Without a filter there are no parameters to make room for, so the sizes saved earlier are
  // kept. value() gives 0 for a missing entry, where indexing would be out of range.
  if (!presenter->currentFilter.hash.isEmpty()) {
    const QList<int> splitterSizes = f.verticalSplitter->sizes();
    settings.setValue(QStringLiteral("Config/ParamsVerticalSplitterSizeTop"), splitterSizes.value(0));
    settings.setValue(QStringLiteral("Config/ParamsVerticalSplitterSizeBottom"), splitterSizes.value(1));
  }

  settings.setValue(QStringLiteral("Config/RefreshInternetUpdate"), f.cbInternetUpdate->isChecked());
}

void MainWindow::saveCurrentParameters() {
  Form &f = *form;
  // The key comes from the parameter widget, not the presenter, which may already hold the next
  // filter when presentCurrentFilter calls this. An empty hash means no parameters are shown, and
  // nothing is saved.
  const QString hash = f.filterParams->filterHash();
  if (hash.isEmpty())
    return;
  ParameterMemory::storeValues(hash, f.filterParams->valueTexts());
  ParameterMemory::storeVisibilityStates(hash, f.filterParams->visibilityStates());
  const VamoQt::InOutState state = f.inOutSelector->modes();
  const bool defaultOutputs =
      state.outputMode == InOutPanel::defaultOutputMode && state.previewMode == InOutPanel::defaultPreviewMode;
  const bool defaultInput =
      state.inputMode == presenter->currentFilter.defaultInputMode || state.inputMode == VamoQt::InputMode::Unset;
  // Defaults are kept by having no entry, so an older one is dropped, or it would return the next
  // time the filter is shown. If one mode differs, all three are stored.
  if (defaultOutputs && defaultInput)
    ParameterMemory::forgetInOutState(hash);
  else
    ParameterMemory::storeInOutState(hash, state);
}
