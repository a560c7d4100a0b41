// Files written by output and read back by input, through vamo-run: the
// values, sizes and names that come back for each format, the pixel types
// chosen for the typed writers, numbered and prefixed names, standard
// output and input, custom "input_"/"output_" commands, and the errors of
// bad options and missing files.
#include <gtest/gtest.h>

#include "iocmd_helpers.h"

namespace file_roundtrip_test {

namespace {

using iocmd_test::file_exists;
using iocmd_test::in;
using iocmd_test::read_file;
using iocmd_test::run_result;
using iocmd_test::run_vamo;
using iocmd_test::temp_folder;
using iocmd_test::write_file;


struct roundtrip_case {
  const char *line;      // "@" stands for the test's folder
  const char *expected;  // status text ("@" likewise)
};

void PrintTo(const roundtrip_case &c, std::ostream *os) { *os << "'" << c.line << "'"; }

class RoundTrip : public ::testing::TestWithParam<roundtrip_case> {};

TEST_P(RoundTrip, ValuesSizesAndNames) {
  temp_folder dir;
  const run_result r = run_vamo(in(dir, GetParam().line));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), in(dir, GetParam().expected));
}

// The image 3x2 with 3 channels whose value at (x,y,c) is x + 10y + 100c,
// and a one-channel one with x + 10y.
#define RGB_IMAGE "input 3,2,1,3,'x+10*y+100*c' "
#define RGB_VALUES "0,1,2,10,11,12,100,101,102,110,111,112,200,201,202,210,211,212"
#define GREY_IMAGE "input 3,2,1,1,'x+10*y' "

const roundtrip_case roundtrip_cases[] = {
  // 8-bit PNG keeps integer values up to 255; the image is named by the path.
  { RGB_IMAGE "output @/a.png input @/a.png u {1,w},{1,h},{1,d},{1,s},{1,^},{1,n}",
    "3,2,1,3," RGB_VALUES ",@/a.png" },
  // PNM: grey and colour, and 16-bit values.
  { GREY_IMAGE "output @/a.pgm input @/a.pgm u {1,w},{1,h},{1,s},{1,^}", "3,2,1,0,1,2,10,11,12" },
  { RGB_IMAGE "output @/a.ppm input @/a.ppm u {1,s},{1,^}", "3," RGB_VALUES },
  { "input (300,0,65535) output @/a.pgm input @/a.pgm u {1,^}", "300,0,65535" },
  // PFM keeps floating-point values.
  { "input (0.5,-1.25;3,1e6) output @/a.pfm input @/a.pfm u {1,w},{1,h},{1,^}", "2,2,0.5,-1.25,3,1000000" },
  // Containers keep everything; a list reads back as a list.
  { "input (0.5,-1.25;3,7) input (2) output @/a.kovo input @/a.kovo u $!,{2,^},{3,^},{2,n},{3,n}",
    "4,0.5,-1.25,3,7,2,@/a.kovo,@/a_c1.kovo" },
  { RGB_IMAGE "output @/a.kovoz input @/a.kovoz u {1,w},{1,h},{1,s},{1,^}", "3,2,3," RGB_VALUES },
  // CSV: a 2-D grid of values.
  { "input (1,2.5;3,-4) output @/a.csv input @/a.csv u {1,w},{1,h},{1,^}", "2,2,1,2.5,3,-4" },
  // No extension, and .qvz: the names come back with the images.
  { "input (1;2) input (3) output @/g input @/g u $!,{2,n},{3,n},{2,^},{3,^}", "4,(1;2),(3),1,2,3" },
  { "input (1;2) input (3) output[1] @/g.qvz input @/g.qvz u $!,{2,n},{2,^}", "3,(3),3" },
  // Several images to an image format: one numbered file each.
  { "input (1) input (2) output @/n.png input @/n_000000.png input @/n_000001.png u $!,{2,^},{3,^}", "4,1,2" },
  { "input (5) input (6) input (7) output @/x.pgm input @/x_000002.pgm u {3,^}", "7" },
  // The extension is compared without regard to case.
  { GREY_IMAGE "output @/U.PGM input @/U.PGM u {1,^}", "0,1,2,10,11,12" },
  // Conversion to an integer type rounds half up.
  { "input (0.49,0.5,-0.5,254.6) output @/t.kovo,uchar input @/t.kovo u {1,^}", "0,1,0,255" },
  { "input (-2.5,2.5,-7.2) output @/t.kovo,int input @/t.kovo u {1,^}", "-2,3,-7" },
  // A format prefix: the file is written in that format under any name,
  // and read back with the same prefix.
  { GREY_IMAGE "output png:@/result input png:@/result u {1,^},{1,n}", "0,1,2,10,11,12,@/result" },
};
INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, ::testing::ValuesIn(roundtrip_cases));

