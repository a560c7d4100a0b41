// Evaluation over runs of points against evaluation point by point: the
// same values to the bit (NaN, infinities and signed zeros included) on
// generated expressions and on tables of fill forms, over widths that are
// not a multiple of the run length; programs with state carried between
// points, image reads away from the current point, side effects or random
// numbers keep the point by point order.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expr/math_parser.h"
#include "expr/eval/mp_runs.h"

namespace fill_runs_test {

using namespace kovo_library;

namespace {

typedef Kovo<float>::kovo_math_parser parser;

std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof(b));
  return b;
}
std::uint32_t bits(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof(b));
  return b;
}

// Whether the expression's program qualifies for runs.
bool qualifies(const std::string &text) {
  const Kovo<float> img(7, 5, 2, 2, 0.f);
  Kovo<float> out(img, false);
  parser mp(text.c_str(), "fill", img, &out, nullptr, nullptr, true);
  kovo_mp_runs<float> runs;
  return runs.prepare(mp);
}

// Compares runs with point by point evaluation on a W x H x D x S image:
// the doubles of both (when the program qualifies), and the image that
// fill produces with the image filled point by point. Returns whether the
// program qualified.
bool compare(const std::string &text, unsigned int W, unsigned int H, unsigned int D, unsigned int S) {
  SCOPED_TRACE(text + " on " + std::to_string(W) + "x" + std::to_string(H) + "x" +
               std::to_string(D) + "x" + std::to_string(S));
  const Kovo<float> shape(W, H, D, S, 0.f);
  Kovo<float> reference(shape, false);
  {
    Kovo<float> input(reference, true);
    parser mp(text.c_str(), "fill", input, &reference, nullptr, nullptr, true);
    float *ptr = reference.data;
    for (unsigned int c = 0; c < S; ++c)
      for (unsigned int z = 0; z < D; ++z)
        for (unsigned int y = 0; y < H; ++y)
          for (unsigned int x = 0; x < W; ++x) *(ptr++) = (float)mp(x, y, z, c);
  }
  bool prepared;
  {
    Kovo<float> out(shape, false), by_point(shape, false);
    parser mp_runs(text.c_str(), "fill", shape, &out, nullptr, nullptr, true);
    parser mp_point(text.c_str(), "fill", shape, &out, nullptr, nullptr, true);
    kovo_mp_runs<float> runs;
    prepared = runs.prepare(mp_runs);
    if (prepared) {
      unsigned int mismatches = 0;
      for (unsigned int c = 0; c < S; ++c)
        for (unsigned int z = 0; z < D; ++z)
          for (unsigned int y = 0; y < H; ++y)
            for (unsigned int x0 = 0; x0 < W; x0 += kovo_mp_runs<float>::max_run) {
              const unsigned int n = std::min(W - x0, kovo_mp_runs<float>::max_run);
              mp_runs.mem.data[parser::slot_y] = y;
              mp_runs.mem.data[parser::slot_z] = z;
              mp_runs.mem.data[parser::slot_c] = c;
              unsigned int stride;
              const double *values = runs.evaluate(x0, n, stride);
              for (unsigned int i = 0; i < n; ++i) {
                const double expected = mp_point(x0 + i, y, z, c);
                if (bits(values[i * stride]) != bits(expected) && mismatches++ < 5)
                  ADD_FAILURE() << "at (" << x0 + i << "," << y << "," << z << "," << c << "): run "
                                << values[i * stride] << ", point " << expected;
              }
            }
    }
  }
  Kovo<float> filled(shape, false);
  std::memset((void *)filled.data, 0, filled.size() * sizeof(float));
  filled.fill_from_expression(text.c_str(), 1);
  unsigned int mismatches = 0;
  for (std::size_t k = 0; k < filled.size(); ++k)
    if (bits(filled.data[k]) != bits(reference.data[k]) && mismatches++ < 5)
      ADD_FAILURE() << "fill differs at offset " << k << ": " << filled.data[k] << " instead of "
                    << reference.data[k];
  return prepared;
}

// Random expressions over x, y, z, c, the sizes, awkward constants, the
// operators and the scalar functions, with variables assigned first.
class generator {
public:
  explicit generator(unsigned int seed) : rng(seed) {}

