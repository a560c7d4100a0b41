// The filter window's catalogue: building it from the command text, the end
// of the start-up update, manual updates, and the tree and search slots.
#include "plugin/window/MainWindow.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QSettings>
#include <QToolButton>

#include "plugin/catalog/CatalogRebuild.h"
#include "plugin/catalog/CommandLibrary.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/catalog/FaveStore.h"
#include "plugin/catalog/FilterDefinitionParser.h"
#include "plugin/tree/FiltersPresenter.h"
#include "plugin/tree/FiltersView.h"
#include "plugin/preview/PreviewWidget.h"
#include "plugin/window/ProgressInfoWidget.h"
#include "plugin/tree/SearchFieldWidget.h"
#include "plugin/tree/TreeView.h"
#include "plugin/catalog/Updater.h"

namespace {

// This setting stays true once the older faves are imported, or once the user says No with "Don't
// ask again" ticked; from then on askAboutOlderFaves returns at once.
const char *const importedKey = "Faves/ImportedGTK179";

} // namespace

void MainWindow::rebuildFilterCatalog() {
  // Saved first, while the catalogue and the selected filter still match what the parameter
  // widgets show.
  saveCurrentParameters();
  CommandLibrary::setText(Updater::instance()->assembleCommandLibrary());
  const bool selectionMode = form->tbSelectionMode->isChecked();
  presenter->catalogue.clear();
  presenter->faves.clear();
  // The assembled text is read back and replaced if the fallback check chooses another one. This
  // has to come before parse, which is handed only the catalogue to fill and no text.
  CommandLibrary::setText(CatalogRebuild::commandTextOrFallback(CommandLibrary::text()));
  FilterDefinitionParser::parse(presenter->catalogue);
  FaveStore::load(presenter->faves);
  // The fave file is rewritten only when at least one fave was relinked to the new catalogue.
  if (CatalogRebuild::relinkFaves(presenter->faves, presenter->catalogue) > 0) FaveStore::save(presenter->faves);
  if (importOlderFaves) {
    // Tried once: a file that cannot be read is not asked about again.
    CatalogRebuild::importOlderFaves(presenter->faves, FaveStore::olderPluginFavesPath());
    // The faves are saved before the setting is written: if the program ends between the two, the
    // question comes up again and the import is not lost. Clearing the flag keeps a later rebuild,
    // after a manual update for instance, from importing the same file twice.
    FaveStore::save(presenter->faves);
    importOlderFaves = false;
    QSettings().setValue(QLatin1String(importedKey), true);
  }
  // Puts back the selection mode read above and, through populateView, refills the tree under the
  // current search text, so it must follow the parsing and the loading of the faves.
  onFiltersSelectionModeToggled(selectionMode);
  if (!presenter->currentFilter.hash.isEmpty()) {
    presentCurrentFilter(false);
  } else {
    clearFilterControls();
    requestPreviewUpdate();
  }
}

