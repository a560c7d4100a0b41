// The filter window showing the selected filter or fave: its parameters,
// modes and zoom rules; Reset and Copy; adding, removing and renaming faves;
// the zoom slots.
#include "plugin/window/MainWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QToolButton>

#include "plugin/parameters/AbstractParameter.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/catalog/FaveStore.h"
#include "plugin/window/FilterParametersWidget.h"
#include "plugin/catalog/FilterTextTranslator.h"
#include "plugin/tree/FilterTreeFolder.h"
#include "plugin/tree/FilterTreeItem.h"
#include "plugin/tree/FiltersPresenter.h"
#include "plugin/tree/FiltersView.h"
#include "plugin/catalog/HiddenFilterSet.h"
#include "plugin/host/HostImageCache.h"
#include "plugin/window/InOutPanel.h"
#include "plugin/support/MarkupStripper.h"
#include "plugin/catalog/ParameterMemory.h"
#include "plugin/preview/PreviewWidget.h"
#include "plugin/tree/TreeView.h"
#include "plugin/preview/ZoomLevelSelector.h"

// Brings the controls around the filter tree in line with the presenter's current filter, and
// carries out the buttons that reset, copy or keep it as a fave. The current filter's hash steers
// the flow: an empty one ends in clearFilterControls, a filled one loads remembered values, builds
// the parameter widgets, selects the modes and limits the zoom. The parameters on screen are saved
// first, under the hash that their widget still holds, because building replaces them. Adding a
// fave copies the screen's state into a FaveRecord, then makes that record current and announces
// the change.
void MainWindow::presentCurrentFilter(bool resetZoom) {
  saveCurrentParameters();
  processor.clearPreviewDurations();
  CurrentFilter &filter = presenter->currentFilter;
  if (filter.hash.isEmpty()) {
    clearFilterControls();
    return;
  }

  // Remembered values win over a fave's preset, which serves only when the memory holds none. The
  // visibility states below fall back separately, so the two lists may come from different
  // sources.
  QStringList values = ParameterMemory::storedValues(filter.hash);
  if (values.isEmpty() && filter.isFave) values = filter.presetValues;
  QList<int> states = ParameterMemory::storedVisibilityStates(filter.hash);
  if (states.isEmpty() && filter.isFave) states = filter.presetVisibilityStates;

  FilterParametersWidget *parameters = form->filterParams;
  // A failed build marks the filter invalid and empties the keypoints, so that those of the filter
  // shown before don't stay on the preview.
  if (!parameters->build(filter.name, filter.hash, filter.parameterText, values, states)) {
    filter.markInvalid();
    form->previewWidget->assignKeypoints(KeypointList());
  } else {
    form->previewWidget->assignKeypoints(parameters->hasKeypoints() ? parameters->keypoints() : KeypointList());
  }
  chainParameterFocus();

  setFilterName(FilterTextTranslator::translate(filter.name));

  InOutPanel *panel = form->inOutSelector;
  panel->setModeSelectorsEnabled(true);
  panel->setVisible(panel->hasActiveControls());
  VamoQt::InOutState state = ParameterMemory::storedInOutState(filter.hash);
  // The input mode falls back in two steps: an Unset stored mode gives way to the filter's
  // default, and if that is Unset too, to the panel's.
  if (state.inputMode == VamoQt::InputMode::Unset) state.inputMode = filter.defaultInputMode;
  if (state.inputMode == VamoQt::InputMode::Unset) state.inputMode = InOutPanel::defaultInputMode;
  selectModesQuietly(state);

  // The mode is read back from the panel, so the selection above has to come first. If the extent
  // is the one the preview already has, the cache is cleared and the size isn't set again.
  const QSize extent = cachedLayersExtent(panel->modes().inputMode);
  if (extent == form->previewWidget->fullImageSize())
    HostImageCache::clear();
  else
    form->previewWidget->setImageSize(extent);

  form->filterName->show();
  form->tbAddFave->setEnabled(true);
  // The factor goes to the preview before applyZoomConstraint, which asks the preview whether it
  // is at the filter's zoom.
  form->previewWidget->setPreviewFactor(filter.previewFactor, resetZoom);
  applyZoomConstraint();
  // A filter just presented hasn't been applied yet, so onOkClicked must run it rather than only
  // close.
  okRunsFilter = true;
  form->tbResetParameters->show();
  form->tbCopyCommand->show();
  form->tbRemoveFave->setEnabled(filter.isFave);
  form->tbRenameFave->setEnabled(filter.isFave);
}

