// Files compressed with the outside gzip program: numbered per-image files,
// whole-list formats, reading back through gunzip, names that a shell would
// misread, and a compressor that fails.
#include <zlib.h>

#include <unistd.h>

#include "library/io/other_formats.h"
#include "tests/io/io_test_util.h"

namespace gzip_test {

using namespace io_test;

namespace {
// Content of a gzip file, decompressed with zlib (independently of the programs).
bytes gunzip_bytes(const std::string &p) {
  bytes res;
  gzFile g = gzopen(p.c_str(), "rb");
  if (!g) return res;
  unsigned char buf[4096];
  int n;
  while ((n = gzread(g, buf, sizeof(buf))) > 0) res.insert(res.end(), buf, buf + n);
  gzclose(g);
  return res;
}

Kovo<float> sample(unsigned int w, unsigned int h, unsigned int s, float base) {
  Kovo<float> img(w, h, 1, s);
  for (std::size_t i = 0; i < img.size(); ++i) img.data[i] = base + (float)i;
  return img;
}
} // namespace

class IoGzip : public IoTest {};

TEST_F(IoGzip, ImagesCompressedInTheirInnerFormat) {
  const Kovo<float> img = sample(3, 2, 3, 10);
  const std::string p = path("a.png.gz");
  kovo::save_image(img, p.c_str());
  const bytes inner = gunzip_bytes(p);
  ASSERT_GT(inner.size(), 8u);
  EXPECT_EQ(bytes(inner.begin(), inner.begin() + 4), B("\x89PNG"));
  Kovo<float> back;
  kovo::load_image(back, p.c_str());
  EXPECT_EQ(values(back), values(img));

  // Without an inner extension the content is a container file.
  const std::string q = path("data.gz");
  kovo::save_image(img, q.c_str());
  const bytes c = gunzip_bytes(q);
  EXPECT_EQ(std::string(c.begin(), c.begin() + 22), "1 float little_endian\n");
  kovo::load_image(back, q.c_str());
  EXPECT_EQ(values(back), values(img));
}

TEST_F(IoGzip, InnerExtensionWithoutReaderIsRecognisedByContent) {
  // archive.tar.gz holding a PNG: decompressed to a .tar file, which no
  // reader claims, and then recognised by its first bytes.
  const Kovo<float> img = sample(2, 2, 1, 5);
  kovo::save_image(img, path("inner.png.gz").c_str());
  ASSERT_EQ(std::rename(path("inner.png.gz").c_str(), path("archive.tar.gz").c_str()), 0);
  Kovo<float> back;
  kovo::load_image(back, path("archive.tar.gz").c_str());
  EXPECT_EQ(values(back), values(img));
}

TEST_F(IoGzip, ListsOneFilePerImageOrOneWholeFile) {
  KovoList<float> list(2);
  list[0] = sample(2, 2, 1, 0);
  list[1] = sample(3, 1, 1, 100);
  kovo::save_list(list, path("a.pgm.gz").c_str());
  EXPECT_FALSE(exists(path("a.pgm.gz")));
  for (unsigned int l = 0; l < 2; ++l) {
    const std::string p = path("a_00000" + std::to_string(l) + ".pgm.gz");
    const bytes inner = gunzip_bytes(p);
    EXPECT_EQ(bytes(inner.begin(), inner.begin() + std::min<std::size_t>(2, inner.size())), B("P5")) << p;
    Kovo<float> back;
    kovo::load_image(back, p.c_str());
    EXPECT_EQ(values(back), values(list[l]));
  }
  kovo::save_list(list, path("k.kovo.gz").c_str()); // kovo holds one image here: numbered too
  EXPECT_TRUE(exists(path("k_000000.kovo.gz")));
  EXPECT_TRUE(exists(path("k_000001.kovo.gz")));

  kovo::save_list(list, path("all.kovoz.gz").c_str()); // a list format: one file
  EXPECT_FALSE(exists(path("all_000000.kovoz.gz")));
  KovoList<float> back;
  kovo::load_list(back, path("all.kovoz.gz").c_str());
  ASSERT_EQ(back.size, 2u);
  EXPECT_EQ(values(back[1]), values(list[1]));

  KovoList<float> none;
  kovo::save_list(none, path("none.png.gz").c_str());
  EXPECT_FALSE(exists(path("none_000000.png.gz")));
}

TEST_F(IoGzip, NamesReachTheProgramsUnchanged) {
  const Kovo<float> img = sample(2, 1, 1, 1);
  const std::string p = path("we'ird \"$HOME\" `x` \\ !.png.gz");
  kovo::save_image(img, p.c_str());
  ASSERT_TRUE(exists(p));
  Kovo<float> back;
  kovo::load_image(back, p.c_str());
  EXPECT_EQ(values(back), values(img));
  // A relative name beginning with '-' is no option of the programs.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  Kovo<float> dashed;
  kovo::save_image(img, "-x.png.gz");
  const bool saved = exists("-x.png.gz");
  kovo::load_image(dashed, "-x.png.gz");
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_TRUE(saved);
  EXPECT_EQ(values(dashed), values(img));
}

TEST_F(IoGzip, Failures) {
  const std::string bad = write("bad.png.gz", "not compressed at all");
  Kovo<float> img(1, 1, 1, 1, 3.f);
  const std::string before = prefix(img);
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_gzip_external(img, bad.c_str()); }),
            before + "load_gzip_external(): Failed to load file '" + bad + "' with external command 'gunzip'.");
  KovoList<float> list;
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_gzip_external(list, bad.c_str()); }),
            prefix(list) + "load_gzip_external(): Failed to open file '" + bad + "'.");
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_image(img, bad.c_str()); }),
            before + "load(): Failed to recognize format of file '" + bad + "'.");
  EXPECT_EQ(values(img), std::vector<double>{3});

  // A compressor that cannot run leaves no file behind and reports it.
  kovo::gzip_path("/nonexistent/gzip");
  const std::string out = path("out.png.gz");
  const std::string msg = message_of<KovoIOException>([&] { kovo::save_image(img, out.c_str()); });
  kovo::gzip_path(nullptr, true);
  EXPECT_EQ(msg, before + "save_gzip_external(): Failed to save file '" + out + "' with external command 'gzip'.");
  EXPECT_FALSE(exists(out));
}

} // namespace gzip_test