void MainWindow::askAboutOlderFaves() {
  if (QSettings().value(QLatin1String(importedKey), false).toBool()) {
    importOlderFaves = false;
    return;
  }
  const QString path = FaveStore::olderPluginFavesPath();
  // The setting is left alone here, so a file that becomes readable later is still offered at
  // another start.
  if (!QFileInfo(path).isReadable()) {
    importOlderFaves = false;
    return;
  }
  QMessageBox box(QMessageBox::Question, tr("Import faves"),
                  tr("Do you want to import faves from file below?<br/>%1").arg(path),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(QMessageBox::Yes);
  auto *dontAsk = new QCheckBox(tr("Don't ask again"));
  if (DialogSettings::darkTheme()) {
    QPalette palette = dontAsk->palette();
    palette.setColor(QPalette::Text, DialogSettings::darkTextColor());
    palette.setColor(QPalette::Base, DialogSettings::darkBaseColor());
    dontAsk->setPalette(palette);
  }
  // The message box takes ownership of the check box, which therefore needs no delete.
  box.setCheckBox(dontAsk);
  // Yes only raises the flag; the next rebuildFilterCatalog does the import and writes the
  // setting. No without the tick writes nothing, so the question returns at the next start.
  if (box.exec() == QMessageBox::Yes) {
    importOlderFaves = true;
    return;
  }
  if (dontAsk->isChecked()) QSettings().setValue(QLatin1String(importedKey), true);
  importOlderFaves = false;
}

void MainWindow::onStartupFiltersUpdateFinished(int status) {
  // Disconnected so that the end of a later manual update reaches only onUpdateDownloadsFinished.
  disconnect(Updater::instance(), &Updater::updateIsDone, this, &MainWindow::onStartupFiltersUpdateFinished);
  form->progressInfoWidget->stopAnimationAndHide();
  if (status == 1 && DialogSettings::notifyIfStartupUpdateFails())
    showStatusMessage(tr("Filters update could not be achieved"), 3000);
  else if (status == 0 && Updater::instance()->anyDownloadStored())
    showStatusMessage(tr("Filter definitions have been updated."), 4000);

  // Asked before the rebuild, because the rebuild is what acts on the answer.
  askAboutOlderFaves();
  rebuildFilterCatalog();
  form->searchField->setFocus(Qt::OtherFocusReason);

  QString previous = QSettings().value(QStringLiteral("SelectedFilter"), QString()).toString();
  // The remembered filter is dropped when the host's id changed or the last execution did not end
  // normally, so a filter that was selected at such an end is not started again by itself.
  if (hostIdChanged || !lastExecutionExitedNormally) previous.clear();
  presenter->selectByHash(previous);

  if (!presenter->currentFilter.hash.isEmpty()) {
    form->filtersView->treeView->adjustSize();
    presentCurrentFilter(true);
    if (form->cbPreview->isChecked()) requestPreviewUpdate();
  } else {
    if (form->filtersView->favesFolder) form->filtersView->expandFaveFolder();
    form->filtersView->treeView->adjustSize();
    form->previewWidget->setPreviewFactor(1.0f, true);
  }
}

void MainWindow::startManualUpdate(int ageLimitHours, bool useNetwork) {
  if (useNetwork) form->progressInfoWidget->startFiltersUpdateAnimationAndShow();
  // Connected before the update starts, so that its end cannot be missed. The connection is left
  // in place, and UniqueConnection keeps repeated updates from handling one end several times.
  connect(Updater::instance(), &Updater::updateIsDone, this, &MainWindow::onUpdateDownloadsFinished,
          Qt::UniqueConnection);
  Updater::instance()->runUpdate(ageLimitHours, 60, useNetwork);
}

void MainWindow::onUpdateFiltersClicked() {
  // Stays disabled until onUpdateDownloadsFinished enables it again, whatever the status.
  form->tbUpdateFilters->setEnabled(false);
  startManualUpdate(0, form->cbInternetUpdate->isChecked());
}

void MainWindow::updateFiltersNow(int ageLimitHours, bool useNetwork) { startManualUpdate(ageLimitHours, useNetwork); }

void MainWindow::onUpdateDownloadsFinished(int status) {
  form->progressInfoWidget->stopAnimationAndHide();
  if (status == 2) {
    showStatusMessage(tr("No download was needed."), 3000);
  } else if (status == 1) {
    // Errors that follow from the user's own cancelling are not reported.
    if (!form->progressInfoWidget->hasBeenCanceled()) {
      QString text = tr("The update could not be achieved<br>because of the following errors:<br>");
      for (const QString &error : Updater::instance()->errorList()) text += QStringLiteral("<br/>%1").arg(error);
      QMessageBox::information(this, tr("Update error"), text, QMessageBox::Ok, QMessageBox::NoButton);
    }
  } else if (status == 0) {
    if (form->cbInternetUpdate->isChecked()) {
      QMessageBox::information(this, tr("Update completed"), tr("Filter definitions have been updated."),
                               QMessageBox::Ok);
    } else {
      showStatusMessage(tr("Filter definitions have been updated."), 3000);
    }
  }
  // Runs for each status, even after errors.
  rebuildFilterCatalog();
  form->tbUpdateFilters->setEnabled(true);
  // rebuildFilterCatalog asks for a preview itself only when no filter is selected; this covers
  // the other case.
  if (!presenter->currentFilter.hash.isEmpty()) requestPreviewUpdate();
}

void MainWindow::onFilterSelectionChanged() {
  presentCurrentFilter(false);
  requestPreviewUpdate();
}

void MainWindow::search(QString text) { presenter->populateView(text); }

void MainWindow::expandOrCollapseFolders() {
  // The icon shows what a click will do, so the unfold icon means that the folders are to be
  // expanded. The pointer is compared with the addresses of the two members, so icon and pointer
  // must change together.
  if (foldButtonIcon == &unfoldIcon) {
    form->filtersView->expandAll();
    form->tbExpandCollapse->setIcon(foldIcon);
    foldButtonIcon = &foldIcon;
  } else {
    form->tbExpandCollapse->setIcon(unfoldIcon);
    form->filtersView->collapseAll();
    foldButtonIcon = &unfoldIcon;
  }
}

void MainWindow::onFiltersSelectionModeToggled(bool on) {
  presenter->toggleSelectionMode(on);
  presenter->populateView(form->searchField->lineEdit->text());
}
