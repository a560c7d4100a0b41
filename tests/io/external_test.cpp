// Reading and writing through the real outside converters (ImageMagick,
// GraphicsMagick, Ghostscript, dcraw, medcon): each reads and writes its
// formats, a name full of shell characters reaches each program as one
// file argument, the argument vectors seen by a recording program, the
// messages when no converter is found, targets kept on failure, and the
// temporary folder left empty after success, failure and abort.
#include <atomic>

#include "library/core/abort.h"
#include "tests/io/external_util.h"

namespace external_test {

using namespace io_test;

namespace {

// A name that a shell or a converter's option parser would misread.
const std::string hostile = "-a b\"c'd$(x)`y`;e!f";

// Runs the test in its folder, with relative names, and comes back.
struct in_folder {
  char saved[4096];
  explicit in_folder(const std::string &folder) {
    EXPECT_NE(getcwd(saved, sizeof(saved)), nullptr);
    EXPECT_EQ(chdir(folder.c_str()), 0);
  }
  ~in_folder() {
    if (chdir(saved)) ADD_FAILURE() << "chdir back";
  }
};

} // namespace

// ---- Escaping -------------------------------------------------------------

TEST(ShellEscape, CharactersThatTheShellReadsInsideDoubleQuotes) {
  const struct {
    std::string in, out;
  } rows[] = {
    { std::string("a!b", 4), std::string("a\"\\!\"b", 7) },
    { std::string("'$\\", 4), std::string("'\\$\\\\", 6) },
    { std::string("\"`", 3), std::string("\\\"\\`", 5) },
    { std::string("a b\n\xe9", 6), std::string("a b\n\xe9", 6) },
    { std::string("", 1), std::string("", 1) },
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.in);
    Kovo<char> s(r.in.data(), (unsigned int)r.in.size(), 1, 1, 1);
    kovo::escape_for_shell(s);
    EXPECT_EQ(std::string(s.data, s.size()), r.out);
    EXPECT_EQ(s.height * s.depth * s.spectrum, 1u);
  }
  Kovo<char> empty;
  EXPECT_TRUE(kovo::escape_for_shell(empty).is_empty());
}

// ---- Each converter reads and writes its formats ---------------------------

class Converters : public ExternalTest {};

TEST_F(Converters, ImageMagickWritesAndReadsTargaAndJpegUnderAHostileName) {
  REQUIRE_PROGRAM("convert");
  in_folder here(dir);
  const Kovo<float> img = gradient(16, 12, 3);
  const std::string tif = hostile + ".tga", jpg = hostile + ".JPG";
  kovo::save_image(img, tif.c_str());
  kovo::save_image(img, jpg.c_str());
  Kovo<float> back;
  kovo::load_image(back, tif.c_str());
  EXPECT_EQ(sizes(back), "16x12x1x3");
  EXPECT_EQ(values(back), values(img));
  kovo::load_image(back, jpg.c_str());
  EXPECT_EQ(sizes(back), "16x12x1x3");
  EXPECT_LE(max_difference(back, img), 6);
  // Nothing but the two targets in the folder.
  EXPECT_EQ(entries_of(dir).size(), 2u);
}

TEST_F(Converters, GraphicsMagickTakesOverWithoutImageMagick) {
  REQUIRE_PROGRAM("gm");
  only_in_path(bin_with({ "gm" }));
  in_folder here(dir);
  const Kovo<float> img = gradient(9, 7, 3);
  const std::string tif = hostile + ".tga";
  kovo::save_image(img, tif.c_str());
  Kovo<float> back;
  kovo::load_other(back, tif.c_str());
  EXPECT_EQ(values(back), values(img));
}

