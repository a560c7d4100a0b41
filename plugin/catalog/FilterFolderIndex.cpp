// A tree of plain folder names over the filters of one catalogue build.
// Removed folders are cut from the tree, so each folder is emptied at most
// once however many hide lines name it.
#include "plugin/catalog/FilterFolderIndex.h"

// Builds a tree of folders in one vector, where a folder's number is its position, and answers
// hide requests against it. Folder 0 exists from the start, so top() is valid before any other
// call. Filters must be noted before hide() is called, because it walks the tree as built so far.
// The folder kept for each hash decides whether an entry still counts; entries left behind in an
// earlier folder are passed over.
FilterFolderIndex::FilterFolderIndex() : folders(1) {}

int FilterFolderIndex::subFolder(int folder, const QString &plainName) {
  const auto found = folders[folder].subFolders.find(plainName);
  if (found != folders[folder].subFolders.end()) return found->second;
  const int made = static_cast<int>(folders.size());
  Folder sub;
  sub.parent = folder;
  sub.name = plainName;
  // The vector may move its folders here, so the parent is reached again by number below; a
  // reference taken earlier would dangle.
  folders.push_back(sub);
  folders[folder].subFolders.emplace(plainName, made);
  return made;
}

int FilterFolderIndex::folderOfPath(const QStringList &plainPath) {
  int folder = top();
  for (const QString &name : plainPath) folder = subFolder(folder, name);
  return folder;
}

void FilterFolderIndex::addFilter(int folder, const QString &plainName, const QString &hash) {
  folders[folder].filters.emplace(plainName, hash);
  folderOfHash.insert(hash, folder);
}

int FilterFolderIndex::hide(const QStringList &parts, FilterCatalog &catalog) {
  int removed = 0;
  int folder = top();
  for (const QString &part : parts) {
    removed += removeFilters(folder, part, catalog);
    const auto sub = folders[folder].subFolders.find(part);
    // Without such a sub-folder the walk ends, and the count so far is the result.
    if (sub == folders[folder].subFolders.end()) return removed;
    folder = sub->second;
  }
  return removed + removeEverythingUnder(folder, catalog);
}

int FilterFolderIndex::removeFilters(int folder, const QString &plainName, FilterCatalog &catalog) {
  int removed = 0;
  auto &filters = folders[folder].filters;
  const auto range = filters.equal_range(plainName);
  // Several filters may share a plain name, so the whole range is visited before it is erased.
  for (auto it = range.first; it != range.second; ++it) removed += removeFilter(folder, it->second, catalog);
  filters.erase(range.first, range.second);
  return removed;
}

int FilterFolderIndex::removeEverythingUnder(int folder, FilterCatalog &catalog) {
  int removed = 0;
  std::vector<int> pending = {folder};
  while (!pending.empty()) {
    Folder &current = folders[pending.back()];
    const int index = pending.back();
    pending.pop_back();
    for (const auto &filter : current.filters) removed += removeFilter(index, filter.second, catalog);
    current.filters.clear();
    for (const auto &sub : current.subFolders) pending.push_back(sub.second);
    current.subFolders.clear();
  }
  // The cut folder keeps its place in the vector, so other numbers stay valid. The top has no
  // parent to be cut from.
  if (folder != top()) folders[folders[folder].parent].subFolders.erase(folders[folder].name);
  return removed;
}

// A hash that is already gone gives -1, which matches no folder, so it is counted once.
bool FilterFolderIndex::removeFilter(int folder, const QString &hash, FilterCatalog &catalog) {
  // A filter redefined elsewhere has moved to its later folder.
  if (folderOfHash.value(hash, -1) != folder) return false;
  folderOfHash.remove(hash);
  return catalog.remove(hash) > 0;
}
