// The filter window's runs: previews of the visible part and full-image
// runs, and what the window does with their results.
#include "plugin/MainWindow.h"

#include "plugin/InOutPanel.h"

void MainWindow::onPreviewUpdateRequested(bool) {}

void MainWindow::onPreviewUpdateRequested() { onPreviewUpdateRequested(false); }

void MainWindow::applyToImage() {}

void MainWindow::onApplyClicked() {}

void MainWindow::onOkClicked() {}

void MainWindow::onPreviewImageAvailable() {}

void MainWindow::onPreviewError(QString) {}

void MainWindow::onFullImageProcessingDone() {}

void MainWindow::onFullImageProcessingError(QString) {}

void MainWindow::onPreviewKeypointsEvent(unsigned int, unsigned long) {}

void MainWindow::onParametersChanged() {}

void MainWindow::onInputModeChanged(VamoQt::InputMode) {}

void MainWindow::onPreviewCheckBoxToggled(bool) {}

void MainWindow::enableControls(bool on) {
  for (QWidget *widget : controlList)
    widget->setEnabled(on);
  form->inOutSelector->setModeSelectorsEnabled(on);
}
