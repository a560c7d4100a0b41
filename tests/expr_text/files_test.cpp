// Files, folders and dates in expressions: isdir(), isfile(), fsize() and
// date() on a temporary folder, the library's date services, and the
// interpreter hooks called outside any interpreter run.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

#include <gtest/gtest.h>

#include "library/core/utils.h"
#include "tests/expr/expr_helpers.h"

namespace files_test {

using namespace expr_test;
namespace kovo = kovo_library::kovo;

// A temporary folder holding a file of 5 bytes, an empty file, a folder
// and a named pipe; removed at the end.
class ExprFiles : public ::testing::Test {
protected:
  std::string dir;
  void SetUp() override {
    char pattern[] = "/tmp/vamo_expr_filesXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    write(dir + "/five", "12345");
    write(dir + "/empty", "");
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  }
  void TearDown() override {
    for (const char *name : { "/five", "/empty", "/pipe" }) std::remove((dir + name).c_str());
    rmdir((dir + "/sub").c_str());
    rmdir(dir.c_str());
  }
  static void write(const std::string &path, const char *text) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
  }
  // Value of 'function'('path').
  double call(const char *function, const std::string &path) {
    const std::string text = std::string(function) + "('" + path + "')";
    return eval(text.c_str());
  }
};

// Year, month, ... of a time in local time, as date() numbers them.
std::vector<double> local_fields(std::time_t t) {
  std::tm tm;
  localtime_r(&t, &tm);
  return { (double)tm.tm_year + 1900, (double)tm.tm_mon + 1, (double)tm.tm_mday, (double)tm.tm_wday,
           (double)tm.tm_hour, (double)tm.tm_min, (double)tm.tm_sec };
}

TEST_F(ExprFiles, KindsAndSizes) {
  struct file_case {
    const char *name;
    double isdir, isfile, fsize;
  };
  const file_case cases[] = {
    { "/five", 0, 1, 5 },
    { "/empty", 0, 1, 0 },
    { "/sub", 1, 0, -1 },   // (the size of a folder is the system's)
    { "/pipe", 0, 1, -1 },  // opened without blocking; no end to seek
    { "/missing", 0, 0, -1 },
  };
  for (const file_case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + c.name;
    EXPECT_EQ(call("isdir", path), c.isdir);
    EXPECT_EQ(call("isfile", path), c.isfile);
    if (c.isdir == 0) {
      EXPECT_EQ(call("fsize", path), c.fsize);
    }
  }
  EXPECT_EQ(eval("isdir('.')"), 1);
  EXPECT_EQ(eval("isfile('.')"), 0);
  EXPECT_EQ(eval("isfile('')"), 0);
  EXPECT_EQ(eval("isdir('')"), 0);
  EXPECT_EQ(eval("fsize([0])"), -1);  // an empty path
  // A scalar path is no path: 0 without code.
  EXPECT_EQ(eval("isdir(1)"), 0);
  EXPECT_TRUE(opcodes("isfile(x)").empty());
}

TEST_F(ExprFiles, FileDatesAreTheModificationTimes) {
  const std::string path = dir + "/five";
  const std::time_t when = 1700000000;  // 2023-11-14 UTC
  utimbuf times = { when, when };
  ASSERT_EQ(utime(path.c_str(), &times), 0);
  const std::vector<double> expected = local_fields(when);
  const std::string all = "date([0,1,2,3,4,5,6,7,1.5],'" + path + "')";
  std::vector<double> with_bad = expected;
  with_bad.push_back(-1);  // no milliseconds of a file
  with_bad.push_back(-1);  // no such code
  EXPECT_EQ(eval_vector(all.c_str()), with_bad);
  for (int code = 0; code < 7; ++code)
    EXPECT_EQ(eval(("date(" + std::to_string(code) + ",'" + path + "')").c_str()), expected[code]) << code;
  EXPECT_EQ(eval(("date(7,'" + path + "')").c_str()), -1);
  EXPECT_EQ(eval("date(1,'missing file')"), -1);
  EXPECT_EQ(eval_vector("date([0,1],'missing file')"), std::vector<double>({ -1, -1 }));
  EXPECT_EQ(kovo::file_date("", 0), -1);
  EXPECT_EQ(kovo::file_date(path.c_str(), 0), expected[0]);
}

TEST(ExprDates, CurrentDateCodes) {
  const std::vector<double> before = local_fields(std::time(nullptr));
  const std::vector<double> all = eval_vector("date()");
  const std::vector<double> after = local_fields(std::time(nullptr));
  ASSERT_EQ(all.size(), 7U);
  // Unless the clock passed a minute between the readings, the fields agree.
  if (before[5] == after[5]) {
    for (unsigned int k = 0; k < 6; ++k) EXPECT_EQ(all[k], before[k]) << k;
    EXPECT_GE(all[6], before[6]);
    EXPECT_LE(all[6], after[6]);
  }
  EXPECT_EQ(eval("date(0)"), before[0]);
  const double ms = eval("date(7)");
  EXPECT_GE(ms, 0);
  EXPECT_LT(ms, 1000);
  EXPECT_EQ(eval("date(8)"), -1);
  EXPECT_EQ(eval("date(-1)"), -1);
  const std::vector<double> v = eval_vector("date([0,7,9,0.5])");
  ASSERT_EQ(v.size(), 4U);
  EXPECT_EQ(v[0], before[0]);
  EXPECT_TRUE(v[1] >= 0 && v[1] < 1000) << v[1];
  EXPECT_EQ(v[2], -1);
  EXPECT_EQ(v[3], -1);
  EXPECT_EQ(kovo::date(0), before[0]);
  EXPECT_EQ(kovo::date(99), -1);
}

TEST(ExprHooksOutside, HooksWithoutAnInterpreterFail) {
  // A list that no interpreter run owns.
  KovoList<float> list;
  list.insert(Kovo<float>(2, 2, 1, 1, 0.f));
  const char *const calls[][2] = {
    { "run('u 1')", "run" },
    { "store([1],'a')", "store" },
    { "get('a')", "get" },
    { "name(#0)", "name" },
  };
  for (const auto &c : calls) {
    SCOPED_TRACE(c[0]);
    std::string message;
    try {
      parser mp(c[0], "test", input(), nullptr, &list, &list);
      mp(0, 0, 0, 0);
    } catch (const kovo_library::KovoArgumentException &e) {
      message = e.what();
    }
    EXPECT_EQ(message, std::string("[vamo_math_parser] Kovo<float>: Function '") + c[1] +
                         "()': Cannot determine instance of the V'AMO interpreter.");
  }
}

} // namespace files_test
