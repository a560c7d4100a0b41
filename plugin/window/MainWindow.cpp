// The filter window: its form, its construction and its wiring.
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

#include "plugin/preview/ActiveLayerCache.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/window/FilterParametersWidget.h"
#include "plugin/tree/FiltersPresenter.h"
#include "plugin/tree/FiltersView.h"
#include "plugin/host/HostImageCache.h"
#include "plugin/host/HostState.h"
#include "plugin/support/IconProvider.h"
#include "plugin/window/InOutPanel.h"
#include "plugin/host/LayerInput.h"
#include "plugin/catalog/ParameterMemory.h"
#include "plugin/support/PluginIdentity.h"
#include "plugin/preview/PreviewWidget.h"
#include "plugin/window/ProgressInfoWidget.h"
#include "plugin/tree/SearchFieldWidget.h"
#include "plugin/preview/ZoomLevelSelector.h"

bool MainWindow::accepted = false;

namespace {

// The input mode of the last layer-extent lookup.
VamoQt::InputMode extentMode = VamoQt::InputMode::Unset;

template <typename T> T *named(T *object, const char *name) {
  object->setObjectName(QString::fromLatin1(name));
  return object;
}

void setPolicy(QWidget *widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical) {
  QSizePolicy policy(horizontal, vertical);
  policy.setHorizontalStretch(0);
  policy.setVerticalStretch(0);
  policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
  widget->setSizePolicy(policy);
}

QToolButton *toolButton(QWidget *parent, const char *name) { return named(new QToolButton(parent), name); }

QPushButton *fixedPushButton(QWidget *parent, const char *name) {
  QPushButton *button = named(new QPushButton(parent), name);
  setPolicy(button, QSizePolicy::Fixed, QSizePolicy::Fixed);
  return button;
}

// "%1 (%2)", or "(%2) %1" when the text reads right to left.
QString withKeys(const QString &text, const QString &keys) {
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
  window->addAction(action);
  return action;
}

// Makes a shortcut flash and click a button, as a click of the mouse would.
void clickOnShortcut(QShortcut *shortcut, QAbstractButton *button) {
  QObject::connect(shortcut, &QShortcut::activated, button, [button] { button->animateClick(100); });
}

} // namespace

