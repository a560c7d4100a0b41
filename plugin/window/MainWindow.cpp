// The filter window: its construction, icons and wiring, and the cached
// extent of the host's layers. Its form is built in MainWindowForm.cpp.
#include "plugin/window/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpacerItem>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "plugin/host/ActiveLayerCache.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/window/FilterParametersWidget.h"
#include "plugin/tree/FiltersPresenter.h"
#include "plugin/tree/FiltersView.h"
#include "plugin/host/HostImageCache.h"
#include "plugin/host/HostState.h"
#include "plugin/settings/IconProvider.h"
#include "plugin/window/InOutPanel.h"
#include "plugin/host/LayerInput.h"
#include "plugin/catalog/ParameterMemory.h"
#include "plugin/support/PluginIdentity.h"
#include "plugin/preview/PreviewWidget.h"
#include "plugin/window/ProgressInfoWidget.h"
#include "plugin/tree/SearchFieldWidget.h"
#include "plugin/preview/ZoomLevelSelector.h"

// Builds the window in one pass: the form, then tool tips, shortcuts and starting states, then the
// presenter, the settings and the icons, then the preview's image size, and the main signal wiring
// last. Most shortcuts with a matching button click that button, so keyboard and mouse take the
// same path. The preview's size comes from the layers' extent for the input mode chosen in the
// panel; the last extent is kept until the mode changes or it is forgotten. The accepted flag
// belongs to the class and not to one window, so each construction resets it.
bool MainWindow::accepted = false;

namespace {

// The input mode of the last layer-extent lookup.
VamoQt::InputMode extentMode = VamoQt::InputMode::Unset;

// "%1 (%2)", or "(%2) %1" when the text reads right to left.
QString withKeys(const QString &text, const QString &keys) {
  // Both values go into one arg() call, which replaces the markers in a single pass, so a percent
  // sign in the text cannot be taken for a marker. "Copy" and "Ctrl+C" give "Copy (Ctrl+C)".
  return text.isRightToLeft() ? QStringLiteral("(%2) %1").arg(text, keys) : QStringLiteral("%1 (%2)").arg(text, keys);
}

// A shortcut of the window that acts while the window is active, wherever
// the focus is: also when a run has disabled the widget that had it and no
// widget holds the focus.
QShortcut *windowShortcut(const QKeySequence &keys, QWidget *window) {
  auto *shortcut = new QShortcut(keys, window);
  shortcut->setContext(Qt::WindowShortcut);
  return shortcut;
}

QAction *windowAction(const QKeySequence &keys, QWidget *window) {
  auto *action = new QAction(window);
  action->setShortcut(keys);
  action->setShortcutContext(Qt::WindowShortcut);
  // Being the action's parent is not enough: its shortcut works only once the action is added to a
  // widget.
  window->addAction(action);
  return action;
}

// Makes a shortcut flash and click a button, as a click of the mouse would.
void clickOnShortcut(QShortcut *shortcut, QAbstractButton *button) {
  // The button is the connection's context, so the link ends with it. animateClick() does nothing
  // on a disabled button, so the shortcut is blocked whenever the button is.
  QObject::connect(shortcut, &QShortcut::activated, button, [button] { button->animateClick(100); });
}

} // namespace

