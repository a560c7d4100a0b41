// Load and save dispatch: formats chosen by extension, recognition by
// content, the final errors, quiet probing and the exception mode, numbered
// files for lists, and the conversion for typed output.
#include <unistd.h>

#include <cmath>

#include "tests/io/external_util.h"
#include "tests/io/io_test_util.h"

namespace dispatch_test {

using namespace io_test;

namespace {
// Fills an image with whole numbers from 0 to 199, which 8-bit and text formats both keep exactly.
// As 7 and 200 share no factor, the first 200 values all differ, so swapped pixels or channels
// show up in a comparison. The sequence starts 0, 7, 14, which the text format checks rely on.
Kovo<float> sample(unsigned int w, unsigned int h, unsigned int d, unsigned int s) {
  Kovo<float> img(w, h, d, s);
  for (std::size_t i = 0; i < img.size(); ++i) img.data[i] = (float)((i * 7) % 200);
  return img;
}

// Returns one line of a file without its newline, after passing over skip_lines lines. It works on
// raw bytes because containers have binary data after their text header, and gives an empty string
// when the file has too few lines.
std::string first_line(const bytes &b, std::size_t skip_lines = 0) {
  std::string line;
  std::size_t i = 0;
  // The index moves past a newline before the count is tested again, so the loop stops on the
  // first byte of the wanted line.
  for (; skip_lines && i < b.size(); ++i)
    if (b[i] == '\n') --skip_lines;
  for (; i < b.size() && b[i] != '\n'; ++i) line.push_back((char)b[i]);
  return line;
}
} // namespace

class IoDispatch : public IoTest {};

TEST_F(IoDispatch, LoadByExtension) {
  const Kovo<float> rgb = sample(4, 3, 1, 3), grey = sample(4, 3, 1, 1), vol = sample(2, 3, 2, 1);
  // Each file is written by calling its format's writer directly, so only the load depends on the
  // extension. The image suits the format: three channels for colour, one for grey, and a volume
  // where depth can be kept. Names such as b.PNG and d.Pgm show that letter case does not matter.
  struct { std::string name; const Kovo<float> *img; void (*save)(const Kovo<float> &, const char *); } cases[] = {
    {"a.png", &rgb, [](const Kovo<float> &i, const char *f) { kovo::save_png(i, f); }},
    {"b.PNG", &rgb, [](const Kovo<float> &i, const char *f) { kovo::save_png(i, f); }},
    {"c.ppm", &rgb, [](const Kovo<float> &i, const char *f) { kovo::save_pnm(i, f); }},
    {"d.Pgm", &grey, [](const Kovo<float> &i, const char *f) { kovo::save_pnm(i, f); }},
    {"e.pnk", &vol, [](const Kovo<float> &i, const char *f) { kovo::save_pnk(i, f); }},
    {"f.pfm", &rgb, [](const Kovo<float> &i, const char *f) { kovo::save_pfm(i, f); }},
    {"g.asc", &vol, [](const Kovo<float> &i, const char *f) { kovo::save_ascii(i, f); }},
    {"h.csv", &grey, [](const Kovo<float> &i, const char *f) { kovo::save_dlm(i, f); }},
    {"i.txt", &grey, [](const Kovo<float> &i, const char *f) { kovo::save_dlm(i, f); }},
    {"j.kovo", &vol, [](const Kovo<float> &i, const char *f) { i.save_kovo(f, false); }},
    {"k.kovoz", &vol, [](const Kovo<float> &i, const char *f) { i.save_kovo(f, true); }},
    {"noext", &vol, [](const Kovo<float> &i, const char *f) { i.save_kovo(f, true); }},
  };
  for (auto &c : cases) {
    const std::string p = path(c.name);
    c.save(*c.img, p.c_str());
    Kovo<float> img;
    kovo::load_image(img, p.c_str());
    // The sizes are compared as well, since a flat list of values would be the same for a 4x3 and
    // a 3x4 image.
    EXPECT_EQ(sizes(img), sizes(*c.img)) << c.name;
    EXPECT_EQ(values(img), values(*c.img)) << c.name;
  }
  // A name whose last dot lies in a folder name has no extension: container first.
  mkdir(path("dir.d").c_str(), 0700);
  // Searching for the last dot without regard to the slash would give the extension "d/file".
  const std::string p = path("dir.d/file");
  vol.save_kovo(p.c_str(), false);
  Kovo<float> img;
  kovo::load_image(img, p.c_str());
  EXPECT_EQ(values(img), values(vol));
}

TEST_F(IoDispatch, RecognitionByContent) {
  const Kovo<float> rgb = sample(3, 2, 1, 3);
  // The name is misleading or says nothing in these rows, so the loader has to fall back on the
  // contents. pnm.png goes furthest: its extension picks a reader that must fail before the right
  // one is found.
  struct { std::string name; void (*save)(const Kovo<float> &, const char *); } cases[] = {
    {"png.xyz", [](const Kovo<float> &i, const char *f) { kovo::save_png(i, f); }},
    {"pnm.png", [](const Kovo<float> &i, const char *f) { kovo::save_pnm(i, f); }}, // the PNG reader fails quietly
    {"pfm.dat", [](const Kovo<float> &i, const char *f) { kovo::save_pfm(i, f); }},
    {"pnm", [](const Kovo<float> &i, const char *f) { kovo::save_pnm(i, f); }}, // not a container: sniffed
    {"kovo.jpg", [](const Kovo<float> &i, const char *f) { i.save_kovo(f, true); }}, // the generic reader
    {"kovo.unknown", [](const Kovo<float> &i, const char *f) { i.save_kovo(f, false); }},
  };
  for (auto &c : cases) {
    const std::string p = path(c.name);
    c.save(rgb, p.c_str());
    Kovo<float> img;
    // Created anew for each file, so text printed by one failed attempt is reported against the
    // right name.
    capture_output out;
    kovo::load_image(img, p.c_str());
    EXPECT_EQ(values(img), values(rgb)) << c.name;
    EXPECT_EQ(out.text(), "") << c.name << ": failed attempts must print nothing";
    // Silencing the attempts must not outlast the load: the mode is again the one the test started
    // with.
    EXPECT_EQ(kovo::exception_mode(), 1u);
  }
}

TEST_F(IoDispatch, FinalErrorsArePrintedOnceAndTheModeIsRestored) {
  // An outside converter would read the PPM whose header is one line.
  without_converters no_programs(path("no_programs"));
  // The 18 dots are exactly the 3 x 2 x 3 bytes the header announces, so the data is complete and
  // the one-line header is the only obstacle.
  const std::string unknown = write("same_line.xyz", "P6 3 2 255\n..................");
  // One name has an unknown extension and the other has a reader of its own; both must end in the
  // same message from load(), not in one from the PNG reader.
  const std::string missing = path("missing.xyz"), missing_png = path("missing.png");
  struct { std::string name, message; } cases[] = {
    {unknown, "load(): Failed to recognize format of file '" + unknown + "'."},
    {missing, "load(): Failed to open file '" + missing + "'."},
    {missing_png, "load(): Failed to open file '" + missing_png + "'."},
  };
  for (auto &c : cases) {
    Kovo<float> img(2, 1, 1, 1, 5.f);
    const std::string expected = prefix(img) + c.message;
    capture_output out;
    EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_image(img, c.name.c_str()); }), expected);
    // Compares the whole captured text, so a second copy of the error, or a line from a failed
    // attempt, would make it fail.
    EXPECT_EQ(out.text(), "\n\x1b[0;31;59m[Kovo] *** KovoIOException ***\x1b[0;0;0m " + expected + "\n");
    EXPECT_EQ(kovo::exception_mode(), 1u);
    EXPECT_EQ(values(img), (std::vector<double>{5, 5})) << "a failed load leaves the image";
  }
  // With mode 0 nothing is printed and mode 0 stays.
  kovo::exception_mode(0, true);
  {
    capture_output out;
    Kovo<float> img;
    EXPECT_THROW(kovo::load_image(img, unknown.c_str()), KovoIOException);
    EXPECT_EQ(out.text(), "");
  }
  // Complements the checks for mode 1 above: code that always set the mode to 1 after its attempts
  // would pass those and fail here.
  EXPECT_EQ(kovo::exception_mode(), 0u);
}

