// The native formats through the input and output commands (vamo-run):
// round trips of BMP, INR, Analyze/NIfTI, MORVENT, raw, RGB/RGBA and YUV,
// their exact bytes read back with "input raw:FILE,uchar", hand-made files
// read through a format prefix, and hostile files refused without output.
#include <gtest/gtest.h>

#include <string>

#include "iocmd_helpers.h"

namespace native_formats_test {

namespace {

using iocmd_test::file_exists;
using iocmd_test::in;
using iocmd_test::read_file;
using iocmd_test::run_result;
using iocmd_test::run_vamo;
using iocmd_test::temp_folder;
using iocmd_test::write_file;


struct format_case {
  const char *line;      // "@" stands for the test's folder
  const char *expected;  // status text
};

void PrintTo(const format_case &c, std::ostream *os) { *os << "'" << c.line << "'"; }

class NativeFormats : public ::testing::TestWithParam<format_case> {};

TEST_P(NativeFormats, StatusAfterWritingAndReading) {
  temp_folder dir;
  const run_result r = run_vamo(in(dir, GetParam().line));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), in(dir, GetParam().expected));
}

// The image 3x2 with 3 channels whose value at (x,y,c) is x + 10y + 100c.
#define RGB_IMAGE "input 3,2,1,3,'x+10*y+100*c' "
#define RGB_VALUES "0,1,2,10,11,12,100,101,102,110,111,112,200,201,202,210,211,212"

const format_case format_cases[] = {
  // Round trips.
  { RGB_IMAGE "output @/a.bmp input @/a.bmp u {1,w},{1,h},{1,s},{1,^}", "3,2,3," RGB_VALUES },
  { RGB_IMAGE "output @/a.inr input @/a.inr u {1,w},{1,h},{1,s},{1,^}", "3,2,3," RGB_VALUES },
  { RGB_IMAGE "output @/a.hdr input @/a.hdr u {1,w},{1,h},{1,s},{1,^}", "3,2,3," RGB_VALUES },
  { RGB_IMAGE "output @/a.nii input @/a.nii u {1,w},{1,h},{1,s},{1,^}", "3,2,3," RGB_VALUES },
  { "input (40000,-3) output @/u.hdr input @/u.hdr u {1,^}", "40000,-3" },
  { RGB_IMAGE "output @/a.mor input @/a.mor u {1,w},{1,h},{1,s},{1,^}", "3,2,3," RGB_VALUES },
  { "input (1.5,-2;3,4) output @/f.raw input raw:@/f.raw,float,2,2 u {1,w},{1,h},{1,^}", "2,2,1.5,-2,3,4" },
  // TIFF keeps the pixel type asked for, OpenEXR floats; 16-bit samples
  // read on their own scale even when they are all multiples of 257.
  { "input (0.25,0.5;-1.5,100.5) output @/f.tif,float input @/f.tif u {1,w},{1,h},{1,^}", "2,2,0.25,0.5,-1.5,100.5" },
  { "input (257,514;65535,0) output @/s.tif,ushort input @/s.tif u {1,^}", "257,514,65535,0" },
  { "input (-5,100) output @/c.tif input @/c.tif u {1,^}", "-5,100" },
  { "input (0.25,0.5;0.75,-3) output @/f.exr input @/f.exr u {1,w},{1,h},{1,s},{1,^}", "2,2,1,0.25,0.5,0.75,-3" },
  { RGB_IMAGE "output @/a.exr input @/a.exr u {1,w},{1,h},{1,s},{1,^}", "3,2,3," RGB_VALUES },
  { "input (1.5,-2) output @/f.raw input @/f.raw u {1,w},{1,h},{1,^}", "1,2,1.5,-2" },
  { "input (1,2;3,4) output @/r.raw,uchar input raw:@/r.raw,uchar,2,2 u {1,^}", "1,2,3,4" },
  { "input 4,2,1,3,255 output @/v.yuv input @/v.yuv,4,2 u {1,w},{1,h},{1,s},{1,^}",
    "4,2,3,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255" },
  { "input 2,2,1,3,0 input 2,2,1,3,255 output @/v.yuv,420 input @/v.yuv,2,2,420,1,1 u $!,{2,^}",
    "3,255,255,255,255,255,255,255,255,255,255,255,255" },
  // Exact bytes, read back as raw bytes.
  { "input (1,2;3,4) output @/b.bmp input raw:@/b.bmp,uchar u {1,h},{1,^}",
    "70,66,77,70,0,0,0,0,0,0,0,54,0,0,0,40,0,0,0,2,0,0,0,2,0,0,0,1,0,24,0,0,0,0,0,16,0,0,0,0,1,0,0,0,1,0,0,0,0,0,0,"
    "0,0,0,0,3,3,3,4,4,4,0,0,1,1,1,2,2,2,0,0" },
  { "input 2,2,1,3,0 output @/k.yuv,420 input raw:@/k.yuv,uchar u {1,^}", "16,16,16,16,128,128" },
  { "input (100,100,100) output @/c.rgb input raw:@/c.rgb,uchar u {1,^}", "100,100,100,100,100,100,100,100,100" },
  { "input 1,1,1,2,'c+5' output @/c.rgba input raw:@/c.rgba,uchar u {1,^}", "5,6,0,255" },
  { "input (1,0,1,1,0,0,1,0,1,1) output @/b.raw,bool input raw:@/b.raw,uchar u {1,^}", "178,192" },
  { "input (7) output @/m.mor input raw:@/m.mor,uchar u {1,h} rows[1] 12,47 u {1,^}",
    "4,0,0,0,75,111,118,111,0,0,0,0,0,78,111,32,100,97,116,101,0,0,0,0,1,0,0,0,1,0,0,0,0,0,224,64" },
  // A format prefix on a name without extension.
  { "input (1,2;3,4) output bmp:@/plain input bmp:@/plain u {1,w},{1,h},{1,^}", "2,2,1,2,3,4,1,2,3,4,1,2,3,4" },
};
INSTANTIATE_TEST_SUITE_P(Formats, NativeFormats, ::testing::ValuesIn(format_cases));