void MainWindow::setupForm() {
  Form &f = *form;
  if (objectName().isEmpty())
    setObjectName(QStringLiteral("MainWindow"));
  resize(1100, 731);
  f.verticalLayout_3 = named(new QVBoxLayout(this), "verticalLayout_3");
  f.splitter = named(new QSplitter(this), "splitter");
  f.splitter->setOrientation(Qt::Horizontal);

  // The filters: search field, tree and the two rows of buttons.
  f.filtersFrame = named(new QFrame(f.splitter), "filtersFrame");
  setPolicy(f.filtersFrame, QSizePolicy::Preferred, QSizePolicy::Preferred);
  f.filtersFrame->setFrameShape(QFrame::NoFrame);
  f.filtersFrame->setFrameShadow(QFrame::Raised);
  f.verticalLayout_2 = named(new QVBoxLayout(f.filtersFrame), "verticalLayout_2");
  f.verticalLayout_2->setContentsMargins(0, -1, 0, -1);
  f.searchField = named(new SearchFieldWidget(f.filtersFrame), "searchField");
  f.searchField->setFocusPolicy(Qt::StrongFocus);
  f.verticalLayout_2->addWidget(f.searchField);
  f.filtersView = named(new FiltersView(f.filtersFrame), "filtersView");
  f.verticalLayout_2->addWidget(f.filtersView);
  f.widget_2 = named(new QWidget(f.filtersFrame), "widget_2");
  f.horizontalLayout_8 = named(new QHBoxLayout(f.widget_2), "horizontalLayout_8");
  f.horizontalLayout_8->setContentsMargins(-1, 0, -1, 0);
  f.tbAddFave = toolButton(f.widget_2, "tbAddFave");
  f.tbRemoveFave = toolButton(f.widget_2, "tbRemoveFave");
  f.tbRenameFave = toolButton(f.widget_2, "tbRenameFave");
  for (QToolButton *button : {f.tbAddFave, f.tbRemoveFave, f.tbRenameFave}) {
    setPolicy(button, QSizePolicy::Fixed, QSizePolicy::Preferred);
    f.horizontalLayout_8->addWidget(button);
  }
  f.horizontalLayout_8->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  f.tbSelectionMode = toolButton(f.widget_2, "tbSelectionMode");
  f.horizontalLayout_8->addWidget(f.tbSelectionMode);
  f.tbExpandCollapse = toolButton(f.widget_2, "tbExpandCollapse");
  setPolicy(f.tbExpandCollapse, QSizePolicy::Fixed, QSizePolicy::Preferred);
  f.horizontalLayout_8->addWidget(f.tbExpandCollapse);
  f.verticalLayout_2->addWidget(f.widget_2);
  f.widget = named(new QWidget(f.filtersFrame), "widget");
  f.horizontalLayout_7 = named(new QHBoxLayout(f.widget), "horizontalLayout_7");
  f.horizontalLayout_7->setContentsMargins(-1, 0, -1, 0);
  f.tbUpdateFilters = toolButton(f.widget, "tbUpdateFilters");
  setPolicy(f.tbUpdateFilters, QSizePolicy::Fixed, QSizePolicy::Preferred);
  f.horizontalLayout_7->addWidget(f.tbUpdateFilters);
  f.cbInternetUpdate = named(new QCheckBox(f.widget), "cbInternetUpdate");
  f.cbInternetUpdate->setText(tr("Internet"));
  f.cbInternetUpdate->setToolTip(
      tr("<html><head/><body><p>Download filter definitions from remote sources</p></body></html>"));
  f.horizontalLayout_7->addWidget(f.cbInternetUpdate);
  f.verticalLayout_2->addWidget(f.widget);
  f.verticalLayout_2->setStretch(1, 1);
  f.splitter->addWidget(f.filtersFrame);

  // The parameters above the input/output panel.
  f.parametersPanel = named(new QFrame(f.splitter), "parametersPanel");
  setPolicy(f.parametersPanel, QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
  f.parametersPanel->setFrameShape(QFrame::NoFrame);
  f.parametersPanel->setFrameShadow(QFrame::Raised);
  f.verticalLayout_5 = named(new QVBoxLayout(f.parametersPanel), "verticalLayout_5");
  f.verticalSplitter = named(new QSplitter(f.parametersPanel), "verticalSplitter");
  f.verticalSplitter->setOrientation(Qt::Vertical);
  f.verticalSplitter->setHandleWidth(6);
  f.vSplitterTopWidget = named(new QWidget(f.verticalSplitter), "vSplitterTopWidget");
  f.vSplitterTopWidget->setMinimumSize(QSize(0, 150));
  f.verticalLayout_4 = named(new QVBoxLayout(f.vSplitterTopWidget), "verticalLayout_4");
  f.verticalLayout_4->setContentsMargins(0, 0, 0, 0);
  f.horizontalLayout_6 = named(new QHBoxLayout(), "horizontalLayout_6");
  f.filterName = named(new QLabel(f.vSplitterTopWidget), "filterName");
  setPolicy(f.filterName, QSizePolicy::Preferred, QSizePolicy::Fixed);
  f.horizontalLayout_6->addWidget(f.filterName);
  f.tbCopyCommand = toolButton(f.vSplitterTopWidget, "tbCopyCommand");
  f.tbCopyCommand->setText(QStringLiteral("..."));
  f.horizontalLayout_6->addWidget(f.tbCopyCommand);
  f.tbResetParameters = toolButton(f.vSplitterTopWidget, "tbResetParameters");
  f.tbResetParameters->setText(QStringLiteral("..."));
  f.horizontalLayout_6->addWidget(f.tbResetParameters);
  f.verticalLayout_4->addLayout(f.horizontalLayout_6);
  f.scrollAreaParameters = named(new QScrollArea(f.vSplitterTopWidget), "scrollAreaParameters");
  setPolicy(f.scrollAreaParameters, QSizePolicy::Preferred, QSizePolicy::Expanding);
  f.scrollAreaParameters->setFrameShape(QFrame::NoFrame);
  f.scrollAreaParameters->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  f.scrollAreaParameters->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  f.scrollAreaParameters->setWidgetResizable(true);
  f.scrollAreaWidgetContents_2 = named(new QWidget(), "scrollAreaWidgetContents_2");
  f.scrollAreaWidgetContents_2->setGeometry(QRect(0, 0, 180, 472));
  f.verticalLayout_6 = named(new QVBoxLayout(f.scrollAreaWidgetContents_2), "verticalLayout_6");
  f.filterParams = named(new FilterParametersWidget(f.scrollAreaWidgetContents_2), "filterParams");
  setPolicy(f.filterParams, QSizePolicy::Preferred, QSizePolicy::Preferred);
  f.filterParams->setFocusPolicy(Qt::NoFocus);
  f.verticalLayout_6->addWidget(f.filterParams);
  f.scrollAreaParameters->setWidget(f.scrollAreaWidgetContents_2);
  f.verticalLayout_4->addWidget(f.scrollAreaParameters);
  f.verticalLayout_4->addItem(new QSpacerItem(20, 9, QSizePolicy::Minimum, QSizePolicy::Fixed));
  f.vSplitterLine = named(new QFrame(f.vSplitterTopWidget), "vSplitterLine");
  f.vSplitterLine->setFrameShape(QFrame::HLine);
  f.vSplitterLine->setFrameShadow(QFrame::Sunken);
  f.verticalLayout_4->addWidget(f.vSplitterLine);
  f.verticalSplitter->addWidget(f.vSplitterTopWidget);
  f.inOutSelector = named(new InOutPanel(f.verticalSplitter), "inOutSelector");
  setPolicy(f.inOutSelector, QSizePolicy::Preferred, QSizePolicy::Preferred);
  f.inOutSelector->setAutoFillBackground(false);
  f.verticalSplitter->addWidget(f.inOutSelector);
  f.verticalLayout_5->addWidget(f.verticalSplitter);
  f.splitter->addWidget(f.parametersPanel);

  // The preview, its zoom row and the logos.
  f.previewPanel = named(new QWidget(f.splitter), "previewPanel");
  f.verticalLayout = named(new QVBoxLayout(f.previewPanel), "verticalLayout");
  f.verticalLayout->setContentsMargins(0, 0, 0, 0);
  f.previewFrame = named(new QFrame(f.previewPanel), "previewFrame");
  f.previewFrame->setFrameShape(QFrame::StyledPanel);
  f.previewFrame->setFrameShadow(QFrame::Raised);
  f.verticalLayout_7 = named(new QVBoxLayout(f.previewFrame), "verticalLayout_7");
  f.verticalLayout_7->setSpacing(2);
  f.verticalLayout_7->setContentsMargins(2, 2, 2, 2);
  f.previewWidget = named(new PreviewWidget(f.previewFrame), "previewWidget");
  f.previewWidget->setFocusPolicy(Qt::StrongFocus);
  f.verticalLayout_7->addWidget(f.previewWidget);
  f.verticalLayout->addWidget(f.previewFrame);
  f.horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
  f.cbPreview = named(new QCheckBox(f.previewPanel), "cbPreview");
  f.cbPreview->setText(tr("Preview"));
  f.cbPreview->setToolTip(tr("<html><head/><body><p>Enable/disable preview<br/>(Ctrl+P)<br/>(right click on preview "
                             "image for instant swapping)</p></body></html>"));
  f.horizontalLayout_2->addWidget(f.cbPreview);
  f.horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  f.zoomLevelSelector = named(new ZoomLevelSelector(f.previewPanel), "zoomLevelSelector");
  f.zoomLevelSelector->setMinimumSize(QSize(40, 0));
  f.horizontalLayout_2->addWidget(f.zoomLevelSelector);
  f.verticalLayout->addLayout(f.horizontalLayout_2);
  f.belowPreviewWidget = named(new QWidget(f.previewPanel), "belowPreviewWidget");
  f.horizontalLayout_5 = named(new QHBoxLayout(f.belowPreviewWidget), "horizontalLayout_5");
  f.horizontalLayout_5->setContentsMargins(0, 0, 0, 0);
  f.belowPreviewPadding = named(new QWidget(f.belowPreviewWidget), "belowPreviewPadding");
  setPolicy(f.belowPreviewPadding, QSizePolicy::Expanding, QSizePolicy::Preferred);
  f.horizontalLayout_5->addWidget(f.belowPreviewPadding, 1);
  f.logosLabel = named(new QLabel(f.belowPreviewWidget), "logosLabel");
  setPolicy(f.logosLabel, QSizePolicy::Preferred, QSizePolicy::Preferred);
  f.logosLabel->setPixmap(QPixmap(QStringLiteral(":/resources/gimp_logos.png")));
  f.logosLabel->setAlignment(Qt::AlignCenter);
  f.horizontalLayout_5->addWidget(f.logosLabel);
  f.verticalLayout->addWidget(f.belowPreviewWidget);
  f.verticalLayout->setStretch(0, 1);
  f.splitter->addWidget(f.previewPanel);
  f.verticalLayout_3->addWidget(f.splitter);

  // The bottom row.
  f.horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
  f.pbSettings = fixedPushButton(this, "pbSettings");
  f.pbSettings->setText(tr("Settings..."));
  f.horizontalLayout->addWidget(f.pbSettings);
  f.progressInfoWidget = named(new ProgressInfoWidget(this), "progressInfoWidget");
  f.horizontalLayout->addWidget(f.progressInfoWidget, 1);
  f.messageLabel = named(new QLabel(this), "messageLabel");
  setPolicy(f.messageLabel, QSizePolicy::Preferred, QSizePolicy::Preferred);
  f.messageLabel->setText(tr("TextLabel"));
  f.horizontalLayout->addWidget(f.messageLabel);
  f.pbCancel = fixedPushButton(this, "pbCancel");
  f.pbCancel->setText(tr("&Cancel"));
  f.horizontalLayout->addWidget(f.pbCancel);
  f.pbFullscreen = fixedPushButton(this, "pbFullscreen");
  f.pbFullscreen->setText(tr("&Fullscreen"));
  f.horizontalLayout->addWidget(f.pbFullscreen);
  f.pbApply = fixedPushButton(this, "pbApply");
  f.pbApply->setText(tr("&Apply"));
  f.horizontalLayout->addWidget(f.pbApply);
  f.pbOk = fixedPushButton(this, "pbOk");
  f.pbOk->setText(tr("&OK"));
  f.horizontalLayout->addWidget(f.pbOk);
  f.verticalLayout_3->addLayout(f.horizontalLayout);
  f.verticalLayout_3->setStretch(0, 1);

  QWidget::setTabOrder(f.previewWidget, f.cbPreview);
  QWidget::setTabOrder(f.cbPreview, f.pbCancel);
  QWidget::setTabOrder(f.pbCancel, f.pbFullscreen);
  QWidget::setTabOrder(f.pbFullscreen, f.pbApply);
  QWidget::setTabOrder(f.pbApply, f.pbOk);
  setWindowTitle(tr("Form"));
}

MainWindow::MainWindow(QWidget *) : QWidget(nullptr), form(new Form) {
  setupForm();
  Form &f = *form;
  statusTimerId = 0;
  importOlderFaves = false;
  lastExecutionExitedNormally = true;
  hostIdChanged = true;
  foldButtonIcon = nullptr;
  setWindowTitle(pluginFullName());
  QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral("/usr/share/icons/gnome"));

  controlList = {f.previewWidget, f.zoomLevelSelector, f.filtersView,    f.filterParams, f.tbUpdateFilters,
                 f.pbFullscreen,  f.pbSettings,        f.pbOk,           f.pbApply,      f.tbResetParameters,
                 f.tbCopyCommand, f.searchField,       f.cbPreview,      f.tbAddFave,    f.tbRemoveFave,
                 f.tbRenameFave,  f.tbExpandCollapse,  f.tbSelectionMode};

  f.tbAddFave->setToolTip(tr("Add fave"));
  f.tbResetParameters->setToolTip(tr("Reset parameters to default values"));
  f.tbResetParameters->setVisible(false);
  QShortcut *copyShortcut = windowShortcut(QKeySequence::Copy, this);
  clickOnShortcut(copyShortcut, f.tbCopyCommand);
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
  for (int i = 0; i < f.splitter->count(); ++i)
    f.splitter->setCollapsible(i, false);
  f.zoomLevelSelector->setPreviewWidget(f.previewWidget);

  QAction *findAction = windowAction(QKeySequence::Find, this);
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
  f.tbUpdateFilters->setToolTip(updateText.isRightToLeft()
                                    ? QStringLiteral("(%2 / %3) %1").arg(updateText, f5Text, ctrlRText)
                                    : QStringLiteral("%1 (%2 / %3)").arg(updateText, ctrlRText, f5Text));
  clickOnShortcut(windowShortcut(f5, this), f.tbUpdateFilters);
  clickOnShortcut(windowShortcut(ctrlR, this), f.tbUpdateFilters);

  f.splitter->setHandleWidth(6);
  f.verticalSplitter->setHandleWidth(6);
  f.verticalSplitter->setStretchFactor(0, 5);
  f.verticalSplitter->setStretchFactor(1, 1);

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
  f.previewWidget->setImageSize(cachedLayersExtent(static_cast<VamoQt::InputMode>(f.inOutSelector->modes().inputMode)));

  lastDragPreviewTime = 0;
  accepted = false;
  makeConnections();
}