TEST_F(Converters, AnimatedGifGivesItsFramesWithEitherTool) {
  REQUIRE_PROGRAM("convert");
  REQUIRE_PROGRAM("gm");
  in_folder here(dir);
  // Three frames of 4x3, red, green and blue, made by ImageMagick.
  const std::string gif = hostile + ".gif";
  ASSERT_EQ(kovo::run_silent({ "convert", "-size", "4x3", "xc:red", "xc:lime", "xc:blue", "./" + gif }), 0);
  for (const bool use_gm : { false, true }) {
    SCOPED_TRACE(use_gm ? "gm" : "convert");
    KovoList<float> frames;
    kovo::load_gif_frames(frames, gif.c_str(), use_gm);
    ASSERT_EQ(frames.size, 3u);
    for (unsigned int l = 0; l < 3; ++l) {
      ASSERT_EQ(sizes(frames[l]), "4x3x1x3");
      for (unsigned int c = 0; c < 3; ++c) EXPECT_EQ(frames[l](3, 2, 0, c), c == l ? 255 : 0);
    }
  }
  KovoList<float> frames;
  kovo::load_list(frames, gif.c_str());
  EXPECT_EQ(frames.size, 3u);
  // The image form joins the frames along z.
  Kovo<float> joined;
  kovo::load_image(joined, gif.c_str());
  EXPECT_EQ(joined.depth, 3u);
}

TEST_F(Converters, GhostscriptRendersAPdfAtTheAskedResolution) {
  REQUIRE_PROGRAM("gs");
  in_folder here(dir);
  // A red page of 20x10 points, made by Ghostscript itself.
  write("page.ps", "%!PS\n<< /PageSize [20 10] >> setpagedevice\n1 0 0 setrgbcolor 0 0 20 10 rectfill showpage\n");
  const std::string pdf = hostile + ".pdf";
  ASSERT_EQ(kovo::run_silent({ "gs", "-q", "-dSAFER", "-sDEVICE=pdfwrite", "-o", "./" + pdf, "page.ps" }), 0);
  Kovo<float> page;
  kovo::load_pdf_external(page, pdf.c_str(), 144);
  EXPECT_EQ(sizes(page), "40x20x1x3");
  EXPECT_EQ(page(20, 10, 0, 0), 255);
  EXPECT_EQ(page(20, 10, 0, 1), 0);
  // The dispatcher renders at 400 dots per inch.
  kovo::load_image(page, pdf.c_str());
  EXPECT_NEAR(page.width, 20 * 400 / 72.0, 1);
}

TEST_F(Converters, MedconWritesAndReadsDicom) {
  REQUIRE_PROGRAM("medcon");
  in_folder here(dir);
  Kovo<float> img(5, 4, 1, 1);
  for (std::size_t i = 0; i < img.size(); ++i) img.data[i] = (float)(10 * i);
  const std::string dcm = hostile + ".dcm";
  kovo::save_image(img, dcm.c_str());
  const bytes b = read(dcm);
  ASSERT_GT(b.size(), 132u);
  EXPECT_EQ(std::string(b.begin() + 128, b.begin() + 132), "DICM");
  Kovo<float> back;
  kovo::load_image(back, dcm.c_str());
  EXPECT_EQ(sizes(back), "5x4x1x1");
  EXPECT_EQ(values(back), values(img));
  EXPECT_EQ(entries_of(dir).size(), 1u); // the target alone: no exchange or "m000-" files
}

TEST_F(Converters, DcrawRefusesAFileThatIsNoCameraRaw) {
  REQUIRE_PROGRAM("dcraw");
  in_folder here(dir);
  const std::string nef = hostile + ".nef";
  write(nef, "not a raw file");
  Kovo<float> img;
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_dcraw_external(img, nef.c_str()); }),
            prefix(img) + "load_dcraw_external(): Failed to load file '" + nef + "' with external command 'dcraw'.");
}

// ---- Argument vectors ----------------------------------------------------------

