// Corrupt container files: every bad input gives the reader's error (never a
// crash, a hang, a giant allocation or an image of undefined values), and
// the list is left in the documented state.
#include <thread>

#include "format_test_util.h"

namespace container_errors_test {

using namespace kovo_library;
using namespace format_test;

namespace {

struct CorruptCase {
  const char *what;
  Bytes content;
  bool io_error;        // KovoIOException, else KovoArgumentException
  std::string message;  // expected part of the message ("%F" stands for the file name)
};

// Just the first %F is replaced, and a message without one comes back unchanged, as the case with
// the 300-letter type needs.
std::string with_file(std::string msg, const std::string &file) {
  const std::size_t p = msg.find("%F");
  if (p != std::string::npos) msg.replace(p, 2, file);
  return msg;
}

// The count is text rather than a number so that cases can announce counts such as -1 or
// 4294967295.
Bytes big_header(const char *count) { return Bytes(count) + " float little_endian\n"; }

const std::vector<CorruptCase> &corrupt_cases() {
  // The byte counts follow from the sizes: 4 floats need 16 bytes, 17 bools packed eight to a byte
  // need 3, and 65536 * 65536 doubles need 34359738368. In the stream cut short, both the
  // announced length and the data lose 3 bytes, so the block itself is complete and the failure
  // has to come from decompression.
  static const std::vector<CorruptCase> cases = {
    {"empty file", "", true, "KovoList<float>::load_kovo(): Kovo header not found in file '%F'."},
    {"no count", "float little_endian\n", true, "Kovo header not found in file '%F'."},
    {"count only", "3\n", true, "Kovo header not found in file '%F'."},
    {"comment only", "# nothing else", true, "Kovo header not found in file '%F'."},
    {"binary junk", Bytes("\x00\xff\x10\x89PNG", 7), true, "Kovo header not found in file '%F'."},
    {"unknown type", "2 half little_endian\n", true, "Unsupported pixel type 'half' for file '%F'."},
    {"truncated header", "3 flo", true, "Unsupported pixel type 'flo' for file '%F'."},
    {"type of 300 letters", "1 " + Bytes(300, 'a') + "\n", true, "Unsupported pixel type 'aaaa"},
    {"missing image", big_header("2") + "1 1 1 1\n" + le<float>({1}), true,
     "Invalid specified size (0,0,0,0) of image 1 in file '%F'."},
    {"size line of two numbers", big_header("1") + "3 4\n", true,
     "Invalid specified size (3,4,0,0) of image 0 in file '%F'."},
    {"truncated raw data", big_header("1") + "4 1 1 1\n" + le<float>({1, 2}), true,
     "load_kovo(): Only 8/16 bytes of image 0 could be read from file '%F'."},
    {"truncated bool data", "1 bool\n17 1 1 1\n\xff\xff", true, "Only 2/3 bytes of image 0 could be read"},
    {"truncated compressed block", big_header("1") + "2 1 1 1 #100\n" + zlib_compress(le<float>({1, 2})), true,
     "Only 16/100 bytes of image 0 could be read from file '%F'."},
    {"bad zlib stream", big_header("1") + "2 1 1 1 #8\nABCDEFGH", true,
     "load_kovo(): Failed to decompress image 0 of file '%F'."},
    {"zlib stream too short for the image",
     big_header("1") + "2 1 1 1 #" + std::to_string(zlib_compress(le<float>({1})).size()) + "\n" +
         zlib_compress(le<float>({1})),
     true, "Failed to decompress image 0 of file '%F'."},
    {"zlib stream too long for the image",
     big_header("1") + "1 1 1 1 #" + std::to_string(zlib_compress(le<float>({1, 2})).size()) + "\n" +
         zlib_compress(le<float>({1, 2})),
     true, "Failed to decompress image 0 of file '%F'."},
    {"zlib stream cut short",
     big_header("1") + "64 1 1 1 #" + std::to_string(zlib_compress(Bytes(256, 'x')).size() - 3) + "\n" +
         zlib_compress(Bytes(256, 'x')).substr(0, zlib_compress(Bytes(256, 'x')).size() - 3),
     true, "Failed to decompress image 0 of file '%F'."},
    {"sizes beyond 64 bits", big_header("1") + "4294967295 4294967295 4294967295 4294967295\n", true,
     "of image 0 could be read from file '%F'."},
    {"32 GiB of raw doubles announced", "1 double\n65536 65536 1 1\n" + le<double>({1}), true,
     "Only 8/34359738368 bytes of image 0"},
    {"400 GB inflated from 10 bytes", big_header("1") + "100000 100000 10 1 #10\n0123456789", true,
     "Failed to decompress image 0 of file '%F'."},
    {"compressed length beyond the file", big_header("1") + "2 1 1 1 #18446744073709551615\nxx", true,
     "Only 2/18446744073709551615 bytes of image 0"},
    {"count of 4294967295", big_header("4294967295") + "0 0 0 0\n", true,
     "Invalid specified size (0,0,0,0) of image 1 in file '%F'."},
    {"negative count", big_header("-1") + "1 1 1 1\n" + le<float>({1}), true,
     "Invalid specified size (0,0,0,0) of image 1 in file '%F'."},
    {"size line with letters", big_header("1") + "x y z c\n", true,
     "Invalid specified size (0,0,0,0) of image 0 in file '%F'."},
  };
  return cases;
}

} // namespace

TEST(ContainerCorrupt, EveryCaseGivesItsErrorFromAFile) {
  TempDir dir;
  const std::string path = dir.file("bad.kovo");
  for (const CorruptCase &c : corrupt_cases()) {
    SCOPED_TRACE(c.what);
    write_file(path, c.content);
    // A fresh list per case starts empty, so whatever it holds afterwards came from this file.
    KovoList<float> list;
    const std::string msg = c.io_error ? message_of<KovoIOException>([&] { list.load_kovo(path.c_str()); })
                                       : message_of<KovoArgumentException>([&] { list.load_kovo(path.c_str()); });
    // The expected text is searched for within the message, so a case may leave out the class and
    // method prefix.
    EXPECT_NE(msg.find(with_file(c.message, path)), std::string::npos) << msg;
    // The limit matters for the count of 4294967295: the list must not end up sized from the
    // header alone when the file holds a single image line.
    EXPECT_LE(list.size, 4096u);  // nothing absurd was allocated
    for (unsigned int l = 0; l < list.size; ++l)
      if (!list[l].is_empty()) {
        EXPECT_EQ(list[l].size(), 1u);  // only the images read whole
      }
  }
}

TEST(ContainerCorrupt, EveryCaseGivesItsErrorFromAPipe) {
  // A stream that cannot seek: the reader cannot measure what is left.
  for (const CorruptCase &c : corrupt_cases()) {
    // The whole content is written before anything reads, on one thread. Content larger than the
    // pipe can hold would block that write for ever, so larger cases are left out.
    if (c.content.size() > 4096) continue;
    SCOPED_TRACE(c.what);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], c.content.data(), c.content.size()), (ssize_t)c.content.size());
    ::close(fds[1]);
    // The write end is already closed, so the reader meets the end of the stream after the last
    // byte instead of waiting for more.
    std::FILE *f = ::fdopen(fds[0], "rb");
    ASSERT_NE(f, nullptr);
    KovoList<float> list;
    std::string msg;
    try {
      list.load_kovo(f);
      // This text matches no expected message, so a load that succeeds fails the check below.
      msg = "<no exception>";
    } catch (const KovoInstanceException &e) {
      msg = "allocation refused";  // the 32 GiB image may be refused by the allocator
    } catch (const KovoException &e) {
      msg = e.what();
    }
    // fclose also closes fds[0], which fdopen handed over to the stream.
    std::fclose(f);
    if (msg != "allocation refused") {
      EXPECT_NE(msg.find(with_file(c.message, "(FILE*)")), std::string::npos) << msg;
    }
  }
}

