// serialize and unserialize (buffers checked byte for byte against the
// container stream they must hold), images stored in variables read back by
// input, and the files, delete and camera commands.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "interpreter/commands/input.h"
#include "iocmd_helpers.h"

namespace serialize_files_test {

namespace {

using iocmd_test::file_exists;
using iocmd_test::run_result;
using iocmd_test::run_vamo;
using iocmd_test::temp_folder;
using iocmd_test::write_file;

// The bytes of a buffer image printed as comma-separated values.
std::string bytes_of(const std::string &values) {
  std::string res;
  std::size_t start = 0;
  while (start < values.size()) {
    std::size_t comma = values.find(',', start);
    if (comma == std::string::npos) comma = values.size();
    res += (char)std::stoi(values.substr(start, comma - start));
    start = comma + 1;
  }
  return res;
}

// Runs a line whose status is "{0,^}" of a buffer image; returns its bytes.
std::string buffer_of(const std::string &line) {
  const run_result r = run_vamo(line + " u {0,^}");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return bytes_of(r.status());
}

TEST(Serialize, UncompressedFloatBufferWithoutNames) {
  // float,0,0 on two images: the plain container stream of the two images,
  // little-endian floats, no names image; the first image's name is kept.
  const std::string expected = std::string("2 float little_endian\n1 2 1 1\n") +
                               std::string("\x00\x00\x80\x3f\x00\x00\x00\x40", 8) + "1 1 1 1\n" +
                               std::string("\x00\x00\x40\x40", 4);
  EXPECT_EQ(buffer_of("input (1;2) input (3) serialize float,0,0"), expected);
  const run_result r = run_vamo("input (1;2) input (3) serialize float,0,0 u $!,{0,w},{0,n}");
  EXPECT_EQ(r.status(), "1,1,(1;2)");
}

TEST(Serialize, AutomaticTypeAndNamesImage) {
  // Integers 0 to 255 (the names too): unsigned char, compressed, with the
  // names image as the second image of the stream.
  const std::string uchar = buffer_of("input (1;2;3) serialize");
  EXPECT_EQ(uchar.rfind("2 unsigned_char little_endian\n1 3 1 1 #", 0), 0u) << uchar;
  // -3 and 200 need a short; 0.5 a float; an explicit type is kept.
  EXPECT_EQ(buffer_of("input (-3,200) serialize").rfind("2 short little_endian\n", 0), 0u);
  EXPECT_EQ(buffer_of("input (0.5,1) serialize").rfind("2 float little_endian\n", 0), 0u);
  EXPECT_EQ(buffer_of("input (70000) serialize").rfind("2 unsigned_int little_endian\n", 0), 0u);
  EXPECT_EQ(buffer_of("input (-70000) serialize").rfind("2 int little_endian\n", 0), 0u);
  const std::string ushort = buffer_of("input (1) serialize \"unsigned short\",0");
  EXPECT_EQ(ushort.rfind("2 unsigned_short little_endian\n1 1 1 1\n\x01", 0), 0u) << ushort;
  // Values converted to an integer type lose their fraction toward zero.
  const std::string truncated = buffer_of("input (2.7,-2.7) serialize char,0,0");
  EXPECT_EQ(truncated, std::string("1 char little_endian\n2 1 1 1\n\x02\xfe", 31));
}

TEST(Serialize, ReplacesOrAppendsAndLogs) {
  const run_result r = run_vamo("v + input (1;2) input (3) +serialize float,0,0 u $!,{2,n},{0,^},{1,^}");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), "3,(1;2)_c1,1,2,3");
  EXPECT_NE(r.err.find("Serialize images [0,1] as uncompressed buffers, with datatype 'float'."), std::string::npos)
      << r.err;
  const run_result one = run_vamo("v + input (7) serialize");
  EXPECT_NE(one.err.find("Serialize named image [0] as a compressed buffer, with datatype 'auto'."), std::string::npos)
      << one.err;
  // Nothing selected: nothing changes.
  const run_result none = run_vamo("v + input (7) serialize[] u $!,{0,^}");
  EXPECT_EQ(none.status(), "1,7");
  EXPECT_NE(none.err.find("Serialize named image [] as a compressed buffer, with datatype 'auto'."), std::string::npos)
      << none.err;
}

