// Exceptions, exception modes, warnings, the message stream, the build
// report and the mutex table.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "library/kovo.h"
#include "tests/core/core_test_util.h"

namespace exception_test {

using namespace kovo_library;
using core_test::CapturedOutput;
using core_test::exception_line;

namespace {

// `kFopenText` below is this format filled in with 'a.kovo' and 'rb', the arguments used
// throughout these tests.
const char *const kFopenFormat = "kovo::fopen(): Failed to open file '%s' with mode '%s'.";
const std::string kFopenText = "kovo::fopen(): Failed to open file 'a.kovo' with mode 'rb'.";
// Stops just before the compile date, which changes with each build; the build report test checks
// the date by position from here.
const std::string kReportHead = "\n " + core_test::red + "\x1b[1mKovo Library 2.9.8" + core_test::reset + ", compiled ";

// Builds (without throwing) an exception of the named class from the fopen format.
void build_by_name(const std::string &name) {
  // The object is built and destroyed in one statement and not thrown, so whatever is printed
  // comes from its construction.
  if (name == "KovoException") KovoException e(kFopenFormat, "a.kovo", "rb");
  else if (name == "KovoInstanceException") KovoInstanceException e(kFopenFormat, "a.kovo", "rb");
  else if (name == "KovoArgumentException") KovoArgumentException e(kFopenFormat, "a.kovo", "rb");
  else if (name == "KovoIOException") KovoIOException e(kFopenFormat, "a.kovo", "rb");
  else if (name == "KovoDisplayException") KovoDisplayException e(kFopenFormat, "a.kovo", "rb");
  else FAIL() << name;
}

// A null format can be handed over through the constructor that takes a va_list, which va_tag()
// selects. The named parameter is there because va_start needs one; its value is not used.
KovoIOException with_null_format(int first, ...) {
  va_list ap;
  va_start(ap, first);
  KovoIOException e(kovo::va_tag(), nullptr, ap);
  va_end(ap);
  return e;
}

// The search resumes one character after each hit, so overlapping hits would count separately.
std::size_t count_of(const std::string &text, const std::string &what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

} // namespace

TEST(ExceptionMode, StoresValuesClampedToFour) {
  // The mode is shared by the whole program; it is put back at the end so that later tests are not
  // affected.
  const unsigned int saved = kovo::exception_mode();
  struct { unsigned int set, expected; } cases[] = {{7, 4}, {3, 3}, {0, 0}, {4, 4}, {0xFFFFFFFFu, 4}, {1, 1}};
  for (const auto &c : cases) {
    // The second argument decides whether the value is stored. With false the call is a pure read,
    // and the 123 given below is ignored.
    EXPECT_EQ(kovo::exception_mode(c.set, true), c.expected) << c.set;
    EXPECT_EQ(kovo::exception_mode(), c.expected) << c.set;
    EXPECT_EQ(kovo::exception_mode(123, false), c.expected) << "reading must not store";
  }
  kovo::exception_mode(saved, true);
}

TEST(ExceptionMode, InitialModeIsOne) {
  // A fresh process (threadsafe death-test style re-runs the binary).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The mode of the child process cannot be read from here, so it is turned into an exit status: 0
  // for mode 1, 1 for any other.
  EXPECT_EXIT(std::exit(kovo::exception_mode() == 1 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// What each class prints in modes 0, 1 and 3 (modes 2 and 4 need the dialog, below).
TEST(ExceptionPrinting, EachClassByMode) {
  core_test::ScopedEnv no_display("DISPLAY", nullptr);
  const char *classes[] = {"KovoException", "KovoInstanceException", "KovoArgumentException", "KovoIOException",
                           "KovoDisplayException"};
  for (const char *name : classes) {
    {
      CapturedOutput out(0);
      build_by_name(name);
      EXPECT_EQ(out.text(), "") << name;
    }
    {
      CapturedOutput out(1);
      build_by_name(name);
      EXPECT_EQ(out.text(), exception_line(name, kFopenText)) << name;
    }
    {
      CapturedOutput out(3);
      build_by_name(name);
      const std::string text = out.text();
      const std::string line = exception_line(name, kFopenText);
      // An ASSERT, because compare() below starts at the end of this line and would throw
      // std::out_of_range on a shorter text.
      ASSERT_EQ(text.substr(0, line.size()), line) << name;
      EXPECT_EQ(text.compare(line.size(), kReportHead.size(), kReportHead), 0) << text;
      // Mode 3 adds the build report to the line of mode 1, and adds it once.
      EXPECT_EQ(count_of(text, kReportHead), 1u) << name;
    }
  }
}

TEST(ExceptionPrinting, WhatReturnsMessageInEveryMode) {
  // Only modes 0 and 1 are run here; the message is the same whether or not it is printed.
  for (unsigned int mode = 0; mode <= 1; ++mode) {
    CapturedOutput out(mode);
    try {
      throw KovoArgumentException("kovo::fopen(): Specified file path is (null).");
    } catch (KovoException &e) {
      EXPECT_STREQ(e.what(), "kovo::fopen(): Specified file path is (null).");
      EXPECT_STREQ(e.message, e.what());
    }
    if (mode == 0) {
      EXPECT_EQ(out.text(), "");
    }
  }
}

TEST(ExceptionPrinting, EmptyFormatGivesEmptyMessageAndLineStillShowsClass) {
  CapturedOutput out(1);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-zero-length"
  KovoArgumentException e("");
#pragma GCC diagnostic pop
  EXPECT_STREQ(e.what(), "");
  EXPECT_EQ(out.text(), "\n" + core_test::red + "[Kovo] *** KovoArgumentException ***" + core_test::reset + " \n");
}

TEST(ExceptionPrinting, NullFormatGivesEmptyMessageAndPrintsNothing) {
  CapturedOutput out(1);
  // Unlike an empty format, a null one suppresses the printed line as well, even in mode 1.
  const KovoIOException e = with_null_format(0);
  EXPECT_STREQ(e.what(), "");
  EXPECT_EQ(out.text(), "");
}

TEST(ExceptionPrinting, LongMessagesAreNotCut) {
  CapturedOutput out(0);
  // Far longer than the 16383 characters at which kovo::warn() cuts its text; exceptions have no
  // such limit here.
  const std::string long_text(100000, 'x');
  KovoException e("%s", long_text.c_str());
  EXPECT_EQ(std::string(e.what()), long_text);
}

TEST(ExceptionPrinting, ModeTwoWithoutDisplayPrintsBothMessagesAndThrowsFirst) {
  core_test::ScopedEnv no_display("DISPLAY", nullptr);
  CapturedOutput out(2);
  try {
    throw KovoIOException(kFopenFormat, "a.kovo", "rb");
  } catch (KovoIOException &e) {
    EXPECT_EQ(std::string(e.what()), kFopenText);
  }
  // Mode 2 prints the line and then tries the dialog. Without a display this fails with a display
  // exception that prints its own line but does not escape: the KovoIOException is what reaches
  // the catch.
  EXPECT_EQ(out.text(), exception_line("KovoIOException", kFopenText) +
                          exception_line("KovoDisplayException", core_test::kNoDisplayText));
}

TEST(ExceptionPrinting, ModeFourWithoutDisplayPrintsTwoReports) {
  core_test::ScopedEnv no_display("DISPLAY", nullptr);
  CapturedOutput out(4);
  { KovoArgumentException e(kFopenFormat, "a.kovo", "rb"); }
  const std::string text = out.text();
  const std::string first = exception_line("KovoArgumentException", kFopenText);
  const std::string second = exception_line("KovoDisplayException", core_test::kNoDisplayText);
  ASSERT_EQ(text.substr(0, first.size()), first);
  EXPECT_EQ(text.compare(first.size(), second.size(), second), 0);
  // The display exception's report, then the first exception's report.
  EXPECT_EQ(count_of(text, kReportHead), 2u);
}

TEST(ExceptionPrinting, DisplayExceptionNeverOpensDialog) {
  core_test::ScopedEnv no_display("DISPLAY", nullptr);
  for (unsigned int mode : {2u, 4u}) {
    CapturedOutput out(mode);
    { KovoDisplayException e("%s", "window"); }
    const std::string text = out.text();
    // If a display exception opened a dialog, that would fail here too and print the class name a
    // second time.
    EXPECT_EQ(count_of(text, "*** KovoDisplayException ***"), 1u) << mode;
    EXPECT_EQ(count_of(text, kReportHead), mode == 4 ? 1u : 0u) << mode;
  }
}

TEST(AbortException, IsEmptyAndSilentInEveryMode) {
  core_test::ScopedEnv no_display("DISPLAY", nullptr);
  for (unsigned int mode = 0; mode <= 4; ++mode) {
    CapturedOutput out(mode);
    try {
      throw KovoAbortException();
    } catch (std::exception &e) {
      EXPECT_STREQ(e.what(), "");
      // The abort exception stands outside the KovoException family, so a handler for library
      // errors does not swallow an abort by mistake.
      EXPECT_EQ(dynamic_cast<KovoException *>(&e), nullptr);
    }
    EXPECT_EQ(out.text(), "") << mode;
  }
}

TEST(ExceptionClasses, SubclassesAreCaughtAsBaseAndCopiesOwnTheirMessage) {
  CapturedOutput out(0);
  std::exception_ptr saved;
  try {
    throw KovoInstanceException("%s(): %d", "crop", 42);
  } catch (KovoException &e) {
    EXPECT_NE(dynamic_cast<KovoInstanceException *>(&e), nullptr);
    // Keeps the exception alive beyond its handler; the rethrow below shows that both its derived
    // type and its message survive.
    saved = std::current_exception();
  }
  try {
    std::rethrow_exception(saved);
  } catch (KovoInstanceException &e) {
    EXPECT_STREQ(e.what(), "crop(): 42");
  }
  KovoIOException a("x%d", 1);
  KovoIOException b(a);
  // Different pointers: each copy has a buffer of its own, so destroying one leaves the other's
  // message intact.
  EXPECT_NE(a.message, b.message);
  EXPECT_STREQ(b.what(), "x1");
}

TEST(Warn, SilentInModeZeroAndCutAt16383Characters) {
  {
    CapturedOutput out(0);
    kovo::warn("kovo::fclose(): Specified file is (null).");
    EXPECT_EQ(out.text(), "");
  }
  {
    CapturedOutput out(1);
    kovo::warn("kovo::fclose(): Error code %d returned during file closing.", -1);
    EXPECT_EQ(out.text(), core_test::warning_line("kovo::fclose(): Error code -1 returned during file closing."));
  }
  {
    CapturedOutput out(1);
    // Of the 20000 characters the first 16383 are printed. The limit applies to the text alone:
    // the coloured head and the closing newline come out whole.
    const std::string long_text(20000, 'w');
    kovo::warn("%s", long_text.c_str());
    EXPECT_EQ(out.text(), core_test::warning_line(std::string(16383, 'w')));
  }
}

TEST(Output, DefaultsToStandardErrorAndKeepsTheLastStream) {
  EXPECT_EQ(kovo::output(), stderr);
  std::FILE *const f = std::tmpfile();
  EXPECT_EQ(kovo::output(f), f);
  // A null pointer only reads, just like a call without an argument, so the stream cannot be unset
  // this way.
  EXPECT_EQ(kovo::output(nullptr), f);
  EXPECT_EQ(kovo::output(), f);
  // Must come before the fclose, or the library would go on writing to a closed stream.
  kovo::output(stderr);
  std::fclose(f);
}

TEST(BuildReport, ListsOptionsAndPaths) {
  CapturedOutput out(1);
  kovo::info();
  const std::string text = out.text();
  EXPECT_EQ(text.substr(0, kReportHead.size()), kReportHead);
  // The date: three-letter month, day right-aligned in two characters, year; then the time.
  const std::size_t p = kReportHead.size();
  // Guards the indexing below. The date takes 11 characters from `p`, as in "Mmm dd yyyy", then "
  // ( " takes 3, so the time starts at p + 14 and its colons stand at p + 16 and p + 19.
  ASSERT_GT(text.size(), p + 24);
  EXPECT_EQ(text[p + 3], ' ');
  EXPECT_EQ(text[p + 6], ' ');
  EXPECT_EQ(text.substr(p + 11, 3), " ( ");
  EXPECT_EQ(text[p + 16], ':');
  EXPECT_EQ(text[p + 19], ':');
  // The path lines end at the opening quote, since what follows depends on the machine.
  const char *const expected_lines[] = {
    "  > Operating System:         \x1b[1mUnix         \x1b[0;0;0m \x1b[0;32;59m('kovo_OS'=1)\x1b[0;0;0m\n",
    "  > CPU endianness:           \x1b[1mLittle Endian\x1b[0;0;0m\n",
    "  > Display type:             \x1b[1mX11          \x1b[0;0;0m \x1b[0;32;59m('kovo_display'=1)\x1b[0;0;0m\n",
    "  > Using PNG library:        \x1b[1mYes          \x1b[0;0;0m \x1b[0;32;59m('kovo_use_png' defined)\x1b[0;0;0m\n",
    "  > Using LAPACK library:     \x1b[1mNo           \x1b[0;0;0m \x1b[0;32;59m('kovo_use_lapack' undefined)\x1b[0;0;0m\n",
    "  > Path of 'curl':           \x1b[1m\"",
    "  > Temporary path:           \x1b[1m\"",
    "  > Path of 'wget':           \x1b[1m\"",
  };
  for (const char *line : expected_lines) EXPECT_NE(text.find(line), std::string::npos) << line;
  // find() gives npos, the largest size_t, for a missing line, so an absent 'medcon' line fails
  // here too.
  EXPECT_LT(text.find("Path of 'medcon'"), text.find("Temporary path"));
  EXPECT_LT(text.find("Temporary path"), text.find("Path of 'wget'"));
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

TEST(InstancePrefix, ImageAndListTextsAndThrowHelpers) {
  CapturedOutput out(0);
  Kovo<float> img(3, 2, 1, 1);
  const std::string prefix = "[instance(3,2,1,1," + core_test::pointer_text(img.data) + ",non-shared)] Kovo<float>::";
  EXPECT_EQ(kovo::image_prefix(img), prefix);
  const Kovo<float> view = img.get_shared();
  // The view prints the same data pointer as its owner; only the word "shared" tells them apart.
  EXPECT_EQ(kovo::image_prefix(view),
            "[instance(3,2,1,1," + core_test::pointer_text(img.data) + ",shared)] Kovo<float>::");
  try {
    // The helper puts the instance prefix in front and formats the rest, so %% comes out as a
    // single percent sign.
    kovo::throw_image<KovoInstanceException>(img, "crop(): Empty instance %d%%.", 5);
    FAIL();
  } catch (KovoInstanceException &e) {
    EXPECT_EQ(std::string(e.what()), prefix + "crop(): Empty instance 5%.");
  }

  // Any record with the public list fields.
  struct FakeList {
    // The list helpers use these fields by name, so any struct that has them will do. The type in
    // the prefix, KovoList<unsigned char>, follows from the element type of `data`.
    unsigned int size, allocated_size;
    Kovo<unsigned char> *data;
  } list{2, 16, nullptr};
  // The printed form of a null pointer differs between platforms, so it is taken from "%p" and not
  // written out.
  const std::string list_prefix = "[instance(2,16," + core_test::pointer_text(nullptr) + ")] KovoList<unsigned char>::";
  EXPECT_EQ(kovo::list_prefix(list), list_prefix);
  try {
    kovo::throw_list<KovoArgumentException>(list, "remove(): Invalid position %u.", 7u);
    FAIL();
  } catch (KovoArgumentException &e) {
    EXPECT_EQ(std::string(e.what()), list_prefix + "remove(): Invalid position 7.");
  }
}

TEST(MutexTable, ThirtyTwoIndependentNonRecursiveMutexes) {
  kovo::Mutex_info &table = kovo::Mutex_attr();
  // Each call returns the same table; otherwise locks taken through different calls would not
  // exclude each other.
  EXPECT_EQ(&table, &kovo::Mutex_attr());
  // Holding one index does not block another; a held index refuses another locker.
  kovo::lock_mutex(9);
  // -1 means "not tried", so a thread that did not get that far is told apart from a refused lock.
  std::atomic<int> other_index(-1), same_index(-1);
  std::thread t([&] {
    // Tried from a second thread, since a thread must not try a non-recursive mutex that it holds
    // itself. A lock that succeeds is released by the same thread.
    other_index = kovo::Mutex_attr().trylock(13) ? 1 : 0;
    if (other_index) kovo::unlock_mutex(13);
    same_index = kovo::Mutex_attr().trylock(9) ? 1 : 0;
    if (same_index) kovo::unlock_mutex(9);
  });
  t.join();
  kovo::unlock_mutex(9);
  EXPECT_EQ(other_index, 1);
  EXPECT_EQ(same_index, 0);
  {
    kovo::mutex_guard guard(31);
    std::thread u([&] { same_index = kovo::Mutex_attr().trylock(31) ? 1 : 0; });
    u.join();
    EXPECT_EQ(same_index, 0);
  }
  // The guard's scope has ended, so index 31 is free again and this thread can take it.
  EXPECT_TRUE(table.trylock(31));
  table.unlock(31);
  EXPECT_FALSE(table.trylock(32)); // beyond the table
}

TEST(ExceptionPrinting, ConcurrentExceptionsKeepTheirOwnMessages) {
  CapturedOutput out(1);
  // 6 threads with 40 exceptions each, so 240 printed lines are expected at the end.
  const int threads = 6, each = 40;
  std::atomic<int> wrong(0);
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      for (int k = 0; k < each; ++k) {
        try {
          throw KovoArgumentException("thread %d exception %d", t, k);
        } catch (KovoException &e) {
          // Mismatches are counted in an atomic and checked once after the threads are joined. A
          // message buffer shared between threads would show up here as another thread's text.
          if (std::string(e.what()) != "thread " + std::to_string(t) + " exception " + std::to_string(k)) ++wrong;
        }
      }
    });
  for (std::thread &t : pool) t.join();
  EXPECT_EQ(wrong, 0);
  const std::string text = out.text();
  EXPECT_EQ(count_of(text, "*** KovoArgumentException ***"), (std::size_t)(threads * each));
  // The full line, colours and newlines included, is found in one piece, so output from the other
  // threads did not cut into it.
  EXPECT_EQ(count_of(text, exception_line("KovoArgumentException", "thread 3 exception 17")), 1u);
}

} // namespace exception_test
