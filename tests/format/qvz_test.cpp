// Named-list files: the names image at the end of a compressed container,
// its character codes, and the checks of the reader.
#include <functional>

#include "format_test_util.h"

namespace qvz_test {

using namespace kovo_library;
using namespace format_test;

namespace {

// Each name becomes a row image holding its bytes and one closing NUL, so "bc" gives a 3x1x1x1
// image.
KovoList<char> names_of(std::initializer_list<Bytes> names) {
  KovoList<char> res;
  for (const Bytes &n : names) {
    const Bytes with_nul = n + Bytes(1, '\0');
    res.insert(Kovo<char>(with_nul.data(), (unsigned int)with_nul.size(), 1, 1, 1));
  }
  return res;
}

// The closing NUL stays in the result, so the comparisons below also prove that the terminator
// survived. An empty image gives an empty string without its data pointer being used.
Bytes name_text(const Kovo<char> &name) { return name.is_empty() ? Bytes() : Bytes(name.data, name.size()); }

} // namespace

// The file is read back twice: as a plain container, which exposes the extra names image, and then
// with load_qvz, which must split it off again.
TEST(Qvz, NamesImageHoldsTheMagicAndEveryNameWithItsNul) {
  TempDir dir;
  const std::string path = dir.file("n.qvz");
  KovoList<float> images(2);
  images[0].assign(2, 2, 1, 3, 1.5f);
  images[1].assign(1, 1, 1, 1, -4.f);
  KovoList<float>::save_qvz(path.c_str(), images, names_of({"a", "bc"}));

  // An ordinary compressed container of n + 1 images.
  const Bytes file = read_file(path);
  // The count is 3 because the names image follows the two given images. The 22 characters are the
  // whole header line with its newline.
  EXPECT_EQ(file.compare(0, 22, "3 float little_endian\n"), 0);
  // The '#' after the four sizes marks a compressed block.
  EXPECT_NE(file.find("2 2 1 3 #"), Bytes::npos);
  KovoList<float> raw;
  raw.load_kovo(path.c_str());
  ASSERT_EQ(raw.size, 3u);
  const Kovo<float> &names = raw[2];
  EXPECT_EQ(names.width, 1u);
  // Nine values: four for the magic, two for "a" with its NUL and three for "bc" with its NUL.
  EXPECT_EQ(names.height, 9u);
  // 81 86 90 0 are the codes of 'Q', 'V', 'Z' and NUL; 97 0 is "a", and 98 99 0 is "bc".
  EXPECT_EQ(std::vector<float>(names.begin(), names.end()), (std::vector<float>{81, 86, 90, 0, 97, 0, 98, 99, 0}));

  KovoList<float> back;
  KovoList<char> back_names;
  back.load_qvz(path.c_str(), back_names);
  ASSERT_EQ(back.size, 2u);
  EXPECT_EQ(back[0].spectrum, 3u);
  // Index 11 is the last of the 2*2*1*3 = 12 values.
  EXPECT_EQ(back[0][11], 1.5f);
  EXPECT_EQ(back[1][0], -4.f);
  ASSERT_EQ(back_names.size, 2u);
  // The length is given because a string built from the bare literal would stop before the NUL.
  EXPECT_EQ(name_text(back_names[0]), Bytes("a\0", 2));
  EXPECT_EQ(name_text(back_names[1]), Bytes("bc\0", 3));
  // The file holds one column of codes, but every name comes back as a row of its own.
  EXPECT_EQ(back_names[1].width, 3u);
  EXPECT_EQ(back_names[1].height, 1u);
}

TEST(Qvz, Utf8BytesAreStoredAsSignedCodes) {
  TempDir dir;
  const std::string path = dir.file("u.qvz");
  KovoList<float> images(1);
  images[0].assign(1, 1, 1, 1, 0.f);
  KovoList<float>::save_qvz(path.c_str(), images, names_of({"\xc3\xa9"}));
  KovoList<float> raw;
  raw.load_kovo(path.c_str());
  ASSERT_EQ(raw.size, 2u);
  // In a float file the codes keep the sign of char: 0xc3 is 195 - 256 = -61 and 0xa9 is 169 - 256
  // = -87.
  EXPECT_EQ(std::vector<float>(raw[1].begin(), raw[1].end()), (std::vector<float>{81, 86, 90, 0, -61, -87, 0}));
  KovoList<char> names;
  raw.load_qvz(path.c_str(), names);
  EXPECT_EQ(name_text(names[0]), Bytes("\xc3\xa9\0", 3));

  // The same name in an unsigned char file keeps the byte.
  KovoList<unsigned char> bytes(1);
  bytes[0].assign(1, 1, 1, 1, (unsigned char)3);
  KovoList<unsigned char>::save_qvz(path.c_str(), bytes, names_of({"\xc3\xa9"}));
  KovoList<unsigned char> raw_bytes;
  raw_bytes.load_kovo(path.c_str());
  // Index 4 is the first code after the four-value magic.
  EXPECT_EQ(raw_bytes[1][4], 0xc3);
  KovoList<double> as_double;
  as_double.load_qvz(path.c_str(), names);  // any pixel type reads it
  EXPECT_EQ(name_text(names[0]), Bytes("\xc3\xa9\0", 3));
  EXPECT_EQ(as_double[0][0], 3.0);
}

// An empty name is stored as a lone NUL, so the names image here is 81 86 90 0 0 120 0. The reader
// must not take the second 0 for part of the magic, or the names would no longer match the images.
TEST(Qvz, EmptyFirstNameAndUnchangedInputs) {
  TempDir dir;
  const std::string path = dir.file("e.qvz");
  KovoList<int> images(2);
  images[0].assign(1, 1, 1, 1, 1);
  images[1].assign(1, 1, 1, 1, 2);
  const KovoList<char> given = names_of({"", "x"});
  const KovoList<int> &ret = KovoList<int>::save_qvz(path.c_str(), images, given);
  // The return value is the caller's own list, not a temporary list extended by the names image.
  EXPECT_EQ(&ret, &images);
  EXPECT_EQ(images.size, 2u);  // nothing of the inputs changed
  KovoList<int> back;
  KovoList<char> names;
  back.load_qvz(path.c_str(), names);
  ASSERT_EQ(names.size, 2u);
  EXPECT_EQ(name_text(names[0]), Bytes("\0", 1));
  EXPECT_EQ(name_text(names[1]), Bytes("x\0", 2));
  EXPECT_EQ(back[1][0], 2);
}

TEST(Qvz, ReaderRefusesFilesWithoutMatchingNames) {
  TempDir dir;
  const std::string path = dir.file("r.qvz");
  const std::string magic = "File '" + path + "' is not in .qvz format (magic number not found).";
  const std::string mismatch = "File '" + path + "' is not in .qvz format (numbers of images and names do not match).";
  struct Case { const char *what; std::function<void()> write; std::string message; };
  const Case cases[] = {
    {"empty list: only the four-value magic",
     [&] { KovoList<float>::save_qvz(path.c_str(), KovoList<float>(), KovoList<char>()); }, magic},
    {"an ordinary compressed container",
     [&] {
       // The image has a column shape and starts with 81, but its second value is 81 instead of
       // 86.
       KovoList<float> l(2);
       l[0].assign(1, 5, 1, 1, 81.f);
       l[1].assign(1, 5, 1, 1, 3.f);
       l.save_kovo(path.c_str(), true);
     },
     magic},
    {"no image at all", [&] { KovoList<float>().save_kovo(path.c_str(), true); }, magic},
    {"magic in a row instead of a column",
     [&] {
       // The values are right and "a" is complete, so the shape of width 6 and height 1 is the
       // only reason for refusal.
       KovoList<float> l(2);
       l[0].assign(1, 1, 1, 1, 0.f);
       const float v[] = {81, 86, 90, 0, 97, 0};
       l[1].assign(v, 6, 1, 1, 1);
       l.save_kovo(path.c_str(), true);
     },
     magic},
    {"last name without its NUL",
     [&] {
       // Only "a" is complete, as 98 has no NUL after it, so one name stands against two images.
       KovoList<float> l(3);
       l[0].assign(1, 1, 1, 1, 0.f);
       l[1].assign(1, 1, 1, 1, 0.f);
       const float v[] = {81, 86, 90, 0, 97, 0, 98};
       l[2].assign(v, 1, 7, 1, 1);
       l.save_kovo(path.c_str(), true);
     },
     mismatch},
    {"magic followed by no complete name",
     [&] {
       // With no complete name at all the error is the one about the magic, although the four
       // magic values are present.
       KovoList<float> l(2);
       l[0].assign(1, 1, 1, 1, 0.f);
       const float v[] = {81, 86, 90, 0, 98};
       l[1].assign(v, 1, 5, 1, 1);
       l.save_kovo(path.c_str(), true);
     },
     magic},
    {"two images and three names",
     [&] {
       KovoList<float> l(2);
       l[0].assign(1, 1, 1, 1, 0.f);
       l[1].assign(1, 1, 1, 1, 0.f);
       // The writer accepts unequal counts without an exception; the mismatch is reported only on
       // loading.
       KovoList<float>::save_qvz(path.c_str(), l, names_of({"a", "b", "c"}));
     },
     mismatch},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.write();
    // Both lists start with recognisable contents, so a reader that changed either one before
    // throwing would be caught below.
    KovoList<float> list(1);
    list[0].assign(1, 1, 1, 1, 9.f);
    KovoList<char> names = names_of({"keep"});
    EXPECT_EQ(message_of<KovoIOException>([&] { list.load_qvz(path.c_str(), names); }), c.message);
    // Both lists are left as they were.
    ASSERT_EQ(list.size, 1u);
    EXPECT_EQ(list[0][0], 9.f);
    ASSERT_EQ(names.size, 1u);
    EXPECT_EQ(name_text(names[0]), Bytes("keep\0", 5));
  }
  // Container errors come through unchanged.
  write_file(path, "not a container");
  KovoList<float> list;
  KovoList<char> names;
  EXPECT_NE(message_of<KovoIOException>([&] { list.load_qvz(path.c_str(), names); }).find("Kovo header not found"),
            std::string::npos);
  // The first case above shows that empty lists can be written, so the missing folder is what
  // makes this call throw.
  EXPECT_THROW(KovoList<float>::save_qvz("/nonexistent_dir/x.qvz", KovoList<float>(), KovoList<char>()),
               KovoIOException);
}

} // namespace qvz_test
