// The window as built: the form's widgets by object name with their
// class, parent, texts and policies; the states the constructor gives
// them; the controls that a full-image run disables; the slots in their
// declared order; every connection of the constructor.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include "MainWindowTestUtil.h"
#include "plugin/window/FilterParametersWidget.h"
#include "plugin/tree/FiltersPresenter.h"
#include "plugin/tree/FiltersView.h"
#include "plugin/window/InOutPanel.h"
#include "plugin/support/PluginIdentity.h"
#include "plugin/preview/PreviewWidget.h"
#include "plugin/window/ProgressInfoWidget.h"
#include "plugin/tree/SearchFieldWidget.h"
#include "plugin/preview/ZoomLevelSelector.h"

namespace form_test {

using namespace WindowTest;

// The preview stays where the form puts it.
class FormTest : public WindowFixture {
protected:
  // The window is left unshown, so that the tests see it as the constructor leaves it. A test that
  // needs it on screen, such as ConnectionEffects, shows it itself.
  void SetUp() override { open({{"Config/PreviewPosition", "Right"}}, false); }
};

// A widget of the form; policies are checked where the form sets them.
struct Row {
  QWidget *widget;
  const char *name;
  // Compared with the name in the meta-object. A QObject subclass reports its own name there only
  // if it has the Q_OBJECT macro; without it the name of its base class would come back.
  const char *className;
  // The object name of the direct parent widget. A name rather than a pointer lets a row refer to
  // a widget that Qt makes itself, such as the viewport of the scroll area.
  const char *parentName;
  // An empty string is not the same as nullptr: it demands that the widget has no text, as for the
  // icon-only tool buttons.
  const char *text;    // nullptr: not checked
  const char *toolTip; // nullptr: not checked
  // When false, the two policies after it are not compared, though the row still has to fill them
  // in. The searchField row, for example, gives Preferred and Fixed, and neither is looked at.
  bool policySet;
  QSizePolicy::Policy horizontal;
  QSizePolicy::Policy vertical;
};

// QAbstractButton covers the push buttons, tool buttons and check boxes alike. The text comes back
// with its mnemonic mark, so the table has to say "&Cancel" and not "Cancel". Any other widget
// gives a null string, and its row leaves the text at nullptr.
QString textOf(QWidget *w) {
  if (auto *b = qobject_cast<QAbstractButton *>(w))
    return b->text();
  if (auto *l = qobject_cast<QLabel *>(w))
    return l->text();
  return QString();
}

// The form's widgets, with the texts after construction (the message label
// is emptied; the copy and update tooltips carry their keys).
TEST_F(FormTest, WidgetsByObjectName) {
  MainWindow::Form &f = form();
  using P = QSizePolicy;
  // The parents follow the nesting of the form: filtersFrame sits in splitter, widget_2 in
  // filtersFrame and tbAddFave in widget_2. A widget moved to another container fails in its own
  // row only, while the rows of its children stay valid. scrollAreaWidgetContents_2 has the
  // viewport as its parent because QScrollArea::setWidget() puts its widget there.
  const Row rows[] = {
      {f.filtersFrame, "filtersFrame", "QFrame", "splitter", nullptr, nullptr, true, P::Preferred, P::Preferred},
      {f.searchField, "searchField", "SearchFieldWidget", "filtersFrame", nullptr, nullptr, false, P::Preferred,
       P::Fixed},
      {f.filtersView, "filtersView", "FiltersView", "filtersFrame", nullptr, nullptr, false, P::Preferred,
       P::Preferred},
      {f.widget_2, "widget_2", "QWidget", "filtersFrame", nullptr, nullptr, false, P::Preferred, P::Preferred},
      {f.tbAddFave, "tbAddFave", "QToolButton", "widget_2", "", "Add fave", true, P::Fixed, P::Preferred},
      {f.tbRemoveFave, "tbRemoveFave", "QToolButton", "widget_2", "", "Remove fave", true, P::Fixed, P::Preferred},
      {f.tbRenameFave, "tbRenameFave", "QToolButton", "widget_2", "", "Rename fave", true, P::Fixed, P::Preferred},
      {f.tbSelectionMode, "tbSelectionMode", "QToolButton", "widget_2", "", "Selection mode", false, P::Preferred,
       P::Fixed},
      {f.tbExpandCollapse, "tbExpandCollapse", "QToolButton", "widget_2", "", "Expand/Collapse all", true, P::Fixed,
       P::Preferred},
      {f.widget, "widget", "QWidget", "filtersFrame", nullptr, nullptr, false, P::Preferred, P::Preferred},
      {f.tbUpdateFilters, "tbUpdateFilters", "QToolButton", "widget", "", "Update filters (Ctrl+R / F5)", true,
       P::Fixed, P::Preferred},
      {f.cbInternetUpdate, "cbInternetUpdate", "QCheckBox", "widget", "Internet",
       "<html><head/><body><p>Download filter definitions from remote sources</p></body></html>", false, P::Preferred,
       P::Fixed},
      {f.parametersPanel, "parametersPanel", "QFrame", "splitter", nullptr, nullptr, true, P::MinimumExpanding,
       P::Preferred},
      {f.verticalSplitter, "verticalSplitter", "QSplitter", "parametersPanel", nullptr, nullptr, false, P::Expanding,
       P::Expanding},
      {f.vSplitterTopWidget, "vSplitterTopWidget", "QWidget", "verticalSplitter", nullptr, nullptr, false, P::Preferred,
       P::Preferred},
      {f.filterName, "filterName", "QLabel", "vSplitterTopWidget", "", nullptr, true, P::Preferred, P::Fixed},
      {f.tbCopyCommand, "tbCopyCommand", "QToolButton", "vSplitterTopWidget", "...",
       "Copy V'AMO command to clipboard (Ctrl+C)", false, P::Preferred, P::Fixed},
      {f.tbResetParameters, "tbResetParameters", "QToolButton", "vSplitterTopWidget", "...",
       "Reset parameters to default values", false, P::Preferred, P::Fixed},
      {f.scrollAreaParameters, "scrollAreaParameters", "QScrollArea", "vSplitterTopWidget", nullptr, nullptr, true,
       P::Preferred, P::Expanding},
      {f.scrollAreaWidgetContents_2, "scrollAreaWidgetContents_2", "QWidget", "qt_scrollarea_viewport", nullptr,
       nullptr, false, P::Preferred, P::Preferred},
      {f.filterParams, "filterParams", "FilterParametersWidget", "scrollAreaWidgetContents_2", nullptr, nullptr, true,
       P::Preferred, P::Preferred},
      {f.vSplitterLine, "vSplitterLine", "QFrame", "vSplitterTopWidget", nullptr, nullptr, false, P::Preferred,
       P::Fixed},
      {f.inOutSelector, "inOutSelector", "InOutPanel", "verticalSplitter", nullptr, nullptr, true, P::Preferred,
       P::Preferred},
      {f.previewPanel, "previewPanel", "QWidget", "splitter", nullptr, nullptr, false, P::Preferred, P::Preferred},
      {f.previewFrame, "previewFrame", "QFrame", "previewPanel", nullptr, nullptr, false, P::Preferred, P::Preferred},
      {f.previewWidget, "previewWidget", "PreviewWidget", "previewFrame", nullptr, nullptr, false, P::Preferred,
       P::Preferred},
      {f.cbPreview, "cbPreview", "QCheckBox", "previewPanel", "Preview",
       "<html><head/><body><p>Enable/disable preview<br/>(Ctrl+P)<br/>(right click on preview image for instant "
       "swapping)</p></body></html>",
       false, P::Preferred, P::Fixed},
      {f.zoomLevelSelector, "zoomLevelSelector", "ZoomLevelSelector", "previewPanel", nullptr, nullptr, false,
       P::Preferred, P::Preferred},
      {f.belowPreviewWidget, "belowPreviewWidget", "QWidget", "previewPanel", nullptr, nullptr, false, P::Preferred,
       P::Preferred},
      {f.belowPreviewPadding, "belowPreviewPadding", "QWidget", "belowPreviewWidget", nullptr, nullptr, true,
       P::Expanding, P::Preferred},
      {f.logosLabel, "logosLabel", "QLabel", "belowPreviewWidget", nullptr, nullptr, true, P::Preferred, P::Preferred},
      {f.pbSettings, "pbSettings", "QPushButton", "MainWindow", "Settings...", nullptr, true, P::Fixed, P::Fixed},
      {f.progressInfoWidget, "progressInfoWidget", "ProgressInfoWidget", "MainWindow", nullptr, nullptr, false,
       P::Preferred, P::Preferred},
      {f.messageLabel, "messageLabel", "QLabel", "MainWindow", "", nullptr, true, P::Preferred, P::Preferred},
      {f.pbCancel, "pbCancel", "QPushButton", "MainWindow", "&Cancel", nullptr, true, P::Fixed, P::Fixed},
      {f.pbFullscreen, "pbFullscreen", "QPushButton", "MainWindow", "&Fullscreen", nullptr, true, P::Fixed, P::Fixed},
      {f.pbApply, "pbApply", "QPushButton", "MainWindow", "&Apply", nullptr, true, P::Fixed, P::Fixed},
      {f.pbOk, "pbOk", "QPushButton", "MainWindow", "&OK", nullptr, true, P::Fixed, P::Fixed},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    QWidget *w = row.widget;
    // This and the parent check are fatal because the lines after them use the pointer. A failure
    // ends the test and leaves the remaining rows unchecked, while the EXPECT lines let the loop
    // go on and report each differing property.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), row.name);
    // Both sides are plain char pointers, so the characters have to be compared; EXPECT_EQ would
    // compare the two addresses.
    EXPECT_STREQ(w->metaObject()->className(), row.className);
    ASSERT_NE(w->parentWidget(), nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), row.parentName);
    if (row.text) {
      EXPECT_EQ(textOf(w), row.text);
    }
    if (row.toolTip) {
      EXPECT_EQ(w->toolTip(), row.toolTip);
    }
    if (row.policySet) {
      EXPECT_EQ(w->sizePolicy().horizontalPolicy(), row.horizontal);
      EXPECT_EQ(w->sizePolicy().verticalPolicy(), row.vertical);
    }
  }
}