// The parent argument is ignored, which makes this a top-level window in all cases. setupForm()
// comes first because everything after it uses the form's widgets.
MainWindow::MainWindow(QWidget *) : QWidget(nullptr), form(new Form) {
  setupForm();
  Form &f = *form;
  statusTimerId = 0;
  importOlderFaves = false;
  lastExecutionExitedNormally = true;
  // Starts as true, so ParameterMemory::load() below is told false unless the flag has been
  // cleared by then.
  hostIdChanged = true;
  foldButtonIcon = nullptr;
  setWindowTitle(pluginFullName());
  // Appended to the paths already set, so those are searched first.
  QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral("/usr/share/icons/gnome"));

  // The controls that are handled as a group. The cancel button and the input/output panel are not
  // among them, so code that walks this list does not touch either.
  controlList = {f.previewWidget, f.zoomLevelSelector, f.filtersView,    f.filterParams, f.tbUpdateFilters,
                 f.pbFullscreen,  f.pbSettings,        f.pbOk,           f.pbApply,      f.tbResetParameters,
                 f.tbCopyCommand, f.searchField,       f.cbPreview,      f.tbAddFave,    f.tbRemoveFave,
                 f.tbRenameFave,  f.tbExpandCollapse,  f.tbSelectionMode};

  f.tbAddFave->setToolTip(tr("Add fave"));
  f.tbResetParameters->setToolTip(tr("Reset parameters to default values"));
  // Reset and copy start hidden, rename and remove start disabled: the presenter does not exist
  // yet, so no filter has been selected.
  f.tbResetParameters->setVisible(false);
  QShortcut *copyShortcut = windowShortcut(QKeySequence::Copy, this);
  clickOnShortcut(copyShortcut, f.tbCopyCommand);
  // The keys are taken from the shortcut itself in the platform's notation, so the tool tip cannot
  // drift from the real binding.
  f.tbCopyCommand->setToolTip(
      withKeys(tr("Copy V'AMO command to clipboard"), copyShortcut->key().toString(QKeySequence::NativeText)));
  f.tbCopyCommand->setVisible(false);
  QShortcut *closeShortcut = windowShortcut(QKeySequence::Close, this);
  connect(closeShortcut, &QShortcut::activated, this, &QWidget::close);
  f.tbRenameFave->setToolTip(tr("Rename fave"));
  f.tbRenameFave->setEnabled(false);
  f.tbRemoveFave->setToolTip(tr("Remove fave"));
  f.tbRemoveFave->setEnabled(false);
  f.pbFullscreen->setCheckable(true);
  f.tbExpandCollapse->setToolTip(tr("Expand/Collapse all"));
  f.logosLabel->setToolTip(tr("<p><b>V'AMO-Qt</b>, the image filters of the vamo language for GIMP,<br/>"
                              "written and maintained by the vamo_qt developers.</p>"));
  f.logosLabel->setPixmap(QPixmap(QStringLiteral(":resources/logos.png")));
  f.tbSelectionMode->setToolTip(tr("Selection mode"));
  f.tbSelectionMode->setCheckable(true);
  f.filterName->setTextFormat(Qt::RichText);
  f.filterName->setVisible(false);
  f.progressInfoWidget->hide();
  f.messageLabel->setText(QString());
  f.messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  f.filterParams->showPlaceholder(QString());

  runEndAction = NoEndAction;
  f.inOutSelector->setModeSelectorsEnabled(false);
  // Collapsibility is set pane by pane, so the panes must already be in the splitter. It keeps the
  // user from dragging one down to nothing.
  for (int i = 0; i < f.splitter->count(); ++i)
    f.splitter->setCollapsible(i, false);
  f.zoomLevelSelector->setPreviewWidget(f.previewWidget);

  QAction *findAction = windowAction(QKeySequence::Find, this);
  // qOverload<>() picks the setFocus() without arguments, since QWidget also has one that takes a
  // focus reason.
  connect(findAction, &QAction::triggered, f.searchField, qOverload<>(&QWidget::setFocus));
  QAction *previewAction = windowAction(QKeySequence(QStringLiteral("Ctrl+P")), this);
  // Not while a full-image run has the box disabled.
  connect(previewAction, &QAction::triggered, f.cbPreview, [box = f.cbPreview] {
    if (box->isEnabled()) box->toggle();
  });
  QAction *slashAction = windowAction(QKeySequence(QStringLiteral("/")), this);
  connect(slashAction, &QAction::triggered, f.searchField, qOverload<>(&QWidget::setFocus));

  const QKeySequence f5(QStringLiteral("F5"));
  const QKeySequence ctrlR(QStringLiteral("Ctrl+R"));
  const QString updateText = tr("Update filters");
  const QString f5Text = f5.toString(QKeySequence::NativeText);
  const QString ctrlRText = ctrlR.toString(QKeySequence::NativeText);
  // Right-to-left text gets the keys in front and in swapped order: "(F5 / Ctrl+R) text" against
  // "text (Ctrl+R / F5)".
  f.tbUpdateFilters->setToolTip(updateText.isRightToLeft()
                                    ? QStringLiteral("(%2 / %3) %1").arg(updateText, f5Text, ctrlRText)
                                    : QStringLiteral("%1 (%2 / %3)").arg(updateText, ctrlRText, f5Text));
  // Both keys click the same button, so either one runs the update through the button's clicked
  // signal.
  clickOnShortcut(windowShortcut(f5, this), f.tbUpdateFilters);
  clickOnShortcut(windowShortcut(ctrlR, this), f.tbUpdateFilters);

  f.splitter->setHandleWidth(6);
  f.verticalSplitter->setHandleWidth(6);
  // The upper pane has the larger factor, so it is favoured when the window grows taller.
  f.verticalSplitter->setStretchFactor(0, 5);
  f.verticalSplitter->setStretchFactor(1, 1);

  // With one entry or none in each combo there is nothing to choose, so the panel goes together
  // with its separator line. The hidden panel still answers modes(), which the image size below
  // relies on.
  if (!f.inOutSelector->hasActiveControls()) {
    f.vSplitterLine->hide();
    f.inOutSelector->hide();
  }

  DialogSettings::setHiddenFilterTextColor(QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));

  presenter = new FiltersPresenter(this);
  presenter->setView(f.filtersView);
  f.progressInfoWidget->setProcessor(&processor);

  readSettings();
  ParameterMemory::load(!hostIdChanged);
  setIcons();

  QAction *escapeAction = windowAction(QKeySequence(Qt::Key_Escape), this);
  connect(escapeAction, &QAction::triggered, this, &MainWindow::onEscapeKeyPressed);

  HostImageCache::clear();
  ActiveLayerCache::clear();
  forgetCachedLayersExtent();
  // The extent has just been forgotten, so this call looks it up for the panel's current mode and
  // leaves it cached for later calls.
  f.previewWidget->setImageSize(cachedLayersExtent(static_cast<VamoQt::InputMode>(f.inOutSelector->modes().inputMode)));

  lastDragPreviewTime = 0;
  // Clears what an earlier window in the same process may have left in the static flag.
  accepted = false;
  // Wired last, so changes made to the widgets during the setup above do not reach the slots
  // connected there.
  makeConnections();
}

