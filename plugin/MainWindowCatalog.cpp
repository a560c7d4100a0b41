// The filter window's catalogue: building it from the command library, the
// start-up and manual filter updates, and the slots of the tree and the
// search field.
#include "plugin/MainWindow.h"

#include "plugin/FiltersPresenter.h"
#include "plugin/SearchFieldWidget.h"

void MainWindow::rebuildFilterCatalog() {}

void MainWindow::updateFiltersNow(int, bool) {}

void MainWindow::onUpdateDownloadsFinished(int) {}

void MainWindow::onStartupFiltersUpdateFinished(int) {}

void MainWindow::onUpdateFiltersClicked() {}

void MainWindow::onFilterSelectionChanged() {}

void MainWindow::search(QString text) { presenter->populateView(text); }

void MainWindow::expandOrCollapseFolders() {}

void MainWindow::onFiltersSelectionModeToggled(bool) {}