  std::string program() {
    vars.clear();
    std::string text;
    const unsigned int n_assign = pick(3);
    for (unsigned int k = 0; k < n_assign; ++k) {
      const std::string name = std::string("v") + (char)('a' + k);
      text += name + "=" + expression(3) + ";";
      vars.push_back(name);
    }
    return text + expression(4);
  }

private:
  std::mt19937 rng;
  std::vector<std::string> vars;

  unsigned int pick(unsigned int n) { return std::uniform_int_distribution<unsigned int>(0, n - 1)(rng); }

  std::string leaf() {
    static const char *const names[] = { "x", "y", "z", "c", "w", "h", "x", "x", "y" };
    static const char *const constants[] = {
      "0", "1", "-1", "0.5", "3", "7", "256", "1e308", "-1e-300", "nan", "inf", "-inf", "2.5",
      "1e20", "-0", "0.1", "100", "33", "(0/0)", "(-1/0)", "pi", "4294967296", "-7.5",
    };
    const unsigned int k = pick(10);
    if (k < 4) return names[pick(sizeof(names) / sizeof(*names))];
    if (k < 5 && !vars.empty()) return vars[pick((unsigned int)vars.size())];
    if (k < 6) return "(x-" + std::to_string(pick(400)) + ")";
    return constants[pick(sizeof(constants) / sizeof(*constants))];
  }

  std::string expression(unsigned int depth) {
    if (!depth || pick(5) == 0) return leaf();
    const std::string a = expression(depth - 1);
    static const char *const binary[] = {
      "+", "-", "*", "/", "%", "^", "<", ">", "<=", ">=", "==", "!=", "&&", "||", "&", "|",
      "<<", ">>", "+", "*", "-",
    };
    static const char *const unary[] = {
      "sin", "cos", "sqrt", "abs", "floor", "ceil", "exp", "log", "int", "sign", "isnan", "isinf",
      "tan", "atan", "cbrt", "sinc", "isint", "isbool", "log2", "log10", "tanh", "asin",
    };
    switch (pick(9)) {
      case 0: return "(" + a + "?" + expression(depth - 1) + ":" + expression(depth - 1) + ")";
      case 1: return std::string(unary[pick(sizeof(unary) / sizeof(*unary))]) + "(" + a + ")";
      case 2: {
        static const char *const prefix[] = { "-", "!", "~", "+" };
        return std::string("(") + prefix[pick(4)] + a + ")";
      }
      case 3: {
        static const char *const three[] = { "cut(", "round(", "gauss(", "lerp(" };
        return std::string(three[pick(4)]) + a + "," + expression(depth - 1) + "," +
               expression(depth - 1) + ")";
      }
      case 4: return "atan2(" + a + "," + expression(depth - 1) + ")";
      case 5: return "(" + a + ")^" + std::to_string(2 + pick(3));
      default:
        return "(" + a + binary[pick(sizeof(binary) / sizeof(*binary))] + expression(depth - 1) + ")";
    }
  }
};

TEST(FillRuns, GeneratedExpressionsGiveTheSameBitsAsPointByPoint) {
  generator gen(20261217);
  unsigned int qualified = 0, total = 0;
  for (unsigned int k = 0; k < 400; ++k) {
    const std::string text = gen.program();
    // Some generated texts do not compile (a vector where a scalar is
    // needed, ...): they are not what is compared here.
    try {
      const Kovo<float> img(1, 1, 1, 1, 0.f);
      parser probe(text.c_str(), "fill", img);
    } catch (KovoException &) {
      continue;
    }
    ++total;
    if (compare(text, 261 + k % 7, 2, 1, 2)) ++qualified;
    if (HasFailure()) break;
  }
  EXPECT_GT(total, 300u);
  EXPECT_GT(qualified, total * 9 / 10);  // almost every such program runs by runs
}

struct form {
  const char *text;
  bool runs;  // whether the program qualifies for runs
};

