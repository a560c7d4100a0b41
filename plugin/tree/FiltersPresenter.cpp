// Presentation of the catalogue and the faves in the filter tree.
#include "plugin/tree/FiltersPresenter.h"

#include <QApplication>
#include <QFontMetrics>

#include "plugin/catalog/FilterTextTranslator.h"
#include "plugin/tree/FilterTreeFolder.h"
#include "plugin/tree/FilterTreeItem.h"
#include "plugin/tree/FiltersView.h"
#include "plugin/catalog/HiddenFilterSet.h"
#include "plugin/support/MarkupStripper.h"
#include "plugin/catalog/ParameterMemory.h"
#include "plugin/tree/TreeView.h"

// Rebuilds the filter tree from the catalogue and the faves, and turns a hash reported by the tree
// into a filled-in currentFilter. setView has to come first, because the methods that touch the
// tree use view without a null check. A hash is looked up among the faves before the catalogue.
// Renaming and removing a fave keep one order: the record and its remembered parameters, the tree
// entry, FaveStore::save, then makeCurrent and a signal.
QString FiltersPresenter::previousSearchText;

namespace {

// Every keyword occurs, in any case, in one of the texts.
bool matchesKeywords(const QStringList &keywords, const QStringList &texts) {
  // No keywords means a match, so a blank search text leaves nothing out. With "blur art", a
  // filter "Blur" in the folder "Artistic" matches: one keyword is found in the name, the other in
  // the path.
  for (const QString &keyword : keywords) {
    bool found = false;
    for (const QString &text : texts)
      if (text.contains(keyword, Qt::CaseInsensitive)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

// The output and preview modes are held against the general defaults; the input mode is a
// parameter because a filter can have its own default.
bool sameState(const VamoQt::InOutState &a, VamoQt::InputMode input) {
  return a.inputMode == input && a.outputMode == VamoQt::defaultOutputMode &&
         a.previewMode == VamoQt::defaultPreviewMode;
}

} // namespace

FiltersPresenter::FiltersPresenter(QObject *parent) : QObject(parent) { currentFilter.clear(); }

FiltersPresenter::~FiltersPresenter() { FaveStore::save(faves); }

void FiltersPresenter::setView(FiltersView *filtersView) {
  view = filtersView;
  connect(view, &FiltersView::filterSelected, this, &FiltersPresenter::onFilterChanged);
  connect(view, &FiltersView::faveRenamed, this, &FiltersPresenter::onFaveRenamed);
  connect(view, &FiltersView::faveRemovalRequested, this, &FiltersPresenter::removeFave);
  connect(view, &FiltersView::faveAdditionRequested, this, &FiltersPresenter::faveAdditionRequested);
}

void FiltersPresenter::populateView(const QString &searchText) {
  QStandardItem *root = view->model.invisibleRootItem();
  // Expansion is recorded only when leaving an unsearched tree, since a search expands everything.
  // Open folder A, search for "blur", then clear the text: the second rebuild sees "blur" as the
  // previous text, keeps the old list and reopens just A.
  if (previousSearchText.isEmpty() && view->treeView->model() == &view->model) {
    view->expandedFolders.clear();
    view->expandedFolderPaths(root, view->expandedFolders);
  }
  const QStringList keywords = searchText.split(QLatin1Char(' '), Qt::SkipEmptyParts);

  // The tree is switched away while rows are removed, added and sorted, so it does not have to
  // follow each change. This also drops its expansion state, which is why that was read first.
  view->showModel(&view->emptyModel);
  view->clearModel();
  const int shownFilters = addFilters(keywords);
  addFaves(keywords);
  view->model.sort(0, Qt::AscendingOrder);
  setHeaders(shownFilters);
  view->showModel(&view->model);
  if (view->selectionMode) {
    // The underscores pad the header text. With a tree 400 wide and w = 60, column 0 gets 280 and
    // column 1 gets 60, leaving 60 free. The tree takes its columns from the shown model, so this
    // follows showModel.
    const int w = QFontMetrics(QApplication::font())
                      .horizontalAdvance(QStringLiteral("_%1_").arg(
                          view->model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString()));
    view->treeView->setColumnWidth(0, view->treeView->width() - 2 * w);
    view->treeView->setColumnWidth(1, w);
  }
  if (!searchText.isEmpty())
    view->treeView->expandAll();
  else
    view->expandFolders(view->expandedFolders, root);
  // The entries are new, so the selection is made again. A current filter that the search leaves
  // out stays current; one found in neither the faves nor the catalogue is cleared.
  if (!currentFilter.hash.isEmpty()) selectByHash(QString(currentFilter.hash));
  previousSearchText = searchText;
}

int FiltersPresenter::addFilters(const QStringList &keywords) {
  QStandardItem *root = view->model.invisibleRootItem();
  int counted = 0;
  for (const FilterRecord &filter : catalogue) {
    if (!matchesKeywords(keywords, QStringList(filter.translatedPath) << filter.translatedName)) continue;
    const bool visible = !HiddenFilterSet::contains(filter.hash);
    if (!visible && !view->selectionMode) continue;
    // The count covers what is listed, hidden filters included in selection mode. Of 10 matches
    // with 2 hidden and 1 other in the Testing folder, the header says 7 normally and 9 in
    // selection mode.
    if (filter.path.isEmpty() || filter.path.first() != QLatin1String("<b>Testing</b>")) ++counted;
    QStandardItem *folder = view->findFolder(filter.path);
    if (!folder) folder = view->createFolderPath(root, filter.path);
    auto *entry = new FilterTreeItem(filter.name);
    entry->hash = filter.hash;
    entry->pinnedFilter = filter.warningFlag;
    if (view->selectionMode) {
      view->appendCheckableRow(folder, entry);
      entry->visibilityItem->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
    } else {
      view->appendRow(folder, folder->rowCount(), entry);
    }
  }
  return counted;
}

void FiltersPresenter::addFaves(const QStringList &keywords) {
  // The folder title is searched along with the name, so typing the title's text finds the faves
  // whatever they are called.
  const QString title = MarkupStripper::plainText(FiltersView::favesFolderTitle(), false);
  for (const FaveRecord &fave : faves)
    if (matchesKeywords(keywords, {title, fave.plainName})) view->addFaveItem(fave.name, fave.hash);
}

void FiltersPresenter::setHeaders(int shownFilters) {
  view->model.setHeaderData(0, Qt::Horizontal, tr("Available filters (%1)").arg(shownFilters));
  if (view->selectionMode) {
    view->uncheckAllHiddenFolders(view->model.invisibleRootItem());
    // The second column has to exist before its header can be set; a tree without rows would still
    // have just one.
    view->model.setColumnCount(2);
    view->model.setHeaderData(1, Qt::Horizontal, tr("Visible"));
  }
}

void FiltersPresenter::selectByHash(const QString &hash) {
  QString chosen = hash;
  if (faves.contains(hash)) {
    view->selectFaveItem(hash);
  } else if (catalogue.contains(hash)) {
    selectFilterInFolder(catalogue[hash]);
  } else {
    chosen.clear();
  }
  // Runs even if no entry could be selected in the tree; a hash unknown to both stores arrives
  // here empty and clears the current filter.
  makeCurrent(chosen);
}

void FiltersPresenter::selectFilterInFolder(const FilterRecord &filter) {
  if (view->treeView->model() != &view->model) return;
  QStandardItem *folder = view->findFolder(filter.path);
  if (!folder) return;
  for (int row = 0; row < folder->rowCount(); ++row) {
    const auto *entry = dynamic_cast<const FilterTreeItem *>(folder->child(row, 0));
    if (entry && entry->hash == filter.hash) {
      view->treeView->setCurrentIndex(entry->index());
      view->treeView->scrollTo(entry->index(), QAbstractItemView::PositionAtCenter);
      return;
    }
  }
}

void FiltersPresenter::makeCurrent(const QString &hash) {
  errorMessage.clear();
  CurrentFilter &current = currentFilter;
  if (hash.isEmpty()) {
    current.clear();
    return;
  }
  const auto fave = faves.constFind(hash);
  // A fave is resolved in two steps: its own record, then the catalogue filter it was made from,
  // which supplies the parameter text, default input mode and preview settings. The current hash
  // stays the fave's.
  const QString filterHash = fave != faves.constEnd() ? fave->originalHash : hash;
  const auto filter = catalogue.constFind(filterHash);
  if (filter == catalogue.constEnd()) {
    // A fave without its source stays in the store but is marked invalid and explained to the
    // user; a hash that is no fave just clears the selection.
    if (fave != faves.constEnd()) {
      current.markInvalid();
      errorMessage = tr("Cannot find this fave's original filter\n");
    } else {
      current.clear();
    }
    return;
  }
  current.name = filter->name;
  current.plainName = filter->plainName;
  current.command = filter->command;
  current.previewCommand = filter->previewCommand;
  current.parameterText = filter->parameterText;
  current.defaultInputMode = filter->defaultInputMode;
  current.accurateWhenZoomed = filter->accurateIfZoomed;
  current.previewFactor = filter->previewFactor;
  current.hash = hash;
  current.isFave = fave != faves.constEnd();
  if (current.isFave) {
    // A fave runs its own commands with its own values.
    current.name = fave->name;
    current.plainName = fave->plainName;
    current.command = fave->command;
    current.previewCommand = fave->previewCommand;
    current.presetValues = fave->values;
    current.presetVisibilityStates = fave->visibilityStates;
  } else {
    // A filter takes its values from the parameter memory under its hash, whereas a fave carries
    // them in its own record.
    current.presetValues = ParameterMemory::storedValues(hash);
    current.presetVisibilityStates = ParameterMemory::storedVisibilityStates(hash);
  }
}

void FiltersPresenter::removeSelectedFave() {
  const FilterTreeItem *entry = view->currentFilterItem();
  removeFave(entry ? entry->hash : QString());
}

void FiltersPresenter::editSelectedFaveName() { view->editSelectedFaveName(); }

void FiltersPresenter::onFaveRenamed(const QString &hash, const QString &name) {
  if (!faves.contains(hash)) return;
  // Taken out before the new name is made unique, so the fave does not collide with its own old
  // name. The name goes into the hash step after that, and the record is inserted again under the
  // result.
  FaveRecord fave = faves.take(hash);
  const auto source = catalogue.constFind(fave.originalHash);
  const bool hasSource = source != catalogue.constEnd();
  QString newName = name;
  if (newName.isEmpty())
    newName = hasSource ? FilterTextTranslator::translate(source->name) : tr("Unknown filter");
  fave.setName(FaveStore::disambiguateName(faves, newName));
  fave.computeHashes();
  moveRememberedState(hash, fave);
  faves.insert(fave.hash, fave);

  if (FilterTreeItem *entry = view->findFaveItem(hash)) {
    entry->setData(fave.name, Qt::DisplayRole);
    // The folder sorts by plainText, so it has to be updated before sortChildren below.
    entry->plainText = fave.plainName;
    entry->hash = fave.hash;
  }
  if (view->favesFolder) view->favesFolder->sortChildren(0, Qt::AscendingOrder);
  FaveStore::save(faves);
  makeCurrent(fave.hash);
  emit faveNameChanged(fave.name);
}

// What the parameter memory keeps for a fave follows it to its new hash.
void FiltersPresenter::moveRememberedState(const QString &oldHash, const FaveRecord &fave) {
  const auto source = catalogue.constFind(fave.originalHash);
  const VamoQt::InputMode inputDefault =
      source != catalogue.constEnd() ? source->defaultInputMode : VamoQt::InputMode::Unset;
  const QStringList values = ParameterMemory::storedValues(oldHash);
  const QList<int> states = ParameterMemory::storedVisibilityStates(oldHash);
  const VamoQt::InOutState inOut = ParameterMemory::storedInOutState(oldHash);
  // Everything is read before this and stored after it. If the new hash equals the old one,
  // forgetting last would wipe what was just stored.
  ParameterMemory::forget(oldHash);
  ParameterMemory::storeValues(fave.hash, values);
  ParameterMemory::storeVisibilityStates(fave.hash, states);
  // A state equal to the defaults is not kept, whether its input mode is the source filter's
  // default or Unset.
  if (sameState(inOut, inputDefault) || sameState(inOut, VamoQt::InputMode::Unset))
    ParameterMemory::forgetInOutState(fave.hash);
  else
    ParameterMemory::storeInOutState(fave.hash, inOut);
}

void FiltersPresenter::toggleSelectionMode(bool on) {
  // Switching on sets just the flag; the check boxes appear with the next populateView.
  if (on) {
    view->selectionMode = true;
    return;
  }
  // Taking the header item hands its ownership to the caller, hence the delete.
  delete view->model.takeHorizontalHeaderItem(1);
  view->selectionMode = false;
  // The choices live in the tree's check items until this call, so it has to run before the next
  // rebuild discards them.
  view->storeHiddenFilters(view->model.invisibleRootItem());
}

void FiltersPresenter::onFilterChanged(const QString &hash) {
  makeCurrent(hash);
  emit filterSelectionChanged();
}

void FiltersPresenter::removeFave(const QString &hash) {
  if (hash.isEmpty() || !faves.contains(hash)) return;
  ParameterMemory::forget(hash);
  faves.remove(hash);
  if (FilterTreeItem *entry = view->findFaveItem(hash)) {
    view->favesFolder->removeRow(entry->row());
    // The faves folder goes with its last fave. The pointer is cleared because removeRow deletes
    // the item, and addFaveItem creates a new folder when it is null.
    if (view->favesFolder->rowCount() == 0) {
      view->model.removeRow(view->favesFolder->row());
      view->favesFolder = nullptr;
    }
  }
  FaveStore::save(faves);
  // Removing the row can move the tree's current index, so the current filter is taken from where
  // the tree now stands; a folder or no entry gives an empty hash.
  const FilterTreeItem *current = view->currentFilterItem();
  makeCurrent(current ? current->hash : QString());
  emit filterSelectionChanged();
}
