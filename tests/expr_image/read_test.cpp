// Image reads in expressions: the current value, linear and pixel offsets
// under every boundary code, coordinates under every interpolation and
// boundary code, image indices of the input list, and which reads make
// the fill operation work on a snapshot of its image.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/expr_image/image_helpers.h"

namespace read_test {

using namespace expr_image_test;

namespace {

struct read_case { const char *text; double x, y, c; double expected; };

void check_cases(const Kovo<float> &img, const std::vector<read_case> &cases, const KovoList<float> *list = nullptr) {
  for (const read_case &k : cases)
    EXPECT_DOUBLE_EQ(eval_at(img, k.text, k.x, k.y, 0, k.c, list), k.expected)
      << k.text << " at (" << k.x << "," << k.y << ",c=" << k.c << ")";
}

} // namespace

// The grid has 24 values: offset 0 holds 1, offset 23 holds 124.
TEST(ExprImageRead, LinearOffsetsUnderEachBoundary) {
  const Kovo<float> img = grid();
  check_cases(img, {
    { "i[5]", 0, 0, 0, 12 },          // (1,1,0,0)
    { "i[13]", 0, 0, 0, 102 },        // (1,0,0,1)
    { "i[-0.5]", 0, 0, 0, 1 },        // truncated to offset 0
    { "i[-1,1]", 0, 0, 0, 1 },  { "i[24,1]", 0, 0, 0, 124 },
    { "i[-1,2]", 0, 0, 0, 124 }, { "i[24,2]", 0, 0, 0, 1 },
    { "i[-1,3]", 0, 0, 0, 1 },  { "i[24,3]", 0, 0, 0, 124 }, { "i[48,3]", 0, 0, 0, 1 },
    { "i[25,3]", 0, 0, 0, 123 },      // reflected: 2N-1-25 = 22
    { "i[-1]", 0, 0, 0, 0 },    { "i[24]", 0, 0, 0, 0 },
    { "i[-1,4]", 0, 0, 0, 0 },  { "i[24,-1]", 0, 0, 0, 0 },
    { "i[-1,1.9]", 0, 0, 0, 1 }, { "i[24,nan]", 0, 0, 0, 0 },
    { "i[30,2]", 0, 0, 0, 13 },       // offset 6
    { "i[-1e300,2]", 0, 0, 0, 111 },  // the smallest 64-bit offset, wrapped: offset 16
  });
}

TEST(ExprImageRead, OffsetsRelativeToTheCurrentPoint) {
  const Kovo<float> img = grid();
  check_cases(img, {
    { "j[0]", 1, 2, 1, 122 },         // equals i there
    { "j[1]", 3, 0, 0, 11 },          // last pixel of a row: first pixel of the next row
    { "j[1]", 3, 2, 1, 0 },           // last value of the buffer: outside
    { "j[1,2]", 3, 2, 1, 1 },         // periodic: the first value
    { "j[-12]", 2, 1, 1, 13 },        // one channel back
    { "i", 2, 1, 1, 113 },
    { "i", 4, 0, 0, 0 },              // outside the image
    { "i", 0, 0, 2, 0 },              // channel beyond the spectrum
    { "i", -1, 0, 0, 0 },
  });
}

TEST(ExprImageRead, PixelOffsets) {
  const Kovo<float> img = grid();
  struct vcase { const char *text; double x, y, c; std::vector<double> expected; };
  const std::vector<vcase> cases = {
    { "I", 1, 1, 0, { 12, 112 } },
    { "I", 1, 1, 1, { 12, 112 } },       // c does not matter
    { "I[5]", 0, 0, 0, { 12, 112 } },
    { "I[-1,2]", 0, 0, 0, { 24, 124 } }, // the last pixel
    { "I[12,1]", 0, 0, 0, { 24, 124 } },
    { "I[-1]", 0, 0, 0, { 0, 0 } },
    { "J[0]", 1, 1, 1, { 12, 112 } },
    { "J[4]", 1, 1, 0, { 22, 122 } },    // the pixel below
    { "J[-4]", 1, 1, 0, { 2, 102 } },    // the pixel above
  };
  for (const vcase &k : cases)
    EXPECT_EQ(eval_all(img, k.text, k.x, k.y, 0, k.c), k.expected) << k.text;
  // I on a one-channel image is a one-element vector; without channels it is 0.
  const Kovo<float> one(2, 2, 1, 1, 7.f);
  EXPECT_EQ(eval_all(one, "I", 1, 1), std::vector<double>({ 7 }));
  const Kovo<float> none;
  parser mp("I", "test", none);
  EXPECT_EQ(mp.result_size, 0U);
  EXPECT_EQ(mp(0, 0, 0, 0), 0);
  EXPECT_TRUE(opcodes(mp).empty());
}

TEST(ExprImageRead, CoordinatesNearest) {
  const Kovo<float> img = grid();
  check_cases(img, {
    { "i(1,2,0,1)", 0, 0, 0, 122 },
    { "i(-0.5,1)", 0, 0, 0, 11 },          // truncated toward zero: column 0
    { "i(3.8,1)", 0, 0, 0, 14 },           // column w-1
    { "i(-1,1)", 0, 0, 0, 0 },
    { "i(-1,1,0,0,0,1)", 0, 0, 0, 11 },    // nearest edge value
    { "i(4,1,0,0,0,2)", 0, 0, 0, 11 },     // periodic: column 0
    { "i(-1,1,0,0,0,2)", 0, 0, 0, 14 },
    { "i(nan,1,0,0,0,2)", 0, 0, 0, 11 },   // NaN reads at 0
    { "i(-1,1,0,0,0,3)", 0, 0, 0, 11 },    // mirror: column 0
    { "i(5,1,0,0,0,3)", 0, 0, 0, 13 },     // mirror: 2w-1-5 = 2
    { "i(1,1,0,2,0,0)", 0, 0, 0, 0 },      // channel s
    { "i(1,1,0,2,0,1)", 0, 0, 0, 112 },    // channel s-1
    { "i(1,1,0,2,0,2)", 0, 0, 0, 12 },     // channel 0
    { "i(1,1,0,2,0,3)", 0, 0, 0, 112 },    // channel s-1
    { "i(1.5,1,0,0,3,0)", 0, 0, 0, 12 },   // interpolation 3 reads like 0
    { "i(1.5,1,0,0,-1,0)", 0, 0, 0, 12 },
    { "i(-1,1,0,0,0,4)", 0, 0, 0, 0 },     // boundary 4 reads like 0
    { "i(1)", 0, 2, 1, 122 },              // x given, y z c current
    { "i([2,1])", 0, 0, 1, 113 },          // a vector gives x and y
    { "j(1)", 1, 2, 1, 123 },
    { "j(0,0,0,0)", 2, 1, 1, 113 },
    { "j(0.6)", 0.5, 0, 0, 2 },            // 0.5 + 0.6 truncates to 1
    { "R", 2, 1, 1, 13 },                  // channel 0 whatever c
    { "G", 2, 1, 0, 113 },
    { "B", 2, 1, 0, 0 },                   // outside: boundary 0 always
    { "i1", 2, 1, 0, 113 },
    { "i9", 2, 1, 0, 0 },
  });
}

TEST(ExprImageRead, CoordinatesInterpolated) {
  const Kovo<float> img = grid();
  // A channel of 1.7 reads channel 1 whatever the codes.
  for (int interp = 0; interp <= 2; ++interp)
    for (int bnd = 0; bnd <= 3; ++bnd) {
      const std::string text = "i(1,1,0,1.7," + std::to_string(interp) + "," + std::to_string(bnd) + ")";
      EXPECT_DOUBLE_EQ(eval_at(img, text.c_str()), 112) << text;
      // At integer coordinates inside, every mode reads the stored value.
      const std::string exact = "i(2,1,0,1," + std::to_string(interp) + "," + std::to_string(bnd) + ")";
      EXPECT_DOUBLE_EQ(eval_at(img, exact.c_str()), 113) << exact;
    }
  check_cases(img, {
    { "i(1.5,1,0,0,1,0)", 0, 0, 0, 12.5 },
    { "i(-0.5,1,0,0,1,0)", 0, 0, 0, 5.5 },    // half of column 0, half outside
    { "i(-0.5,1,0,0,1,1)", 0, 0, 0, 11 },     // clamped
    { "i(3.5,1,0,0,1,1)", 0, 0, 0, 14 },
    { "i(1.5,0.5,0,0,1,1)", 0, 0, 0, 7.5 },   // mean of 2, 3, 12, 13
    { "i(4.5,1,0,0,1,3)", 0, 0, 0, 13.5 },    // mirrored to 2.5
    { "i(1,1,0,2,1,0)", 0, 0, 0, 0 },         // channel s outside
    { "i(1,1,0,-0.5,1,0)", 0, 0, 0, 0 },
    { "i(1,1,0,nan,2,0)", 0, 0, 0, 0 },
    // Catmull-Rom reproduces a straight line between inner samples.
    { "i(1.5,1,0,0,2,1)", 0, 0, 0, 12.5 },
    // At x = 0.5 the clamped samples are 11, 11, 12, 13.
    { "i(0.5,1,0,0,2,1)", 0, 0, 0, 11.4375 },
    // Out of the image the samples are 0, 0, 11, 12.
    { "i(-0.5,1,0,0,2,0)", 0, 0, 0, 5.4375 },
  });
}

TEST(ExprImageRead, PeriodicReadsWrapAtTheSize) {
  // Row y = 1 holds 11, 12, 13, 14; column x = 0 holds 1, 11, 21. Every
  // interpolation wraps with the period of the size, as nearest reads do.
  const Kovo<float> img = grid();
  check_cases(img, {
    { "i(3.5,1,0,0,1,2)", 0, 0, 0, 12.5 },    // between the last and the first value
    { "i(3.5,1,0,0,2,2)", 0, 0, 0, 12.5 },    // Catmull-Rom over 13, 14, 11, 12
    { "i(-0.5,1,0,0,1,2)", 0, 0, 0, 12.5 },
    { "i(3.25,1,0,0,1,2)", 0, 0, 0, 13.25 },
    { "i(4,1,0,0,1,2)", 0, 0, 0, 11 }, { "i(4,1,0,0,2,2)", 0, 0, 0, 11 },
    { "i(4,1,0,0,0,2)", 0, 0, 0, 11 },
    { "i(7,1,0,0,1,2)", 0, 0, 0, 14 }, { "i(7,1,0,0,0,2)", 0, 0, 0, 14 },
    { "i(0,2.5,0,0,1,2)", 0, 0, 0, 11 },      // along y: between 21 and 1
    { "i(0,-1,0,0,1,2)", 0, 0, 0, 21 }, { "i(0,-1,0,0,0,2)", 0, 0, 0, 21 },
  });
  EXPECT_EQ(eval_all(img, "I(3.5,1,0,1,2)"), std::vector<double>({ 12.5, 112.5 }));
}

TEST(ExprImageRead, PixelsAtCoordinates) {
  const Kovo<float> img = grid();
  struct vcase { const char *text; double x, y; std::vector<double> expected; };
  const std::vector<vcase> cases = {
    { "I(1,1)", 0, 0, { 12, 112 } },
    { "I(-1,1)", 0, 0, { 0, 0 } },
    { "I(-1,1,0,0,1)", 0, 0, { 11, 111 } },
    { "I(1.5,1,0,1,0)", 0, 0, { 12.5, 112.5 } },
    { "I([3,2])", 0, 0, { 24, 124 } },
    { "J(0,-1)", 1, 1, { 2, 102 } },        // the pixel above
    { "J(0,0,0)", 2, 2, { 23, 123 } },
    { "J(1,0,0,0,2)", 3, 0, { 1, 101 } },   // x+1 = 4 wraps to column 0
  };
  for (const vcase &k : cases) EXPECT_EQ(eval_all(img, k.text, k.x, k.y), k.expected) << k.text;
}

// The list holds images 0 (2x2, 1 channel), 1 (3x1, 3 channels) and 2
// (5x2, 2 channels); image k holds 1000k + offset + 1.
TEST(ExprImageRead, ImagesOfTheInputList) {
  const Kovo<float> img = grid();
  const KovoList<float> list = three_images();
  check_cases(img, {
    { "i[#-1,0]", 0, 0, 0, 2001 },        // -1 names the last image
    { "i[#3,0]", 0, 0, 0, 1 },            // the list size names the first one
    { "i[#2.7,3]", 0, 0, 0, 2004 },       // index truncated
    { "i[#-4,1]", 0, 0, 0, 2002 },        // -4 mod 3 = 2
    { "i[#1,9,2]", 0, 0, 0, 1001 },       // periodic in image 1 (9 values)
    { "j[#0,1]", 0, 1, 0, 4 },            // (0,1) + 1 in image 0
    { "i(#1,2,0,0,2)", 0, 0, 0, 1009 },   // (2,0,0,2) of image 1
    { "i(#2,1,1,0,1)", 0, 0, 0, 2017 },   // (1,1,0,1) of image 2
    { "j(#2,1,0,0,1)", 0, 1, 0, 2017 },    // (1,1,0,1) of image 2
    { "i#2", 4, 1, 1, 2020 },             // image 2 at the current point
    { "i#0", 2, 0, 0, 0 },                // outside image 0
    { "R#1", 1, 0, 0, 1002 },
    { "B#1", 1, 0, 0, 1008 },
    { "i2#1", 2, 0, 0, 1009 },
    { "A#1", 0, 0, 0, 0 },                // channel 3 of a 3-channel image
  }, &list);
  EXPECT_EQ(eval_all(img, "I#1", 1, 0, 0, 0, &list), std::vector<double>({ 1002, 1005, 1008 }));
  EXPECT_EQ(eval_all(img, "I[#2,9]", 0, 0, 0, 0, &list), std::vector<double>({ 2010, 2020 }));
  EXPECT_EQ(eval_all(img, "J[#1,1]", 1, 0, 0, 0, &list), std::vector<double>({ 1003, 1006, 1009 }));
  EXPECT_EQ(eval_all(img, "I(#0,1,1)", 0, 0, 0, 0, &list), std::vector<double>({ 4 }));
  EXPECT_EQ(eval_all(img, "J(#2,-1,0,0,0,1)", 0, 1, 0, 0, &list), std::vector<double>({ 2006, 2016 }));
}

TEST(ExprImageRead, EmptyImagesAndListsReadZero) {
  const Kovo<float> none;
  const KovoList<float> empty;
  for (const char *text : { "i[5]", "i(1,1)", "j[0,1]", "i[#0,5]", "i(#0,0)", "R#0", "w#0", "ic#k" }) {
    parser mp(text, "test", none, nullptr, &empty, nullptr);
    EXPECT_EQ(mp(0, 0, 0, 0), 0) << text;
    EXPECT_TRUE(opcodes(mp).empty()) << text;
  }
  // A list image without values reads 0 whatever the boundary.
  KovoList<float> list = three_images();
  list.insert(Kovo<float>());
  const Kovo<float> img = grid();
  for (const char *text : { "i[#3,0,1]", "i[#3,5,2]", "i(#3,0,0,0,0,1)", "i(#3,0.5,0,0,0,1,3)" })
    EXPECT_EQ(eval_at(img, text, 0, 0, 0, 0, &list), 0) << text;
  EXPECT_EQ(eval_all(img, "I[#0,0,1]+J[#3,7,2]", 0, 0, 0, 0, &list), std::vector<double>({ 1 }));
}

TEST(ExprImageRead, ReadsBeyondTheCurrentValueAskForASnapshot) {
  const Kovo<float> img = grid();
  const KovoList<float> list = three_images();
  struct snap { const char *text; bool expected; };
  for (const snap &k : std::vector<snap>{
         { "i", false }, { "i+1", false }, { "w#0", false }, { "i#0", false }, { "i[#0,1]", false },
         { "I#0", false }, { "J(#1,0,0)", false },
         { "i(x,y)", true }, { "i[0]", true }, { "j[0]", true }, { "R", true }, { "i3", true }, { "I", true },
         { "I[0]", true }, { "J(0,0)", true } }) {
    parser mp(k.text, "test", img, nullptr, &list, nullptr);
    EXPECT_EQ(mp.input_snapshot, k.expected) << k.text;
  }
}

TEST(ExprImageRead, AccessorErrors) {
  const Kovo<float> img = grid();
  const KovoList<float> list = three_images(), empty;
  const std::string prefix = "[vamo_math_parser] Kovo<float>::test(): ";
  EXPECT_EQ(error_of(img, "I[#x,0]", &list),
            prefix + "Value accessor '[]': Specified image index is not a constant, in expression 'I[#x,0]'.");
  EXPECT_EQ(error_of(img, "I(#y,0)", &list),
            prefix + "Value accessor '()': Specified image index is not a constant, in expression 'I(#y,0)'.");
  EXPECT_EQ(error_of(img, "I[#0,5]", &empty),
            prefix + "Value accessor '[]': Invalid call with an empty image list, in expression 'I[#0,5]'.");
  EXPECT_EQ(error_of(img, "I#x", &list).find("Specified image index is not a constant") != std::string::npos, true);
  // Without a construct label the text follows the caller after one blank.
  EXPECT_EQ(error_of(img, "I#x", &list),
            prefix + "Specified image index is not a constant, in expression 'I#x'.");
  EXPECT_EQ(error_of(img, "I[[1,2]]"),
            prefix + "Value accessor '[]': Left-hand operand has invalid type 'vector2' (should be 'scalar'), "
                     "in expression 'I[[1,2]]'.");
  EXPECT_EQ(error_of(img, "x[1]"),
            prefix + "Value accessor '[]': Array brackets used on non-vector variable 'x', in expression 'x[1]'.");
  EXPECT_EQ(error_of(img, "[1,2,3][3]"),
            prefix + "Out-of-bounds reference '[1,2,3][3]' (vector '[1,2,3]' has dimension 3), "
                     "in expression '[1,2,3][3]'.");
  EXPECT_NE(error_of(img, "[1,2,3][1,0]").find("is not a strictly positive integer constant"), std::string::npos);
  // The median of an empty image of the list, with a constant index.
  KovoList<float> with_empty = three_images();
  with_empty.insert(Kovo<float>());
  EXPECT_NE(error_of(img, "ic#3", &with_empty).find("Kovo<float>::median(): Empty instance."), std::string::npos);
}

TEST(ExprImageRead, VectorElementsAndSubVectors) {
  const Kovo<float> img = grid();
  EXPECT_EQ(eval_all(img, "[1,2,3][2]"), std::vector<double>({ 3 }));
  EXPECT_EQ(eval_all(img, "[1,2,3][x]", 1), std::vector<double>({ 2 }));
  EXPECT_TRUE(std::isnan(eval_at(img, "[1,2,3][x]", 3)));
  EXPECT_EQ(eval_all(img, "[1,2,3][1,2]"), std::vector<double>({ 2, 3 }));
  EXPECT_EQ(eval_all(img, "[1,2,3][0,2,2]"), std::vector<double>({ 1, 3 }));
  EXPECT_EQ(eval_all(img, "(I)[1]"), std::vector<double>({ 101 }));   // element 1 of I at (0,0)
  EXPECT_EQ(eval_all(img, "I[1]"), std::vector<double>({ 2, 102 }));  // the pixel at offset 1
  EXPECT_THROW(eval_at(img, "[1,2,3][x,2]", 2), kovo_library::KovoArgumentException);
  // A constant index is the element's own slot: no code.
  parser mp("[1,2,3][2]", "test", img);
  EXPECT_EQ(opcodes(mp), std::vector<std::string>({ "mp_vector_init" }));
}

TEST(ExprImageRead, AssignedDefaultsOfInterpolationAndBoundary) {
  const Kovo<float> img = grid();
  const KovoList<float> list = three_images();
  check_cases(img, {
    { "boundary", 0, 0, 0, 0 },
    { "interpolation", 0, 0, 0, 0 },
    { "boundary=2; i(x+w,y)", 1, 1, 0, 12 },            // periodic: the current pixel
    { "boundary=2; i(x+w,y,z,c,0,0)", 1, 1, 0, 0 },     // written codes win
    { "a=i(x+w,y); boundary=2; a", 1, 1, 0, 0 },        // only later accessors change
    { "boundary=1; i[-5]", 0, 0, 0, 1 },
    { "boundary=1; j[30]", 0, 0, 0, 124 },
    { "interpolation=1; i(1.5,1)", 0, 0, 0, 12.5 },
    { "interpolation=1; boundary=1; i(-3.5,1)", 0, 0, 0, 11 },
    { "boundary=1; A", 0, 0, 0, 0 },                    // A always reads with boundary 0
    { "boundary=1; A#1", 1, 0, 0, 1008 },               // A#ind takes the default: channel 2
    { "A#1", 1, 0, 0, 0 },
  }, &list);
  EXPECT_EQ(eval_all(img, "boundary=3; I[-1]"), std::vector<double>({ 1, 101 }));
  EXPECT_EQ(eval_all(img, "boundary=1; I(9,9)"), std::vector<double>({ 24, 124 }));
}

// Malformed accessors and calls compile or fail with a compile error; when
// they compile, one evaluation runs without fault.
TEST(ExprImageRead, MalformedTextsFailCleanly) {
  const Kovo<float> img = grid();
  KovoList<float> list = three_images();
  const unsigned int mode = kovo_library::kovo::exception_mode();
  kovo_library::kovo::exception_mode(0, true);
  for (const char *text : { "i[", "i(", "I[#", "i[#0,", "J(#1,,)", "i[,]", "I()", "i()", "j( )", "i[1,2,3,4]",
                            "I[1,2,3]", "i(1,2,3,4,5,6,7)", "I(1,2,3,4,5,6)", "w#", "w#()", "i#", "I#[1,2]",
                            "print()", "echo()", "display(#)", "merge(,)", "for(,,)", "if(,)", "debug()",
                            "v=[1];v[0,1,1,1]", "v=[1,2];v[]", "i[#]", "I(#)", "i(#0,#1)", "ic#[0]",
                            "prints(#0)", "i[#-2147483648,0]", "i[#1e300,0]", "I[#nan,0]", "w#nan",
                            "i(1e300,-1e300,nan,inf,1,1)", "I(inf,nan,-inf,2,2)", "J[-1e300,3]",
                            "i[#0,0]=i[#1,1e300]", "I(#2,nan,0)=[1,2]", "j(#1,nan,inf)=4", "'", "_''", "_'ab'",
                            "''", "if(x,break(),continue())", "begin(end(1))", "critical(critical(1))" }) {
    try {
      parser mp(text, "test", img, nullptr, &list, &list);
      mp(1, 1, 0, 0);
    } catch (const kovo_library::KovoException &) {
    }
  }
  kovo_library::kovo::exception_mode(mode, true);
  SUCCEED();
}

} // namespace read_test