void MainWindow::chainParameterFocus() {
  // The parameters' widgets follow the filter tree in the Tab order, in
  // grid order (the order in which they were made), so that a filter can be
  // chosen and tuned from the keyboard.
  QWidget *previous = form->filtersView->treeView;
  for (QWidget *child : form->filterParams->findChildren<QWidget *>()) {
    // Widgets that Tab can't reach are left out, and so are those with a focus proxy, as the proxy
    // takes the focus in their place. The chain then links the last accepted widget to the next
    // one.
    if (!(child->focusPolicy() & Qt::TabFocus) || child->focusProxy()) continue;
    QWidget::setTabOrder(previous, child);
    previous = child;
  }
}

// Notifications are off while the three selectors change, so that modes set from code aren't
// announced like a user's choice. The earlier setting is put back rather than switched on, which
// keeps them off for a caller that had them off.
void MainWindow::selectModesQuietly(const VamoQt::InOutState &state) {
  InOutPanel *panel = form->inOutSelector;
  const bool notifying = panel->notificationsAreEnabled();
  panel->enableNotifications(false);
  panel->selectInputMode(state.inputMode);
  panel->selectOutputMode(state.outputMode);
  panel->selectPreviewMode(state.previewMode);
  panel->enableNotifications(notifying);
}

void MainWindow::clearFilterControls() {
  form->filterParams->showPlaceholder(presenter->errorMessage);
  form->previewWidget->disableRightClick();
  form->previewWidget->assignKeypoints(KeypointList());
  form->inOutSelector->hide();
  VamoQt::InOutState modes;
  modes.inputMode = VamoQt::InputMode::Active;
  modes.outputMode = VamoQt::OutputMode::InPlace;
  modes.previewMode = VamoQt::PreviewMode::FirstOutput;
  selectModesQuietly(modes);
  form->filterName->hide();
  form->tbAddFave->setEnabled(false);
  form->tbCopyCommand->hide();
  form->tbResetParameters->hide();
  form->zoomLevelSelector->showWarning(false);
  okRunsFilter = false;

  // A fave that lost its filter can still be removed.
  const FilterTreeItem *entry = form->filtersView->currentFilterItem();
  // constEnd stands for no fave, whether the item is a plain filter, is absent or has no record.
  // It must be ruled out before fave is dereferenced below.
  const auto fave = entry && entry->isFave ? presenter->faves.constFind(entry->hash) : presenter->faves.constEnd();
  form->tbRemoveFave->setEnabled(fave != presenter->faves.constEnd() &&
                                 !presenter->catalogue.contains(fave->originalHash));
  form->tbRenameFave->setEnabled(false);
}

ZoomConstraint MainWindow::zoomConstraintOfCurrentFilter() const {
  const CurrentFilter &filter = presenter->currentFilter;
  if (filter.hash.isEmpty()) return ZoomConstraint::Free;
  // The first match wins: a filter marked accurateWhenZoomed is Free whatever its factor.
  // Otherwise a factor of -1 gives Free, 0 gives NotBelowOne, and another such as 1.5 gives Fixed.
  if (filter.accurateWhenZoomed || DialogSettings::alwaysEnablePreviewZoom() || filter.previewFactor == -1.0f)
    return ZoomConstraint::Free;
  return filter.previewFactor == 0.0f ? ZoomConstraint::NotBelowOne : ZoomConstraint::Fixed;
}

// The selector and the preview get the same constraint from one calculation, so the levels on
// offer match what the preview accepts.
void MainWindow::applyZoomConstraint() {
  const ZoomConstraint constraint = zoomConstraintOfCurrentFilter();
  form->zoomLevelSelector->showWarning(zoomWarningNeeded());
  form->zoomLevelSelector->restrictLevels(constraint);
  form->previewWidget->setZoomConstraint(constraint);
}

bool MainWindow::zoomWarningNeeded() const {
  const CurrentFilter &filter = presenter->currentFilter;
  return !filter.hash.isEmpty() && !filter.accurateWhenZoomed && !form->previewWidget->isAtFilterZoom();
}

void MainWindow::showZoomWarningIfNeeded() { form->zoomLevelSelector->showWarning(zoomWarningNeeded()); }

void MainWindow::updateZoomLabel(double zoom) { form->zoomLevelSelector->display(zoom); }

void MainWindow::onPreviewZoomReset() {
  const CurrentFilter &filter = presenter->currentFilter;
  if (filter.hash.isEmpty()) return;
  form->previewWidget->setPreviewFactor(filter.previewFactor, true);
  requestPreviewUpdate();
  form->zoomLevelSelector->showWarning(false);
}

