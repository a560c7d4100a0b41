// File names of image input and output: extensions, standard streams,
// numbered names and empty files.
#include "tests/io/io_test_util.h"

namespace names_test {

using namespace io_test;

TEST(IoNames, ExtensionIsTheTextAfterTheLastDotOutsideFolders) {
  // A backslash ends a folder name just as a slash does. The body loses the dot along with the
  // extension, so "name." and "name" have the same body and extension, and a leading dot counts
  // too: ".hidden" is all extension.
  struct { const char *name, *ext, *body; } cases[] = {
    {"a.tar.gz", "gz", "a.tar"},
    {"photo.JPG", "JPG", "photo"},
    {"out", "", "out"},
    {"dir.d/out", "", "dir.d/out"},
    {"./dir.d/file", "", "./dir.d/file"},
    {"dir.d\\file", "", "dir.d\\file"},
    {"name.", "", "name"},
    {"-.png", "png", "-"},
    {"-", "", "-"},
    {".hidden", "hidden", ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kovo::file_extension(c.name), c.ext) << c.name;
    EXPECT_EQ(kovo::file_body(c.name), c.body) << c.name;
  }
}

TEST(IoNames, StandardStreamNames) {
  // The dash has to be the whole name or be followed at once by a dot; "-x.png" is an ordinary
  // file. A null name gives false and no exception.
  EXPECT_TRUE(kovo::is_stdio_name("-"));
  EXPECT_TRUE(kovo::is_stdio_name("-.png"));
  EXPECT_TRUE(kovo::is_stdio_name("-."));
  EXPECT_FALSE(kovo::is_stdio_name("-x.png"));
  EXPECT_FALSE(kovo::is_stdio_name("a-.png"));
  EXPECT_FALSE(kovo::is_stdio_name(""));
  EXPECT_FALSE(kovo::is_stdio_name(nullptr));
}

TEST(IoNames, ExtensionsCompareAsWholeTextsIgnoringAsciiCase) {
  EXPECT_TRUE(kovo::same_text("PNG", "png"));
  EXPECT_TRUE(kovo::same_text("Png", "pNg"));
  EXPECT_FALSE(kovo::same_text("png2", "png"));
  EXPECT_FALSE(kovo::same_text("h", "hpp"));
  EXPECT_TRUE(kovo::same_text("", ""));
}

TEST(IoNames, NumberedNames) {
  // The number goes before the last extension, so "a.tar.gz" becomes "a.tar_000000.gz". digits is
  // a minimum width: 1234567 keeps its seven digits where six are asked for.
  struct { const char *name; unsigned int number, digits; const char *expected; } cases[] = {
    {"out.png", 3, 6, "out_000003.png"},
    {"dir.d/out", 12, 6, "dir.d/out_000012"},
    {"name.", 1, 6, "name_000001"},
    {"out.png", 1234567, 6, "out_1234567.png"},
    {"img.h", 2, 6, "img_000002.h"},
    {"a.tar.gz", 0, 6, "a.tar_000000.gz"},
    {"x", 5, 2, "x_05"},
  };
  for (const auto &c : cases) {
    char buf[1024];
    EXPECT_STREQ(kovo::number_filename(c.name, c.number, c.digits, buf), c.expected) << c.name;
  }
  // The old content shows that a null name clears the buffer as well as returning null.
  char buf[1024] = "junk";
  EXPECT_EQ(kovo::number_filename(nullptr, 1, 6, buf), nullptr);
  EXPECT_STREQ(buf, "");
}

TEST(IoNames, NumberedNameIsCutAt1023Characters) {
  const std::string longname = std::string(1500, 'a') + ".png";
  char buf[1024];
  kovo::number_filename(longname.c_str(), 1, 6, buf);
  // 1023 characters and the terminator fill the buffer. The number and the extension would come
  // after the 1500 letters, so the cut removes both.
  EXPECT_EQ(std::string(buf), std::string(1023, 'a'));
}

class IoEmptyFile : public IoTest {};

TEST_F(IoEmptyFile, TruncatesAnExistingFileAndLeavesStandardOutputAlone) {
  const std::string p = write("x.bin", "some content");
  kovo::fempty(p.c_str());
  EXPECT_TRUE(exists(p));
  EXPECT_TRUE(read(p).empty());
  kovo::fempty("-");
  kovo::fempty("-.png");
  EXPECT_EQ(std::ferror(stdout), 0); // untouched and still open
  EXPECT_EQ(message_of<KovoArgumentException>([] { kovo::fempty(nullptr); }),
            "kovo::fempty(): Specified filename is (null).");
  // The file's folder does not exist, so opening for writing fails; the expected text includes the
  // system's own error description.
  const std::string missing = path("no/such/folder/x");
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::fempty(missing.c_str()); }),
            "kovo::fopen(): Failed to open file '" + missing + "' with mode 'wb'. No such file or directory.");
}

} // namespace names_test