TEST(ContainerCorrupt, ListStateAfterEachKindOfError) {
  TempDir dir;
  const std::string path = dir.file("state.kovo");
  auto former = [] {
    // The values 9 and 8 occur in none of the files below, so former content left in a list can be
    // told from content that was read.
    KovoList<float> list(2);
    list[0].assign(3, 1, 1, 1, 9.f);
    list[1].assign(4, 1, 1, 1, 8.f);
    return list;
  };
  // No header: the former content stays.
  write_file(path, "no header here\n");
  KovoList<float> a = former();
  EXPECT_THROW(a.load_kovo(path.c_str()), KovoIOException);
  ASSERT_EQ(a.size, 2u);
  EXPECT_EQ(a[1][3], 8.f);

  // Unknown type: N empty images, none of the former ones.
  write_file(path, "3 half little_endian\n");
  // b starts with two images and c with none; after the error both must hold the three empty
  // images the header announced, so the former content makes no difference.
  KovoList<float> b = former(), c;
  EXPECT_THROW(b.load_kovo(path.c_str()), KovoIOException);
  EXPECT_THROW(c.load_kovo(path.c_str()), KovoIOException);
  for (KovoList<float> *l : {&b, &c}) {
    ASSERT_EQ(l->size, 3u);
    for (unsigned int i = 0; i < 3; ++i) EXPECT_TRUE((*l)[i].is_empty()) << i;
  }

  // A bad size line: the images before it read, the others empty.
  write_file(path, big_header("3") + "1 1 1 1\n" + le<float>({5}) + "bad\n");
  KovoList<float> d = former();
  EXPECT_THROW(d.load_kovo(path.c_str()), KovoIOException);
  ASSERT_EQ(d.size, 3u);
  EXPECT_EQ(d[0].size(), 1u);
  EXPECT_EQ(d[0][0], 5.f);
  EXPECT_TRUE(d[1].is_empty());
  EXPECT_TRUE(d[2].is_empty());

  // Truncated data: the image cut short is not returned half filled.
  write_file(path, big_header("2") + "1 1 1 1\n" + le<float>({5}) + "3 1 1 1\n" + le<float>({1}));
  // Image 1 needs 12 bytes and the file ends after 4. The image read before it is kept, and the
  // partial one ends up empty.
  KovoList<float> e = former();
  EXPECT_THROW(e.load_kovo(path.c_str()), KovoIOException);
  ASSERT_GE(e.size, 2u);
  EXPECT_EQ(e[0][0], 5.f);
  EXPECT_TRUE(e[1].is_empty());
}