TEST_F(IoDispatch, NonIoErrorsOfProbesPassAndTheModeIsRestored) {
  // A folder reaches the sniffer, whose header read refuses it.
  kovo::exception_mode(3, true);
  // Modes 3 and 2 are used in this test so that a restored mode cannot be confused with 0 or 1,
  // which the other tests use.
  Kovo<float> img;
  // The error comes from the char image that reads the header, not from img, so the expected
  // prefix has to be built from an empty image of that type.
  const Kovo<char> header;
  std::string msg;
  {
    capture_output out;
    // The error is of the argument kind. The attempts swallow only input and output errors, so
    // this one must reach the caller unchanged and still leave the mode restored.
    msg = message_of<KovoArgumentException>([&] { kovo::load_image(img, dir.c_str()); });
  }
  EXPECT_EQ(msg, prefix(header) + "load_raw(): Specified filename '" + dir + "' is a directory.");
  EXPECT_EQ(kovo::exception_mode(), 3u);
  KovoList<float> list;
  kovo::exception_mode(2, true);
  EXPECT_THROW(kovo::load_list(list, dir.c_str()), KovoArgumentException);
  EXPECT_EQ(kovo::exception_mode(), 2u);
}

TEST_F(IoDispatch, NullNames) {
  Kovo<float> img;
  KovoList<float> list;
  EXPECT_EQ(message_of<KovoArgumentException>([&] { kovo::load_image(img, nullptr); }),
            prefix(img) + "load(): Specified filename is (null).");
  EXPECT_EQ(message_of<KovoArgumentException>([&] { kovo::load_list(list, nullptr); }),
            prefix(list) + "load(): Specified filename is (null).");
  EXPECT_EQ(message_of<KovoArgumentException>([&] { kovo::save_image(img, nullptr); }),
            prefix(img) + "save(): Specified filename is (null).");
  EXPECT_EQ(message_of<KovoArgumentException>([&] { kovo::save_list(list, nullptr); }),
            prefix(list) + "save(): Specified filename is (null).");
  // A free function without an instance, hence the plain prefix here where the four cases above
  // describe their image or list.
  EXPECT_EQ(message_of<KovoArgumentException>([] { kovo::ftype(nullptr, nullptr); }),
            "kovo::ftype(): Specified filename is (null).");
}

