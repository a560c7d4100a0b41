// Compiling the functions on whole images and blocks of values: crop()
// sizes and numbering, the vector and image forms of resize(), the
// argument rules and result sizes of convolve() and correlate(), stats()
// and copy(); and their compile messages.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/expr/expr_helpers.h"

namespace image_functions_test {

using namespace expr_test;

namespace {

// Prefix that the expected messages below leave out and the checks put back. The "test" in it is
// the name that error_with() passes to the parser, so the two must change together.
const std::string head = "[vamo_math_parser] Kovo<float>::test(): ";

// Compile message of a text with an input and output list ("" when it compiles).
std::string error_with(const char *text, const Kovo<float> &img, KovoList<float> *list) {
  // Building the parser is what compiles the text; mp is never called, so errors raised while an
  // expression runs don't show up here. An exception of another type isn't caught and fails the
  // test.
  try {
    parser mp(text, "test", img, nullptr, list, list);
  } catch (const kovo_library::KovoArgumentException &e) {
    // The text is copied into the returned string before the exception is destroyed.
    return e.what();
  }
  // No expected message is empty once head is added, so a text that compiles by mistake fails the
  // comparison.
  return "";
}

// Size of the result of a text that compiles.
unsigned int result_size(const char *text, const Kovo<float> &img = input(), KovoList<float> *list = nullptr) {
  // There is no catch here: a text that fails to compile throws out of the helper and fails the
  // calling test.
  parser mp(text, "test", img, nullptr, list, list);
  return mp.result_size;
}

// The 9 values of a 3 x 3 image as a vector literal, and of 2 channels.
const char *const A9 = "A=[1,2,3,4,5,6,7,8,9];";
// Sizes for the channel tests: A holds 18 values, read as 3 x 3 x 1 with 2 channels, and M holds
// 27, read as 3 x 3 x 1 with 3 channels. All four sizes are given to expr() because it evaluates
// its text just once when some are missing.
const char *const A18 = "A=expr('x',18,1,1,1);M=expr('x',27,1,1,1);";

} // namespace

// Most checks here need compilation alone, because the size of a crop is fixed before the
// expression runs.
TEST(ExprImageFunctions, CropSizes) {
  // input(): 4 x 3 x 2 x 1.
  struct size_case {
    const char *text;
    unsigned int size;
  };
  // The number of scalars decides how they are read: the first half are coordinates, the second
  // half sizes, and an odd last one adds no size. crop(0,0,2,2) is x=0, y=0, dx=2, dy=2, and dz=2,
  // dc=1 come from the image: 2*2*2*1 = 8. A vector is first spread into its values, so
  // crop([2,1],3,1,1,1) has six scalars: x,y,z = 2,1,3 and sizes 1,1,1.
  const size_case cases[] = {
    { "crop()", 24 },
    { "crop(5)", 24 },            // one value is ignored
    { "crop(2,3)", 3 * 3 * 2 },   // dy, dz, dc of the image
    { "crop(2,3,1)", 18 },
    { "crop(0,0,2,2)", 2 * 2 * 2 },
    { "crop(0,0,0,2,2,1)", 4 },
    { "crop(0,0,0,0,2,2,2,1)", 8 },
    { "crop(0,0,0,0,2,2,2,3,1)", 24 },
    { "crop([2,0,0,0],3,1,1,1)", 3 },
    { "crop([2,1],3,1,1,1)", 1 },  // as crop(2,1,3,1,1,1)
    { "crop([1,2,3,4,5],1,1,1,1)", 1 },  // at most 4 values of the vector
  };
  for (const size_case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(result_size(c.text), c.size);
  }
  KovoList<float> list;
  // Image 0 has 5*1*1*2 = 10 values and image 1 has 2*2 = 4, so the sizes below tell which image
  // was picked; #-2 counts from the end and gives image 0.
  list.insert(Kovo<float>(5, 1, 1, 2, 0.f));
  list.insert(Kovo<float>(2, 2, 1, 1, 0.f));
  EXPECT_EQ(result_size("crop(#1)", input(), &list), 4U);
  EXPECT_EQ(result_size("crop(#-2)", input(), &list), 10U);
  // The index isn't counted as a coordinate: x=1 and dx=2, with the other sizes taken from image
  // 0.
  EXPECT_EQ(result_size("crop(#0,1,2)", input(), &list), 2U * 1 * 1 * 2);
  // A variable index compiles here because all four sizes are given, so the result size doesn't
  // depend on the image. Without them it is an error, as "k=0;crop(#k)" shows in the next test.
  EXPECT_EQ(result_size("k=1;crop(#k,0,0,0,0,1,2,1,1)", input(), &list), 2U);
  // The crop reads the input as it was before the fill.
  parser mp("crop()", "test", input());
  EXPECT_TRUE(mp.input_snapshot);
  parser with_index("crop(#0,0,0,0,0,1,1,1,1)", "test", input(), nullptr, &list, &list);
  // A crop from an indexed image doesn't set the flag, even with the same list as input and
  // output.
  EXPECT_FALSE(with_index.input_snapshot);
  // The values of an empty image, all sizes given: zeros.
  const Kovo<float> empty;
  parser zeros("crop(0,0,0,0,2,1,1,1)", "test", empty);
  // The values are wanted this time, so the expression has to be run as well as compiled.
  zeros(0, 0, 0, 0);
  // The values of a vector result start one slot after result_ptr, so two values are the range
  // from +1 to +3.
  EXPECT_EQ(std::vector<double>(zeros.result_ptr + 1, zeros.result_ptr + 3), std::vector<double>({ 0, 0 }));
}

TEST(ExprImageFunctions, CompileMessages) {
  KovoList<float> list;
  list.insert(Kovo<float>(5, 1, 1, 2, 0.f));
  // A list without images, as distinct from the null list of other cases: it brings out the "empty
  // image list" messages.
  KovoList<float> none;
  const Kovo<float> empty;
  struct message_case {
    const char *text;
    // The table keeps addresses, so the images and lists above must outlive it. &input() is valid
    // because input() returns a reference and not a temporary.
    const Kovo<float> *img;
    KovoList<float> *list;
    const char *message;
  };
  // Ordinals in the messages count arguments as written: "#0" is one and a whole vector is one. So
  // x is the ninth in crop(#0,0,0,0,0,1,1,1,x) but the third in crop([0,0],1,x). The quoted
  // expression may be cut at its start, marked by dots.
  const message_case cases[] = {
    { "crop(1,2,3,4,5,6,7,8,9,10)", &input(), nullptr,
      "Function 'crop()': Too much arguments specified, in expression 'crop(1,2,3,4,5,6,7,8,9,10)'." },
    { "crop(0,x)", &input(), nullptr,
      "Function 'crop()': Second argument (of type 'scalar') is not a strictly positive integer constant, "
      "in expression 'crop(0,x)'." },
    { "crop(0,0,0,0,2,0,1,1)", &input(), nullptr,
      "Function 'crop()': Sixth argument (of type 'scalar') is not a strictly positive integer constant, "
      "in expression 'crop(0,0,0,0,2,0,1,1)'." },
    { "crop(#0,0,0,0,0,1,1,1,x)", &input(), &list,
      "Function 'crop()': Ninth argument (of type 'scalar') is not a strictly positive integer constant, "
      "in expression 'crop(#0,0,0,0,0,1,1,1,x)'." },
    { "crop([0,0],1,x)", &input(), nullptr,
      "Function 'crop()': Third argument (of type 'scalar') is not a strictly positive integer constant, "
      "in expression 'crop([0,0],1,x)'." },
    { "crop(0,0,[1])", &input(), nullptr,
      "Function 'crop()': Third argument has invalid type 'vector1' (should be "
      "'scalar'), in expression 'crop(0,0,[1])'." },
    { "k=0;crop(#k)", &input(), &list,
      "Function 'crop()': First argument (of type 'scalar') is not an integer constant, in expression "
      "'...crop(#k)'." },
    { "crop(#0)", &input(), &none,
      "Function 'crop()': Invalid call with an empty image list, in expression 'crop(#0)'." },
    { "crop()", &empty, nullptr,
      "Function 'crop()': Cannot crop empty image when some xyzc-coordinates are unspecified, in "
      "expression 'crop()'." },
    { "draw()", &input(), nullptr, "Function 'draw()': Missing argument, in expression 'draw()'." },
    { "draw(#0,[1])", &input(), &none,
      "Function 'draw()': Invalid call with an empty image list, in expression 'draw(#0,[1])'." },
    { "draw([1],0,[1])", &input(), nullptr,
      "Function 'draw()': Third argument has invalid type 'vector1' (should be "
      "'scalar'), in expression 'draw([1],0,[1])'." },
    { "draw([1],0,0,0,0,1,1,1,1,1,2)", &input(), nullptr,
      "Function 'draw()':  Argument has invalid type 'scalar' (should be 'vector'), in "
      "expression 'draw([1],0,0,0,0,1,1,1,1,1,2)'." },
    { "ellipse()", &input(), nullptr, "Function 'ellipse()': Missing argument, in expression 'ellipse()'." },
    { "polygon()", &input(), nullptr, "Function 'polygon()': Missing argument, in expression 'polygon()'." },
    { "resize(#0)", &input(), &list, "Function 'resize()': Missing arguments, in expression 'resize(#0)'." },
    { "resize(#0,1,1,1,1,1,0,0,0,0,0,0)", &input(), &list,
      "Function 'resize()': Too much arguments, in expression 'resize(#0,1,1,1,1,1,0,0,0,0,0,0)'." },
    { "resize(#0,[1])", &input(), &list,
      "Function 'resize()': Second argument has invalid type 'vector1' (should be "
      "'scalar'), in expression 'resize(#0,[1])'." },
    { "resize([1,2],)", &input(), nullptr, "Function 'resize()': Missing argument, in expression 'resize([1,2],)'." },
    { "resize([1,2],x)", &input(), nullptr,
      "Function 'resize()': Second argument (of type 'scalar') is not a strictly positive integer constant, "
      "in expression 'resize([1,2],x)'." },
    { "stats(#0)", &input(), &none,
      "Function 'stats()': Invalid call with an empty image list, in expression 'stats(#0)'." },
    { "A=[1,2];copy(A,)", &input(), nullptr, "Function 'copy()': Missing argument, in expression '...,2];copy(A,)'." },
    { "A=[1,2];copy(A,A,[1])", &input(), nullptr,
      "Function 'copy()': Third argument has invalid type 'vector1' (should be "
      "'scalar'), in expression '...copy(A,A,[1])'." },
  };
  for (const message_case &c : cases) {
    SCOPED_TRACE(c.text);
    // Messages are compared whole, so wording, spacing and the quoted expression all count.
    EXPECT_EQ(error_with(c.text, *c.img, c.list), head + c.message);
  }
  // stats() with another argument is no call of stats().
  EXPECT_EQ(error("stats(5)"),
            head.substr(0, head.size() - 1) + " Unrecognized function call 'stats(5)' in expression 'stats(5)'.");
}

// Argument positions used below: 1 to 5 are the image and its sizes, 6 to 10 the kernel and its
// sizes, 13 the channel mode, 17 to 19 the start, 20 to 22 the end and 23 to 25 the strides. The
// first ten are required.
TEST(ExprImageFunctions, ConvolveArgumentsAndResultSizes) {
  struct size_case {
    std::string text;
    unsigned int size;
  };
  // Made std::string because + can't join two C strings.
  const std::string a9 = A9, a18 = A18;
  // An end of -1 stands for the last index. With strides 2,2,1 on the 3 x 3 image, x and y run
  // from 0 to 2 and give floor(2/2)+1 = 2 positions, so 2*2*1 = 4. On the 9 x 1 image, 1 to 7 by 3
  // gives 3. A vector may hold more values than its sizes need, as A does for a 1 x 1 kernel.
  const size_case cases[] = {
    { a9 + "convolve(A,3,3,1,1,A,3,3,1,1)", 9 },
    { a9 + "correlate(A,3,3,1,1,A,1,1,1,1)", 9 },
    // Strides: floor((end - start) / stride) + 1 per axis.
    { a9 + "convolve(A,3,3,1,1,A,1,1,1,1,0,0,1,0,0,0,0,0,0,-1,-1,-1,2,2,1)", 4 },
    { a9 + "convolve(A,9,1,1,1,A,1,1,1,1,0,0,1,0,0,0,1,0,0,7,0,0,3)", 3 },
    // Starts and ends beyond the image are clamped to its last index.
    { a9 + "convolve(A,3,3,1,1,A,1,1,1,1,0,0,1,0,0,0,1,7,0,50,50,0)", 2 * 1 },
    // Channels: sM for mode 0, max(sA, sM) for 1, sA * sM otherwise.
    { a18 + "convolve(A,3,3,1,2,M,3,3,1,3,0,0,0)", 9 * 3 },
    { a18 + "convolve(A,3,3,1,2,M,3,3,1,3,0,0,1)", 9 * 3 },
    { a18 + "convolve(A,3,3,1,2,M,3,3,1,3,0,0,2)", 9 * 6 },
    { a18 + "convolve(A,3,3,1,2,M,3,3,1,3,0,0,-1)", 9 * 6 },
    // 28 arguments compile.
    { a9 + "convolve(A,3,3,1,1,A,3,3,1,1,1,0,1,-1,-1,-1,0,0,0,-1,-1,-1,1,1,1,1,1,1)", 9 },
  };
  for (const size_case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(result_size(c.text.c_str()), c.size);
  }
  struct message_case {
    std::string text, message;
  };
  const std::string in = ", in expression '";
  // The argument count is checked before the types: nine scalars report too few arguments, not a
  // wrong first type. Start and end are reported after clamping: on 3 x 3, a y start of 9 becomes
  // 2, and ends -1,1,-1 become 2,1,0, so y would run from 2 back to 1.
  const message_case messages[] = {
    { "convolve(1,2,3,4,5,6,7,8,9)",
      "Function 'convolve()': Not enough arguments provided" + in + "convolve(1,2,3,4,5,6,7,8,9)'." },
    { "correlate(1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1)",
      "Function 'correlate()': Too much arguments provided" + in +
        "correlate(1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1(...)'." },
    { "convolve(1,1,1,1,1,[1],1,1,1,1)",
      "Function 'convolve()': First argument has invalid type 'scalar' (should be "
      "'vector')" + in + "convolve(1,1,1,1,1,[1],1,1,1,1)'." },
    { "convolve([1],0,1,1,1,[1],1,1,1,1)",
      "Function 'convolve()': Second argument (of type 'scalar') is not a strictly positive integer constant" +
        in + "convolve([1],0,1,1,1,[1],1,1,1,1)'." },
    { "convolve([1],1,1,1,1,[1],1,1,1,1,1,0,0.5)",
      "Function 'convolve()': 13th argument (of type 'scalar') is not an integer constant" + in +
        "convolve([1],1,1,1,1,[1],1,1,1,1,1,0,0.5)'." },
    { "convolve([1],1,1,1,1,[1],1,1,1,1,1,0,1,0,0,0,0,0,0,0,0,0,0)",
      "Function 'convolve()': 23rd argument (of type 'scalar') is not a strictly positive integer constant" +
        in + "convolve([1],1,1,1,1,[1],1,1,1,1,1,0,1,0,0,0,0,0,0,0,0,0,0)'." },
    { a9 + "convolve(A,9,1,1,1,A,1,1,1,1,1,0,1,0,0,0,5,0,0,2,0,0)",
      "Function 'convolve()': Invalid xyz-start/end arguments (start = (5,0,0), end = (2,0,0))" + in + "..." },
    { a9 + "convolve(A,3,3,1,1,A,1,1,1,1,1,0,1,0,0,0,0,9,0,-1,1,-1)",
      "Function 'convolve()': Invalid xyz-start/end arguments (start = (0,2,0), end = (2,1,0))" + in + "..." },
    // A vector smaller than the image it stands for.
    { "A=[1,2,3,4];convolve(A,3,3,1,1,A,1,1,1,1)",
      "Function 'convolve()': First argument (of type 'vector4') has fewer values than the specified image "
      "(3,3,1,1)" + in + "..." },
  };
  for (const message_case &m : messages) {
    SCOPED_TRACE(m.text);
    // An expected text ending in "..." is matched as a prefix, dots included: they are the ones
    // the message puts before a shortened expression, and what follows them is left open. The size
    // test comes first because size() - 3 is unsigned and would wrap on a shorter text.
    const std::string e = error(m.text.c_str());
    if (m.message.size() > 3 && m.message.compare(m.message.size() - 3, 3, "...") == 0)
      EXPECT_EQ(e.substr(0, head.size() + m.message.size()), head + m.message);
    else
      EXPECT_EQ(e, head + m.message);
  }
}

TEST(ExprImageFunctions, OpcodesOfTheOtherFunctions) {
  // stats(): a 14-vector.
  EXPECT_EQ(result_size("stats()"), 14U);
  // resize() of a vector and copy() compile into their primitives.
  EXPECT_EQ(result_size("resize([1,2],3)"), 3U);
  // back() needs at least one opcode; the copy has to be the last one, after those that build A
  // and B.
  EXPECT_EQ(opcodes("A=[1,2];B=[3,4];copy(A,B)").back(), "mp_copy");
  // A whole pixel steps by the size of a channel plane.
  const std::vector<std::string> pixel = opcodes("copy(I(0,0),I(1,0))");
  // The opcode is searched for anywhere in the list, so its position may change freely.
  EXPECT_NE(std::find(pixel.begin(), pixel.end(), "mp_image_whd"), pixel.end());
  // draw() gives the sprite as its value.
  KovoList<float> list;
  list.insert(Kovo<float>(3, 1, 1, 1, 0.f));
  // The image has 3 pixels and the sprite 2*1*1*1 = 2 values, so a size of 2 can't come from the
  // image.
  EXPECT_EQ(result_size("draw(#0,[1,2],0,0,0,0,2,1,1,1)", input(), &list), 2U);
}

} // namespace image_functions_test
