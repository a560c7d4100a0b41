// The filters of our own command library: the catalogue they make, and
// what each filter command computes (expected values worked out by hand
// from the filter's formula).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <QFile>
#include <QRegExp>
#include <QTemporaryDir>

#include "CatalogTestUtil.h"
#include "interpreter/vamo.h"
#include "tests/common/output_capture.h"

namespace library_catalog_test {

namespace {

using VamoQt::InputMode;

FilterCatalog libraryCatalog() {
  // Has to come first, since the text read below is what this call unpacks.
  vamo_lang::vamo::unpack_standard_library();
  const kovo_library::Kovo<char> &text = vamo_lang::vamo::standard_library_text;
  // Stops one short of the buffer's size, so its last byte is not parsed. QByteArray makes its own
  // copy of the bytes.
  return CatalogTest::parseLibrary(QByteArray(text.data, static_cast<int>(text.size()) - 1));
}

TEST(OurLibrary, ParsesIntoItsFoldersAndFilters) {
  struct Row {
    const char *name;
    QStringList path;
    CatalogTest::FilterLineFields fields;
  };
  // The path field keeps folder names with their markup. The stripped form is plainPath, checked
  // separately for Tint and Gamma below.
  const QStringList colors = {"<b>Colors</b>"};
  const QStringList artistic = {"<b>Artistic</b>"};
  const QStringList files = {"<b>Files</b>"};
  const Row rows[] = {
      {"Invert", colors, {"fx_invert", "fx_invert", -1, true, InputMode::Active, false}},
      {"Tint", colors, {"fx_tint", "fx_tint", -1, true, InputMode::Unset, false}},
      {"Channel Swap", colors, {"fx_channel_swap", "fx_channel_swap", -1, true, InputMode::Unset, false}},
      {"Brightness / Contrast", colors, {"fx_brightness_contrast", "fx_brightness_contrast", -1, true,
       InputMode::Unset, false}},
      {"Gamma", colors, {"fx_gamma", "fx_gamma", -1, true, InputMode::Unset, false}},
      {"Threshold", colors, {"fx_threshold", "fx_threshold", -1, true, InputMode::Unset, false}},
      {"Posterize", colors, {"fx_posterize", "fx_posterize", -1, true, InputMode::Unset, false}},
      {"Add Noise", artistic, {"fx_add_noise", "fx_add_noise", 0, false, InputMode::Unset, false}},
      {"Vignette", artistic, {"fx_vignette", "fx_vignette", 1, false, InputMode::Unset, false}},
      {"Save Copy As", files, {"fx_save_copy", "fx_save_copy_preview", -1, true, InputMode::AllVisible, false}},
      {"Export Layers To Folder", files, {"fx_export_layers", "fx_save_copy_preview", -1, true,
       InputMode::All, false}},
      {"Custom Expression", {"<b>Custom</b>"}, {"fx_custom_expression", "fx_custom_expression", 1, false,
       InputMode::Unset, true}},
  };
  const FilterCatalog catalog = libraryCatalog();
  // The library may hold more filters than the 12 listed, so adding one does not break this test.
  // Rows are looked up by name, which leaves their order in the library free.
  EXPECT_GE(catalog.size(), int(sizeof rows / sizeof rows[0]));
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const FilterRecord *record = CatalogTest::findByPlainName(catalog, row.name);
    // Ends the test when a filter is missing, since the checks below dereference the record.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->path, row.path);
    CatalogTest::expectFilterLineFields(*record, row.fields);
    EXPECT_FALSE(record->parameterText.isEmpty());
  }
  const FilterRecord *tint = CatalogTest::findByPlainName(catalog, "Tint");
  ASSERT_NE(tint, nullptr);
  EXPECT_EQ(tint->plainPath, QStringList({"Colors"}));
  const FilterRecord *gamma = CatalogTest::findByPlainName(catalog, "Gamma");
  ASSERT_NE(gamma, nullptr);
  EXPECT_EQ(gamma->plainPath, QStringList({"Colors"}));
}

TEST(OurLibrary, ParameterLinesJoinAndUseEveryType) {
  const FilterCatalog catalog = libraryCatalog();
  const FilterRecord *swap = CatalogTest::findByPlainName(catalog, "Channel Swap");
  ASSERT_NE(swap, nullptr);
  // The choices must arrive as one line with a single newline at its end, however the library
  // splits them over its comment lines.
  EXPECT_EQ(swap->parameterText, QString("Order = choice(0,\"Swap red and blue\",\"Swap red and green\","
                                         "\"Swap green and blue\",\"Rotate left\",\"Rotate right\")\n"));
  const FilterRecord *custom = CatalogTest::findByPlainName(catalog, "Custom Expression");
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->parameterText,
            QString("Expression = text(1,\"255-i\")\n"
                    "Help = note(\"Fills each value with the expression: i is the value, x, y and c its "
                    "position and channel, w, h and s the image size.\")\n"));
  std::set<QString> types;
  // Captures the lower-case word between an equals sign and an opening bracket, skipping one
  // leading underscore: "Order = choice(" gives "choice" and "A = _int(" would give "int". Quoted
  // text is searched too, so a note containing such a pattern would count as a type.
  QRegExp type(QStringLiteral("=\\s*_?([a-z]+)\\s*[\\(\\{\\[]"));
  // Each search resumes right after the previous match and ends when indexIn returns -1.
  for (const FilterRecord &record : catalog)
    for (int at = type.indexIn(record.parameterText); at >= 0;
         at = type.indexIn(record.parameterText, at + type.matchedLength()))
      types.insert(type.cap(1));
  const std::set<QString> expected = {"int",  "float",  "bool", "choice", "color", "separator", "note", "filein",
                                      "fileout", "folder", "text", "link",   "value", "button",    "point"};
  // The comparison works both ways: it fails when no filter uses a listed type any more, and when
  // a filter uses a type that is not listed.
  EXPECT_EQ(types, expected);
}