TEST(OutputFiles, PixelTypeOfContainers) {
  // The automatic type is written in the container header.
  temp_folder dir;
  struct {
    const char *values, *type;
  } cases[] = {
    { "(0,1,1,0)", "bool" },   { "(0,2,255)", "unsigned_char" }, { "(300,1)", "unsigned_short" },
    { "(-5,100)", "char" },    { "(0.5,1)", "float" },           { "(-40000,0)", "int" },
    { "(70000,1)", "unsigned_int" },
  };
  for (const auto &c : cases) {
    const std::string file = dir.file("t.kovo");
    const run_result r = run_vamo(std::string("input ") + c.values + " output " + file);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(file).rfind(std::string("1 ") + c.type + " little_endian\n", 0), 0u)
        << c.values << ": " << read_file(file).substr(0, 40);
  }
  // Only empty images: unsigned char; a named type is kept.
  const std::string file = dir.file("e.kovo");
  ASSERT_EQ(run_vamo("input 0 output " + file).exit_code, 0);
  EXPECT_EQ(read_file(file).rfind("1 unsigned_char little_endian\n", 0), 0u);
  ASSERT_EQ(run_vamo("input (1,2) output " + file + ",double").exit_code, 0);
  EXPECT_EQ(read_file(file).rfind("1 double little_endian\n", 0), 0u);
}

TEST(OutputFiles, PnmSamplesFollowTheValues) {
  // The sample depth comes from the largest value; 1.6 is written as 1 from
  // float data and as 2 once converted to an integer type.
  temp_folder dir;
  const std::string file = dir.file("p.pgm");
  ASSERT_EQ(run_vamo("input (0,300) output " + file).exit_code, 0);
  EXPECT_EQ(read_file(file).rfind("P5\n2 1\n4095\n", 0), 0u) << read_file(file);
  struct {
    const char *options, *values;
  } cases[] = { { "", "1,7" }, { ",uchar", "2,7" }, { ",ushort,foo", "2,7" }, { ",int32", "1,7" }, { ",float", "1,7" } };
  for (const auto &c : cases) {
    const run_result r = run_vamo("input (1.6,7) output " + file + c.options + " input " + file + " u {1,^}");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.status(), c.values) << c.options;
  }
}

