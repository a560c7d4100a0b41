// Shared steps of the tree tests: a fresh configuration folder, the log
// written by an action, filters and faves made by hand, a translation of a
// few filter texts, and the entries a tree shows.
#ifndef VAMO_TESTS_TREE_TREETESTUTIL_H
#define VAMO_TESTS_TREE_TREETESTUTIL_H

#include <functional>
#include <string>

#include <QByteArray>
#include <QStandardItem>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include "plugin/catalog/FaveRecord.h"
#include "plugin/catalog/FilterRecord.h"

namespace TreeTest {

// Translates, in the filter-text context, "Colors" to "Farben" and
// "Sharpen" to "Schärfen"; nothing else.
class FilterTextTranslation : public QTranslator {
public:
  bool isEmpty() const override { return false; }
  QString translate(const char *context, const char *sourceText, const char *disambiguation,
                    int n) const override;
};

// Empties the configuration folder (made when missing) and returns it.
QString freshConfigFolder();
QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &data);
// The plug-in log's lines written by an action.
std::string capturedLog(const std::function<void()> &action);

// The MD5 digest of the UTF-8 bytes, as 32 lower-case hexadecimal digits.
QString md5(const QString &text);
// A filter as the catalogue holds it: the name (a leading "!" pins it),
// its folder path and commands; translated texts as the test translation
// gives them, the hash from name, command and preview command.
FilterRecord filter(const QString &name, const QStringList &path, const QString &command);
// A fave made from a filter, named `name`.
FaveRecord fave(const QString &name, const FilterRecord &source);

// The display texts of the rows of `parent`, column 0, in row order.
QStringList rowTexts(const QStandardItem *parent);

} // namespace TreeTest

#endif