// Runs `commands` in an interpreter with the embedded library on an empty
// list; returns the values of the first resulting image.
std::vector<float> run(const std::string &commands) {
  vamo_test::output_capture quiet;
  // A new interpreter for each call keeps variables and images of one command line out of the
  // next.
  vamo_lang::vamo interpreter(nullptr, nullptr);
  kovo_library::KovoList<float> images;
  kovo_library::KovoList<char> names;
  interpreter.run_command_line(commands.c_str(), images, names);
  // An empty list gives an empty vector instead of a read of images[0], and the callers'
  // comparisons then fail.
  if (!images.size) return {};
  const kovo_library::Kovo<float> &image = images[0];
  // Copies the values out before the list is destroyed. They come channel by channel, so a 3x1
  // image with three channels gives three values of the first channel, then three of the second,
  // then three of the third.
  return std::vector<float>(image.data, image.data + image.size());
}

// One pixel with three channels, filled in channel order. The final space lets a filter command be
// appended directly.
const char *const rgb = "i 1,1,1,3 f \"[10,20,30]\" ";
const char *const rgba = "i 1,1,1,4 f \"[0,50,100,150]\" ";

TEST(OurLibrary, FiltersComputeWhatTheirNamesSay) {
  struct Case {
    std::string commands;
    std::vector<float> expected;
  };
  // Most rows use a single pixel, so each expected number is one channel. For brightness 10 and
  // contrast 2, the value 10 gives (10 - 128) * 2 + 128 + 10 = -98, cut to 0, and 60 gives 2. The
  // fourth channel stays 7 there, as alpha does in the tint and threshold rows. In the
  // half-strength vignette, pixel 1 goes 0.81633 * 0.5 of the way from 100 to 255, which is
  // 163.265.
  const Case cases[] = {
      {std::string(rgba) + "fx_invert 0", {255, 205, 155, 105}},
      {std::string(rgba) + "fx_invert 1", {255, 205, 155, 150}},
      {std::string(rgba) + "fx_invert 2", {0, 50, 100, 105}},
      // Luminance 0.299*0 + 0.587*50 + 0.114*100 = 40.75 times the tint over 255.
      {std::string(rgba) + "fx_tint 255,160,64,1", {40.75f, 25.5686f, 10.2275f, 150}},
      {std::string(rgba) + "fx_tint 255,160,64,0.5", {20.375f, 37.7843f, 55.1137f, 150}},
      // A grey image takes the tint's luminance, 177.461.
      {"i 1,1,1,1 f 100 fx_tint 255,160,64,1", {69.5925f}},
      {std::string(rgb) + "fx_channel_swap 0", {30, 20, 10}},
      {std::string(rgb) + "fx_channel_swap 1", {20, 10, 30}},
      {std::string(rgb) + "fx_channel_swap 2", {10, 30, 20}},
      {std::string(rgb) + "fx_channel_swap 3", {20, 30, 10}},
      {std::string(rgb) + "fx_channel_swap 4", {30, 10, 20}},
      {"i 1,1,1,2 f \"[10,20]\" fx_channel_swap 0", {10, 20}},
      // (v - 128) * contrast + 128 + brightness, cut to 0..255.
      {"i 1,1,1,4 f \"[10,60,110,7]\" fx_brightness_contrast 10,2", {0, 2, 102, 7}},
      {"i 1,1,1,3 f \"[0,200,250]\" fx_brightness_contrast 20,1", {20, 220, 255}},
      // 255 * (v / 255)^(1 / gamma): sqrt(64 * 255) = 127.749.
      {"i 1,1,1,3 f \"[0,64,255]\" fx_gamma 2", {0, 127.7498f, 255}},
      // Luminance 0.299*100 + 0.587*150 + 0.114*200 = 140.75.
      {"i 1,1,1,4 f \"[100,150,200,77]\" fx_threshold 128,0", {255, 255, 255, 77}},
      {"i 1,1,1,4 f \"[100,150,200,77]\" fx_threshold 141,0", {0, 0, 0, 77}},
      {"i 1,1,1,4 f \"[100,150,200,77]\" fx_threshold 128,1", {0, 255, 255, 77}},
      // 4 levels of 0..255: 0, 85, 170, 255.
      {"i 1,1,1,4 f \"[100,150,200,255]\" fx_posterize 4,255", {85, 170, 170, 255}},
      {"i 1,1,1,3 f \"[0,127,128]\" fx_posterize 2,255", {0, 0, 255}},
      {"i 1,1,1,3 f \"[100,150,200]\" fx_add_noise 0,0,1,0", {100, 150, 200}},
      {"i 1,1,1,3 f \"[100,150,200]\" fx_add_noise 0,1,1,0", {100, 150, 200}},
      // Point (0%, 50%) of a 3x1 image is pixel 0; half diagonal sqrt(10)/2;
      // pixel 1: (100 * 0.63246 / 70)^2 = 0.81633 of the way to black.
      {"i 3,1,1,3 f \"[100,150,200]\" fx_vignette 0,50,70,1,0,0,0",
       {100, 18.367f, 0, 150, 27.551f, 0, 200, 36.735f, 0}},
      {"i 3,1,1,1 f 100 fx_vignette 0,50,70,0.5,255,255,255", {100, 163.265f, 177.5f}},
      {std::string(rgb) + "fx_custom_expression \"i/2+x\"", {5, 10, 15}},
      {std::string(rgb) + "fx_save_copy_preview \"/nonexistent/copy.png\"", {10, 20, 30}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.commands);
    const std::vector<float> values = run(c.commands);
    // Guards the indexing below. A command line that leaves no image returns no values and ends
    // the test here.
    ASSERT_EQ(values.size(), c.expected.size());
    // The expected values are rounded, for example 18.367 for 18.3673, so an exact comparison
    // would fail. The printed k is the position in the flattened image.
    for (std::size_t k = 0; k < values.size(); ++k) EXPECT_NEAR(values[k], c.expected[k], 1e-3) << k;
  }
}