void MainWindow::setIcons() {
  Form &f = *form;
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
  foldButtonIcon = &unfoldIcon;
  f.tbExpandCollapse->setIcon(unfoldIcon);
}

void MainWindow::makeConnections() {
  Form &f = *form;
  connect(f.zoomLevelSelector, &ZoomLevelSelector::valueChanged, f.previewWidget, &PreviewWidget::setZoomLevel);
  connect(f.previewWidget, &PreviewWidget::zoomChanged, this, &MainWindow::showZoomWarningIfNeeded);
  connect(f.previewWidget, &PreviewWidget::zoomChanged, this, &MainWindow::updateZoomLabel);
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
  connect(f.tbAddFave, &QToolButton::clicked, this, &MainWindow::onAddFave);
  connect(presenter, &FiltersPresenter::faveAdditionRequested, this, &MainWindow::onAddFave);
  connect(f.tbRemoveFave, &QToolButton::clicked, this, &MainWindow::onRemoveFave);
  connect(f.tbRenameFave, &QToolButton::clicked, this, &MainWindow::onRenameFave);
  connect(f.inOutSelector, &InOutPanel::inputModeChanged, this, &MainWindow::onInputModeChanged);
  connect(f.inOutSelector, &InOutPanel::outputModeChanged, this, &MainWindow::onOutputModeChanged);
  connect(f.inOutSelector, &InOutPanel::previewModeChanged, f.previewWidget, &PreviewWidget::sendUpdateRequest);
  connect(f.cbPreview, &QCheckBox::toggled, this, &MainWindow::onPreviewCheckBoxToggled);
  connect(f.searchField, &SearchFieldWidget::textChanged, this, &MainWindow::search);
  connect(f.tbExpandCollapse, &QToolButton::clicked, this, &MainWindow::expandOrCollapseFolders);
  connect(f.progressInfoWidget, &ProgressInfoWidget::cancel, this, &MainWindow::onProgressionWidgetCancelClicked);
  connect(f.tbSelectionMode, &QToolButton::toggled, this, &MainWindow::onFiltersSelectionModeToggled);
  connect(&processor, &VamoProcessor::previewImageAvailable, this, &MainWindow::onPreviewImageAvailable);
  connect(&processor, &VamoProcessor::previewCommandFailed, this, &MainWindow::onPreviewError);
  connect(&processor, &VamoProcessor::fullImageProcessingFailed, this, &MainWindow::onFullImageProcessingError);
  connect(&processor, &VamoProcessor::fullImageProcessingDone, this, &MainWindow::onFullImageProcessingDone);
  connect(presenter, &FiltersPresenter::faveNameChanged, this, &MainWindow::setFilterName);
}

QSize MainWindow::cachedLayersExtent(VamoQt::InputMode mode) {
  if (mode != extentMode || hostLayersMaxWidth == -1 || hostLayersMaxHeight == -1) {
    hostLayersExtent(mode);
    extentMode = mode;
  }
  return QSize(hostLayersMaxWidth, hostLayersMaxHeight);
}

void MainWindow::forgetCachedLayersExtent() {
  hostLayersMaxWidth = -1;
  hostLayersMaxHeight = -1;
}

bool MainWindow::isAccepted() { return accepted; }
