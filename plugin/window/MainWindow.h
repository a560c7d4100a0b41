// The filter window of the interactive run: the filter tree and search
// field, the selected filter's parameters with the input/output panel, the
// preview with its zoom row, and the row of buttons at the bottom. It is
// always a top-level window. The window is spread over files by role:
// MainWindowForm.cpp (the form), MainWindow.cpp (construction, icons,
// wiring), MainWindowSettings.cpp (saved state), MainWindowEvents.cpp
// (events, full screen, closing), MainWindowCatalog.cpp (catalogue and
// updates), MainWindowPresentation.cpp (presenting the selected filter,
// faves, zoom slots) and MainWindowRuns.cpp (preview and full-image runs).
// GUI thread only.
#ifndef VAMO_PLUGIN_MAINWINDOW_H
#define VAMO_PLUGIN_MAINWINDOW_H

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

#include <QIcon>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include "plugin/tree/CurrentFilter.h"
#include "plugin/runs/RunRequest.h"
#include "plugin/runs/VamoProcessor.h"
#include "plugin/support/VamoQt.h"
#include "plugin/preview/ZoomConstraint.h"

class FilterParametersWidget;
class FiltersPresenter;
class FiltersView;
class InOutPanel;
class PreviewWidget;
class ProgressInfoWidget;
class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class QToolButton;
class QVBoxLayout;
class SearchFieldWidget;
class ZoomLevelSelector;

class MainWindow : public QWidget {
  Q_OBJECT

public:
  // What to do when the running full-image run ends.
  enum RunEndAction { NoEndAction = 0, EndWithAccept = 1, EndWithClose = 2, EndAfterApply = 3 };
  // The side of the preview panel.
  enum PreviewPosition { Left = 0, Right = 1 };

  // The widgets of the window's form, by object name.
  struct Form {
    QVBoxLayout *verticalLayout_3 = nullptr;
    QSplitter *splitter = nullptr;
    QFrame *filtersFrame = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    SearchFieldWidget *searchField = nullptr;
    FiltersView *filtersView = nullptr;
    QWidget *widget_2 = nullptr;
    QHBoxLayout *horizontalLayout_8 = nullptr;
    QToolButton *tbAddFave = nullptr;
    QToolButton *tbRemoveFave = nullptr;
    QToolButton *tbRenameFave = nullptr;
    QToolButton *tbSelectionMode = nullptr;
    QToolButton *tbExpandCollapse = nullptr;
    QWidget *widget = nullptr;
    QHBoxLayout *horizontalLayout_7 = nullptr;
    QToolButton *tbUpdateFilters = nullptr;
    QCheckBox *cbInternetUpdate = nullptr;
    QFrame *parametersPanel = nullptr;
    QVBoxLayout *verticalLayout_5 = nullptr;
    QSplitter *verticalSplitter = nullptr;
    QWidget *vSplitterTopWidget = nullptr;
    QVBoxLayout *verticalLayout_4 = nullptr;
    QHBoxLayout *horizontalLayout_6 = nullptr;
    QLabel *filterName = nullptr;
    QToolButton *tbCopyCommand = nullptr;
    QToolButton *tbResetParameters = nullptr;
    QScrollArea *scrollAreaParameters = nullptr;
    QWidget *scrollAreaWidgetContents_2 = nullptr;
    QVBoxLayout *verticalLayout_6 = nullptr;
    FilterParametersWidget *filterParams = nullptr;
    QFrame *vSplitterLine = nullptr;
    InOutPanel *inOutSelector = nullptr;
    QWidget *previewPanel = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QFrame *previewFrame = nullptr;
    QVBoxLayout *verticalLayout_7 = nullptr;
    PreviewWidget *previewWidget = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QCheckBox *cbPreview = nullptr;
    ZoomLevelSelector *zoomLevelSelector = nullptr;
    QWidget *belowPreviewWidget = nullptr;
    QHBoxLayout *horizontalLayout_5 = nullptr;
    QWidget *belowPreviewPadding = nullptr;
    QLabel *logosLabel = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *pbSettings = nullptr;
    ProgressInfoWidget *progressInfoWidget = nullptr;
    QLabel *messageLabel = nullptr;
    QPushButton *pbCancel = nullptr;
    QPushButton *pbFullscreen = nullptr;
    QPushButton *pbApply = nullptr;
    QPushButton *pbOk = nullptr;
  };

  // The parent is not used: the window is always top level.
  explicit MainWindow(QWidget *parent = nullptr);
  // Saves the current parameters, the parameter memory and the settings,
  // then tears the window down.
  ~MainWindow() override;

  // The largest width and height of the layers that an input mode chooses,
  // asked of the host again when the mode differs from the one last asked
  // or the cached extent is unknown (-1). The cache is process-wide.
  static QSize cachedLayersExtent(VamoQt::InputMode mode);
  // Makes the cached extent unknown.
  static void forgetCachedLayersExtent();

  // ---- Form (MainWindowForm.cpp) ----
  void setupForm();

  // ---- Construction and wiring (MainWindow.cpp) ----
  // Sets the window's and the buttons' icons.
  void setIcons();
  // The constructor's signal/slot connections.
  void makeConnections();

  // ---- Saved state (MainWindowSettings.cpp) ----
  void readSettings();
  void writeSettings();
  // The hidden-filter file: read into, and written from, the hidden-filter
  // set. Reading adds the file's entries; writing logs a file it cannot
  // create.
  static void readHiddenFilterFile(const QString &path);
  static void writeHiddenFilterFile(const QString &path);
  // The hidden-filter file's path in the configuration folder.
  static QString hiddenFilterFilePath(bool createFolder);