TEST_F(FormTest, ConstructedStates) {
  MainWindow::Form &f = form();
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(window->objectName(), "MainWindow");
  EXPECT_EQ(window->windowTitle(), pluginFullName());

  // Hidden, disabled and checkable as the constructor leaves them.
  EXPECT_TRUE(f.tbResetParameters->isHidden());
  // isHidden() tells whether the widget itself is hidden, whatever its ancestors do. In a window
  // that has not been shown, isVisible() would be false for each of these widgets and prove
  // nothing.
  EXPECT_TRUE(f.tbCopyCommand->isHidden());
  EXPECT_TRUE(f.filterName->isHidden());
  EXPECT_TRUE(f.progressInfoWidget->isHidden());
  EXPECT_FALSE(f.tbRenameFave->isEnabled());
  EXPECT_FALSE(f.tbRemoveFave->isEnabled());
  EXPECT_TRUE(f.tbAddFave->isEnabled());
  // The fullscreen and selection mode buttons keep a state, and the window listens to their
  // toggled signal. The fold button is a plain push that is handled through clicked, so it must
  // not be checkable.
  EXPECT_TRUE(f.pbFullscreen->isCheckable());
  EXPECT_TRUE(f.tbSelectionMode->isCheckable());
  EXPECT_FALSE(f.tbExpandCollapse->isCheckable());
  EXPECT_EQ(f.filterName->textFormat(), Qt::RichText);
  EXPECT_EQ(f.messageLabel->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_TRUE(f.messageLabel->text().isEmpty());
  // placePreview() gives the logos a right alignment when it really moves the preview to the
  // right. A centred label therefore shows that the configured side, being the one the form starts
  // with, caused no move.
  EXPECT_EQ(f.logosLabel->alignment(), Qt::AlignCenter) << "the preview stays where the form puts it";
  EXPECT_FALSE(f.logosLabel->toolTip().isEmpty());
  // The pointer refers to an icon that is a member of the window, so the addresses are compared
  // and not the pictures.
  EXPECT_EQ(window->foldButtonIcon, &window->unfoldIcon);

  // Layouts, splitters and focus.
  EXPECT_EQ(f.splitter->orientation(), Qt::Horizontal);
  EXPECT_EQ(f.verticalSplitter->orientation(), Qt::Vertical);
  EXPECT_EQ(f.splitter->handleWidth(), 6);
  EXPECT_EQ(f.verticalSplitter->handleWidth(), 6);
  // QSplitter::setStretchFactor() stores its factor in the size policy of the widget, so that is
  // where it can be read back. Widget 0 is the upper part with the parameters, widget 1 the input
  // and output panel.
  EXPECT_EQ(f.verticalSplitter->widget(0)->sizePolicy().verticalStretch(), 5);
  EXPECT_EQ(f.verticalSplitter->widget(1)->sizePolicy().verticalStretch(), 1);
  ASSERT_EQ(f.splitter->count(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(f.splitter->isCollapsible(i)) << i;
  // The same order that PlacingThePreview in the closing tests expects for the right side; a
  // change of the form's order has to be made in both places.
  EXPECT_EQ(f.splitter->widget(0), f.filtersFrame);
  EXPECT_EQ(f.splitter->widget(1), f.parametersPanel);
  EXPECT_EQ(f.splitter->widget(2), f.previewPanel);
  EXPECT_EQ(f.searchField->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(f.previewWidget->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(f.filterParams->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(f.vSplitterTopWidget->minimumHeight(), 150);
  EXPECT_EQ(f.zoomLevelSelector->minimumWidth(), 40);
  EXPECT_EQ(f.vSplitterLine->frameShape(), QFrame::HLine);
  EXPECT_EQ(f.vSplitterLine->frameShadow(), QFrame::Sunken);
  EXPECT_EQ(f.previewFrame->frameShape(), QFrame::StyledPanel);
  EXPECT_TRUE(f.scrollAreaParameters->widgetResizable());
  EXPECT_EQ(f.scrollAreaParameters->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(f.scrollAreaParameters->sizeAdjustPolicy(), QAbstractScrollArea::AdjustToContents);
  EXPECT_EQ(f.verticalLayout_7->spacing(), 2);
  EXPECT_EQ(f.verticalLayout_7->contentsMargins(), QMargins(2, 2, 2, 2));
  // Only the left and right margins of this layout are checked, and only the top and bottom ones
  // of horizontalLayout_8 below.
  EXPECT_EQ(f.verticalLayout_2->contentsMargins().left(), 0);
  EXPECT_EQ(f.verticalLayout_2->contentsMargins().right(), 0);
  EXPECT_EQ(f.horizontalLayout_8->contentsMargins().top(), 0);
  EXPECT_EQ(f.horizontalLayout_8->contentsMargins().bottom(), 0);

  // The bottom row, left to right, with the progress row stretching.
  const QWidget *bottom[] = {f.pbSettings, f.progressInfoWidget, f.messageLabel, f.pbCancel, f.pbFullscreen, f.pbApply,
                             f.pbOk};
  // Fatal, because itemAt() returns null past the end and the loop dereferences each of the seven
  // items.
  ASSERT_EQ(f.horizontalLayout->count(), 7);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(f.horizontalLayout->itemAt(i)->widget(), bottom[i]) << i;
  // Item 1 is the progress row, as the array above shows.
  EXPECT_EQ(f.horizontalLayout->stretch(1), 1);

  // Tab order.
  const QWidget *tabOrder[] = {f.previewWidget, f.cbPreview, f.pbCancel, f.pbFullscreen, f.pbApply, f.pbOk};
  // Six widgets give five pairs, so i runs from 0 to 4. nextInFocusChain() returns the direct
  // neighbour, so a widget put between two of these breaks the check even if the relative order is
  // kept.
  for (int i = 0; i + 1 < 6; ++i)
    EXPECT_EQ(tabOrder[i]->nextInFocusChain(), tabOrder[i + 1]) << i;

  // Every mode combo offers a choice here, so the panel and its line show.
  EXPECT_TRUE(f.inOutSelector->hasActiveControls());
  EXPECT_FALSE(f.inOutSelector->isHidden());
  EXPECT_FALSE(f.vSplitterLine->isHidden());

  // The preview is told the layers' extent of the input mode.
  EXPECT_EQ(f.previewWidget->fullImageSize(), QSize(300, 200));
  EXPECT_FALSE(MainWindow::accepted);
  // The static flag and the window's own answer are checked apart. freshStart() cleared the flag
  // before the window was built, so this shows that the constructor does not set it.
  EXPECT_FALSE(window->isAccepted());
}

TEST_F(FormTest, ParentIsIgnored) {
  QWidget parent;
  // The constructor takes a parent, but the window must stay on its own at the top level. This is
  // a second window beside the fixture's, built on the same scene, and it is destroyed before
  // `parent` because it is declared later.
  MainWindow child(&parent);
  EXPECT_EQ(child.parentWidget(), nullptr);
  EXPECT_TRUE(child.isWindow());
}

TEST_F(FormTest, ControlList) {
  MainWindow::Form &f = form();
  // Vectors compare element by element, so the order counts as well as the content. The Cancel
  // button and the progress row are absent, which keeps them usable while a full-image run has the
  // listed controls disabled; the Escape test of the closing tests relies on that when it gives
  // the focus to Cancel.
  const std::vector<QWidget *> expected = {f.previewWidget,    f.zoomLevelSelector, f.filtersView,   f.filterParams,
                                           f.tbUpdateFilters,  f.pbFullscreen,      f.pbSettings,    f.pbOk,
                                           f.pbApply,          f.tbResetParameters, f.tbCopyCommand, f.searchField,
                                           f.cbPreview,        f.tbAddFave,         f.tbRemoveFave,  f.tbRenameFave,
                                           f.tbExpandCollapse, f.tbSelectionMode};
  EXPECT_EQ(window->controlList, expected);
}

TEST_F(FormTest, SlotsInDeclaredOrder) {
  // The position in this list is part of the check: a slot added or moved in the middle of the
  // class shifts each entry after it. The two overloads of onPreviewUpdateRequested are entries of
  // their own. Parameter names are kept for the reader and taken out before the comparison.
  const char *const expected[] = {"onUpdateDownloadsFinished(int status)",
                                  "onApplyClicked()",
                                  "onPreviewUpdateRequested(bool synchronous)",
                                  "onPreviewUpdateRequested()",
                                  "onPreviewKeypointsEvent(unsigned int flags, unsigned long time)",
                                  "onFullImageProcessingDone()",
                                  "expandOrCollapseFolders()",
                                  "search(QString)",
                                  "onOkClicked()",
                                  "onCancelClicked()",
                                  "onProgressionWidgetCancelClicked()",
                                  "onReset()",
                                  "onCopyVAMOCommand()",
                                  "onPreviewZoomReset()",
                                  "onUpdateFiltersClicked()",
                                  "saveCurrentParameters()",
                                  "onAddFave()",
                                  "onRemoveFave()",
                                  "onRenameFave()",
                                  "onToggleFullScreen(bool on)",
                                  "onSettingsClicked()",
                                  "onStartupFiltersUpdateFinished(int)",
                                  "showZoomWarningIfNeeded()",
                                  "updateZoomLabel(double)",
                                  "onFiltersSelectionModeToggled(bool)",
                                  "onPreviewCheckBoxToggled(bool)",
                                  "onFilterSelectionChanged()",
                                  "onEscapeKeyPressed()",
                                  "onPreviewImageAvailable()",
                                  "onPreviewError(QString message)",
                                  "onParametersChanged()",
                                  "isAccepted()",
                                  "setFilterName(QString text)",
                                  "onFullImageProcessingError(QString message)",
                                  "onInputModeChanged(VamoQt::InputMode)"};
  const QMetaObject &meta = MainWindow::staticMetaObject;
  std::vector<QByteArray> declared;
  // methodOffset() is the index of the first method that MainWindow itself declares, so the ones
  // inherited from QWidget and QObject are passed over.
  for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
    const QMetaMethod method = meta.method(i);
    // The window is expected to declare no signal of its own. Other kinds of method that are not
    // slots are passed over without a failure.
    EXPECT_NE(method.methodType(), QMetaMethod::Signal) << method.methodSignature().constData();
    if (method.methodType() == QMetaMethod::Slot)
      declared.push_back(method.methodSignature());
  }
  // Fatal, because the loop below uses one index for both lists and would read past the end of the
  // shorter one.
  ASSERT_EQ(declared.size(), std::size(expected));
  for (std::size_t i = 0; i < declared.size(); ++i) {
    // The signature without parameter names, as the meta-object keeps it.
    QByteArray signature = expected[i];
    // The blank before each name matters: " on" strips the parameter of "onToggleFullScreen(bool
    // on)" but leaves the "on" that begins the slot's name. A slot with a parameter name that is
    // not in this list needs it added here.
    for (const char *name : {" status", " synchronous", " flags", " time", " on", " message", " text"})
      signature.replace(name, "");
    // Normalizing drops needless blanks and shortens type names as Qt does for its own records.
    // "onPreviewKeypointsEvent(unsigned int flags, unsigned long time)" first loses its names and
    // then becomes "onPreviewKeypointsEvent(uint,ulong)".
    EXPECT_EQ(declared[i], QMetaObject::normalizedSignature(signature.constData())) << i;
  }
  // A signature says nothing of the return type, so the bool result is checked separately.
  // indexOfSlot() gives -1 for an unknown slot, and that must not reach method().
  const int accepted = meta.indexOfSlot("isAccepted()");
  ASSERT_GE(accepted, 0);
  EXPECT_STREQ(meta.method(accepted).typeName(), "bool");
}

// Each connection of the constructor exists: disconnecting it succeeds once.
TEST_F(FormTest, ConstructorConnections) {
  MainWindow::Form &f = form();
  MainWindow *w = window.get();
  VamoProcessor *p = &w->processor;
  // disconnect() returns true when it found a connection to remove, so building this list is the
  // test itself. All the connections in it are gone before the first result is looked at, and
  // nothing that depends on them can be checked afterwards. Signal, receiver and slot must match
  // exactly, and a connection made to a lambda would not be found this way. qOverload picks the
  // version without arguments where a slot has several.
  const std::vector<std::pair<const char *, bool>> connections = {
      {"zoom value", QObject::disconnect(f.zoomLevelSelector, &ZoomLevelSelector::valueChanged, f.previewWidget,
                                         &PreviewWidget::setZoomLevel)},
      {"zoom warning",
       QObject::disconnect(f.previewWidget, &PreviewWidget::zoomChanged, w, &MainWindow::showZoomWarningIfNeeded)},
      {"zoom label",
       QObject::disconnect(f.previewWidget, &PreviewWidget::zoomChanged, w, &MainWindow::updateZoomLabel)},
      {"rect changing",
       QObject::disconnect(f.previewWidget, &PreviewWidget::previewVisibleRectIsChanging, p, &VamoProcessor::cancel)},
      {"selection", QObject::disconnect(w->presenter, &FiltersPresenter::filterSelectionChanged, w,
                                        &MainWindow::onFilterSelectionChanged)},
      {"ok", QObject::disconnect(f.pbOk, &QPushButton::clicked, w, &MainWindow::onOkClicked)},
      {"cancel", QObject::disconnect(f.pbCancel, &QPushButton::clicked, w, &MainWindow::onCancelClicked)},
      {"apply", QObject::disconnect(f.pbApply, &QPushButton::clicked, w, &MainWindow::onApplyClicked)},
      {"reset", QObject::disconnect(f.tbResetParameters, &QToolButton::clicked, w, &MainWindow::onReset)},
      {"copy", QObject::disconnect(f.tbCopyCommand, &QToolButton::clicked, w, &MainWindow::onCopyVAMOCommand)},
      {"update", QObject::disconnect(f.tbUpdateFilters, &QToolButton::clicked, w, &MainWindow::onUpdateFiltersClicked)},
      {"settings", QObject::disconnect(f.pbSettings, &QPushButton::clicked, w, &MainWindow::onSettingsClicked)},
      {"fullscreen", QObject::disconnect(f.pbFullscreen, &QPushButton::toggled, w, &MainWindow::onToggleFullScreen)},
      {"parameters",
       QObject::disconnect(f.filterParams, &FilterParametersWidget::valueChanged, w, &MainWindow::onParametersChanged)},
      {"preview request", QObject::disconnect(f.previewWidget, &PreviewWidget::previewUpdateRequested, w,
                                              qOverload<>(&MainWindow::onPreviewUpdateRequested))},
      {"keypoints", QObject::disconnect(f.previewWidget, &PreviewWidget::keypointPositionsChanged, w,
                                        &MainWindow::onPreviewKeypointsEvent)},
      {"zoom in", QObject::disconnect(f.zoomLevelSelector, &ZoomLevelSelector::zoomIn, f.previewWidget,
                                      qOverload<>(&PreviewWidget::zoomIn))},
      {"zoom out", QObject::disconnect(f.zoomLevelSelector, &ZoomLevelSelector::zoomOut, f.previewWidget,
                                       qOverload<>(&PreviewWidget::zoomOut))},
      {"zoom reset",
       QObject::disconnect(f.zoomLevelSelector, &ZoomLevelSelector::zoomReset, w, &MainWindow::onPreviewZoomReset)},
      {"add fave", QObject::disconnect(f.tbAddFave, &QToolButton::clicked, w, &MainWindow::onAddFave)},
      {"fave request",
       QObject::disconnect(w->presenter, &FiltersPresenter::faveAdditionRequested, w, &MainWindow::onAddFave)},
      {"remove fave", QObject::disconnect(f.tbRemoveFave, &QToolButton::clicked, w, &MainWindow::onRemoveFave)},
      {"rename fave", QObject::disconnect(f.tbRenameFave, &QToolButton::clicked, w, &MainWindow::onRenameFave)},
      {"input mode",
       QObject::disconnect(f.inOutSelector, &InOutPanel::inputModeChanged, w, &MainWindow::onInputModeChanged)},
      {"preview mode", QObject::disconnect(f.inOutSelector, &InOutPanel::previewModeChanged, f.previewWidget,
                                           &PreviewWidget::sendUpdateRequest)},
      {"preview box", QObject::disconnect(f.cbPreview, &QCheckBox::toggled, w, &MainWindow::onPreviewCheckBoxToggled)},
      {"search", QObject::disconnect(f.searchField, &SearchFieldWidget::textChanged, w, &MainWindow::search)},
      {"fold", QObject::disconnect(f.tbExpandCollapse, &QToolButton::clicked, w, &MainWindow::expandOrCollapseFolders)},
      {"progress cancel", QObject::disconnect(f.progressInfoWidget, &ProgressInfoWidget::cancel, w,
                                              &MainWindow::onProgressionWidgetCancelClicked)},
      {"selection mode",
       QObject::disconnect(f.tbSelectionMode, &QToolButton::toggled, w, &MainWindow::onFiltersSelectionModeToggled)},
      {"preview done",
       QObject::disconnect(p, &VamoProcessor::previewImageAvailable, w, &MainWindow::onPreviewImageAvailable)},
      {"preview failed", QObject::disconnect(p, &VamoProcessor::previewCommandFailed, w, &MainWindow::onPreviewError)},
      {"apply failed",
       QObject::disconnect(p, &VamoProcessor::fullImageProcessingFailed, w, &MainWindow::onFullImageProcessingError)},
      {"apply done",
       QObject::disconnect(p, &VamoProcessor::fullImageProcessingDone, w, &MainWindow::onFullImageProcessingDone)},
      {"fave name",
       QObject::disconnect(w->presenter, &FiltersPresenter::faveNameChanged, w, &MainWindow::setFilterName)},
  };
  EXPECT_EQ(connections.size(), 35u);
  // Not fatal, so one run names each missing connection by its label.
  for (const auto &c : connections)
    EXPECT_TRUE(c.second) << c.first;
  // None is made twice.
  EXPECT_FALSE(QObject::disconnect(f.pbOk, &QPushButton::clicked, w, &MainWindow::onOkClicked));
}

// The connections whose receivers this window's own code serves, by what
// they do.
TEST_F(FormTest, ConnectionEffects) {
  MainWindow::Form &f = form();
  // No layout has sized the preview yet, as the window is not shown, so it gets the size of the
  // scene's image by hand.
  f.previewWidget->resize(300, 200);

  // The zoom selector's value zooms the preview, whose zoom comes back as
  // the selector's label.
  emit f.zoomLevelSelector->valueChanged(2.0);
  EXPECT_DOUBLE_EQ(f.previewWidget->currentZoom(), 2.0);
  // Emitted by hand, so only the way back to the selector is tested. The value differs from the
  // 2.0 used above, which keeps the first step from satisfying this check.
  emit f.previewWidget->zoomChanged(0.5);
  EXPECT_DOUBLE_EQ(f.zoomLevelSelector->comboZoom(), 0.5);

  // Full screen follows its button.
  ASSERT_TRUE(showActive(*window));
  // Setting the button emits toggled, which the window turns into maximizing or restoring. The
  // window system may apply either one later, hence the waits.
  f.pbFullscreen->setChecked(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->isMaximized(); }, 5000));
  f.pbFullscreen->setChecked(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isMaximized(); }, 5000));

  // Cancel without a run closes the window.
  f.pbCancel->click();
  EXPECT_FALSE(window->isVisible());
}

TEST_F(FormTest, VisibleRectChangeCancelsTheRunningPreview) {
  ASSERT_TRUE(startSlowRun(*window, RunRequest::PreviewRun));
  // The spy is in place before the cancel, so it is already listening when the thread ends. The
  // cancel clears the active thread at once, but the job counts as unfinished until its thread has
  // really stopped, which the wait below allows a minute for.
  QSignalSpy jobs(&window->processor, &VamoProcessor::noMoreUnfinishedJobs);
  emit form().previewWidget->previewVisibleRectIsChanging();
  EXPECT_FALSE(window->processor.hasActiveThread());
  EXPECT_TRUE(jobs.wait(60000));
}

// A host that offers one mode of each kind leaves no choice to show.
TEST(SingleModeHost, PanelAndLineHidden) {
  // The fixture is not used here because its SetUp() would build the window before the mode lists
  // could be changed. The store and the scene are therefore set up by hand, in the order that
  // WindowFixture::open() uses.
  freshStart();
  HostScene scene;
  // These are copies, since auto drops references. The lists are static and shared by all windows
  // of the process, so the test has to put them back for the tests that follow.
  const auto inputs = InOutPanel::hostInputModes;
  const auto outputs = InOutPanel::hostOutputModes;
  const auto previews = InOutPanel::hostPreviewModes;
  // Changed before makeWindow(), as the panel is built with the window and has to find a single
  // mode of each kind.
  InOutPanel::hostInputModes = {VamoQt::InputMode::Active};
  InOutPanel::hostOutputModes = {VamoQt::OutputMode::InPlace};
  InOutPanel::hostPreviewModes = {VamoQt::PreviewMode::FirstOutput};
  {
    const auto window = makeWindow();
    // These checks are deliberately not fatal: an ASSERT would return from the test at once and
    // skip the lines that restore the lists.
    EXPECT_FALSE(window->form->inOutSelector->hasActiveControls());
    EXPECT_TRUE(window->form->inOutSelector->isHidden());
    EXPECT_TRUE(window->form->vSplitterLine->isHidden());
  }
  // The block above has ended, so the window built on the short lists is gone before the full ones
  // return.
  InOutPanel::hostInputModes = inputs;
  InOutPanel::hostOutputModes = outputs;
  InOutPanel::hostPreviewModes = previews;
}

} // namespace form_test