TEST(OutputFiles, PrefixLeavesNoTemporaryAndStandardStreamsRoundTrip) {
  temp_folder dir;
  // The prefixed file holds PNG bytes.
  const std::string result = dir.file("result");
  ASSERT_EQ(run_vamo("input (1,2) output png:" + result).exit_code, 0);
  EXPECT_EQ(read_file(result).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // The whole list with its names through standard output, then back in
  // through standard input.
  const run_result out = run_vamo("input (1;2) input (3) output -");
  ASSERT_EQ(out.exit_code, 0) << out.err;
  const std::string stream = dir.file("stream");
  ASSERT_TRUE(write_file(stream, out.out.substr(0, out.out.size() - 1)));  // without the status line
  const run_result back = run_vamo("input - u $!,{0,n},{1,n},{0,^},{1,^}", "", stream);
  EXPECT_EQ(back.exit_code, 0) << back.err;
  EXPECT_EQ(back.status(), "2,(1;2),(3),1,2,3");
  // A PNG on standard output.
  const run_result png = run_vamo("input (1,2) output png:-");
  ASSERT_EQ(png.exit_code, 0) << png.err;
  EXPECT_EQ(png.out.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST(OutputFiles, TrailingCommaStaysInTheName) {
  // "x," has no extension: a named list under the name with the comma.
  temp_folder dir;
  ASSERT_EQ(run_vamo("input (1) output " + dir.file("x,")).exit_code, 0);
  EXPECT_TRUE(file_exists(dir.file("x,")));
  EXPECT_FALSE(file_exists(dir.file("x")));
}

TEST(OutputFiles, LogLinesAndEmptyWarning) {
  temp_folder dir;
  const run_result r = run_vamo(in(dir, "v + input (1) input 0 output[0,1] @/a.kovo output[0] @/b.pgm,uchar "
                                        "output[0,1] @/c.png output[1] @/d.pgm"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  for (const std::string &line : {
         in(dir, "Output images [0,1] as kovo file '@/a.kovo', with pixel type 'auto'."),
         in(dir, "Output image [0] as pgm file '@/b.pgm', with pixel type 'uchar' (1 image 1x1x1x1)."),
         in(dir, "Output images [0,1] as png file '@/c.png'."),
         std::string("*** Warning *** Command 'output': Image [1] is empty."),
       })
    EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
  // The empty image is still written.
  EXPECT_TRUE(file_exists(dir.file("c_000001.png")));
  EXPECT_TRUE(file_exists(dir.file("d.pgm")));
}

TEST(OutputFiles, CustomCommandsForOtherExtensions) {
  temp_folder dir;
  // output_foo gets the selection ('^' for none written), the file name
  // and the options.
  const run_result o = run_vamo(in(dir, "input (1) input (2) output @/x.foo,abc"), "output_foo : u $#/$1/$2/$!");
  EXPECT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(o.status(), in(dir, "2/@/x.foo/abc/2"));
  // The extension is looked up in lower case; the written selection is kept.
  const run_result s = run_vamo(in(dir, "input (1) input (2) output[1] @/x.FOO"), "output_foo : u $!/$1");
  EXPECT_EQ(s.exit_code, 0) << s.err;
  EXPECT_EQ(s.status(), in(dir, "1/@/x.FOO"));
  // input_foo reads the images: what it leaves is inserted, with its names.
  const char *const reader = "input_foo : input (9;8) u $1|$2";
  const run_result i = run_vamo(in(dir, "input (7) input @/y.foo,opt"), reader);
  EXPECT_EQ(i.exit_code, 0) << i.err;
  EXPECT_EQ(i.status(), in(dir, "@/y.foo|opt"));
  const run_result images = run_vamo(in(dir, "input (7) input @/y.foo,opt u $!,{1,^},{1,n}"), reader);
  EXPECT_EQ(images.exit_code, 0) << images.err;
  EXPECT_EQ(images.status(), "2,9,8,(9;8)");
  // A file name holding a comma stays one argument of the custom command.
  const run_result q = run_vamo("input (1) output " + dir.file("a\\,b.foo"), "output_foo : u $#:$1");
  EXPECT_EQ(q.exit_code, 0) << q.err;
  std::string status = q.status();
  std::replace(status.begin(), status.end(), '\x1a', ',');
  EXPECT_EQ(status, "1:" + dir.file("a,b.foo"));
}

// ---- Errors ----

struct error_case {
  const char *line;
  const char *expected;  // the message after "*** Error in ./ *** "
};

void PrintTo(const error_case &c, std::ostream *os) { *os << "'" << c.line << "'"; }

class IoErrors : public ::testing::TestWithParam<error_case> {};

TEST_P(IoErrors, Message) {
  temp_folder dir;
  // Small files for the readers to find.
  ASSERT_TRUE(write_file(dir.file("x.raw"), "abcd"));
  ASSERT_TRUE(write_file(dir.file("x.yuv"), "abcd"));
  ASSERT_TRUE(write_file(dir.file("x.avi"), "abcd"));
  ASSERT_TRUE(write_file(dir.file("x.tif"), "abcd"));
  ASSERT_TRUE(write_file(dir.file("x.pdf"), "abcd"));
  ASSERT_TRUE(write_file(dir.file("x.off"), "OFF\n0 0 0\n"));
  ASSERT_EQ(run_vamo(in(dir, "input (1,2,3,4;5,6,7,8) output @/x.kovo output @/y.qvz,float output @/z.kovoz")).exit_code,
            0);
  ASSERT_TRUE(write_file(dir.file("n.qvz"), read_file(dir.file("z.kovoz"))));  // no names image
  const run_result r = run_vamo(in(dir, GetParam().line));
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  EXPECT_EQ(r.error(), in(dir, std::string("*** Error in ./ *** ") + GetParam().expected));
}

const error_case error_cases[] = {
  // Missing files.
  { "input @/none.png", "Unknown filename '@/none.png'." },
  { "i @/none", "Unknown filename '@/none'." },
  { "@/none.png", "Unknown command or filename '@/none.png'." },
  // Options of formats that take none.
  { "input @/x.off,1",
    "Command 'input': File '@/x.off', format does not take any input options (options '1' specified)." },
  { "input @/none.png,1",
    "Command 'input': File '@/none.png', format does not take any input options (options '1' specified)." },
  // Container crops.
  { "input @/x.kovo,a", "Command 'input': .kovo file '@/x.kovo', invalid file options 'a'." },
  { "input @/x.kovo,0,0,1", "Command 'input': .kovo file '@/x.kovo', invalid file options '0,0,1'." },
  { "input @/x.kovo,-2,0", "Command 'input': .kovo file '@/x.kovo', invalid file options '-2,0'." },
  // Named lists.
  { "input @/n.qvz", "Command 'input': File '@/n.qvz' is not in .qvz format (magic number not found)." },
  // Raw data.
  { "input @/x.raw,a,b,c", "Command 'input': raw file '@/x.raw', invalid file options 'a,b,c'." },
  { "input @/x.raw,4,0", "Command 'input': raw file '@/x.raw', invalid specified dimensions 4x0x1x1." },
  { "input @/x.raw,-2", "Command 'input': raw file '@/x.raw', invalid specified dimensions -2x1x1x1." },
  { "input @/x.raw,foo,2", "Command 'input': raw file '@/x.raw', invalid specified pixel type 'foo'." },
  // YUV.
  { "input @/x.yuv", "Command 'input': YUV file '@/x.yuv', invalid or missing file options ''." },
  { "input @/x.yuv,abc", "Command 'input': YUV file '@/x.yuv', invalid or missing file options 'abc'." },
  { "input @/x.yuv,0.4,2", "Command 'input': YUV file '@/x.yuv', specified dimensions (0,2) are invalid." },
  { "input @/x.yuv,2,2,421.2", "Command 'input': YUV file '@/x.yuv', specified chroma subsampling '421.2' is invalid." },
  // TIFF, PDF, video.
  { "input @/x.tif,a", "Command 'input': TIFF file '@/x.tif', invalid file options 'a'." },
  { "input @/x.pdf,abc", "Command 'input': File '@/x.pdf', invalid file options 'abc'." },
  { "input @/x.avi,3,1", "Command 'input': video file '@/x.avi', invalid file options '3,1'." },
  { "input @/x.avi,-1", "Command 'input': video file '@/x.avi', invalid file options '-1'." },
  // Downloads are refused in this build.
  { "input http://localhost:1/a.png", "Command 'input': Unable to load image file 'http://localhost:1/a.png' from network." },
  // Output options.
  { "input (1) output @/x.pgm,lzw", "Command 'output': File '@/x.pgm', invalid specified pixel type 'lzw'." },
  { "input (1) output @/x.tif,lzw", "Command 'output': File '@/x.tif', invalid specified pixel type 'lzw'." },
  { "input (1) output @/x.pgm,bool", "Command 'output': File '@/x.pgm', invalid specified pixel type 'bool'." },
  { "input (1) output @/x.qvz,bool", "Command 'output': File '@/x.qvz', invalid specified pixel type 'bool'." },
  { "input (1) output @/x.foo,abc",
    "Command 'output': File '@/x.foo', format 'foo' does not take any output options (options 'abc' specified)." },
  { "input (1) output @/x.Foo,abc",
    "Command 'output': File '@/x.Foo', format 'Foo' does not take any output options (options 'abc' specified)." },
  { "input (1) output @/x.off,a",
    "Command 'output': File '@/x.off', format does not take any output options (options 'a' specified)." },
  { "output[] @/x.pgm", "Command 'output': File '@/x.pgm', instance list (0,(nil)) is empty." },
  { "output[] @/x.raw", "Command 'output': File '@/x.raw', instance list (0,(nil)) is empty." },
  { "input (1) output @/x.yuv,421", "Command 'output': YUV file '@/x.yuv', specified chroma subsampling '421' is invalid." },
};
INSTANTIATE_TEST_SUITE_P(Files, IoErrors, ::testing::ValuesIn(error_cases));

TEST(InputFiles, EmptyFileGivesOneEmptyImage) {
  temp_folder dir;
  ASSERT_TRUE(write_file(dir.file("e.png"), ""));
  const run_result r = run_vamo("input " + dir.file("e.png") + " u $!,{0,w},{0,n}");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), "1,0," + dir.file("e.png"));
}

TEST(InputFiles, ContainerCropAndLog) {
  temp_folder dir;
  const std::string file = dir.file("c.kovo");
  ASSERT_EQ(run_vamo("input (1,2,3,4;5,6,7,8) input (9,10) output " + file).exit_code, 0);
  // Columns 1 to 2 of image 0.
  const run_result r = run_vamo("v + input " + file + ",0,0,1,2 u $!,{0,w},{0,h},{0,^},{0,n}");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), "1,2,2,2,3,6,7," + file);
  EXPECT_NE(r.err.find("Input crop [0](1) -> [0](2) of file '" + file + "' at position [0] (1 image 2x2x1x1)."),
            std::string::npos)
      << r.err;
  // Both images, whole; -1 stands for the last.
  const run_result all = run_vamo("input " + file + ",0,-1 u $!,{1,^}");
  EXPECT_EQ(all.exit_code, 0) << all.err;
  EXPECT_EQ(all.status(), "2,9,10");
}

TEST(InputFiles, ReadErrorsOfExistingFilesAreKept) {
  // A file that opens but that no reader recognises keeps the reader's error.
  temp_folder dir;
  ASSERT_TRUE(write_file(dir.file("junk.png"), "not an image at all"));
  const run_result r = run_vamo("input " + dir.file("junk.png"));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.error().rfind("*** Error in ./ *** Command 'input': ", 0), 0u) << r.error();
  EXPECT_EQ(r.error().find("Unknown"), std::string::npos) << r.error();
}