  // ---- Events and closing (MainWindowEvents.cpp) ----
  void placePreview(PreviewPosition position);
  bool confirmClose();
  void clearStatusMessage();
  // Shows a text in the message label for `milliseconds`.
  void showStatusMessage(const QString &text, int milliseconds);
  // Empties the plug-in's log file.
  static void emptyLogFile();

  // ---- Catalogue and updates (MainWindowCatalog.cpp) ----
  void rebuildFilterCatalog();
  void updateFiltersNow(int ageLimitHours, bool useNetwork);
  // The question about the older plug-in's faves; sets importOlderFaves.
  void askAboutOlderFaves();
  // A manual update: progress shown when using the network; its end goes
  // to onUpdateDownloadsFinished.
  void startManualUpdate(int ageLimitHours, bool useNetwork);

  // ---- Presentation (MainWindowPresentation.cpp) ----
  void presentCurrentFilter(bool resetZoom);
  void clearFilterControls();
  void applyZoomConstraint();
  // The zoom rule of the current filter: Free without a filter.
  ZoomConstraint zoomConstraintOfCurrentFilter() const;
  // Whether the zoom selector warns that the preview is not at the
  // current filter's zoom.
  bool zoomWarningNeeded() const;
  // The input, output and preview modes selected without notification.
  void selectModesQuietly(const VamoQt::InOutState &state);
  // Puts the parameters' widgets right after the filter tree in the Tab
  // order, in grid order.
  void chainParameterFocus();

  // ---- Runs (MainWindowRuns.cpp) ----
  void applyToImage();
  // Whether the running run is a full-image run.
  bool fullImageRunGoing() const;
  // Starts a preview of the visible part, cancelling a preview that runs;
  // false when none was started (preview off, nothing runnable).
  bool launchPreview(bool synchronous);
  // After a full-image run that was aborted or failed: the preview that
  // was asked for while it ran.
  void previewAfterStoppedRun();
  // Cancels a preview run; a full-image run goes on.
  void cancelPreviewRun();
  // A new output mode: OK runs the filter again.
  void onOutputModeChanged();
  void enableControls(bool on);
  // Marks the saved preview invalid and asks for a new preview.
  void requestPreviewUpdate();
  // A request of `kind` for the filter, with the modes and message mode.
  RunRequest baseRequest(int kind, const CurrentFilter &filter) const;
  // The processor's status values and visibility states into the
  // parameters, without notification.
  void takeStatusFromProcessor();
  // A command that a run can use: neither empty nor "_none_".
  static bool isRunnableCommand(const QString &command);
  // Whether a move of a burst keypoint at `time` (ms) starts a preview in
  // the GUI thread, given the last preview durations (ms, newest last)
  // and the time of the last such preview.
  static bool keypointBurstPreviewAllowed(const std::deque<int> &durations, std::uint64_t time,
                                          std::uint64_t lastTime);

  static bool accepted;

  Form *form = nullptr;
  RunEndAction runEndAction = NoEndAction;
  PreviewPosition currentPreviewPosition = Right;
  bool firstShowDone = false;
  bool okRunsFilter = false;
  // A preview was asked for while a full-image run went on.
  bool previewWantedAfterRun = false;
  // The widget that had the focus when a full-image run disabled the
  // controls.
  QPointer<QWidget> focusBeforeRun;
  QIcon unfoldIcon;
  QIcon foldIcon;
  // The icon now shown on tbExpandCollapse (one of the two above).
  const QIcon *foldButtonIcon = nullptr;
  int statusTimerId = 0;
  bool lastExecutionExitedNormally = true;
  bool hostIdChanged = true;
  bool importOlderFaves = false;
  // The controls that a full-image run disables.
  std::vector<QWidget *> controlList;
  FiltersPresenter *presenter = nullptr;
  // The log file that the teardown takes off the log while a run may still
  // write to it; closed after the processor, which waits for its runs.
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> logFileAfterRuns{nullptr, &std::fclose};
  VamoProcessor processor;
  unsigned long lastDragPreviewTime = 0;
  // The quoting flags of the last applied filter's parameters (the
  // processor keeps them for the saved record of the last run too).
  QString lastAppliedQuotedParameters;

public slots:
  void onUpdateDownloadsFinished(int status);
  void onApplyClicked();
  void onPreviewUpdateRequested(bool synchronous);
  void onPreviewUpdateRequested();
  void onPreviewKeypointsEvent(unsigned int flags, unsigned long time);
  void onFullImageProcessingDone();
  void expandOrCollapseFolders();
  void search(QString text);
  void onOkClicked();
  void onCancelClicked();
  void onProgressionWidgetCancelClicked();
  void onReset();
  void onCopyVAMOCommand();
  void onPreviewZoomReset();
  void onUpdateFiltersClicked();
  void saveCurrentParameters();
  void onAddFave();
  void onRemoveFave();
  void onRenameFave();
  void onToggleFullScreen(bool on);
  void onSettingsClicked();
  void onStartupFiltersUpdateFinished(int status);
  void showZoomWarningIfNeeded();
  void updateZoomLabel(double zoom);
  void onFiltersSelectionModeToggled(bool on);
  void onPreviewCheckBoxToggled(bool on);
  void onFilterSelectionChanged();
  void onEscapeKeyPressed();
  void onPreviewImageAvailable();
  void onPreviewError(QString message);
  void onParametersChanged();
  bool isAccepted();
  void setFilterName(QString text);
  void onFullImageProcessingError(QString message);
  void onInputModeChanged(VamoQt::InputMode mode);

protected:
  void timerEvent(QTimerEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;
};

#endif