void MainWindow::setIcons() {
  Form &f = *form;
  // Push buttons and tool buttons share the QAbstractButton base, so one table and one loop serve
  // both kinds. A new button with a theme icon needs only a row here.
  const struct {
    QAbstractButton *button;
    const char *name;
  } buttons[] = {{f.tbRenameFave, "rename"},
                 {f.pbSettings, "package_settings"},
                 {f.pbFullscreen, "view-fullscreen"},
                 {f.tbUpdateFilters, "view-refresh"},
                 {f.pbApply, "system-run"},
                 {f.pbOk, "insert-image"},
                 {f.tbResetParameters, "view-refresh"},
                 {f.tbCopyCommand, "edit-copy"},
                 {f.pbCancel, "process-stop"},
                 {f.tbAddFave, "bookmark-add"},
                 {f.tbRemoveFave, "bookmark-remove"},
                 {f.tbSelectionMode, "selection_mode"}};
  for (const auto &entry : buttons)
    entry.button->setIcon(IconProvider::themeIcon(QString::fromLatin1(entry.name)));
  // The update button keeps the plain dark picture, without a dimmed look.
  if (DialogSettings::darkTheme())
    f.tbUpdateFilters->setIcon(QIcon(QStringLiteral(":/icons/dark/view-refresh.png")));
  unfoldIcon = IconProvider::themeIcon(QStringLiteral("draw-arrow-down"));
  foldIcon = IconProvider::themeIcon(QStringLiteral("draw-arrow-up"));
  // Points at the member icon now shown on the expand/collapse button. QIcon has no equality
  // operator, so the address is what tells the two icons apart; both must therefore stay members.
  foldButtonIcon = &unfoldIcon;
  f.tbExpandCollapse->setIcon(unfoldIcon);
}

