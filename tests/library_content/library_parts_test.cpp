// The library text as the build joins it from its parts: it keeps the
// custom commands and the filters (with their folders) of the recorded
// sequence in data/library_order.tsv in their order, new ones allowed in
// between; no command or filter is defined twice; and the packing tool joins
// the parts in the order given and refuses a part that would run on into
// the next.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "LibraryTestUtil.h"

namespace library_parts_test {

namespace {

QByteArray readAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The definitions of the joined text in their order, one entry per custom
// command ("command<TAB>name") and per filter ("filter<TAB>folder<TAB>...
// <TAB>name", the folders as the filter window's parser gives them). The
// order comes from the lines of the text; a filter line without a record in
// the parsed catalogue is given the folder "?".
std::vector<QString> joinedSequence() {
  std::map<QString, QStringList> paths;
  for (const FilterRecord &record : LibraryTest::catalog()) paths[record.name] = record.path;
  const QRegularExpression definition(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)[ \\t]*:"));
  const QRegularExpression filterLine(QStringLiteral("^#@gui[ \\t]+!?([^:]*[^: \\t])[ \\t]+:"));
  std::vector<QString> sequence;
  for (const QByteArray &bytes : readAll(QStringLiteral(VAMO_LIBRARY_FILE)).split('\n')) {
    const QString line = QString::fromUtf8(bytes);
    QRegularExpressionMatch match = definition.match(line);
    if (match.hasMatch()) {
      sequence.push_back("command\t" + match.captured(1));
      continue;
    }
    match = filterLine.match(line);
    if (match.hasMatch()) {
      const auto found = paths.find(match.captured(1));
      const QStringList path = found == paths.end() ? QStringList({"?"}) : found->second;
      sequence.push_back("filter\t" + path.join('\t') + '\t' + match.captured(1));
    }
  }
  return sequence;
}

std::vector<QString> recordedSequence() {
  std::vector<QString> sequence;
  for (const QByteArray &line : readAll(QStringLiteral(VAMO_LIBRARY_CONTENT_DATA "/library_order.tsv")).split('\n'))
    if (!line.isEmpty()) sequence.push_back(QString::fromUtf8(line));
  return sequence;
}

std::string shown(const QString &entry) { return QString(entry).replace('\t', " | ").toStdString(); }

TEST(LibraryParts, JoinedTextKeepsTheRecordedCommandsAndFiltersInOrder) {
  const std::vector<QString> recorded = recordedSequence();
  const std::vector<QString> joined = joinedSequence();
  ASSERT_GT(recorded.size(), 100u);
  // The recorded entries must appear in the joined sequence in the same
  // order: each one is looked for after the previous one's place.
  std::size_t at = 0;
  for (std::size_t k = 0; k < recorded.size(); ++k) {
    std::size_t found = at;
    while (found < joined.size() && joined[found] != recorded[k]) ++found;
    ASSERT_LT(found, joined.size()) << "'" << shown(recorded[k]) << "' is missing or out of order"
                                    << (k ? " (it should follow '" + shown(recorded[k - 1]) + "')" : "");
    at = found + 1;
  }
}

TEST(LibraryParts, NoCommandOrFilterIsDefinedTwice) {
  // A later definition silently replaces an earlier one: two parts that
  // define the same helper or filter would change each other's filters.
  std::set<QString> seen;
  for (const QString &entry : joinedSequence()) {
    QStringList fields = entry.split('\t');
    const QString key = fields.first() + '\t' + fields.last();
    EXPECT_TRUE(seen.insert(key).second) << shown(key) << " is defined twice";
  }
  std::set<QString> names;
  for (const FilterRecord &record : LibraryTest::catalog()) names.insert(record.plainName);
  EXPECT_EQ(names.size(), std::size_t(LibraryTest::catalog().size()));
}

struct PackCase {
  const char *what;
  std::vector<QByteArray> parts; // written as part0.vamo, part1.vamo, ...
  std::vector<int> order;        // the parts given to the tool, in this order
  QByteArray joined;             // expected joined text; empty: the run fails
  const char *message;           // expected on failure, after "'<part path>' "
};

TEST(LibraryParts, PackToolJoinsThePartsInTheGivenOrder) {
  const QByteArray nul("x\0y\n", 4);
  const PackCase cases[] = {
    {"in order", {"#@vamo\na :\n", "b :\n  u 1\n"}, {0, 1}, "#@vamo\na :\nb :\n  u 1\n", nullptr},
    {"the order given, not the names'", {"b :\n", "#@vamo\n"}, {1, 0}, "#@vamo\nb :\n", nullptr},
    {"an empty part adds nothing", {"#@vamo\n", "", "c :\n"}, {0, 1, 2}, "#@vamo\nc :\n", nullptr},
    {"a last line without a line feed", {"#@vamo\na :\n  u 1", "b :\n"}, {0, 1}, "",
     "does not end with a line feed."},
    {"a NUL byte", {"#@vamo\n", nul}, {0, 1}, "", "holds a NUL byte."},
    {"a missing part", {"#@vamo\n"}, {0, 1}, "", "cannot read"},
  };
  for (const PackCase &c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString joined = folder.filePath("joined.vamo"), source = folder.filePath("packed.cpp");
    // A joined text from an earlier run, which a failed run must leave as it is.
    const QByteArray earlier = "#@vamo\nearlier :\n";
    {
      QFile file(joined);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(earlier);
    }
    QStringList arguments({source, joined});
    for (std::size_t k = 0; k < c.parts.size(); ++k) {
      QFile file(folder.filePath(QString("part%1.vamo").arg(k)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.parts[k]);
    }
    for (int k : c.order) arguments << folder.filePath(QString("part%1.vamo").arg(k));
    QProcess tool;
    tool.start(QStringLiteral(VAMO_PACK_LIBRARY_PATH), arguments);
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QString error = QString::fromUtf8(tool.readAllStandardError());
    if (c.message) {
      EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(tool.exitCode(), 1);
      EXPECT_TRUE(error.startsWith("vamo_pack_library: ")) << error.toStdString();
      EXPECT_TRUE(error.contains(c.message)) << error.toStdString();
      EXPECT_EQ(readAll(joined), earlier);
      EXPECT_FALSE(QFile::exists(source));
    } else {
      EXPECT_EQ(tool.exitCode(), 0) << error.toStdString();
      EXPECT_EQ(readAll(joined), c.joined);
      EXPECT_TRUE(readAll(source).contains("embedded_library_size"));
    }
  }
  // Without a part there is nothing to join.
  QProcess tool;
  tool.start(QStringLiteral(VAMO_PACK_LIBRARY_PATH), {"out.cpp", "joined.vamo"});
  ASSERT_TRUE(tool.waitForFinished(60000));
  EXPECT_EQ(tool.exitCode(), 2);
  EXPECT_TRUE(tool.readAllStandardError().contains("usage:"));
}

} // namespace

} // namespace library_parts_test