TEST_F(IoDispatch, WebAddressesGoToTheDownloader) {
  Kovo<float> img;
  // Makes the downloader refuse at once, so its own message proves that the address reached it
  // without a connection being made. The names end in .png, yet the PNG reader must not be the one
  // that answers.
  kovo::network_mode(false);
  for (const char *url : {"http://example.invalid/a.png", "HTTPS://example.invalid/a.png"}) {
    EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_image(img, url); }),
              "kovo::load_network(): Loading files from network is disabled.");
  }
  // The setting belongs to the library and not to img, so it has to be switched back by hand.
  kovo::network_mode(true);
  EXPECT_EQ(kovo::exception_mode(), 1u);
}

TEST_F(IoDispatch, ListLoad) {
  KovoList<float> three(3);
  // The widths are 2, 3 and 4, so images returned in the wrong order would not compare equal.
  for (unsigned int l = 0; l < 3; ++l) three[l] = sample(2 + l, 2, 1, 1);
  const std::string k = path("three.kovo");
  three.save_kovo(k.c_str(), false);
  KovoList<float> list;
  kovo::load_list(list, k.c_str());
  ASSERT_EQ(list.size, 3u);
  for (unsigned int l = 0; l < 3; ++l) EXPECT_EQ(values(list[l]), values(three[l]));

  // Any single-image format gives a one-image list.
  const Kovo<float> one = sample(3, 3, 1, 3);
  kovo::save_png(one, path("one.png").c_str());
  kovo::load_list(list, path("one.png").c_str());
  // The list held three images before this load; a size of 1 shows that its contents are replaced
  // and not added to.
  ASSERT_EQ(list.size, 1u);
  EXPECT_EQ(values(list[0]), values(one));

  // A failed load leaves the list as it was.
  const std::string bad = write("bad.xyz", "nothing to see");
  const std::string expected = prefix(list) + "load(): Failed to recognize format of file '" + bad + "'.";
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_list(list, bad.c_str()); }), expected);
  // Must hold before list[0] is read again below.
  ASSERT_EQ(list.size, 1u);
  EXPECT_EQ(values(list[0]), values(one));
  const std::string missing = path("missing.gif");
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_list(list, missing.c_str()); }),
            prefix(list) + "load(): Failed to open file '" + missing + "'.");
}