// Must run once per window, since a second call would double each connection and run the slots
// twice per signal.
void MainWindow::makeConnections() {
  Form &f = *form;
  connect(f.zoomLevelSelector, &ZoomLevelSelector::valueChanged, f.previewWidget, &PreviewWidget::setZoomLevel);
  connect(f.previewWidget, &PreviewWidget::zoomChanged, this, &MainWindow::showZoomWarningIfNeeded);
  connect(f.previewWidget, &PreviewWidget::zoomChanged, this, &MainWindow::updateZoomLabel);
  // Goes straight to the processor: once the visible part of the image starts to change, the work
  // under way for the old part is cancelled.
  connect(f.previewWidget, &PreviewWidget::previewVisibleRectIsChanging, &processor, &VamoProcessor::cancel);
  connect(presenter, &FiltersPresenter::filterSelectionChanged, this, &MainWindow::onFilterSelectionChanged);
  connect(f.pbOk, &QPushButton::clicked, this, &MainWindow::onOkClicked);
  connect(f.pbCancel, &QPushButton::clicked, this, &MainWindow::onCancelClicked);
  connect(f.pbApply, &QPushButton::clicked, this, &MainWindow::onApplyClicked);
  connect(f.tbResetParameters, &QToolButton::clicked, this, &MainWindow::onReset);
  connect(f.tbCopyCommand, &QToolButton::clicked, this, &MainWindow::onCopyVAMOCommand);
  connect(f.tbUpdateFilters, &QToolButton::clicked, this, &MainWindow::onUpdateFiltersClicked);
  connect(f.pbSettings, &QPushButton::clicked, this, &MainWindow::onSettingsClicked);
  connect(f.pbFullscreen, &QPushButton::toggled, this, &MainWindow::onToggleFullScreen);
  connect(f.filterParams, &FilterParametersWidget::valueChanged, this, &MainWindow::onParametersChanged);
  connect(f.previewWidget, &PreviewWidget::previewUpdateRequested, this,
          qOverload<>(&MainWindow::onPreviewUpdateRequested));
  connect(f.previewWidget, &PreviewWidget::keypointPositionsChanged, this, &MainWindow::onPreviewKeypointsEvent);
  connect(f.zoomLevelSelector, &ZoomLevelSelector::zoomIn, f.previewWidget, qOverload<>(&PreviewWidget::zoomIn));
  connect(f.zoomLevelSelector, &ZoomLevelSelector::zoomOut, f.previewWidget, qOverload<>(&PreviewWidget::zoomOut));
  connect(f.zoomLevelSelector, &ZoomLevelSelector::zoomReset, this, &MainWindow::onPreviewZoomReset);
  // Adding a fave has two sources, this button and the presenter's request, and both end in the
  // same slot.
  connect(f.tbAddFave, &QToolButton::clicked, this, &MainWindow::onAddFave);
  connect(presenter, &FiltersPresenter::faveAdditionRequested, this, &MainWindow::onAddFave);
  connect(f.tbRemoveFave, &QToolButton::clicked, this, &MainWindow::onRemoveFave);
  connect(f.tbRenameFave, &QToolButton::clicked, this, &MainWindow::onRenameFave);
  connect(f.inOutSelector, &InOutPanel::inputModeChanged, this, &MainWindow::onInputModeChanged);
  connect(f.inOutSelector, &InOutPanel::outputModeChanged, this, &MainWindow::onOutputModeChanged);
  // Input and output mode changes pass through the window, whereas another preview mode only asks
  // the preview widget for an update.
  connect(f.inOutSelector, &InOutPanel::previewModeChanged, f.previewWidget, &PreviewWidget::sendUpdateRequest);
  connect(f.cbPreview, &QCheckBox::toggled, this, &MainWindow::onPreviewCheckBoxToggled);
  connect(f.searchField, &SearchFieldWidget::textChanged, this, &MainWindow::search);
  connect(f.tbExpandCollapse, &QToolButton::clicked, this, &MainWindow::expandOrCollapseFolders);
  connect(f.progressInfoWidget, &ProgressInfoWidget::cancel, this, &MainWindow::onProgressionWidgetCancelClicked);
  connect(f.tbSelectionMode, &QToolButton::toggled, this, &MainWindow::onFiltersSelectionModeToggled);
  // The processor's outcomes come back here: a preview ends in an image or an error, a full-image
  // run in done or failed.
  connect(&processor, &VamoProcessor::previewImageAvailable, this, &MainWindow::onPreviewImageAvailable);
  connect(&processor, &VamoProcessor::previewCommandFailed, this, &MainWindow::onPreviewError);
  connect(&processor, &VamoProcessor::fullImageProcessingFailed, this, &MainWindow::onFullImageProcessingError);
  connect(&processor, &VamoProcessor::fullImageProcessingDone, this, &MainWindow::onFullImageProcessingDone);
  connect(presenter, &FiltersPresenter::faveNameChanged, this, &MainWindow::setFilterName);
}

// Looks the extent up again when the mode differs from the last one or either side is -1. Calls
// with All, All and Active after a reset make two lookups, the second call being served from the
// fields. hostLayersExtent() is expected to fill both fields, as its result is not returned here.
QSize MainWindow::cachedLayersExtent(VamoQt::InputMode mode) {
  if (mode != extentMode || hostLayersMaxWidth == -1 || hostLayersMaxHeight == -1) {
    hostLayersExtent(mode);
    extentMode = mode;
  }
  return QSize(hostLayersMaxWidth, hostLayersMaxHeight);
}

// The value -1 means unknown and is enough to force a lookup, so extentMode can keep its old
// value. To be called when the host's layers may have changed under the same mode.
void MainWindow::forgetCachedLayersExtent() {
  hostLayersMaxWidth = -1;
  hostLayersMaxHeight = -1;
}

// Static, so the result can be asked for without a window object.
bool MainWindow::isAccepted() { return accepted; }