TEST(NativeFormatFiles, HandMadeFilesThroughPrefixesAndCompanions) {
  temp_folder dir;
  // A 1x1 24-bit bitmap (blue 1, green 2, red 3) under a name without extension.
  std::string bmp = std::string("BM") + std::string("\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 16) +
                    std::string("\x01\0\0\0\x01\0\0\0\x01\0\x18\0", 12) + std::string(24, '\0') +
                    std::string("\x01\x02\x03\0", 4);
  ASSERT_TRUE(write_file(dir.file("hand"), bmp));
  run_result r = run_vamo("input bmp:" + dir.file("hand") + " u {0,s},{0,^}");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), "3,3,2,1");
  // Recognised by its signature alone.
  r = run_vamo("input " + dir.file("hand") + " u {0,^}");
  EXPECT_EQ(r.status(), "3,2,1") << r.err;
  // An INR file.
  ASSERT_TRUE(write_file(dir.file("i.dat"), "#INRIMAGE-4#{\nXDIM=2\nTYPE=unsigned fixed\nPIXSIZE=8 bits\nCPU=decm\n##}\n"
                                            "\x05\x09"));
  r = run_vamo("input inr:" + dir.file("i.dat") + " u {0,^}");
  EXPECT_EQ(r.status(), "5,9") << r.err;
  // A PAR/REC pair: two volumes through the list reader.
  ASSERT_TRUE(write_file(dir.file("s.par"), "# header\n\n1 1 1 1 0 2 0 8 100 2 1 0 1 1\n"
                                            "2 1 1 1 0 2 0 8 100 2 1 0 1 1\n1 1 1 1 0 2 0 8 100 2 1 0 1 1\n"));
  ASSERT_TRUE(write_file(dir.file("s.rec"), "\x01\x02\x03\x04\x05\x06"));
  r = run_vamo("input " + dir.file("s.rec") + " u $!,{0,d},{1,d},{0,^},{1,^}");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), "2,2,1,1,2,3,4,5,6");
}

TEST(NativeFormatFiles, HostileFilesAreRefusedWithoutOutput) {
  temp_folder dir;
  // A bitmap header claiming 100000 x 100000 pixels over a few bytes.
  std::string bmp = std::string("BM") + std::string("\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 16) +
                    std::string("\xa0\x86\x01\0\xa0\x86\x01\0\x01\0\x18\0", 12) + std::string(24, '\0') + "abcd";
  ASSERT_TRUE(write_file(dir.file("h.bmp"), bmp));
  ASSERT_TRUE(write_file(dir.file("h.mor"), std::string("MORVENT04\0\0\0\x21\0\0\0", 16) + std::string(20, 'x') +
                                                std::string("\xff\xff\0\0\xff\xff\0\0\xff\xff\0\0\xff\xff\0\0", 16)));
  for (const char *name : { "h.bmp", "h.mor" }) {
    const run_result r = run_vamo("input " + dir.file(name) + " output " + dir.file("o.png"));
    EXPECT_EQ(r.exit_code, 1) << name;
    EXPECT_FALSE(file_exists(dir.file("o.png"))) << name;
  }
  // Sizes given by the caller that the file cannot fill leave zeros.
  const run_result r = run_vamo("input (1,2) output " + dir.file("s.raw") + ",uchar input raw:" + dir.file("s.raw") +
                                ",uchar,2,2 u {1,^}");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), "1,2,0,0");
}

}  // namespace

} // namespace native_formats_test