TEST(InputFiles, VideoFramesLogBeforeTheReaderError) {
  temp_folder dir;
  ASSERT_TRUE(write_file(dir.file("v.avi"), "abcd"));
  const run_result last = run_vamo("v + input " + dir.file("v.avi") + ",0,-1");
  EXPECT_EQ(last.exit_code, 1);
  EXPECT_NE(last.err.find("Input frames 0...(last):1 of file '" + dir.file("v.avi") + "' at position [0]"),
            std::string::npos)
      << last.err;
  const run_result one = run_vamo("v + input " + dir.file("v.avi") + ",5");
  EXPECT_EQ(one.exit_code, 1);
  EXPECT_NE(one.err.find("Input frame 5 of file '" + dir.file("v.avi") + "' at position [0]"), std::string::npos)
      << one.err;
  EXPECT_NE(one.error().find("load_video() : File '" + dir.file("v.avi") + "', arguments 'first_frame', "
                             "'last_frame' and 'step_frame' requires features from the OpenCV library"),
            std::string::npos)
      << one.error();
}

TEST(InputFiles, CommandFiles) {
  temp_folder dir;
  const std::string file = dir.file("defs.vamo");
  ASSERT_TRUE(write_file(file, "foo : u bar\nbaz :\n  u qux\n"));
  const run_result r = run_vamo("v + input " + file + " foo");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), "bar");
  EXPECT_NE(r.err.find("Input custom command file '" + file + "' (2 new, total: "), std::string::npos) << r.err;
  // Read again: the two definitions are replaced; no image is inserted.
  const run_result again = run_vamo("v + input " + file + " input " + file + " baz u $!");
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(again.status(), "0");
  EXPECT_NE(again.err.find("(2 replaced, total: "), std::string::npos) << again.err;
  // A command file that does not exist.
  const run_result missing = run_vamo("input " + dir.file("none.vamo"));
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.error(), "*** Error in ./ *** Unknown filename '" + dir.file("none.vamo") + "'.");
}

} // namespace

