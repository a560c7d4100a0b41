// The window-free parts of a catalogue rebuild: where the command text
// comes from when no update source gives one, the legacy casing of filter
// names, relinking faves by it, and importing the older plug-in's faves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/output_capture.h"
#include "plugin/catalog/CatalogRebuild.h"
#include "plugin/support/EngineBridge.h"
#include "plugin/support/PluginIdentity.h"

namespace catalog_rebuild_test {

namespace {

// Calls the catalogue rebuild functions directly and compares what they return, store and log with
// expectations worked out in the test. The record helpers key a filter by the MD5 of name, command
// and preview command joined without separators, and a fave by the same with "FAVE/" in front, so
// expected hashes come from that recipe and not from the code under test. The fallback tests work
// on the real configuration folder and the process's current folder, so they put both back at
// their end for the tests that follow.
QString md5(const QByteArray &bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

void writeFile(const QString &path, const QByteArray &data) {
  // The assertion returns from this helper only, so a calling test runs on after a failed open.
  // The data is flushed when `file` goes out of scope, and a reader called afterwards finds it
  // whole.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(data);
}

// The hash is case-sensitive: "Sharpen [Texture]" and "Sharpen [texture]" with equal commands get
// different keys.
FilterRecord filter(const QString &name, const QString &command, const QString &preview) {
  FilterRecord record;
  record.name = name;
  record.command = command;
  record.previewCommand = preview;
  record.hash = md5((name + command + preview).toUtf8());
  return record;
}

// Only the name varies the key, so faves in one store need different names. `originalHash` is not
// part of it, which is why relinking can leave a fave under its old key.
FaveRecord fave(const QString &name, const QString &originalHash) {
  FaveRecord record;
  record.name = name;
  record.plainName = name;
  record.originalName = QStringLiteral("old name");
  record.command = QStringLiteral("fx_glow");
  record.previewCommand = QStringLiteral("fx_glow_preview");
  record.hash = md5(("FAVE/" + name + record.command + record.previewCommand).toUtf8());
  record.originalHash = originalHash;
  return record;
}

struct CasingCase {
  const char *name;
  const char *legacy;
};

class LegacyCasing : public ::testing::TestWithParam<CasingCase> {};

TEST_P(LegacyCasing, KeepsCapitalRunsAndProtectedWords) {
  // The result becomes a std::string so that the text is compared; two char pointers would be
  // compared by address.
  EXPECT_EQ(CatalogRebuild::legacyCasedName(QString::fromUtf8(GetParam().name)).toStdString(), GetParam().legacy);
}

// In the first case "Glow" and "Effect" lose their capitals, "3D " becomes "3d " and the final "X"
// stays. Brackets alone protect nothing: "[YCbCr]" is kept but "[Texture]" is lowered.
INSTANTIATE_TEST_SUITE_P(
    Names, LegacyCasing,
    ::testing::Values(CasingCase{"Light Glow 3D Effect X", "Light glow 3d effect X"},
                      CasingCase{"Colorize (3D Lab)", "Colorize (3d Lab)"},
                      CasingCase{"B&amp;W Stencil", "B&amp;W stencil"},
                      CasingCase{"Convert to RGB [YCbCr]", "Convert to RGB [YCbCr]"},
                      CasingCase{"Sharpen [Texture]", "Sharpen [texture]"},
                      // Only the first "<digit>d " is protected; later ones
                      // keep their capitals as a run.
                      CasingCase{"Mix 2D and 3D Maps", "Mix 2d and 3D maps"},
                      // A final capital only after a space.
                      CasingCase{"Layer A", "Layer A"}, CasingCase{"Blur-X", "Blur-x"},
                      CasingCase{"", ""}));

TEST(CommandTextFallback, AssembledTextThenUpdateFileThenEmbeddedLibrary) {
  const QString folder = configFolder(true);
  ASSERT_FALSE(folder.isEmpty());
  const QString update = folder + QStringLiteral("update298.vamo");
  QFile::remove(update);
  // The path is given although the file was just removed; it need not exist.
  EXPECT_EQ(CatalogRebuild::fallbackUpdatePath(), update);

  EXPECT_EQ(CatalogRebuild::commandTextOrFallback("assembled\n"), QByteArray("assembled\n"));

  // Without sources: the embedded library, its final NUL a line feed.
  const kovo_library::Kovo<char> embedded = EngineBridge::embeddedLibraryText();
  const QByteArray fallback = CatalogRebuild::commandTextOrFallback(QByteArray());
  // The sizes are equal because the final NUL is replaced, not dropped. This has to hold before
  // the lines below index by either size.
  ASSERT_EQ(static_cast<std::size_t>(fallback.size()), embedded.size());
  EXPECT_EQ(embedded.data[embedded.size() - 1], '\0');
  EXPECT_EQ(fallback.back(), '\n');
  EXPECT_EQ(fallback.left(fallback.size() - 1), QByteArray(embedded.data, fallback.size() - 1));
  EXPECT_TRUE(fallback.startsWith("#@vamo"));

  // The update file of the configuration folder comes first, whole.
  writeFile(update, QByteArray("#@vamo\nfrom_update :\n  skip\n", 28));
  // The file's 7 + 14 + 7 = 28 bytes contain no NUL and come back unchanged, closing line feed
  // included.
  EXPECT_EQ(CatalogRebuild::commandTextOrFallback(QByteArray()), QByteArray("#@vamo\nfrom_update :\n  skip\n"));
  // Assembled text still wins while the update file exists.
  EXPECT_EQ(CatalogRebuild::commandTextOrFallback("assembled\n"), QByteArray("assembled\n"));
  QFile::remove(update);
}

TEST(CommandTextFallback, NoConfigurationFolderNeverReadsTheWorkingFolder) {
  const QString folder = configFolder(true);
  ASSERT_FALSE(folder.isEmpty());
  ASSERT_TRUE(QDir(folder).removeRecursively());
  QTemporaryDir work;
  ASSERT_TRUE(work.isValid());
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(work.path()));
  // The relative name lands in the temporary folder. An empty folder joined with the file name
  // would point at this very file, and "planted" would then come back instead of the embedded
  // text.
  writeFile(QStringLiteral("update298.vamo"), "planted\n");
  EXPECT_TRUE(CatalogRebuild::fallbackUpdatePath().isEmpty());
  EXPECT_TRUE(CatalogRebuild::commandTextOrFallback(QByteArray()).startsWith("#@vamo"));
  // Must happen before `work` is destroyed, which deletes the folder the process would otherwise
  // still be in.
  QDir::setCurrent(previous);
  EXPECT_FALSE(configFolder(true).isEmpty());
}

TEST(FaveRelinking, ByLegacyHashOnlyForFavesWithoutTheirFilter) {
  FilterCatalog catalogue;
  const FilterRecord glow = filter("Light Glow 3D Effect X", "fx_glow", "fx_glow_preview");
  // Its legacy name is the name of `lower`: a fave of `lower` must stay.
  const FilterRecord upper = filter("Sharpen [Texture]", "fx_sharpen", "fx_sharpen");
  const FilterRecord lower = filter("Sharpen [texture]", "fx_sharpen", "fx_sharpen");
  for (const FilterRecord &f : {glow, upper, lower}) catalogue.insert(f.hash, f);

  FaveStore faves;
  // The key this filter had under its legacy name, spelled out here so that it does not depend on
  // the casing function.
  const QString oldGlowHash = md5(QByteArray("Light glow 3d effect X") + "fx_glow" + "fx_glow_preview");
  const FaveRecord moved = fave("My glow", oldGlowHash);
  const FaveRecord linked = fave("My sharpen", lower.hash);
  // Matches neither a current hash nor a legacy one.
  const FaveRecord lost = fave("Lost", md5("nothing"));
  for (const FaveRecord &f : {moved, linked, lost}) faves.insert(f.hash, f);

  vamo_test::output_capture log;
  // The result counts relinked faves only: 1 of 3, since one was already linked and one has no
  // match.
  EXPECT_EQ(CatalogRebuild::relinkFaves(faves, catalogue), 1);
  const std::string text = log.text();

  ASSERT_EQ(faves.size(), 3);
  // Found under its unchanged key; only the link to the original filter is rewritten.
  const FaveRecord relinked = faves.value(moved.hash);
  EXPECT_EQ(relinked.originalHash, glow.hash);
  EXPECT_EQ(relinked.originalName, glow.name);
  EXPECT_EQ(relinked.name, moved.name);
  EXPECT_EQ(relinked.command, moved.command);
  EXPECT_EQ(faves.value(linked.hash).originalHash, lower.hash);
  // A fave without a match is kept with its dead link, not removed.
  EXPECT_EQ(faves.value(lost.hash).originalHash, lost.originalHash);
  EXPECT_NE(text.find("/information/ Fave 'My glow' has been relinked to filter 'Light Glow 3D Effect X'\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("/warning/ Could not associate Fave 'Lost' to an existing filter\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("My sharpen"), std::string::npos) << text;
}

TEST(FaveRelinking, NothingWhenEveryFaveIsLinked) {
  FilterCatalog catalogue;
  const FilterRecord f = filter("Sharpen [texture]", "fx_sharpen", "fx_sharpen");
  catalogue.insert(f.hash, f);
  FaveStore faves;
  // The key "h" differs from the record's own hash, which does not matter here: the link is judged
  // by `originalHash`.
  faves.insert(QStringLiteral("h"), fave("Mine", f.hash));
  vamo_test::output_capture log;
  EXPECT_EQ(CatalogRebuild::relinkFaves(faves, catalogue), 0);
  EXPECT_EQ(log.text(), "");
}

TEST(OlderFavesImport, LinesOfFourPartsOrMoreBecomeFaves) {
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/gimp_faves");
  QByteArray lines("{a}{b}{gimp_x}{gimp_y}\n"
                   "{n}{o}{fx_c}{fx_p}{1}{}{3\x18z\x19}\n"
                   "{short}{two}{three}\n"
                   "  {t}{<b>u</b>}{gimp_gimp_v}{w}  \n"
                   "{p}{q}{r}{s}");
  lines.append('\0');
  lines.append("{ignored}{after}{the}{nul}\n\n");
  writeFile(path, lines);
  FaveStore faves;
  vamo_test::output_capture log;
  // Success means that the file could be read; the two bad lines do not change it.
  EXPECT_TRUE(CatalogRebuild::importOlderFaves(faves, path));
  const std::string text = log.text();

  struct Expected {
    QString name, originalName, command, preview;
    QStringList values;
  };
  const Expected expected[] = {
      {"a", "b", "fx_x", "fx_y", {}},
      {"n", "o", "fx_c", "fx_p", {"1", "", "3{z}"}},
      {"t", "<b>u</b>", "fx_gimp_v", "w", {}},
      {"p", "q", "r", "s", {}},
  };
  ASSERT_EQ(faves.size(), 4);
  for (const Expected &e : expected) {
    // Built from the converted command, "fx_x" and not "gimp_x", so that imported faves are keyed
    // like others.
    const QString hash = md5(("FAVE/" + e.name + e.command + e.preview).toUtf8());
    ASSERT_TRUE(faves.contains(hash)) << e.name.toStdString();
    const FaveRecord &f = faves[hash];
    EXPECT_EQ(f.name, e.name);
    EXPECT_EQ(f.plainName, e.name);
    EXPECT_EQ(f.originalName, e.originalName);
    EXPECT_EQ(f.originalHash, md5((e.originalName + e.command + e.preview).toUtf8()));
    EXPECT_EQ(f.command, e.command);
    EXPECT_EQ(f.previewCommand, e.preview);
    // An empty "{}" stays as an empty value, so later values keep their positions; a line of four
    // parts gives an empty list.
    EXPECT_EQ(f.values, e.values);
    EXPECT_TRUE(f.visibilityStates.isEmpty());
  }
  // Line numbers count from 1.
  for (int line : {3, 6})
    EXPECT_NE(text.find("/error/ Import failed for fave at " + path.toStdString() + ":" + std::to_string(line) + "\n"),
              std::string::npos)
        << text;
}

TEST(OlderFavesImport, MissingFileIsReported) {
  FaveStore faves;
  vamo_test::output_capture log;
  EXPECT_FALSE(CatalogRebuild::importOlderFaves(faves, QStringLiteral("/nonexistent/gimp_faves")));
  EXPECT_NE(log.text().find("/error/ Import failed. Cannot open /nonexistent/gimp_faves\n"), std::string::npos);
  EXPECT_TRUE(faves.isEmpty());
}

} // namespace

} // namespace catalog_rebuild_test