TEST_F(IoDispatch, ListTiffAcceptsOnlyTheWholeFile) {
  // Without a TIFF library the single image is read by the generic reader,
  // which also reads container files of any name.
  const Kovo<float> img = sample(2, 2, 1, 1);
  const std::string p = path("stack.tif");
  // A container under a .tif name: the load goes through the generic reader, which goes by
  // content.
  img.save_kovo(p.c_str(), true);
  KovoList<float> list;
  // The numbers are first frame, last frame and step; 0, the largest unsigned value and 1 ask for
  // the whole file.
  kovo::load_tiff(list, p.c_str(), 0, 4294967295U, 1);
  ASSERT_EQ(list.size, 1u);
  EXPECT_EQ(values(list[0]), values(img));
  // The same request with the ends swapped and a step of 0, which is accepted as well.
  kovo::load_tiff(list, p.c_str(), 4294967295U, 0, 0);
  EXPECT_EQ(list.size, 1u);
  // Each triple misses the whole file in one respect: only the first frame, every second frame, or
  // a start at frame 1.
  for (auto r : {std::vector<unsigned int>{0, 0, 1}, {0, 4294967295U, 2}, {1, 4294967295U, 1}}) {
    // A new list for each triple, so the prefix in the expected message is that of an empty list.
    KovoList<float> l;
    EXPECT_EQ(message_of<KovoArgumentException>([&] { kovo::load_tiff(l, p.c_str(), r[0], r[1], r[2]); }),
              prefix(l) + "load_tiff(): Unable to load sub-images from file '" + p + "' unless libtiff is enabled.");
  }
  kovo::load_list(list, p.c_str());
  EXPECT_EQ(list.size, 1u);
}