TEST(OurLibrary, NoiseStaysInRangeAndFollowsTheSeed) {
  const std::string image = "i 64,64,1,3 f 128 ";
  for (const char *distribution : {"0", "1"}) {
    SCOPED_TRACE(distribution);
    // The arguments are amount, distribution, seed and a final 0, so distribution "1" with seed 7
    // reads "fx_add_noise 20,1,7,0".
    const std::string arguments = std::string(",") + distribution + ",";
    const std::vector<float> first = run(image + "fx_add_noise 20" + arguments + "7,0");
    // Repeats the same seed in another interpreter, so equal results show that the noise depends
    // on the seed and not on state left by the previous run.
    const std::vector<float> again = run(image + "fx_add_noise 20" + arguments + "7,0");
    const std::vector<float> other = run(image + "fx_add_noise 20" + arguments + "8,0");
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // Noise within 20 of 128 has a standard deviation of at most 20. Over 12288 independent values
    // the mean then strays by about 0.18 or less, well inside the tolerance of 1.
    double sum = 0;
    for (float v : first) {
      ASSERT_TRUE(std::isfinite(v));
      ASSERT_GE(v, 0);
      ASSERT_LE(v, 255);
      // Only distribution 0 is bounded by its amount, here 108 to 148. The other is held just to
      // the range 0 to 255.
      if (distribution[0] == '0') {
        ASSERT_LE(std::fabs(v - 128), 20);
      }
      sum += v;
    }
    // Zero-mean noise: the mean of 12288 values stays near 128.
    EXPECT_NEAR(sum / first.size(), 128, 1);
  }
}

TEST(OurLibrary, SaveFiltersWriteTheLayersAndKeepThem) {
  // The folder and its files are deleted when this object goes out of scope, so it has to outlive
  // the loop.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = folder.path().toStdString();
  struct Case {
    std::string command;
    const char *file;
    QByteArray signature;
  };
  // The paths are quoted because names may contain spaces. The export filter appends the layer's
  // index, giving "_0" for the single layer, and its last argument picks the format: 0 writes PNG,
  // 1 writes PNM, which starts with "P6" for binary colour data.
  const Case cases[] = {
      {"fx_save_copy \"" + path + "/copy one.png\"", "copy one.png", "\x89PNG"},
      {"fx_export_layers \"" + path + "\",\"second copy\",0", "second copy_0.png", "\x89PNG"},
      {"fx_export_layers \"" + path + "\",\"third\",1", "third_0.pnm", "P6\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.command);
    // Running the command writes the file, and the returned values show that the image is still in
    // the list, unchanged.
    EXPECT_EQ(run(std::string(rgb) + c.command), std::vector<float>({10, 20, 30}));
    QFile file(folder.path() + "/" + c.file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reads just as many bytes as the signature has, so the format is checked but not the stored
    // pixels.
    EXPECT_EQ(file.read(c.signature.size()), c.signature);
  }
}

} // namespace

} // namespace library_catalog_test