TEST(Serialize, RefusedArgumentRunsAsNextItem) {
  // int,2 has a flag other than 0 and 1: the defaults apply and int,2 is
  // then an item of its own (an input of the file int with options 2).
  const run_result r = run_vamo("v + input (7) serialize int,2");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Serialize named image [0] as a compressed buffer, with datatype 'auto'."), std::string::npos)
      << r.err;
  EXPECT_EQ(r.error(), "*** Error in ./ *** Command 'input': File 'int', format does not take any input options "
                       "(options '2' specified).");
  // A type name the command does not know is refused the same way.
  const run_result bad = run_vamo("input (7) serialize bool u {0,h}");
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(bad.error().rfind("*** Error in ./ *** Unknown command or filename 'bool'", 0), 0u) << bad.error();
}

struct unserialize_case {
  const char *line;
  const char *expected;
};

void PrintTo(const unserialize_case &c, std::ostream *os) { *os << "'" << c.line << "'"; }

class Unserialize : public ::testing::TestWithParam<unserialize_case> {};

TEST_P(Unserialize, Status) {
  const run_result r = run_vamo(GetParam().line);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), GetParam().expected);
}

const unserialize_case unserialize_cases[] = {
  // Names travel with the images.
  { "input (1;2) input (3;4) serialize unserialize u $!,{0,n},{1,n},{0,^},{1,^}", "2,(1;2),(3;4),1,2,3,4" },
  { "input (-1.5) input 0 serialize unserialize u $!,{0,^},{1,w},{1,n}", "2,-1.5,0,[empty]" },
  // Without names: the buffer's name, then its copy name for all others.
  { "input (1) input (2) input (3) serialize float,1,0 unserialize u $!,{0,n},{1,n},{2,n}", "3,(1),(1)_c1,(1)_c1" },
  // A column holding only the magic stays an image.
  { "input (81;86;90;0) serialize uchar,1,0 unserialize u $!,{0,h},{0,^}", "1,4,81,86,90,0" },
  // '+': the buffer stays and the images are appended.
  { "input (1;2) serialize +unserialize u $!,{0,w},{1,n},{1,^}", "2,1,(1;2),1,2" },
  // Several buffers: the later indices follow the images added before.
  { "input (1) input (2) serialize input (3) serialize[1] unserialize u $!,{0,^},{1,^},{2,^},{0,n},{2,n}",
    "3,1,2,3,(1),(3)" },
};
INSTANTIATE_TEST_SUITE_P(Buffers, Unserialize, ::testing::ValuesIn(unserialize_cases));

TEST(Unserialize, NotABufferFails) {
  const run_result r = run_vamo("input (1,2,3) unserialize");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.error().rfind("*** Error in ./ *** Command 'unserialize': ", 0), 0u) << r.error();
}

// ---- Images stored in variables ----

TEST(StoredVariables, ReadBackWithNames) {
  const run_result r = run_vamo("input (1) input (2;3) store a input $a u $!,{0,n},{1,n},{1,^}");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), "2,(1),(2;3),2,3");
  // The copies suffix does not apply: an 'x' belongs to the name.
  const run_result x = run_vamo("input (1) input (2) store ax3 input $ax3 u $!");
  EXPECT_EQ(x.status(), "2");
  // A variable holding no image gives nothing.
  const run_result none = run_vamo("input (1) store[] e input $e u $!");
  EXPECT_EQ(none.status(), "1");
  const run_result log = run_vamo("v + input (1) store a input[0] $a");
  EXPECT_NE(log.err.find("Input image from variable 'a', at position [0] (1 image 1x1x1x1)."), std::string::npos)
      << log.err;
}

// Variables whose value starts as a stored one but holds no valid list.
TEST(StoredVariables, BadValues) {
  vamo_lang::link_io_commands();
  using kovo_library::Kovo;
  using kovo_library::KovoList;
  auto value = [](const std::string &bytes) {
    return Kovo<char>(bytes.data(), (unsigned int)bytes.size(), 1, 1, 1, false);
  };
  // Two images and a names image holding one name.
  KovoList<float> list;
  list.insert(Kovo<float>(1, 1, 1, 1, 1.0f));
  list.insert(Kovo<float>(1, 1, 1, 1, 2.0f));
  list.insert(vamo_lang::iocmd::make_names_image({ "one" }));
  const Kovo<unsigned char> serial = list.get_serialize(false);
  const std::string header = std::string("\x1d*store/_v") + '\0';
  struct {
    std::string bytes;
    const char *message;
  } cases[] = {
    { header + std::string((const char *)serial.data, serial.size()),
      "Command 'input': Invalid binary encoding of variable '_v' (2 items, 1 names)" },
    { header + "garbage", "Command 'input': Variable '_v' has not been assigned with command 'store'." },
    { header, "Command 'input': Variable '_v' has not been assigned with command 'store'." },
  };
  for (const auto &c : cases) {
    vamo_lang::vamo interp(nullptr, nullptr);
    interp.put_variable("_v", value(c.bytes));
    KovoList<float> images;
    KovoList<char> names;
    std::string error;
    try {
      interp.run_command_line("input $_v", images, names);
    } catch (vamo_lang::vamo_exception &e) {
      error = e.what();
    }
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(images.size, 0u);
  }
}

