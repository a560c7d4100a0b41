// The functions that reach the interpreter running an expression, end to
// end through the vamo-run tool: run(), store(), get(), name() and expr(),
// and the string and image functions as scripts use them.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/vamo_run_tool.h"

namespace hooks_run_test {

namespace {

struct line_case {
  std::string line;
  bool succeeds;
  // The status text, or the last line of the error; an error ending in
  // "*" is matched up to it.
  std::string expected;
};

void expect_lines(const std::vector<line_case> &cases) {
  for (const line_case &c : cases) {
    SCOPED_TRACE(c.line);
    const vamo_test::run_result r = vamo_test::run_vamo_tool(c.line, "", "", 60);
    if (!c.succeeds && !c.expected.empty() && c.expected.back() == '*') {
      EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
      const std::string prefix = c.expected.substr(0, c.expected.size() - 1);
      EXPECT_EQ(r.last_error_line().substr(0, prefix.size()), prefix);
    } else
      vamo_test::expect_status_or_error(r, c.succeeds, c.expected);
  }
}

const std::string eval_error = "*** Error in ./ *** Command 'eval': ";

} // namespace

TEST(ExprHooksRun, IssueExamples) {
  expect_lines({
    { "u {stov('\\x20-12.5')},{stov('0x1F')}", true, "-12.5,31" },
    { "u {`vtos([1,2,3],0,3)`}", true, "1,2" },
    { "a=hi u {get('a',4,1)}", true, "104,105,0,0" },
    { "u {store([1],'a-b')}", false,
      "*** Error in ./ *** Item substitution '{store([1],'a-b')}': Function 'store()': Invalid variable name "
      "'a-b'." },
    { "input 5,1 fill x+5 u {crop(#0,-1,0,0,0,3,1,1,1,1)}", true, "5,5,6" },
  });
}

TEST(ExprHooksRun, RunReturnsTheStatusOrFailsWithTheErrorText) {
  expect_lines({
    { "eval \"run('u 42')\"", true, "42" },
    { "eval \"run('u ',40+2)\"", true, "42" },
    // No status set by the commands: the status left before.
    { "u 5 eval \"run('x=1')\"", true, "5" },
    { "eval \"isnan(run('x=1'))\"", true, "1" },
    { "u abc eval \"isnan(run('x=1'))\"", true, "1" },
    { "eval \"isnan(run('u ',1+2,',',[65,66]))\"", true, "1" },  // "3,AB"
    // The commands change the interpreter's images and variables.
    { "eval \"run('a=7');get('a')\"", true, "7" },
    { "eval \"run('3,2');0\" u {w#0},{h#0}", true, "3,2" },
    // An image removed by run() reads 0 afterwards, and nothing crashes.
    { "1 fill 9 eval \"run('rm');i(0,0)\"", true, "0" },
    { "2,1 fill 4 eval \"run('rm');I#0\"", true, "0" },
    { "3,1 fill \"x==1?run('rm'):0;x+10\" u {$!}", true, "0" },
    { "3,1 fill \"x==1?run('1,1'):0;x+10\" u {crop(#0)}", true, "10,11,12" },
    // Errors: the interpreter's message, and the call stack back at its depth.
    { "eval \"run('error boom')\"", false,
      eval_error + "Function 'run()': *** Error in ./*expr/ *** boom" },
    { "eval \"run('foo_unknown_command')\"", false,
      eval_error + "Function 'run()': *** Error in ./*expr/ *** Unknown command or filename "
                   "'foo_unknown_command'." },
  });
}

TEST(ExprHooksRun, StoreAndGetRoundTrips) {
  expect_lines({
    { "eval \"store([1,2,3],'v',2,2,1,1);get('v',4)\"", true, "1,2,3,0" },
    { "eval \"store([1,2,3],'v',2,2,1,1)\" eval \"get('v',6)\"", true, "1,2,3,0,0,0" },
    { "eval \"store([1,2,3,4,5],'v',2,2,1,1);get('v',5)\"", true, "1,2,3,4,0" },
    { "eval \"store([1,2],'v',2,1,1,1,1);get('v',3)\"", true, "1,2,0" },  // compressed
    { "eval \"store(7,'v');get('v',2)\"", true, "7,0" },
    { "eval \"store([1,2,3],'v');get('v',3)\"", true, "1,2,3" },
    { "eval \"store([1,2],'v',0);get('v',2)\"", true, "0,0" },  // an empty image
    { "eval \"store([4,5],'v');V=get('v',2);V[1]\"", true, "5" },
    { "eval \"store([1,2,3],'v',2,2,1,1);get('v')\"", false,
      eval_error + "Function 'get()': Variable 'v' has value '\x1d*store/v', cannot be returned as a "
                   "scalar." },
    // A variable of the store command: one image reads back, more do not.
    { "1,2 fill 4 store v eval \"get('v',3)\"", true, "4,4,0" },
    { "1 2 store v eval \"get('v',3)\"", false,
      eval_error + "Function 'get()': Variable 'v' stores 3 images, cannot be returned as a single vector." },
    { "eval \"store([1],'v',-1)\"", false,
      eval_error + "Function 'store()': Specified image dimensions (-1,1,1,1) are invalid." },
    { "eval \"store([1],'v',1,1,1,-2)\"", false,
      eval_error + "Function 'store()': Specified image dimensions (1,1,1,-2) are invalid." },
    { "eval \"store([1],'1x')\"", false, eval_error + "Function 'store()': Invalid variable name '1x'." },
    { "eval \"store([1],'" + std::string(255, 'a') + "');1\"", true, "1" },
    { "eval \"store([1],'" + std::string(256, 'a') + "')\"", false,
      eval_error + "Function 'store()': Invalid variable name '" + std::string(256, 'a') + "'." },
    // Sizes whose product does not fit in 32 bits get the allocation error.
    { "eval \"store([1],'v',65536,65536,65536,65536)\"", false,
      eval_error + "Specified size (65536,65536,65536,65536) overflows 'size_t'." },
  });
  // A build with the address sanitizer aborts on a 32 GiB request instead
  // of failing it.
  if (!vamo_test::address_sanitizer_build)
    expect_lines({
      { "eval \"store([1],'v',65536,65536,2,1)\"", false,
        eval_error + "Failed to allocate memory (32.0 Gio) for image (65536,65536,2,1)." },
    });
}

TEST(ExprHooksRun, GetReadsNumbersListsAndTexts) {
  expect_lines({
    { "a=3.5 eval \"get('a')\"", true, "3.5" },
    { "a=3.5 eval \"get('a',3)\"", true, "3.5,0,0" },
    { "a=1,2 eval \"get('a',3)\"", true, "1,2,0" },
    { "a=1,2,3,4 eval \"get('a',2)\"", true, "1,2" },
    { "a=\"2 apples\" eval \"get('a')\"", true, "2" },  // anything may follow a scalar
    { "a=hi eval \"get('a',8,1)\"", true, "104,105,0,0,0,0,0,0" },
    { "a=hi eval \"get('a',1,1)\"", true, "104" },
    { "eval \"get('zz',3,1)\"", true, "0,0,0" },
    { "eval \"isnan(get('zz',0,1))\"", true, "1" },
    { "a=xyz eval \"get('a',3)\"", false,
      eval_error + "Function 'get()': Variable 'a' has value 'xyz', cannot be returned as a vector." },
    { "a=xyz eval \"get('a')\"", false,
      eval_error + "Function 'get()': Variable 'a' has value 'xyz', cannot be returned as a scalar." },
    { "eval \"get('zz')\"", false, eval_error + "Function 'get()': Undefined variable 'zz'." },
    { "eval \"get('a-b')\"", false, eval_error + "Function 'get()': Invalid variable name 'a-b'." },
    // The newest image of that name, then the environment.
    { "1 nm pic eval \"get('pic')\"", true, "0" },
    { "1 1 nm pic eval \"get('pic')\"", true, "1" },
  });
}

// Shapes drawn from an expression match the same shapes drawn by the
// drawing commands.
TEST(ExprHooksRun, ShapesMatchTheDrawingCommands) {
  const std::string show = " u {crop(#0)}";
  const std::pair<const char *, const char *> pairs[] = {
    { "9,7,1,3 eval \"polygon(4,0,0,7,1,8,6,1,5,1,7,8,9)\"", "9,7,1,3 polygon 4,0,0,7,1,8,6,1,5,1,7,8,9" },
    { "9,7 eval \"polygon(3,1,1,7,2,3,6,0.5,4)\"", "9,7 polygon 3,1,1,7,2,3,6,0.5,4" },
    { "9,7 eval \"polygon(-3,1,1,7,2,3,6,1,0xF0F0F0F0,4)\"", "9,7 polygon 3,1,1,7,2,3,6,1,0xF0F0F0F0,4" },
    { "21,21,1,2 eval \"ellipse(10,10,8,4,30,1,5,6)\"", "21,21,1,2 ellipse 10,10,8,4,30,1,5,6" },
    { "21,21 eval \"ellipse(10,10,-8,-4,30,0.5,0xFF00FF00,5)\"", "21,21 ellipse 10,10,8,4,30,0.5,0xFF00FF00,5" },
  };
  for (const auto &p : pairs) {
    SCOPED_TRACE(p.first);
    const vamo_test::run_result a = vamo_test::run_vamo_tool(p.first + show, "", "", 60);
    const vamo_test::run_result b = vamo_test::run_vamo_tool(p.second + show, "", "", 60);
    ASSERT_EQ(a.exit_code, 0) << a.err;
    ASSERT_EQ(b.exit_code, 0) << b.err;
    EXPECT_EQ(a.status(), b.status());
    EXPECT_NE(a.status().find_first_not_of("0,"), std::string::npos);  // something was drawn
  }
}

TEST(ExprHooksRun, NameAndExpr) {
  expect_lines({
    { "1 nm abc eval \"name(#0,2)\"", true, "97,98" },
    { "1 nm abc eval \"name(#0,3)\"", true, "97,98,99" },
    { "1 nm abc eval \"name(#-1,5)\"", true, "97,98,99,0,0" },
    { "1 nm abc 1 nm de eval \"name(#3,4)\"", true, "100,101,0,0" },  // modulo the list size
    { "1 nm abc eval \"N=name();N[0]+N[3]+N[1023]\"", true, "97" },
    { "1,1 nm abc fill \"N=name(2);N[x]\" u {crop(#0)}", true, "97" },
    { "eval \"expr('x',3,1,1,1)\"", true, "0,1,2" },
    { "eval \"expr('x+10*y',2,2,1,1)\"", true, "0,1,10,11" },
    { "eval \"expr('x+10*y',2,2)\"", true, "0" },  // d missing: evaluated once
    { "eval \"expr('1+1')\"", true, "2" },
    { "eval \"expr('x',3)\"", true, "0" },  // h missing: evaluated once
    { "1 fill 5 eval \"expr('i#0+1')\"", true, "6" },
    { "eval \"expr('1+')\"", false, eval_error + "Unrecognized item '1+' in expression '1+'." },
    { "eval \"expr('foo(',2,1,1,1)\"", false, "*** Error in ./ *** Command 'eval': *" },
  });
}

TEST(ExprHooksRun, ImageFunctions) {
  expect_lines({
    { "input 5,1 fill x+5 u {crop(#0,-1,0,0,0,3,1,1,1,0)}", true, "0,5,6" },
    { "3,2 fill x+10*y eval crop()", true, "0,1,2,10,11,12" },
    { "3,2 fill x+10*y eval crop(5)", true, "0,1,2,10,11,12" },
    { "3,2 fill x+10*y eval crop(1,3)", true, "1,2,0,11,12,0" },
    { "3,2 fill x+10*y eval crop(1,3,1)", true, "1,2,2,11,12,12" },
    { "3,2 fill x+10*y eval \"crop([1,1,0,0],2,1,1,1)\"", true, "11,12" },
    { "3,2 fill x+10*y eval \"crop(#0,1,0,2,2)\"", true, "1,2,11,12" },
    { "3,2 fill x+10*y eval \"crop(#0,-1,0,0,0,2,1,1,1,2)\"", true, "2,0" },
    { "3,2 fill x+10*y eval \"crop(#0,-2,0,0,0,2,1,1,1,3)\"", true, "1,0" },
    { "0 eval \"crop(#0,0,0,0,0,2,1,1,1)\"", true, "0,0" },
    { "0 eval \"crop(#0)\"", false,
      eval_error + "Function 'crop()': Cannot crop empty image when some xyzc-coordinates are unspecified, "
                   "in expression 'crop(#0)'." },
    // crop() reads the image as it was before the fill.
    { "3,1 fill x+1 fill \"crop()[x]+crop()[(x+1)%3]\" u {crop(#0)}", true, "3,5,4" },
    // draw(): sprites, the value of the call, the sprite message.
    { "3,3 eval \"draw(#0,[1,2,3,4,5],0,0,0,0,2,2,1,1)\" u {crop(#0)}", true, "1,2,0,3,4,0,0,0,0" },
    { "3,3 eval \"draw(#0,[7,8],1,2,0,0,2,1,1,1)\" u {crop(#0)}", true, "0,0,0,0,0,0,0,7,8" },
    { "3,1 eval \"draw(#0,[7,8,9],0,0)\" u {crop(#0)}", true, "7,8,9" },  // sizes of the target
    { "3,3 eval \"draw(#0,[7,8],[1,2],2,1,1,1)\" u {crop(#0)}", true, "0,0,0,0,0,0,0,7,8" },
    { "3,1 eval \"draw(#0,[4,6,8],0,0,0,0,3,1,1,1,0.5)\" u {crop(#0)}", true, "2,3,4" },
    { "3,3 eval \"draw(#0,[1,2],0,0,0,0,2,1,1,1)\"", true, "1,2" },
    { "3,3 eval \"draw([1,2,3],0,0,0,0,2,2,1,1)\"", false,
      eval_error + "Function 'draw()': Sprite dimension (3 values) and specified sprite geometry (2,2,1,1) "
                   "(4 values) do not match." },
    { "3,3 eval \"draw(#0,[1,2,3,4],0,0,0,0,2,2,1,1,1,[1,1,1])\"", false,
      eval_error + "Function 'draw()': Mask dimension (3 values) and specified sprite geometry (2,2,1,1) "
                   "(4 values) do not match." },
    // ellipse() and polygon(): the argument checks.
    { "3,3 eval \"ellipse(1,2)\"", false, eval_error + "Function 'ellipse()': Invalid arguments '1,2'. " },
    { "3,3 eval \"ellipse(#0,1,2)\"", false, eval_error + "Function 'ellipse()': Invalid arguments '#0,1,2'. " },
    { "3,3 eval \"ellipse(#0)\"", false, eval_error + "Function 'ellipse()': Invalid arguments '#0'. " },
    { "3,3 eval \"ellipse(#-1,[0.5,2])\"", false,
      eval_error + "Function 'ellipse()': Invalid arguments '#0,0.5,2'. " },
    { "3,3 eval \"polygon(3,0,0,10,0)\"", false,
      eval_error + "Function 'polygon()': Invalid arguments '3,0,0,10,0'. " },
    { "3,3 eval \"polygon(0)\"", false, eval_error + "Function 'polygon()': Invalid arguments '0'. " },
    { "3,3 eval \"polygon(-2,0,0,1)\"", false, eval_error + "Function 'polygon()': Invalid arguments '-2,0,0,1'. " },
    // resize(#ind): percent sizes, the fill conflict.
    { "10,4 eval \"resize(#0,-50)\" u {w#0},{h#0}", true, "5,4" },
    { "10,4 eval \"resize(#0,20,-100)\" u {w#0},{h#0}", true, "20,4" },
    { "2,1 fill x+1 eval \"resize(#0,4,1,1,1,1)\" u {crop(#0)}", true, "1,1,2,2" },
    { "2,1 fill x+1 eval \"resize(#0,3,1,1,1,0)\" u {crop(#0)}", true, "1,2,0" },
    { "2,1 fill x+1 eval \"resize(#0,3,1,1,1,-1)\" u {crop(#0)}", true, "1,2,0" },
    { "10,4 fill \"resize(#0,5);x\"", false,
      "*** Error in ./ *** Command 'fill': Function 'resize()': Cannot both fill and resize image (10,4,1,1) "
      "to new dimensions (5,4,1,1)." },
    // The library's message is formatted while no lock is held.
    { "2,1 eval \"resize(#0,3,1,1,1,9)\"", false,
      eval_error + "Invalid specified interpolation 9 (should be { -1=raw | 0=none | 1=nearest | 2=average | "
                   "3=linear | 4=grid | 5=cubic | 6=lanczos })." },
    // draw() through a mask: |m*o|*S + (max - max(m*o,0))*I, over max.
    { "3,1 fill 10 eval \"draw(#0,[4,6,8],0,0,0,0,3,1,1,1,1,[2,0,1],2)\" u {crop(#0)}", true, "4,10,9" },
    { "3,1 fill 10 eval \"draw(#0,[4,6,8],0,0,0,0,3,1,1,1,0.5,[2,0,2],2)\" u {crop(#0)}", true, "7,10,9" },
    // A mask of two channels, and of one (size 3 over 2 pixels: one channel, repeated).
    { "2,1,1,2 eval \"draw(#0,[1,2,3,4],0,0,0,0,2,1,1,2,1,[1,0,0,1])\" u {crop(#0)}", true, "1,0,0,4" },
    { "2,1,1,2 eval \"draw(#0,[1,2,3,4],0,0,0,0,2,1,1,2,1,[1,0,1])\" u {crop(#0)}", true, "1,0,3,0" },
    { "3,1 eval \"draw(#0,[5,6],1,0,0,0,2,1,1,1,1,[1,1])\" u {crop(#0)}", true, "0,5,6" },
    // ellipse(): colours repeat cyclically over the channels, extra values are dropped.
    { "1,1,1,3 eval \"ellipse(0,0,1,1,0,1,255)\" u {crop(#0)}", true, "255,255,255" },
    { "1,1,1,3 eval \"ellipse(0,0,1,1,0,1,255,0)\" u {crop(#0)}", true, "255,0,255" },
    { "1,1,1,3 eval \"ellipse(#0,0,0,1,1,0,1,1,2,3,4)\" u {crop(#0)}", true, "1,2,3" },
    // Nothing drawn: an outline of pattern 0; a filled ellipse of negative radii.
    { "5,5 fill 1 eval \"ellipse(2,2,-2,-2,0,1,0,9)\" u {sum(crop(#0))}", true, "25" },
    { "5,5 fill 1 eval \"ellipse(2,2,-2,-2)\" u {sum(crop(#0))}", true, "25" },
    // A filled disc of colour 0 and an outline of the full pattern.
    { "11,11 fill 1 eval \"ellipse(5,5,5)\" u {i(#0,5,5)},{i(#0,0,0)},{i(#0,5,0)}", true, "0,1,0" },
    { "11,11 fill 1 eval \"ellipse(5,5,-5,-5,0,1)\" u {i(#0,5,5)},{i(#0,0,5)},{i(#0,10,5)}", true, "1,0,0" },
    // polygon(): the outline of a square (12 pixels), with the pattern 0, one vertex (a point).
    { "4,4 eval \"polygon(-4,0,0,3,0,3,3,0,3,1,~0,7)\" u {sum(crop(#0))}", true, "84" },
    { "4,4 eval \"polygon(-4,0,0,3,0,3,3,0,3,1,0,7)\" u {sum(crop(#0))}", true, "0" },
    { "3,3 eval \"polygon(1,1.5,0.5,0.5,4)\" u {crop(#0)}", true, "0,0,0,0,0,2,0,0,0" },
    { "3,3 eval \"polygon(1,1,1,1,4)\" u {crop(#0)}", true, "0,0,0,0,4,0,0,0,0" },
    // convolve() and correlate() of vectors: the kernel mirrored or not.
    { "u {correlate([1,2,3],3,1,1,1,[0,0,1],3,1,1,1,0)}", true, "2,3,0" },
    { "u {convolve([1,2,3],3,1,1,1,[0,0,1],3,1,1,1,0)}", true, "0,1,2" },
    { "u {correlate([1,2,3],3,1,1,1,[1,1,1],3,1,1,1,1)}", true, "4,6,8" },
    { "u {correlate([1,2,3,4],4,1,1,1,[1],1,1,1,1,0,0,1,-1,-1,-1,0,0,0,-1,-1,-1,2)}", true, "1,3" },
    // Every pair of channels: the image channel varies fastest.
    { "u {correlate([1,2,3,4],2,1,1,2,[1,10],1,1,1,2,0,0,2)}", true, "1,2,3,4,10,20,30,40" },
    // copy() and the vector resize() run: copy(destination,source).
    { "u {A=[1,2];B=[3,4];copy(A,B);A}", true, "3,4" },
    { "u {A=[1,2,3,4];B=[9,8];copy(A[1],B[0],2,1,1);A}", true, "1,9,8,4" },
    { "u {A=[1,2];B=[3,4];swap(A,B);[A,B]}", true, "3,4,1,2" },
    { "u {resize([1,2],4,1)}", true, "1,1,2,2" },
  });
}

} // namespace hooks_run_test
