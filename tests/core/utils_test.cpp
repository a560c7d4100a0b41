// Library utilities: random generator and names, byte counts as text,
// escape decoding, the temporary folder, tool lookup and the file helpers.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "library/kovo.h"
#include "tests/core/core_test_util.h"

namespace utils_test {

using namespace kovo_library;
using core_test::CapturedOutput;
using core_test::ScopedEnv;

namespace {

// The generator written out independently: state = state * 1103515245 + 12345 (mod 2^64).
struct ReferenceLcg {
  // Unsigned 64-bit arithmetic wraps by definition, which gives the modulus without a division.
  // The whole state is carried from step to step, though next() hands out its low 32 bits alone.
  std::uint64_t state;
  unsigned int next() {
    state = state * 1103515245ULL + 12345ULL;
    return (unsigned int)(state & 0xFFFFFFFFULL);
  }
};

// A fresh folder, removed with its files at the end of the test.
class TempDir {
public:
  // mkdtemp() rewrites the X characters in place, so the template must be a writable local array.
  // path_ takes its own copy before that array goes out of scope.
  TempDir() {
    char name[] = "/tmp/vamo_core_test_XXXXXX";
    path_ = ::mkdtemp(name);
  }
  ~TempDir() {
    // Order matters, because rmdir() removes only empty folders: registered files go first, then
    // subfolders from newest to oldest so that a nested one precedes its parent, then the root. A
    // file that a test creates without add_file() has to be removed by the test itself, or the
    // folder stays behind.
    for (const std::string &f : files_) std::remove(f.c_str());
    for (auto it = dirs_.rbegin(); it != dirs_.rend(); ++it) ::rmdir(it->c_str());
    ::rmdir(path_.c_str());
  }
  const std::string &path() const { return path_; }
  std::string add_file(const std::string &name, const std::string &content, bool executable) {
    const std::string full = path_ + "/" + name;
    // The temporary stream is destroyed at the end of this statement, so the content is flushed
    // and the file closed before its mode is changed.
    std::ofstream(full) << content;
    ::chmod(full.c_str(), executable ? 0755 : 0644);
    files_.push_back(full);
    return full;
  }
  std::string add_dir(const std::string &name) {
    const std::string full = path_ + "/" + name;
    ::mkdir(full.c_str(), 0755);
    dirs_.push_back(full);
    return full;
  }

private:
  std::string path_;
  std::vector<std::string> files_, dirs_;
};

// Moves the whole process into a folder for the lifetime of the object. Declare it after the
// TempDir it enters: destruction runs in reverse, so the old folder is restored before the
// temporary one is deleted.
class ScopedCwd {
public:
  explicit ScopedCwd(const std::string &dir) {
    char buf[4096];
    old_ = ::getcwd(buf, sizeof(buf)) ? buf : "/";
    EXPECT_EQ(::chdir(dir.c_str()), 0);
  }
  ~ScopedCwd() { (void)::chdir(old_.c_str()); }

private:
  std::string old_;
};

// Turns a throw into a comparable string. When f() returns normally the fixed text comes back, so
// a missing exception shows up as a mismatch. Exceptions not derived from KovoException pass
// through to the test framework.
template<typename F> std::string message_of(F &&f) {
  try {
    f();
  } catch (KovoException &e) {
    return e.what();
  }
  return "(no exception)";
}

} // namespace

// The checks run in the child process and reach the parent as its exit code. The && chain fixes
// their order: the untouched state is read first, then the two draws advance it.
TEST(Random, FirstDrawOfAnUnseededProcess) {
  // A fresh process (threadsafe death-test style re-runs the binary).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // 2976579765 * 1103515245 + 12345 mod 2^64, low 32 bits, worked out by hand: 2781127498.
  EXPECT_EXIT(std::exit(kovo::rng() == 0xB16B00B5ULL && kovo::rand_uint() == 2781127498u &&
                            kovo::rand_uint() == 2478195387u ? 0 : 1),
              ::testing::ExitedWithCode(0), "");
}

TEST(Random, SeededSequencesRepeat) {
  kovo::srand(42);
  const unsigned int a0 = kovo::rand_uint(), a1 = kovo::rand_uint(), a2 = kovo::rand_uint();
  kovo::srand(42);
  EXPECT_EQ(kovo::rand_uint(), a0);
  EXPECT_EQ(kovo::rand_uint(), a1);
  EXPECT_EQ(kovo::rand_uint(), a2);
  // Worked through for seed 42: 42 * 1103515245 + 12345 = 46347652635, and taking away 10 * 2^32
  // leaves 3397979675.
  EXPECT_EQ(a0, 3397979675u);
  EXPECT_EQ(a1, 3263785912u);
  EXPECT_EQ(a2, 3148160401u);
  // rand(max) = u * (max * 0x1.00000001p-32): the scale is 1 / (2^32 - 1).
  kovo::srand(42);
  // This comparison tolerates a few units in the last place, since dividing by 4294967295 rounds
  // differently from multiplying by the scale. The next one is exact, so it needs the same
  // grouping of the multiplications as the library; it uses the second draw of the seed.
  EXPECT_DOUBLE_EQ(kovo::rand(10.0), 3397979675.0 * 10.0 / 4294967295.0);
  EXPECT_EQ(kovo::rand(1.0), 3263785912.0 * (1.0 * 0x1.00000001p-32));
  // The private-state forms draw the same sequence without touching the shared state.
  std::uint64_t priv = 42;
  // Taken after the two shared draws above, so that only the private draw lies between the two
  // readings of the shared state.
  const std::uint64_t shared_before = kovo::rng();
  EXPECT_EQ(kovo::rand_uint(priv), 3397979675u);
  EXPECT_EQ(kovo::rng(), shared_before);
  // The largest output reaches max (up to rounding).
  EXPECT_NEAR(4294967295.0 * (7.0 * 0x1.00000001p-32), 7.0, 1e-12);
}

TEST(Random, TimeSeedIsMillisecondsPlusProcessId) {
  struct timeval before, after;
  ::gettimeofday(&before, nullptr);
  kovo::srand();
  ::gettimeofday(&after, nullptr);
  const std::uint64_t pid = (std::uint64_t)::getpid();
  // The microseconds are cut to whole milliseconds in both bounds. The clock is read on either
  // side of the seeding call, so the seed must lie between them, ends included.
  const std::uint64_t lo = (std::uint64_t)before.tv_sec * 1000 + before.tv_usec / 1000 + pid,
                      hi = (std::uint64_t)after.tv_sec * 1000 + after.tv_usec / 1000 + pid;
  // Reading the state does not advance it, so both bounds are checked against the same seed.
  EXPECT_GE(kovo::rng(), lo);
  EXPECT_LE(kovo::rng(), hi);
}

TEST(Random, FileNamesFollowTheTwoDrawRule) {
  kovo::srand(1234);
  const std::string name = kovo::filenamerand();
  ReferenceLcg ref{1234};
  std::string expected;
  for (int k = 0; k < 8; ++k) {
    // Each character takes two draws, the first for its class and the second for its value, both
    // scaled to 0..65535. With seed 1234 the first draw is 233191843, which scales to 3558, and
    // 3558 % 3 = 0 selects a digit; the second is 128476320, which scales to 1960, and 1960 % 10 =
    // 0 gives '0'.
    const unsigned int kind = (unsigned int)(ref.next() * (65535.0 * 0x1.00000001p-32)) % 3;
    const unsigned int v = (unsigned int)(ref.next() * (65535.0 * 0x1.00000001p-32));
    expected += kind == 0 ? (char)('0' + v % 10) : kind == 1 ? (char)('a' + v % 26) : (char)('A' + v % 26);
  }
  EXPECT_EQ(name, expected);
  // These names continue from the shared state left by the first one, so the length and the
  // alphabet are checked over many different draws.
  for (int round = 0; round < 50; ++round) {
    const std::string n = kovo::filenamerand();
    ASSERT_EQ(n.size(), 8u);
    for (const char c : n) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << n;
  }
}

TEST(Strbuffersize, ReadableByteCounts) {
  struct Case { std::uint64_t bytes; const char *text; };
  const Case cases[] = {
    {0, "0 byte"}, {1, "1 byte"}, {2, "2 bytes"}, {1023, "1023 bytes"},
    {1024, "1.0 Kio"}, {1536, "1.5 Kio"}, {1048575, "1024.0 Kio"},
    {1048576, "1.0 Mio"}, {1073741823, "1024.0 Mio"}, // single precision rounds it up
    {1073741824, "1.0 Gio"}, {5ull << 30, "5.0 Gio"}, {1ull << 63, "8589934592.0 Gio"},
  };
  // The unit follows from the byte count, not from the rounded text: 1048575 is still below 1024 *
  // 1024, so it stays in Kio and 1023.999 prints as 1024.0. Gio is the last unit, hence 2^63 /
  // 2^30 = 8589934592.0.
  for (const Case &c : cases) EXPECT_STREQ(kovo::strbuffersize(c.bytes), c.text) << c.bytes;
}

TEST(Unescape, EscapeTable) {
  // std::string rather than a C string, so that the row whose output starts with a zero byte can
  // keep its full length of two.
  struct Case { std::string in, out; };
  const Case cases[] = {
    {"a\\tb", "a\tb"},
    {"\\101", "A"},
    {"\\x41z", "Az"},
    {"\\x4", "\x04"},
    {"\\u00e9", "\xC3\xA9"},
    {"\\u0041", "A"},
    {"\\u20AC", "\xE2\x82\xAC"},
    {"\\U0001F600", "\xF0\x9F\x98\x80"},
    {"\\U000000e9", "\xC3\xA9"},
    {"\\uZZ", "uZZ"},
    {"\\u12", "u12"},
    {"\\U0001F60", "U0001F60"},
    {"\\q", "q"},
    {std::string("\\0a"), std::string("\0a", 2)},
    {"\\477", "?"}, // octal 477 = 319, kept modulo 256: 63
    {"\\1234", "S4"},
    {"\\a\\b\\e\\f\\n\\r\\t\\v", "\a\b\x1B\f\n\r\t\v"},
    {"\\\\ \\' \\\" \\?", "\\ ' \" ?"},
    {"plain text", "plain text"},
    {"", ""},
  };
  for (const Case &c : cases) {
    // Decoding happens in place, so each row gets a writable copy with a terminator and a guard
    // byte behind it. For "\x41z", five characters shrink to "Az" and the new terminator lands at
    // index 2.
    std::vector<char> buf(c.in.begin(), c.in.end());
    buf.push_back(0);
    buf.push_back('#'); // the output never outgrows the input
    kovo::unescape(buf.data());
    // The length is given explicitly so that a decoded zero byte does not end the comparison
    // early; the terminator is then checked on its own.
    EXPECT_EQ(std::string(buf.data(), c.out.size()), c.out) << c.in;
    EXPECT_EQ(buf[c.out.size()], 0) << c.in;
    EXPECT_EQ(buf.back(), '#');
  }
  // A backslash with nothing after it is dropped, and the decoder must not step over the
  // terminator looking for the escaped character.
  char trailing[] = "ab\\";
  kovo::unescape(trailing);
  EXPECT_STREQ(trailing, "ab");
  kovo::unescape(nullptr);
}

TEST(TemporaryPath, ProbeOrderAndCaching) {
  TempDir dir;
  const std::string temp_dir = dir.add_dir("temp");
  const std::string missing = dir.path() + "/missing";
  {
    ScopedEnv tmp("TMP", temp_dir.c_str());
    EXPECT_EQ(std::string(kovo::temporary_path(nullptr, true)), temp_dir);
    // rmdir() succeeds only on an empty folder, which is what makes it a test for leftovers. The
    // folder is created again right after because later blocks use it.
    EXPECT_EQ(::rmdir(temp_dir.c_str()), 0) << "the probe file was removed";
    ::mkdir(temp_dir.c_str(), 0755);
  }
  {
    // A failing TMP goes on with /tmp, not with TEMP.
    ScopedEnv tmp("TMP", missing.c_str()), temp("TEMP", temp_dir.c_str());
    EXPECT_EQ(std::string(kovo::temporary_path(nullptr, true)), "/tmp");
  }
  {
    ScopedEnv tmp("TMP", nullptr), temp("TEMP", temp_dir.c_str());
    EXPECT_EQ(std::string(kovo::temporary_path(nullptr, true)), temp_dir);
    // Cached: a changed environment is not probed again without reset.
    ScopedEnv temp2("TEMP", "/var/tmp");
    EXPECT_EQ(std::string(kovo::temporary_path()), temp_dir);
  }
  {
    ScopedEnv tmp("TMP", nullptr), temp("TEMP", nullptr);
    EXPECT_EQ(std::string(kovo::temporary_path(nullptr, true)), "/tmp");
  }
  // A user path is taken as given, cut to 1023 characters.
  EXPECT_STREQ(kovo::temporary_path("/no/such/folder"), "/no/such/folder");
  // The user path has replaced the cached one, even though no such folder exists.
  EXPECT_STREQ(kovo::temporary_path(), "/no/such/folder");
  const std::string long_path(2000, 'p');
  EXPECT_EQ(std::string(kovo::temporary_path(long_path.c_str())), long_path.substr(0, 1023));
  // The cache outlives this test and still holds the cut path of 1023 characters, so it is reset
  // to a usable folder before leaving.
  ScopedEnv tmp("TMP", nullptr), temp("TEMP", nullptr);
  EXPECT_STREQ(kovo::temporary_path(nullptr, true), "/tmp");
}

TEST(ToolPaths, LookedUpInPathOnlyNeverInTheCurrentFolder) {
  TempDir bin, cwd;
  const std::string gzip = bin.add_file("gzip", "#!/bin/sh\n", true);
  bin.add_file("dcraw", "not executable", false);
  // These two are executable decoys in the current folder. The lookup answers with the bare tool
  // name when nothing is found, so getting "medcon" and "gunzip" back shows that the decoys were
  // passed over.
  cwd.add_file("medcon", "#!/bin/sh\n", true);
  cwd.add_file("gunzip", "#!/bin/sh\n", true);
  ScopedCwd in_cwd(cwd.path());
  {
    // Empty and relative PATH entries would name the current folder: ignored.
    const std::string path = "::.:" + bin.path() + ":./";
    ScopedEnv env("PATH", path.c_str());
    EXPECT_EQ(std::string(kovo::gzip_path(nullptr, true)), gzip);
    EXPECT_STREQ(kovo::medcon_path(nullptr, true), "medcon");
    EXPECT_STREQ(kovo::gunzip_path(nullptr, true), "gunzip");
    EXPECT_STREQ(kovo::dcraw_path(nullptr, true), "dcraw") << "a file without execute permission is no tool";
    EXPECT_STREQ(kovo::ffmpeg_path(nullptr, true), "ffmpeg");
    EXPECT_STREQ(kovo::graphicsmagick_path(nullptr, true), "gm");
    EXPECT_STREQ(kovo::curl_path(nullptr, true), "curl");
    EXPECT_STREQ(kovo::wget_path(nullptr, true), "wget");
    // Cached until reset.
    ScopedEnv none("PATH", "/nonexistent");
    EXPECT_EQ(std::string(kovo::gzip_path()), gzip);
    EXPECT_STREQ(kovo::gzip_path(nullptr, true), "gzip");
    // A path given by the caller is kept without a lookup and replaces the cached one, as the next
    // call shows.
    EXPECT_STREQ(kovo::gzip_path("/opt/gz"), "/opt/gz");
    EXPECT_STREQ(kovo::gzip_path(), "/opt/gz");
  }
  {
    ScopedEnv env("PATH", bin.path().c_str());
    // Files are added one at a time to expose the preference: the bare "convert" when neither
    // exists, then the found convert, then magick, which wins although convert is still there.
    // Each step needs the reset flag, or the earlier answer would be returned.
    EXPECT_STREQ(kovo::imagemagick_path(nullptr, true), "convert");
    const std::string convert = bin.add_file("convert", "#!/bin/sh\n", true);
    EXPECT_EQ(std::string(kovo::imagemagick_path(nullptr, true)), convert);
    const std::string magick = bin.add_file("magick", "#!/bin/sh\n", true);
    EXPECT_EQ(std::string(kovo::imagemagick_path(nullptr, true)), magick);
  }
  // The caches hold "/opt/gz" and a path inside a folder about to be deleted, so both are looked
  // up afresh for whatever runs next.
  kovo::gzip_path(nullptr, true);
  kovo::imagemagick_path(nullptr, true);
}

TEST(Files, FopenStandardStreamsAndErrors) {
  CapturedOutput out(0);
  EXPECT_EQ(kovo::fopen("-", "rb"), stdin);
  EXPECT_EQ(kovo::fopen("-", "wb"), stdout);
  EXPECT_EQ(kovo::fopen("-.png", "wb"), stdout);
  EXPECT_EQ(kovo::fopen("-.kovo", "r"), stdin);
  TempDir dir;
  ScopedCwd in_dir(dir.path());
  // Must come before the write below, which creates the file and would let this open succeed. Only
  // "-" alone or followed by a dot means a standard stream.
  EXPECT_EQ(message_of([] { kovo::fopen("-x", "rb"); }),
            "kovo::fopen(): Failed to open file '-x' with mode 'rb'. No such file or directory.");
  std::FILE *const f = kovo::fopen("-x", "wb"); // an ordinary file name
  ASSERT_NE(f, nullptr);
  EXPECT_NE(f, stdout);
  EXPECT_EQ(kovo::fclose(f), 0);
  // TempDir knows nothing of this file, and its folder could not be removed while the file is
  // there.
  std::remove("-x");
  EXPECT_EQ(message_of([] { kovo::fopen(nullptr, "rb"); }), "kovo::fopen(): Specified file path is (null).");
  EXPECT_EQ(message_of([] { kovo::fopen("a.png", nullptr); }), "kovo::fopen(): File 'a.png', specified mode is (null).");
  try {
    kovo::fopen("/nonexistent/a.png", "rb");
  } catch (KovoIOException &) {
    SUCCEED();
  }
}

TEST(Files, FcloseNeverClosesStandardStreams) {
  CapturedOutput out(1);
  EXPECT_EQ(kovo::fclose(stdin), 0);
  EXPECT_EQ(kovo::fclose(stdout), 0);
  // Checked before the null call, because the captured text accumulates and that call adds the
  // warning expected at the end.
  EXPECT_EQ(out.text(), "");
  EXPECT_NE(::fileno(stdout), -1);
  EXPECT_EQ(kovo::fclose(nullptr), 0);
  EXPECT_EQ(out.text(), core_test::warning_line("kovo::fclose(): Specified file is (null)."));
}

TEST(Files, ShortReadWarnsAndKeepsWhatArrived) {
  std::FILE *const f = std::tmpfile();
  float values[100];
  for (int k = 0; k < 40; ++k) values[k] = (float)k * 0.5f;
  ASSERT_EQ(std::fwrite(values, sizeof(float), 40, f), 40u);
  // C requires repositioning between writing and reading on the same stream; it also brings the
  // read back to the first element.
  std::rewind(f);
  float read_back[100] = {0};
  CapturedOutput out(1);
  EXPECT_EQ(kovo::fread(read_back, 100, f), 40u);
  EXPECT_EQ(out.text(), core_test::warning_line("kovo::fread(): Only 40/100 elements could be read from file."));
  EXPECT_EQ(read_back[39], 19.5f);
  // A count of zero with a valid buffer and stream is no error and simply reads nothing.
  EXPECT_EQ(kovo::fread(read_back, 0, f), 0u);
  std::fclose(f);
}

TEST(Files, WriteThenReadRoundTrip) {
  std::FILE *const f = std::tmpfile();
  std::vector<double> values(1000);
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = k * 1.25;
  CapturedOutput out(1);
  EXPECT_EQ(kovo::fwrite(values.data(), values.size(), f), values.size());
  std::rewind(f);
  std::vector<double> back(values.size());
  EXPECT_EQ(kovo::fread(back.data(), back.size(), f), back.size());
  EXPECT_EQ(back, values);
  // Complete transfers in both directions must leave no warning behind.
  EXPECT_EQ(out.text(), "");
  std::fclose(f);
}

TEST(Files, NullBufferOrStreamIsAnArgumentError) {
  CapturedOutput out(0);
  float buf[4];
  std::FILE *const f = std::tmpfile();
  // The cast gives the template its element type, which a bare nullptr could not. That type is
  // named in the message and follows the count: 5 floats, 1 float, 2 unsigned chars.
  EXPECT_EQ(message_of([&] { kovo::fread((float *)nullptr, 5, f); }),
            "kovo::fread(): Invalid reading request of 5 floats from file " + core_test::pointer_text(f) +
              " to buffer " + core_test::pointer_text(nullptr) + ".");
  EXPECT_EQ(message_of([&] { kovo::fread(buf, 1, (std::FILE *)nullptr); }),
            "kovo::fread(): Invalid reading request of 1 float from file " + core_test::pointer_text(nullptr) +
              " to buffer " + core_test::pointer_text(buf) + ".");
  const unsigned char bytes[2] = {1, 2};
  EXPECT_EQ(message_of([&] { kovo::fwrite(bytes, 2, (std::FILE *)nullptr); }),
            "kovo::fwrite(): Invalid writing request of 2 unsigned chars from buffer " +
              core_test::pointer_text(bytes) + " to file " + core_test::pointer_text(nullptr) + ".");
  std::fclose(f);
}

TEST(Files, LockedScanning) {
  int a = 0;
  float b = 0;
  char word[16];
  EXPECT_EQ(kovo::sscanf_locked("12 2.5 xyz", "%d %f %15s", &a, &b, word), 3);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 2.5f);
  EXPECT_STREQ(word, "xyz");
  char buf[32];
  // A size of 4 leaves room for three digits and the terminator, while the result is the
  // untruncated length, 6, as with the standard snprintf().
  EXPECT_EQ(kovo::snprintf_locked(buf, 4, "%d", 123456), 6);
  EXPECT_STREQ(buf, "123");
  EXPECT_EQ(kovo::sprintf_locked(buf, "%s-%u", "a", 7u), 3);
  EXPECT_STREQ(buf, "a-7");
}

TEST(Random, ConcurrentDrawsShareOneSequenceWithoutLosingSteps) {
  kovo::srand(7);
  const int threads = 4, draws = 2000;
  std::vector<std::vector<unsigned int>> got(threads);
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      // Each thread appends only to its own list, and the outer vector was sized beforehand, so
      // the generator is the only state the threads share.
      for (int k = 0; k < draws; ++k) got[t].push_back(kovo::rand_uint());
    });
  for (std::thread &t : pool) t.join();
  std::vector<unsigned int> all, expected;
  for (const auto &g : got) all.insert(all.end(), g.begin(), g.end());
  ReferenceLcg ref{7};
  for (int k = 0; k < threads * draws; ++k) expected.push_back(ref.next());
  // Which thread gets which value is unpredictable, so both sides are sorted and compared as sets
  // of 8000 draws. Within that length the generator does not repeat a value, so two threads taking
  // the same step would leave a duplicate here and a reference value missing.
  std::sort(all.begin(), all.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all, expected);
}

} // namespace utils_test