// ---- files, delete, camera ----

class FileCommands : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path().empty());
    for (const char *name : { "a.png", "b.txt", "x,y$.png" }) ASSERT_TRUE(write_file(dir.file(name), "1"));
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
  }
  void TearDown() override { rmdir(dir.file("sub").c_str()); }
  std::string status_of(const std::string &line) {
    const run_result r = run_vamo(line);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.status();
  }
  temp_folder dir;
};

TEST_F(FileCommands, ModesAndPatterns) {
  const std::string d = dir.path();
  // The comma and the dollar of a name come back as control bytes.
  const std::string xy = "x\x1ay\x17.png";
  EXPECT_EQ(status_of("files 0," + d), "a.png,b.txt," + xy);
  EXPECT_EQ(status_of("files 1," + d), "sub");
  EXPECT_EQ(status_of("files 2," + d), "a.png,b.txt,sub," + xy);
  EXPECT_EQ(status_of("files " + d), d + "/a.png," + d + "/b.txt," + d + "/sub," + d + "/" + xy);
  EXPECT_EQ(status_of("files 4," + d + "/"), d + "/sub");
  EXPECT_EQ(status_of("files 3," + d + "/*.png"), d + "/a.png," + d + "/" + xy);
  EXPECT_EQ(status_of("files 0," + d + "//*.txt"), "b.txt");
  // No match, a missing folder, and a digit and comma with nothing after.
  EXPECT_EQ(status_of("u abc files 0," + d + "/*.jpg"), "");
  EXPECT_EQ(status_of("u abc files " + d + "/none/*"), "");
  EXPECT_EQ(status_of("u abc files 3,"), "");
  const run_result log = run_vamo("v + files 1," + d);
  EXPECT_NE(log.err.find("Get list of folders from location '" + d + "'."), std::string::npos) << log.err;
}

TEST_F(FileCommands, DeleteRemovesTheNamedFiles) {
  const run_result r = run_vamo("v + delete " + dir.file("a.png") + ",," + dir.file("b.txt") + "," +
                                dir.file("missing"));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(file_exists(dir.file("a.png")));
  EXPECT_FALSE(file_exists(dir.file("b.txt")));
  EXPECT_TRUE(file_exists(dir.file("x,y$.png")));
  const std::string argument = dir.file("a.png") + ",," + dir.file("b.txt") + "," + dir.file("missing");
  EXPECT_NE(r.err.find("Delete files '" + iocmd_test::clipped(argument) + "' (4 files)."), std::string::npos) << r.err;
  // One name, escaped comma kept in it.
  const run_result one = run_vamo("v + delete " + dir.file("x\\,y\\$.png"));
  EXPECT_EQ(one.exit_code, 0) << one.err;
  EXPECT_FALSE(file_exists(dir.file("x,y$.png")));
  EXPECT_NE(one.err.find("' (1 file)."), std::string::npos) << one.err;
}

TEST(Camera, LogsThenFailsWithoutCamera) {
  const std::string error =
      "*** Error in ./ *** Command 'camera': This function requires features from the OpenCV library "
      "('-Dkovo_use_opencv' must be defined).";
  struct {
    const char *line, *log;
  } cases[] = {
    { "v + camera 0,0", "Release camera #0." },
    { "v + camera 2", "Insert 1 image from camera #2, with 0 frames skipping." },
    { "v + camera 0,2,1,640,480", "Insert 2 images from camera #0, with 1 frames skipping and resolution 640x480." },
    // Refused arguments: the defaults, before the argument could run.
    { "v + camera -1", "Insert 1 image from camera #0, with 0 frames skipping." },
    { "v + camera 0,1,0,640", "Insert 1 image from camera #0, with 0 frames skipping." },
    { "v + camera 0,1,0,640,0", "Insert 1 image from camera #0, with 0 frames skipping." },
  };
  for (const auto &c : cases) {
    const run_result r = run_vamo(c.line);
    EXPECT_EQ(r.exit_code, 1) << c.line;
    EXPECT_NE(r.err.find(c.log), std::string::npos) << c.line << "\n" << r.err;
    EXPECT_EQ(r.error(), error) << c.line;
  }
}

} // namespace

} // namespace serialize_files_test
