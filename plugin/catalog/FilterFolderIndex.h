// The folders of one catalogue build as a tree of plain folder names, with
// the filters defined directly in each, so that a hide line finds what it
// names in time proportional to its own length.
#ifndef VAMO_PLUGIN_FILTERFOLDERINDEX_H
#define VAMO_PLUGIN_FILTERFOLDERINDEX_H

#include <map>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

#include "plugin/catalog/FilterCatalog.h"

class FilterFolderIndex {
public:
  FilterFolderIndex();

  // The top of the tree (the folder of filters listed outside any folder).
  static int top() { return 0; }
  // The sub-folder `plainName` of `folder`, made when missing.
  int subFolder(int folder, const QString &plainName);
  // The folder of a plain folder path, made when missing.
  int folderOfPath(const QStringList &plainPath);
  // Notes the filter `hash` in `folder`; a later note of the same hash
  // replaces the earlier one.
  void addFilter(int folder, const QString &plainName, const QString &hash);
  // Removes from `catalog` every filter under the folder path `parts` (at
  // any depth), or the filter whose folder path and plain name `parts`
  // spell; returns how many were removed.
  int hide(const QStringList &parts, FilterCatalog &catalog);

private:
  struct Folder {
    int parent = -1;
    QString name;
    std::map<QString, int> subFolders;
    std::multimap<QString, QString> filters; // plain name -> hash
  };

  int removeFilters(int folder, const QString &plainName, FilterCatalog &catalog);
  int removeEverythingUnder(int folder, FilterCatalog &catalog);
  bool removeFilter(int folder, const QString &hash, FilterCatalog &catalog);

  std::vector<Folder> folders;
  QHash<QString, int> folderOfHash;
};

#endif