TEST_F(IoDispatch, ImageSaveByExtension) {
  const Kovo<float> img = sample(3, 2, 1, 1);
  // A number of 0 or more goes before the extension, padded to six digits, and the plain name is
  // not created. The negative number below adds nothing to the name.
  kovo::save_image(img, path("out.png").c_str(), 3);
  EXPECT_TRUE(exists(path("out_000003.png")));
  EXPECT_FALSE(exists(path("out.png")));
  kovo::save_image(img, path("neg.png").c_str(), -5);
  EXPECT_TRUE(exists(path("neg.png")));

  // Without extension: a compressed container; .kovo raw, .kovoz compressed.
  kovo::save_image(img, path("plain").c_str());
  // A container's first line gives the number of images, the value type and the byte order. The
  // next line gives the sizes, followed by " #" when the data is compressed, so that mark is how
  // these tests tell the two forms apart.
  EXPECT_EQ(first_line(read(path("plain"))), "1 float little_endian");
  EXPECT_NE(first_line(read(path("plain")), 1).find(" #"), std::string::npos);
  kovo::save_image(img, path("raw.kovo").c_str());
  EXPECT_EQ(first_line(read(path("raw.kovo")), 1), "3 2 1 1");
  kovo::save_image(img, path("z.KOVOZ").c_str());
  EXPECT_NE(first_line(read(path("z.KOVOZ")), 1).find(" #"), std::string::npos);

  for (const char *name : {"x.h", "x.C", "x.hpp", "x.cpp"}) {
    kovo::save_image(img, path(name).c_str());
    EXPECT_EQ(read_text(path(name)).substr(0, 9), "/* Define") << name;
  }
  kovo::save_image(img, path("x.pnk").c_str());
  EXPECT_EQ(first_line(read(path("x.pnk"))), "P9");
  kovo::save_image(img, path("x.PFM").c_str());
  // The small f marks a PFM file with a single channel, which fits this grey image.
  EXPECT_EQ(first_line(read(path("x.PFM"))), "Pf");
  kovo::save_image(img, path("x.asc").c_str());
  EXPECT_EQ(first_line(read(path("x.asc"))), "3 2 1 1");
  kovo::save_image(img, path("x.dlm").c_str());
  // The first row of three values from sample(): 0, 7, 14.
  EXPECT_EQ(first_line(read(path("x.dlm"))), "0,7,14");

  // Formats without their library go to the generic writer, which has no
  // outside program to turn to here.
  without_converters no_programs(path("no_programs"));
  // The writer of C sources handles .h, .hpp and .cpp but not .hh, which ends up in the generic
  // writer like the JPEG.
  for (const char *name : {"x.hh", "photo.JPG"}) {
    const std::string p = path(name);
    EXPECT_EQ(message_of<KovoIOException>([&] { kovo::save_image(img, p.c_str()); }),
              prefix(img) + "save_other(): Failed to save file '" + p +
              "'. Format is not natively supported, and no external commands succeeded.") << name;
  }
  // TIFF and OpenEXR need none.
  for (const char *name : {"x.exr", "x.tif"}) {
    kovo::save_image(img, path(name).c_str());
    Kovo<float> back;
    kovo::load_image(back, path(name).c_str());
    EXPECT_EQ(values(back), values(img)) << name;
  }
  // An empty image gives an empty file whatever the format.
  for (const char *name : {"e.png", "e.pgm", "e.jpg", "e.tif", "e.avi", "e.bmp", "e.exr", "e.hh"}) {
    // The outside programs are still hidden here, so e.jpg and e.hh could not be written by
    // conversion; they succeed because an empty image needs none.
    kovo::save_image(Kovo<float>(), path(name).c_str());
    EXPECT_TRUE(exists(path(name))) << name;
    EXPECT_TRUE(read(path(name)).empty()) << name;
  }
}

TEST_F(IoDispatch, ListSaveNumbersFilesForSingleImageFormats) {
  KovoList<float> list(3);
  // The images have 1, 2 and 3 channels, so each numbered file can be matched to its place in the
  // list.
  for (unsigned int l = 0; l < 3; ++l) list[l] = sample(2, 2, 1, 1 + l);
  kovo::save_list(list, path("out.png").c_str());
  EXPECT_FALSE(exists(path("out.png")));
  for (unsigned int l = 0; l < 3; ++l) {
    Kovo<float> back;
    kovo::load_png(back, path("out_00000" + std::to_string(l) + ".png").c_str());
    EXPECT_EQ(values(back), values(list[l])) << l;
  }
  KovoList<float> one(1);
  one[0] = sample(2, 2, 1, 1);
  kovo::save_list(one, path("single.png").c_str());
  EXPECT_TRUE(exists(path("single.png")));
  // A list of one image keeps the plain name; numbering starts with two.
  EXPECT_FALSE(exists(path("single_000000.png")));
  KovoList<float> none;
  kovo::save_list(none, path("none.png").c_str());
  // An empty list creates no file at all here, neither plain nor numbered.
  EXPECT_FALSE(exists(path("none.png")));
  EXPECT_FALSE(exists(path("none_000000.png")));

  // Containers hold the whole list: uncompressed without extension.
  kovo::save_list(list, path("all").c_str());
  EXPECT_EQ(first_line(read(path("all"))), "3 float little_endian");
  // Without " #" at the end the data is uncompressed. This differs from save_image(), which
  // compresses when the name has no extension.
  EXPECT_EQ(first_line(read(path("all")), 1), "2 2 1 1");
  kovo::save_list(list, path("all.kovoz").c_str());
  EXPECT_NE(first_line(read(path("all.kovoz")), 1).find(" #"), std::string::npos);
  KovoList<float> back;
  kovo::load_list(back, path("all.kovoz").c_str());
  ASSERT_EQ(back.size, 3u);
  EXPECT_EQ(values(back[2]), values(list[2]));

  // A list saved as TIFF goes through numbered single-image files.
  without_converters no_programs(path("no_programs"));
  kovo::save_list(list, path("stack.tif").c_str());
  EXPECT_FALSE(exists(path("stack.tif")));
  for (unsigned int l = 0; l < 3; ++l) {
    Kovo<float> numbered;
    kovo::load_image(numbered, path("stack_00000" + std::to_string(l) + ".tif").c_str());
    EXPECT_EQ(values(numbered), values(list[l])) << l;
  }
}

