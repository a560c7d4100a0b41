// Stands between the filter catalogue, the faves and the filter tree: fills
// the tree filtered by the search text and the hidden filters, turns the
// hash of a chosen entry into the current filter, and renames and removes
// faves. GUI thread only.
#ifndef VAMO_PLUGIN_FILTERSPRESENTER_H
#define VAMO_PLUGIN_FILTERSPRESENTER_H

#include <QObject>
#include <QString>

#include "plugin/tree/CurrentFilter.h"
#include "plugin/catalog/FaveStore.h"
#include "plugin/catalog/FilterCatalog.h"

class FiltersView;

class FiltersPresenter : public QObject {
  Q_OBJECT

public:
  explicit FiltersPresenter(QObject *parent = nullptr);
  // Writes the faves.
  ~FiltersPresenter() override;

  // Gives the presenter the window's tree and connects to it.
  void setView(FiltersView *filtersView);
  // Rebuilds the tree for a search text (keywords separated by spaces).
  void populateView(const QString &searchText);
  // Selects the fave or filter in the tree and makes it current, without
  // notification.
  void selectByHash(const QString &hash);
  // Fills `currentFilter` for a hash (empty: nothing selected).
  void makeCurrent(const QString &hash);

  FilterCatalog catalogue;
  FaveStore faves;
  FiltersView *view = nullptr;
  CurrentFilter currentFilter;
  // Set when a fave's source filter cannot be found.
  QString errorMessage;
  // The search text of the previous rebuild (process-wide).
  static QString previousSearchText;

signals:
  void filterSelectionChanged();
  void faveAdditionRequested(QString hash);
  void faveNameChanged(QString name);

public slots:
  void removeSelectedFave();
  void editSelectedFaveName();
  void onFaveRenamed(const QString &hash, const QString &name);
  void toggleSelectionMode(bool on);
  void onFilterChanged(const QString &hash);
  void removeFave(const QString &hash);

private:
  // Adds the filters that match and may be shown; returns how many of them
  // lie outside the "<b>Testing</b>" folder (the count the header gives).
  int addFilters(const QStringList &keywords);
  void addFaves(const QStringList &keywords);
  void setHeaders(int shownFilters);
  void selectFilterInFolder(const FilterRecord &filter);
  void moveRememberedState(const QString &oldHash, const FaveRecord &fave);
};

#endif