TEST(FillRuns, FillFormsGiveTheSameBitsAsPointByPoint) {
  const form forms[] = {
    { "x", true },
    { "x+y", true },
    { "x*y/(w*h)", true },
    { "(x-w/2)^2+(y-h/2)^2<(w/3)^2?255:0", true },
    { "(x*3+y*7)%256", true },
    { "sin(x/100)*cos(y/100)*127+128", true },
    { "x*y+1", true },
    { "x/3", true },
    { "w", true },
    { "c?x:-x", true },
    { "x<10||y>1", true },
    { "x<10&&y>0", true },
    { "z*1000+c*100+y*10+x", true },
    { "a=x*2;b=a+y;a*b-3", true },
    { "a=x;a=a*a;a+1", true },           // a variable written twice, read after each write
    { "x>100?(ta=x+1;ta*2):(tb=y;tb-1)", true },
    { "begin(k=w/3);x*k", true },
    { "begin(k=2);x>k?x:k", true },
    { "x/0", true },
    { "(x-130)/0", true },
    { "0/0*x", true },
    { "-0*x", true },
    { "x>128?nan:inf", true },
    { "isnan(x/(x-5))", true },
    { "round(x/7,0.25,1)+cut(y,0,1)", true },
    { "x<<3|y", true },
    { "~x&255", true },
    { "1e308*x*10", true },
    { "i+1", true },                    // reads the image at the current point
    // Programs that keep the order of the points.
    { "begin(s=0);s+=1", false },       // a variable carried from point to point
    { "begin(s=0);s=s+x;s", false },
    { "x>3?(a=1):a", false },           // a read where the branch that writes it did not run
    { "a=x;x>100?(a=y):0;a", false },   // a written in a branch, read after it
    { "for(k=0,k<3,++k,0);x", false }, // a loop
    { "v=x*2;v+y;end(v+1)", false },    // an end() reads the last point's values
    { "u*0+x", false },                 // random numbers
  };
  for (const form &f : forms) {
    EXPECT_EQ(qualifies(f.text), f.runs) << f.text;
    for (const unsigned int W : { 1u, 255u, 256u, 257u, 700u, 1024u, 1025u })
      compare(f.text, W, 3, 2, 2);
  }
}

// The results of order-dependent programs, computed independently.
TEST(FillRuns, OrderDependentProgramsKeepThePointOrder) {
  Kovo<float> img(300, 2, 1, 1, 0.f);
  img.fill_from_expression(">x?i(x-1)+1:y*1000", 1);  // reads what it wrote
  for (unsigned int y = 0; y < 2; ++y)
    for (unsigned int x = 0; x < 300; ++x) ASSERT_EQ(img(x, y), (float)(y * 1000 + x));
  img.fill_from_expression("begin(s=0);s+=1", 1);
  for (unsigned int k = 0; k < img.size(); ++k) ASSERT_EQ(img.data[k], (float)(k + 1));
  img.fill_from_expression("<begin(s=0);s+=1", 1);  // backwards
  for (unsigned int k = 0; k < img.size(); ++k) ASSERT_EQ(img.data[k], (float)(img.size() - k));
}

TEST(FillRuns, BackwardsAndDoubleImagesGiveTheSameValues) {
  for (const char *text : { "(x-w/2)^2+(y-h/2)^2<(w/3)^2?255:0", "sin(x/100)*cos(y/100)*127+128" }) {
    Kovo<float> forward(333, 4, 1, 2, 0.f), backward(333, 4, 1, 2, 0.f);
    forward.fill_from_expression(text, 1);
    backward.fill_from_expression((std::string("<") + text).c_str(), 1);
    EXPECT_EQ(std::memcmp(forward.data, backward.data, forward.size() * sizeof(float)), 0) << text;
    Kovo<double> exact(333, 4, 1, 2, 0.0);
    exact.fill_from_expression(text, 1);
    Kovo<double>::kovo_math_parser mp(text, "fill", exact, &exact, nullptr, nullptr, true);
    for (unsigned int c = 0; c < 2; ++c)
      for (unsigned int y = 0; y < 4; ++y)
        for (unsigned int x = 0; x < 333; ++x)
          ASSERT_EQ(bits(exact(x, y, 0, c)), bits(mp(x, y, 0, c))) << text << " at " << x;
  }
}

} // namespace

} // namespace fill_runs_test