void MainWindow::setFilterName(QString text) {
  // A fave's name editor still open when the window goes commits its text
  // after the form is gone.
  if (!form) return;
  form->filterName->setText(QStringLiteral("<b>%1</b>").arg(text));
}

// A fave goes back to the preset saved with it, not to the defaults of the filter it came from. A
// plain filter without a runnable preview command is left as it is.
void MainWindow::onReset() {
  const CurrentFilter &filter = presenter->currentFilter;
  if (filter.hash.isEmpty()) return;
  if (filter.isFave) {
    form->filterParams->applyVisibilityStates(filter.presetVisibilityStates);
    form->filterParams->assignValues(filter.presetValues, true);
  } else if (isRunnableCommand(filter.previewCommand)) {
    form->filterParams->restoreDefaults();
  }
}

void MainWindow::onCopyVAMOCommand() {
  QGuiApplication::clipboard()->setText(
      presenter->currentFilter.command + QLatin1Char(' ') + form->filterParams->valueString(), QClipboard::Clipboard);
}

void MainWindow::onAddFave() {
  const CurrentFilter &current = presenter->currentFilter;
  if (current.hash.isEmpty()) return;
  saveCurrentParameters();
  const QStringList values = form->filterParams->valueTexts();
  const QList<int> states = form->filterParams->visibilityStates();
  const VamoQt::InOutState modes = form->inOutSelector->modes();

  FaveStore &faves = presenter->faves;
  FaveRecord fave;
  bool editName = true;
  // A hash missing from the catalogue is looked up among the faves, which makes a copy of a fave.
  // If it is in neither, nothing is added.
  const auto filter = presenter->catalogue.constFind(current.hash);
  if (filter != presenter->catalogue.constEnd()) {
    fave.name = FaveStore::disambiguateName(faves, FilterTextTranslator::translate(filter->name));
    fave.originalName = filter->name;
    fave.command = filter->command;
    fave.previewCommand = filter->previewCommand;
    editName = false;
    // The name editor opens if the filter already has a fave; a copied fave opens it too. The loop
    // runs before the insertion, or the new fave would count itself.
    for (const FaveRecord &other : faves) editName = editName || other.originalHash == filter->hash;
  } else {
    const auto source = faves.constFind(current.hash);
    if (source == faves.constEnd()) return;
    fave.name = FaveStore::disambiguateName(faves, source->name);
    fave.originalName = source->originalName;
    fave.command = source->command;
    fave.previewCommand = source->previewCommand;
  }
  fave.plainName = MarkupStripper::plainText(fave.name, true);
  fave.values = values;
  fave.visibilityStates = states;
  // The hash is the key for all the stores below, so it is computed once the record is filled and
  // before its first use.
  fave.computeHashes();
  HiddenFilterSet::markVisible(fave.hash, true);
  faves.insert(fave.hash, fave);

  ParameterMemory::storeValues(fave.hash, values);
  ParameterMemory::storeVisibilityStates(fave.hash, states);
  // Default modes aren't stored, and an older entry under this hash is dropped. This reads
  // current, a reference to the presenter's filter, so it has to come before makeCurrent.
  const bool defaultModes = modes.outputMode == InOutPanel::defaultOutputMode &&
                            modes.previewMode == InOutPanel::defaultPreviewMode &&
                            (modes.inputMode == current.defaultInputMode || modes.inputMode == VamoQt::InputMode::Unset);
  if (defaultModes)
    ParameterMemory::forgetInOutState(fave.hash);
  else
    ParameterMemory::storeInOutState(fave.hash, modes);

  FiltersView *view = form->filtersView;
  view->addFaveItem(fave.name, fave.hash);
  if (view->favesFolder) view->favesFolder->sortChildren(0, Qt::AscendingOrder);
  view->selectFaveItem(fave.hash);
  FaveStore::save(faves);

  presenter->makeCurrent(fave.hash);
  emit presenter->filterSelectionChanged();
  // Editing works on the selected item, so it waits until the new fave is in the tree and
  // selected.
  if (editName) presenter->editSelectedFaveName();
}

void MainWindow::onRemoveFave() { presenter->removeSelectedFave(); }

void MainWindow::onRenameFave() {
  const FilterTreeItem *entry = form->filtersView->currentFilterItem();
  if (entry && entry->isFave) presenter->editSelectedFaveName();
}