TEST_F(IoDispatch, TiffListWriterNumbersItsFiles) {
  KovoList<float> empties(2);
  // Two images are enough for numbering even though both are empty.
  kovo::save_tiff(empties, path("t.tif").c_str());
  EXPECT_TRUE(exists(path("t_000000.tif")));
  EXPECT_TRUE(exists(path("t_000001.tif")));
  KovoList<float> none;
  kovo::save_tiff(none, path("n.tif").c_str());
  // Calling the TIFF writer directly with an empty list does create the plain file, unlike
  // save_list() with none.png above.
  EXPECT_TRUE(exists(path("n.tif")));
}

TEST(IoConvert, FloatListToTypedList) {
  KovoList<float> src(2);
  src[0].assign(4, 2, 1, 1);
  // One value for each rule of the conversion: just below a half, halves of both signs, values
  // near and past the top of the range, and NaN. The second image of the list stays empty to show
  // that it is kept as such.
  const float v[] = {0.49f, 0.5f, -0.5f, 254.6f, -2.5f, 2.5f, 300.f, NAN};
  for (int i = 0; i < 8; ++i) src[0].data[i] = v[i];
  const KovoList<unsigned char> u = kovo::convert_list<unsigned char>(src);
  ASSERT_EQ(u.size, 2u);
  EXPECT_EQ(sizes(u[0]), "4x2x1x1");
  // Halves round upwards, so 2.5 gives 3 and -0.5 gives 0. Values outside the range stop at its
  // ends, so 300 gives 255 and -2.5 gives 0, and NaN becomes 0.
  EXPECT_EQ(values(u[0]), (std::vector<double>{0, 1, 0, 255, 0, 3, 255, 0}));
  EXPECT_TRUE(u[1].is_empty());
  const KovoList<char> c = kovo::convert_list<char>(src);
  // Rounding is the same, but the range ends at 127 and reaches below zero, so -2.5 gives -2.
  EXPECT_EQ(values(c[0]), (std::vector<double>{0, 1, 0, 127, -2, 3, 127, 0}));
  const KovoList<int> i = kovo::convert_list<int>(src);
  EXPECT_EQ(values(i[0]), (std::vector<double>{0, 1, 0, 255, -2, 3, 300, 0}));
  const KovoList<double> d = kovo::convert_list<double>(src);
  // Floating-point output is neither rounded nor clamped. The expected value is the float widened
  // to double, which is not the same number as the double 0.49.
  EXPECT_EQ(d[0].data[0], (double)0.49f);
  EXPECT_TRUE(std::isnan(d[0].data[7]));
  EXPECT_EQ(src[0].data[0], 0.49f) << "the source is unchanged";
}