namespace {

// Log lines of the writers whose options only show in the log (written on
// an empty selection, so that no outside converter runs).
TEST(OutputLog, FormatOptions) {
  temp_folder dir;
  struct {
    const char *line, *log;
  } cases[] = {
    { "output[] @/q.jpg,150", "Output image [] as jpg file '@/q.jpg', with quality 100%." },
    { "output[] @/q.jpg,abc", "Output image [] as jpg file '@/q.jpg', with quality 100%." },
    { "output[] @/q.JPEG,-3", "Output image [] as jpeg file '@/q.JPEG', with quality 0%." },
    { "output[] @/q.jpg,55.5", "Output image [] as jpg file '@/q.jpg', with quality 55.5%." },
    { "output[] @/q.tif,auto,lzw",
      "Output image [] as tif file '@/q.tif', with pixel type 'auto', LZW compression, single-page mode and  bigtiff "
      "support." },
    { "output[] @/q.tiff,uchar,jpg,1,0",
      "Output image [] as tiff file '@/q.tiff', with pixel type 'uchar', JPEG compression, multi-page mode and no  "
      "bigtiff support." },
    { "output[] @/q.mnc,header.mnc", "Output image [] as mnc file '@/q.mnc', with header get from file 'header.mnc'." },
    { "output[] @/q.yuv", "Output image [] as YUV-4:4:4 file '@/q.yuv'." },
    { "output[] @/q.yuv,420", "Output image [] as YUV-4:2:0 file '@/q.yuv'." },
    { "output[] @/q.gif,10", "Output image [] as gif file '@/q.gif'." },
    { "output[] @/q.mp4,12,h264", "Output image [] as mp4 file '@/q.mp4', with 12 fps and h264 codec." },
    { "output[] @/q.mp4,0", "Output image [] as mp4 file '@/q.mp4', with 25 fps and (default) codec." },
  };
  for (const auto &c : cases) {
    const run_result r = run_vamo(in(dir, std::string("v + ") + c.line));
    EXPECT_NE(r.err.find(in(dir, c.log)), std::string::npos) << c.line << "\n" << r.err;
  }
}

TEST(OutputFiles, EmptyVideoIsAnError) {
  // Nothing to write: the video writer leaves an empty file, reported.
  temp_folder dir;
  const run_result r = run_vamo("output[] " + dir.file("v.avi"));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.error(), "*** Error in ./ *** Command 'output': Output file '" + dir.file("v.avi") +
                           "' is empty. Something went wrong!");
}

