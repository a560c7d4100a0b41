// The hashes of the filters and faves that the user has hidden from the
// filter tree, one set for the whole process. GUI thread only.
#ifndef VAMO_PLUGIN_HIDDENFILTERSET_H
#define VAMO_PLUGIN_HIDDENFILTERSET_H

#include <QSet>
#include <QString>

class HiddenFilterSet {
public:
  static bool contains(const QString &hash) { return set().contains(hash); }
  // Removes the hash when `visible`, adds it otherwise.
  static void markVisible(const QString &hash, bool visible);
  static const QSet<QString> &hashes() { return set(); }
  static void clear() { set().clear(); }

private:
  static QSet<QString> &set();
};

#endif
