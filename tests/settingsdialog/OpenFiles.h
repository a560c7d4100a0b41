// How many descriptors of this process are open on a file.
#ifndef VAMO_TESTS_OPENFILES_H
#define VAMO_TESTS_OPENFILES_H

#include <QDir>
#include <QFileInfo>
#include <QString>

inline int openDescriptors(const QString &path) {
  const QString target = QFileInfo(path).canonicalFilePath();
  int count = 0;
  for (const QFileInfo &fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System))
    if (fd.symLinkTarget() == target) ++count;
  return count;
}

#endif
