// The converters run within a budget: a tiny file that declares a huge
// picture is refused with the limit it exceeds, a file within the budget
// still reads, and whatever a converter writes for itself stays inside the
// run's own exchange folder, which goes with the run.
#include <sys/resource.h>

#include "tests/io/external_util.h"

namespace converter_budget_test {

using namespace io_test;

namespace {

// An SVG picture of the given size holding one small square (about 100 bytes).
std::string svg_of(const std::string &width, const std::string &height) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
         "\"><rect width=\"10\" height=\"10\"/></svg>";
}

// A PostScript page of the given size in points, declared as the document
// structuring comments declare it, with one stroke on it.
std::string postscript_of(const std::string &width, const std::string &height) {
  return "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 " + width + " " + height +
         "\nnewpath 0 0 moveto 10 10 lineto stroke\nshowpage\n";
}

} // namespace

class ConverterBudget : public ExternalTest {
protected:
  std::string process_tmp;
  std::string saved_tmpdir;

  // The process's own TMPDIR is an empty folder of the test: a converter
  // that put its files there, and not in the run's exchange folder, shows.
  void SetUp() override {
    ExternalTest::SetUp();
    process_tmp = path("process_tmp");
    mkdir(process_tmp.c_str(), 0700);
    const char *t = std::getenv("TMPDIR");
    saved_tmpdir = t ? t : "";
    setenv("TMPDIR", process_tmp.c_str(), 1);
  }
  void TearDown() override {
    EXPECT_EQ(entries_of(process_tmp), std::vector<std::string>{});
    if (saved_tmpdir.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", saved_tmpdir.c_str(), 1);
    ExternalTest::TearDown();
  }
};

TEST_F(ConverterBudget, DeclaredPicturesPastTheBudgetAreRefused) {
  struct row {
    const char *program; // the converter the row needs
    const char *name;
    std::string content;
    const char *sizes;   // width x height of the image read, "" when refused
    const char *message; // of the refusal ('@' stands for the file's name)
  };
  // The budget is 2^27 = 134217728 pixels; a point of a page is a pixel at
  // the converters' 72 dots per inch.
  const row rows[] = {
    { "gm", "small.svg", svg_of("30", "20"), "30x20", "" },
    { "gm", "bomb.svg", svg_of("200000", "200000"), "",
      "load_other(): Image of file '@' (200000x200000 pixels) exceeds the limit of 134217728 pixels." },
    { "gs", "small.ps", postscript_of("40", "25"), "40x25", "" },
    { "gs", "bomb.ps", postscript_of("1000000", "1000000"), "",
      "load_other(): Page of file '@' (1e+06x1e+06 points) exceeds the limit of 134217728 pixels." },
    // 11586^2 = 134235396 is just past the budget (11585^2 = 134212225 is within).
    { "gs", "just_past.eps", postscript_of("11586", "11586"), "",
      "load_other(): Page of file '@' (11586x11586 points) exceeds the limit of 134217728 pixels." },
  };
  REQUIRE_PROGRAM("gm");
  for (const row &r : rows) {
    SCOPED_TRACE(r.name);
    if (kovo::find_in_path(r.program).empty()) {
      std::printf("'%s' is not installed: row '%s' skipped\n", r.program, r.name);
      continue;
    }
    const std::string file = write(r.name, r.content);
    Kovo<unsigned char> img;
    if (*r.sizes) {
      kovo::load_image(img, file.c_str());
      EXPECT_EQ(std::to_string(img.width) + "x" + std::to_string(img.height), r.sizes);
      continue;
    }
    std::string expected = r.message;
    expected.replace(expected.find('@'), 1, file);
    // Through the dispatcher, which gives the refusal rather than trying
    // other readers; and through the list dispatcher.
    EXPECT_NE(message_of<KovoIOException>([&] { kovo::load_image(img, file.c_str()); }).find(expected),
              std::string::npos);
    EXPECT_TRUE(img.is_empty());
    KovoList<unsigned char> list;
    EXPECT_NE(message_of<KovoIOException>([&] { kovo::load_list(list, file.c_str()); }).find(expected),
              std::string::npos);
  }
}

// A converter runs under limits of its own and keeps its temporary files
// in the run's exchange folder: a stand-in converter reports what it got.
TEST_F(ConverterBudget, ConvertersRunUnderLimitsInTheExchangeFolder) {
  const std::string bin = path("bin"), report = path("report.txt");
  script(bin, "convert",
         "{ ulimit -v; ulimit -f; ulimit -t; echo \"$TMPDIR\"; echo \"$MAGICK_TMPDIR\"; echo \"$MAGICK_TEMPORARY_PATH\";"
         " echo \"$MAGICK_LIMIT_PIXELS\"; echo \"$MAGICK_AREA_LIMIT\"; } > '" + report + "'; exit 1");
  only_in_path(bin);
  write("in.jpg", "not a picture");
  Kovo<unsigned char> img;
  message_of<KovoIOException>([&] { kovo::load_other(img, path("in.jpg").c_str()); });
  const std::vector<std::string> got = lines_of(report);
  ASSERT_EQ(got.size(), 8u) << text_of(report);
  // Address space 8 GiB (ulimit counts KiB), file size 4 GiB (in blocks of
  // 512 bytes), 300 s.
  EXPECT_EQ(got[0], std::to_string(8ULL << 20));
  EXPECT_EQ(got[1], std::to_string(8ULL << 20));
  EXPECT_EQ(got[2], "300");
  // An exchange folder of the run, inside the library's temporary folder.
  EXPECT_EQ(got[3].compare(0, tmp.size() + 6, tmp + "/kovo_"), 0) << got[3];
  EXPECT_EQ(got[4], got[3]);
  EXPECT_EQ(got[5], got[3]);
  EXPECT_EQ(got[6], "134217728");
  EXPECT_EQ(got[7], "134217728");
}

} // namespace converter_budget_test