TEST_F(Converters, ImageMagickGetsDensityForPdfInputsOnly) {
  const std::string bin = path("rec");
  const std::string record = path("args");
  script(bin, "convert", "printf '%s\\n' \"$@\" > '" + record + "'\nexit 1");
  only_in_path(bin);
  in_folder here(dir);
  const struct {
    std::string name;
    std::vector<std::string> args;
  } rows[] = {
    { hostile + ".pdf", { "-density", "400x400", "./" + hostile + ".pdf", "-quality", "11" } },
    { hostile + ".PDF", { "-density", "400x400", "./" + hostile + ".PDF", "-quality", "11" } },
    { "x:y.png", { "./x:y.png", "-quality", "11" } },
    { dir + "/a.jpg", { dir + "/a.jpg", "-quality", "11" } },
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    write(r.name.find('/') == 0 ? "a.jpg" : r.name, "content");
    std::remove(record.c_str());
    Kovo<float> img;
    EXPECT_THROW(kovo::load_other(img, r.name.c_str()), KovoIOException);
    std::vector<std::string> got = lines_of(record);
    ASSERT_EQ(got.size(), r.args.size() + 1);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end() - 1), r.args);
    // The output is a PNG file in a private folder of the temporary folder.
    EXPECT_EQ(got.back().compare(0, tmp.size() + 1, tmp + "/"), 0) << got.back();
  }
}

// ---- No converter ------------------------------------------------------------------

TEST_F(Converters, WithoutConvertersTheMessagesComeAndTargetsStay) {
  const std::string empty = path("nothing");
  mkdir(empty.c_str(), 0700);
  only_in_path(empty);
  const Kovo<float> img = gradient(4, 4, 3);
  const std::string jpg = write("old.jpg", "old bytes");
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::save_image(img, jpg.c_str()); }),
            prefix(img) + "save_other(): Failed to save file '" + jpg +
              "'. Format is not natively supported, and no external commands succeeded.");
  EXPECT_EQ(read_text(jpg), "old bytes");
  const std::string dcm = write("old.dcm", "old dicom");
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::save_image(img, dcm.c_str()); }),
            prefix(img) + "save_medcon_external(): Failed to save file '" + dcm + "' with external command 'medcon'.");
  EXPECT_EQ(read_text(dcm), "old dicom");
  EXPECT_EQ(entries_of(dir).size(), 3u); // the two targets and the empty bin

  Kovo<float> back;
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_image(back, jpg.c_str()); }),
            prefix(back) + "load(): Failed to recognize format of file '" + jpg + "'.");
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_other(back, path("missing.jpg").c_str()); }),
            prefix(back) + "load_other(): Failed to open file '" + path("missing.jpg") + "'.");
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_medcon_external(back, dcm.c_str()); }),
            prefix(back) + "load_medcon_external(): Failed to load file '" + dcm + "' with external command 'medcon'.");
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_pdf_external(back, jpg.c_str(), 100); }),
            prefix(back) + "load_pdf_external(): Failed to load file '" + jpg + "' with external command 'gs'.");
  // The exception mode is the caller's again.
  EXPECT_EQ(kovo::exception_mode(), 1u);
}

TEST_F(Converters, AFailedConversionLeavesTheOldTarget) {
  // A converter that writes part of its output, then fails.
  const std::string bin = path("partial");
  script(bin, "convert", "for last; do :; done\nprintf partial > \"$last\"\nexit 1");
  only_in_path(bin);
  const std::string target = write("x.jpg", "kept");
  EXPECT_THROW(kovo::save_other(gradient(4, 4, 3), target.c_str()), KovoIOException);
  EXPECT_EQ(read_text(target), "kept");
  EXPECT_EQ(entries_of(dir).size(), 2u); // the target and the program's folder
}

// ---- Abort -------------------------------------------------------------------------

TEST_F(Converters, AnAbortKillsTheConverterAndLeavesNoFile) {
  const std::string bin = path("slow");
  script(bin, "convert", "exec /bin/sleep 30");
  only_in_path(bin);
  const std::string jpg = write("a.jpg", "content");
  std::atomic<bool> abort_flag(false);
  kovo::abort_flag_scope scope(&abort_flag);
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    abort_flag = true;
  });
  const auto start = std::chrono::steady_clock::now();
  Kovo<float> img;
  EXPECT_THROW(kovo::load_other(img, jpg.c_str()), KovoAbortException);
  stopper.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_THROW(kovo::save_other(gradient(2, 2, 1), path("b.jpg").c_str()), KovoAbortException);
  EXPECT_FALSE(exists(path("b.jpg")));
}

} // namespace external_test
