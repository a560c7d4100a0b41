// One fave: a filter of the catalogue saved under a name of the user's own,
// with the parameter values and visibility states it had then.
#ifndef VAMO_PLUGIN_FAVERECORD_H
#define VAMO_PLUGIN_FAVERECORD_H

#include <QList>
#include <QString>
#include <QStringList>

struct FaveRecord {
  // The name the user gave (may hold markup) and its plain text.
  QString name;
  QString plainName;
  // The name of the catalogue filter the fave was made from.
  QString originalName;
  QString command;
  QString previewCommand;
  // 32 lower-case hexadecimal digits each; see computeHashes.
  QString hash;
  QString originalHash;
  QStringList values;
  QList<int> visibilityStates;

  // Sets `name` and its plain text.
  void setName(const QString &text);
  // hash = MD5 of "FAVE/", name, command and preview command; originalHash
  // = MD5 of original name, command and preview command (UTF-8 bytes, no
  // separators): the source filter's catalogue hash.
  void computeHashes();
  void assignVisibilityStates(const QList<int> &states) { visibilityStates = states; }
};

#endif