// A format prefix with a writer of one numbered file per image: the files
// take the given name, numbered as a plain name is; no temporary file is
// left behind, whether the run succeeds or fails.
TEST(OutputFiles, PrefixWithSeveralImagesWritesNumberedFilesUnderTheGivenName) {
  temp_folder dir, temporary;
  ASSERT_EQ(setenv("TMP", temporary.path().c_str(), 1), 0);
  const struct {
    const char *line;  // @ stands for the folder
    bool succeeds;
    std::vector<std::string> files;
    const char *magic;  // first bytes of each file
  } cases[] = {
      { "input (1) input (2) output png:@/pair", true, { "pair_000000", "pair_000001" }, "\x89PNG" },
      { "input (1) input (2) input (3) output png:@/three.dat", true,
        { "three_000000.dat", "three_000001.dat", "three_000002.dat" }, "\x89PNG" },
      { "input (1) input (2) output pgm:@/grey", true, { "grey_000000", "grey_000001" }, "P5" },
      { "input (1) output png:@/single", true, { "single" }, "\x89PNG" },
      { "input (1) input (2) output png:@/missing/pair", false, {}, "" },
      { "input (1) output png:@/missing/single", false, {}, "" },
  };
  for (const auto &c : cases) {
    std::string line = c.line;
    line.replace(line.find('@'), 1, dir.path());
    const run_result r = run_vamo(line);
    EXPECT_EQ(r.exit_code, c.succeeds ? 0 : 1) << line << "\n" << r.err;
    std::vector<std::string> written = dir.entries();
    EXPECT_EQ(written, c.files) << line;
    for (const std::string &f : written) {
      EXPECT_EQ(read_file(dir.file(f)).rfind(c.magic, 0), 0u) << f;
      std::remove(dir.file(f).c_str());
    }
    EXPECT_TRUE(temporary.entries().empty()) << line << ": " << temporary.entries().front();
  }
  unsetenv("TMP");
}