TEST(ContainerCorrupt, NullAndMissingFiles) {
  KovoList<float> list;
  // The cast picks the file name overload; a bare nullptr would fit the FILE* overload just as
  // well.
  EXPECT_NE(message_of<KovoArgumentException>([&] { list.load_kovo((const char *)nullptr); })
                .find("KovoList<float>::load_kovo(): Specified filename is (null)."),
            std::string::npos);
  EXPECT_EQ(message_of<KovoIOException>([&] { list.load_kovo("/nonexistent_dir/x.kovo"); }),
            "kovo::fopen(): Failed to open file '/nonexistent_dir/x.kovo' with mode 'rb'. No such file or directory.");
  Kovo<float> img;
  EXPECT_THROW(img.load_kovo("/nonexistent_dir/x.kovo"), KovoIOException);
  EXPECT_THROW(img.save_kovo((const char *)nullptr, false), KovoArgumentException);
}

TEST(ContainerCorrupt, LongLinesDoNotOverrunTheLineBuffer) {
  TempDir dir;
  const std::string path = dir.file("long.kovo");
  // A 400-character comment, then the header: the comment's tail (from the
  // 257th character on) is read as a line of its own and must not start with #.
  write_file(path, "#" + Bytes(399, 'c') + "\n1 float\n1 1 1 1\n" + le<float>({2}));
  KovoList<float> list;
  // The line is 400 characters long, so a tail of 144 letters c is left once the first 256 are
  // taken as the comment. That tail is tried as the header and the load fails.
  EXPECT_THROW(list.load_kovo(path.c_str()), KovoIOException);
  // Now the tail starts with # as well and counts as a second comment line, so the header after it
  // is found.
  write_file(path, "#" + Bytes(399, '#') + "\n1 float\n1 1 1 1\n" + le<float>({2}));
  list.load_kovo(path.c_str());
  ASSERT_EQ(list.size, 1u);
  EXPECT_EQ(list[0][0], 2.f);
}

} // namespace container_errors_test
