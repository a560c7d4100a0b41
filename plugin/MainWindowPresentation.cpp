// The filter window's presentation of the selected filter or fave: its
// parameters, modes and zoom rules, the fave buttons, Reset, Copy and the
// zoom slots.
#include "plugin/MainWindow.h"

#include <QLabel>

#include "plugin/DialogSettings.h"
#include "plugin/FiltersPresenter.h"
#include "plugin/PreviewWidget.h"
#include "plugin/ZoomLevelSelector.h"

void MainWindow::presentCurrentFilter(bool) {}

void MainWindow::clearFilterControls() {}

ZoomConstraint MainWindow::zoomConstraintOfCurrentFilter() const {
  const CurrentFilter &filter = presenter->currentFilter;
  if (filter.hash.isEmpty())
    return ZoomConstraint::Free;
  if (filter.accurateWhenZoomed || DialogSettings::alwaysEnablePreviewZoom() || filter.previewFactor == -1.0f)
    return ZoomConstraint::Free;
  return filter.previewFactor == 0.0f ? ZoomConstraint::NotBelowOne : ZoomConstraint::Fixed;
}

void MainWindow::applyZoomConstraint() {}

void MainWindow::setFilterName(QString text) { form->filterName->setText(QStringLiteral("<b>%1</b>").arg(text)); }

void MainWindow::onReset() {}

void MainWindow::onCopyVAMOCommand() {}

void MainWindow::onAddFave() {}

void MainWindow::onRemoveFave() {}

void MainWindow::onRenameFave() {}

void MainWindow::onPreviewZoomReset() {}

void MainWindow::updateZoomLabel(double zoom) { form->zoomLevelSelector->display(zoom); }

void MainWindow::showZoomWarningIfNeeded() {}