namespace {
// Runs f with the process's standard output sent into a file; returns its bytes.
template<typename F> bytes capture_stdout(const std::string &file, F f) {
  // Text still buffered from earlier output has to leave before the switch, or it would end up in
  // the file.
  std::fflush(stdout);
  // Keeps a second descriptor on the real standard output, the only way back once descriptor 1 is
  // replaced.
  const int saved = dup(1);
  FILE *out = std::fopen(file.c_str(), "wb");
  dup2(fileno(out), 1);
  f();
  // What f wrote may still sit in the buffer; restoring the descriptor first would send it to the
  // real output and leave the file short.
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::fclose(out);
  bytes b;
  FILE *in = std::fopen(file.c_str(), "rb");
  // An int and not a char, so that the byte 255, which these streams contain, is not mistaken for
  // EOF.
  int c;
  while ((c = std::fgetc(in)) != EOF) b.push_back((unsigned char)c);
  std::fclose(in);
  return b;
}
} // namespace

TEST_F(IoDispatch, StandardOutput) {
  KovoList<float> list(2);
  list[0] = Kovo<float>(1, 1, 1, 1, 7.f);
  list[1] = Kovo<float>(2, 1, 1, 1, 9.f);
  // Two PGM streams, each followed by the byte 255; never numbered.
  const bytes two = capture_stdout(path("out1"), [&] { kovo::save_list(list, "-.pgm"); });
  // The pixel values 7 and 9 appear directly as bytes: one for the 1x1 image, two for the 2x1
  // image.
  bytes expected = B("P5\n1 1\n255\n\x07\xff" "P5\n2 1\n255\n\x09\x09\xff");
  EXPECT_EQ(two, expected);
  const bytes numbered = capture_stdout(path("out2"), [&] { kovo::save_image(list[0], "-.pgm", 3); });
  // A single image is not followed by the byte 255, and the number 3 has no effect on standard
  // output.
  EXPECT_EQ(numbered, B("P5\n1 1\n255\n\x07"));
  // A relative name, since a numbered file created by mistake would land in the working directory
  // and not in the test's folder.
  EXPECT_FALSE(exists("-_000003.pgm"));
  // The name "-" alone has no extension: a compressed container.
  const bytes container = capture_stdout(path("out3"), [&] { kovo::save_image(list[1], "-"); });
  EXPECT_EQ(first_line(container), "1 float little_endian");
  // The stream was redirected three times; it must still be usable for the tests that follow.
  EXPECT_EQ(std::ferror(stdout), 0);
}

namespace {
// Runs f with the process's standard input read from a file.
template<typename F> void with_stdin(const std::string &file, F f) {
  // Holds the real standard input while descriptor 0 is redirected to the file.
  const int saved = dup(0);
  FILE *in = std::fopen(file.c_str(), "rb");
  dup2(fileno(in), 0);
  // An end-of-file mark left by earlier reading stays on the stream and could make f's first read
  // fail although new data is there.
  std::clearerr(stdin);
  f();
  dup2(saved, 0);
  close(saved);
  std::fclose(in);
  // f may have read to the end of the file, so the mark is cleared again for the next user of
  // stdin.
  std::clearerr(stdin);
}
} // namespace

TEST_F(IoDispatch, StandardInput) {
  const Kovo<float> img = sample(3, 2, 1, 1);
  // "-.pnm": the extension chooses the reader; the list dispatcher goes
  // straight to the single-image path without opening a file named "-.pnm".
  kovo::save_pnm(img, path("in.pgm").c_str());
  KovoList<float> list;
  with_stdin(path("in.pgm"), [&] { kovo::load_list(list, "-.pnm"); });
  // One picture from a single-image format becomes a list of one, as with named files.
  ASSERT_EQ(list.size, 1u);
  EXPECT_EQ(values(list[0]), values(img));
  // "-" alone has no extension: a container read from standard input.
  img.save_kovo(path("in.kovo").c_str(), true);
  Kovo<float> back;
  // The same container format as save_image() writes for "-", here compressed and read back
  // without a file name.
  with_stdin(path("in.kovo"), [&] { kovo::load_image(back, "-"); });
  EXPECT_EQ(values(back), values(img));
  // The same through the PNG reader.
  kovo::save_png(img, path("in.png").c_str());
  Kovo<float> png;
  with_stdin(path("in.png"), [&] { kovo::load_image(png, "-.png"); });
  EXPECT_EQ(values(png), values(img));
}

} // namespace dispatch_test