TEST(InputFiles, PositionsOfFileImages) {
  temp_folder dir;
  ASSERT_EQ(run_vamo("input (7) input (8) output " + dir.file("two.kovo")).exit_code, 0);
  const run_result r = run_vamo("input (1) input (2) i[0] " + dir.file("two.kovo") + " u $!,{0,^},{1,^},{2,^},{3,^}");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), "4,7,8,1,2");
  const run_result log = run_vamo("v + input " + dir.file("two.kovo") + " input " + dir.file("two.kovo") + ",0,0");
  EXPECT_NE(log.err.find("Input file '" + dir.file("two.kovo") + "' at position [0] (2 images [0] = 1x1x1x1, "
                         "[1] = 1x1x1x1)."),
            std::string::npos)
      << log.err;
  EXPECT_NE(log.err.find("Input crop [0] -> [0] of file '" + dir.file("two.kovo") + "' at position [2] (1 image "
                         "1x1x1x1)."),
            std::string::npos)
      << log.err;
}

} // namespace

namespace {

// Sets environment variables for the runs of a test, restoring them after.
class scoped_environment {
public:
  void set(const char *name, const std::string &value) {
    const char *old = std::getenv(name);
    saved.push_back({ name, old ? old : "", old != nullptr });
    setenv(name, value.c_str(), 1);
  }
  ~scoped_environment() {
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
      if (it->was_set) setenv(it->name.c_str(), it->value.c_str(), 1);
      else unsetenv(it->name.c_str());
  }

private:
  struct entry {
    std::string name, value;
    bool was_set;
  };
  std::vector<entry> saved;
};

TEST(OutputFiles, AnimatedGifWithoutConverterFailsAndCleansUp) {
  // No converter in PATH: the animation fails with the writer's error and
  // the frames written for it are removed.
  temp_folder dir, tmp;
  scoped_environment env;
  env.set("PATH", dir.path());
  env.set("TMP", tmp.path());
  const run_result r = run_vamo("v + input (1) input (2;3) output " + dir.file("a.gif") + ",10,2");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Output images [0,1] as animated gif file '" + dir.file("a.gif") + "', with 10 fps and 2 loops."),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.error().find("save_gif_external(): Failed to save file '" + dir.file("a.gif") +
                           "' with external command 'magick/convert'."),
            std::string::npos)
      << r.error();
  EXPECT_TRUE(tmp.entries().empty());
}

} // namespace

} // namespace file_roundtrip_test
