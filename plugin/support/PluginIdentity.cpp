// The plug-in's identity texts and its configuration folder.
#include "plugin/support/PluginIdentity.h"

#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "plugin/support/EngineBridge.h"

const QString &versionText() {
  static const QString text = QString("%1.%2.%3").arg(2).arg(9).arg(8);
  return text;
}

const QString &hostApplicationName() {
  static const QString text = QString("GIMP %1.%2").arg(2).arg(10);
  return text;
}

const QString &hostShortName() {
  static const QString text = QStringLiteral("gimp");
  return text;
}

const QString &pluginFullName() {
  static const QString text = [] {
    const QString host = hostApplicationName().isEmpty() ? QString()
                                                         : QString("for %1 ").arg(hostApplicationName());
    return QString("V'AMO-Qt %1- %2 %3 bits - %4_pre#210502")
        .arg(host)
        .arg(QStringLiteral("Linux"))
        .arg(64)
        .arg(versionText());
  }();
  return text;
}

namespace {

std::mutex folderMutex;
QString folderCopy;

// A real folder (not a link) owned by the user that nobody else may write
// in: in a folder open to others, anyone could plant links or pipes under
// the names of the plug-in's files.
bool isOwnFolder(const std::string &path, bool &exists) {
  struct stat st;
  exists = lstat(path.c_str(), &st) == 0;
  return exists && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

QString configFolder(bool create) {
  const std::string path = EngineBridge::configFolderPath();
  std::string bare = path;
  while (bare.size() > 1 && (bare.back() == '/' || bare.back() == '\\')) bare.pop_back();
  QString result;
  bool exists = false;
  if (isOwnFolder(bare, exists)) {
    result = QString::fromUtf8(path.c_str());
  } else if (!exists && create && mkdir(bare.c_str(), 0700) == 0 && isOwnFolder(bare, exists)) {
    result = QString::fromUtf8(path.c_str());
  }
  std::lock_guard<std::mutex> lock(folderMutex);
  folderCopy = result;
  return result;
}

QString lastConfigFolder() {
  std::lock_guard<std::mutex> lock(folderMutex);
  return folderCopy;
}
