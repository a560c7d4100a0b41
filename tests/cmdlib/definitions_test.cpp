// Definition texts and the commands they leave in the tables: names, bodies,
// argument flags, counts, continuation lines, comments, `_main_`, debug
// markers of command files and the recorded file list.
#include "cmdlib_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <unistd.h>

namespace definitions_test {

namespace {

using namespace cmdlib_test;
using vamo_lang::vamo;
using kovo_library::Kovo;
using kovo_library::KovoList;

// One row pairs a definition text with the command it is looked up by and what must be stored for
// it. `new_commands` counts the whole text, not only the named command: "echo hello\na : b" leaves
// both `_main_` and `a`, hence 2.
struct definition_case {
  const char *text;
  const char *name;
  const char *body;
  int uses_arguments;
  unsigned int new_commands;
};

class DefinitionTest : public ::testing::TestWithParam<definition_case> {};

TEST_P(DefinitionTest, DefinesNameBodyAndArgumentFlag) {
  const definition_case &c = GetParam();
  vamo v;
  // Both counters start at 99, a value no row expects, so a call that leaves an output unwritten
  // fails the checks below.
  unsigned int n_new = 99, n_replaced = 99;
  v.define_commands(c.text, nullptr, &n_new, &n_replaced);
  EXPECT_EQ(n_new, c.new_commands);
  // The interpreter is fresh, so this also shows that no name in the rows is already taken by a
  // command defined at construction.
  EXPECT_EQ(n_replaced, 0U);
  const command_view cmd = get_command(v, c.name);
  // Stops here when the command is absent; the view would then hold an empty body and a flag of
  // -1, and the comparisons below would mean nothing.
  ASSERT_TRUE(cmd.found) << c.name;
  EXPECT_EQ(cmd.body, c.body);
  EXPECT_EQ(cmd.uses_arguments, c.uses_arguments);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DefinitionTest,
    ::testing::Values(
        definition_case{ "foo: bar", "foo", "bar", 0, 1 },
        definition_case{ "   foo :  bar  ", "foo", "bar", 0, 1 },
        definition_case{ "foo\t:\tbar\r\n", "foo", "bar", 0, 1 },
        definition_case{ "foo :", "foo", "", 0, 1 },
        definition_case{ "a:b:c", "a", "b:c", 0, 1 },
        definition_case{ "_x9 : y", "_x9", "y", 0, 1 },
        // Lines that are no definition become the body of `_main_`.
        definition_case{ "1foo : bar", "_main_", "1foo : bar", 0, 1 },
        definition_case{ "foo bar : baz", "_main_", "foo bar : baz", 0, 1 },
        definition_case{ "foo-bar : baz", "_main_", "foo-bar : baz", 0, 1 },
        definition_case{ "echo hello\na : b", "_main_", "echo hello", 0, 2 },
        // Comments.
        definition_case{ "a : b # c", "a", "b", 0, 1 },
        definition_case{ "a : b#c", "a", "b#c", 0, 1 },
        definition_case{ "a : b\t# c # d", "a", "b", 0, 1 },
        definition_case{ "#@gui A filter : a, b\na : b", "a", "b", 0, 1 },
        definition_case{ "a : b\n  # indented comment\nc", "a", "b c", 0, 1 },
        // Body lines and continuations.
        definition_case{ "a : b\nc", "a", "b c", 0, 1 },
        definition_case{ "a : b\n   c   \n\td", "a", "b c d", 0, 1 },
        definition_case{ "a : b\\\nc", "a", "bc", 0, 1 },
        definition_case{ "a : b \\\nc", "a", "b c", 0, 1 },
        definition_case{ "a : b\\\\\nc", "a", "b\\\\ c", 0, 1 },
        definition_case{ "a : b\\\\\\\nc", "a", "b\\\\c", 0, 1 },
        definition_case{ "a : b\\\n\n# note\n\nc", "a", "bc", 0, 1 },
        definition_case{ "a : b\\\nc : d", "a", "bc : d", 0, 1 },
        definition_case{ "a : \\\nb", "a", "b", 0, 1 },
        definition_case{ "a : b\n\\\nc", "a", "bc", 0, 1 },
        // Argument flags.
        definition_case{ "a : echo $1", "a", "echo $1", 1, 1 },
        definition_case{ "a : echo $0", "a", "echo $0", 0, 1 },
        definition_case{ "a : echo ${0}", "a", "echo ${0}", 0, 1 },
        definition_case{ "a : echo $x", "a", "echo $x", 0, 1 },
        definition_case{ "a : echo\n$*", "a", "echo $*", 1, 1 },
        definition_case{ "a : echo $#", "a", "echo $#", 1, 1 },
        definition_case{ "a : echo $=args", "a", "echo $=args", 1, 1 },
        definition_case{ "a : echo $-1", "a", "echo $-1", 1, 1 },
        definition_case{ "a : echo $-x", "a", "echo $-x", 0, 1 },
        definition_case{ "a : echo $\"*\"", "a", "echo $\"*\"", 1, 1 },
        definition_case{ "a : echo ${2=3}", "a", "echo ${2=3}", 1, 1 },
        definition_case{ "a : echo ${^}", "a", "echo ${^}", 1, 1 },
        definition_case{ "a : echo ${-2}", "a", "echo ${-2}", 1, 1 },
        definition_case{ "a : echo ${x} $", "a", "echo ${x} $", 0, 1 },
        definition_case{ "a : echo \\\n$9", "a", "echo $9", 1, 1 }));

TEST(Definitions, NameLengthLimit) {
  // 255 name characters make a definition; 256 make the line a body line.
  const std::string name255(255, 'n'), name256(256, 'n');
  // One interpreter serves both texts. The first defines no `_main_`, so the body read at the end
  // comes from the 256-character line alone, colon included.
  vamo v;
  v.define_commands((name255 + " : x").c_str());
  EXPECT_TRUE(get_command(v, name255.c_str()).found);
  v.define_commands((name256 + " : y").c_str());
  EXPECT_FALSE(get_command(v, name256.c_str()).found);
  EXPECT_EQ(get_command(v, "_main_").body, name256 + " : y");
}

TEST(Definitions, VeryLongLineIsKeptWhole) {
  // A line longer than any fixed buffer keeps every character.
  std::string body(300000, 'x');
  // Distinct characters at the start, at index 262143 (2^18 - 1) and at the end make a lost or
  // shifted piece show up in the comparison, which a run of equal characters could hide.
  body[0] = 'a';
  body[262143] = 'b';
  body.back() = 'z';
  vamo v;
  unsigned int n_new = 0;
  v.define_commands(("long : " + body + "\nnext : 1").c_str(), nullptr, &n_new);
  // The short definition after the long line proves that reading resumes exactly at the next line
  // instead of taking the tail of the long one as text.
  EXPECT_EQ(n_new, 2U);
  EXPECT_EQ(get_command(v, "long").body, body);
  EXPECT_EQ(get_command(v, "next").body, "1");
}

TEST(Definitions, MainCommandAndCounts) {
  vamo v;
  unsigned int n_new = 0, n_replaced = 0;
  bool is_main = false;
  // The two loose lines join with a space into a single `_main_`, so together with `f` the text
  // defines two commands, not three.
  v.define_commands("echo one\necho two\nf : g", nullptr, &n_new, &n_replaced, &is_main);
  EXPECT_TRUE(is_main);
  EXPECT_EQ(n_new, 2U);
  EXPECT_EQ(n_replaced, 0U);
  EXPECT_EQ(get_command(v, "_main_").body, "echo one echo two");

  // The counters still hold 2 and 0 from the first call. Reading 0 and 1 afterwards shows that
  // each call sets them anew rather than adding to them.
  v.define_commands("echo three", nullptr, &n_new, &n_replaced, &is_main);
  EXPECT_TRUE(is_main);
  EXPECT_EQ(n_new, 0U);
  EXPECT_EQ(n_replaced, 1U);
  EXPECT_EQ(get_command(v, "_main_").body, "echo three");

  // `_main_` is still in the tables at this point; the flag goes back to false because it speaks
  // only of the text just given.
  v.define_commands("h : i", nullptr, &n_new, &n_replaced, &is_main);
  EXPECT_FALSE(is_main);
  EXPECT_EQ(n_new, 1U);

  // An explicit `_main_` definition is an ordinary one and sets the flag too.
  v.define_commands("_main_ : explicit", nullptr, &n_new, &n_replaced, &is_main);
  EXPECT_TRUE(is_main);
  EXPECT_EQ(n_replaced, 1U);
  EXPECT_EQ(get_command(v, "_main_").body, "explicit");
}

TEST(Definitions, EmptyOrNullTextLeavesOutputsAlone) {
  vamo v;
  const unsigned int before = count_commands(v);
  // These values differ from the reset state 0, 0 and false, so an output that was touched cannot
  // be mistaken for one left alone.
  unsigned int n_new = 7, n_replaced = 8;
  bool is_main = true;
  v.define_commands(nullptr, nullptr, &n_new, &n_replaced, &is_main);
  v.define_commands("", nullptr, &n_new, &n_replaced, &is_main);
  EXPECT_EQ(n_new, 7U);
  EXPECT_EQ(n_replaced, 8U);
  EXPECT_TRUE(is_main);
  EXPECT_EQ(count_commands(v), before);
  // Comments only: the outputs are reset, nothing is defined.
  v.define_commands("# nothing\n\n   \n", nullptr, &n_new, &n_replaced, &is_main);
  EXPECT_EQ(n_new, 0U);
  EXPECT_EQ(n_replaced, 0U);
  EXPECT_FALSE(is_main);
  EXPECT_EQ(count_commands(v), before);
}

TEST(Definitions, ReplacingKeepsPositionAndUpdatesFlag) {
  vamo v;
  v.define_commands("cmd : echo $1\nother : x");
  unsigned int bucket = 0;
  // A command is addressed by its bucket and its position inside that bucket. Both are kept here,
  // to be compared after the redefinition.
  const int pos = v.find_command("cmd", bucket);
  ASSERT_GE(pos, 0);
  unsigned int n_new = 0, n_replaced = 0;
  v.define_commands("cmd : echo", nullptr, &n_new, &n_replaced);
  EXPECT_EQ(n_new, 0U);
  EXPECT_EQ(n_replaced, 1U);
  unsigned int bucket2 = 0;
  EXPECT_EQ(v.find_command("cmd", bucket2), pos);
  EXPECT_EQ(bucket2, bucket);
  EXPECT_EQ(get_command(v, "cmd").body, "echo");
  // The flag must follow the new body: "echo $1" had set it to 1, and "echo" no longer refers to
  // an argument.
  EXPECT_EQ(get_command(v, "cmd").uses_arguments, 0);
}

// The hash of a name computed apart from the interpreter.
unsigned int reference_bucket(const std::string &name) {
  // Arithmetic is modulo 2^32, and the final mask keeps the low ten bits, giving a bucket from 0
  // to 1023. An empty name keeps the start value: 5381 - 5 * 1024 = 261.
  std::uint32_t h = 5381;
  // Going through signed char makes a byte above 127 count as negative, whatever the signedness of
  // plain char on the platform.
  for (char c : name) h = h * 31u + (std::uint32_t)(std::int32_t)(signed char)c;
  return h & 1023u;
}

TEST(Definitions, BucketsFollowTheHashAndStaySorted) {
  EXPECT_EQ(vamo::command_bucket(""), 261U);
  EXPECT_EQ(vamo::command_bucket("a"), 1020U); // (5381 * 31 + 97) mod 1024

  // Many names in random order, some defined twice.
  std::vector<std::string> names;
  // The names are all distinct: 10007 is prime and does not divide 7919, so the remainders cannot
  // repeat for fewer than 10007 values of i. The first ones are n0_x, n7919_x and n5831_x (15838 -
  // 10007). The exact count of 4000 below depends on this.
  for (int i = 0; i < 4000; ++i) names.push_back("n" + std::to_string(i * 7919 % 10007) + "_x");
  // The fixed seed gives the same order on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 rng(12345);
  std::shuffle(names.begin(), names.end(), rng);
  std::string text;
  for (const std::string &n : names) text += n + " : body_of_" + n + "\n";
  // These lines come after all first definitions, so they replace the first 100 names of the
  // shuffled order, not of the order in which the names were made.
  for (int i = 0; i < 100; ++i) text += names[i] + " : again\n";
  vamo v;
  unsigned int n_new = 0, n_replaced = 0;
  v.define_commands(text.c_str(), nullptr, &n_new, &n_replaced);
  EXPECT_EQ(n_new, 4000U);
  EXPECT_EQ(n_replaced, 100U);

  for (unsigned int b = 0; b < vamo::command_buckets; ++b) {
    const KovoList<char> &bucket = v.command_names[b];
    // Names, bodies and flags are parallel lists sharing one index. A difference in size would
    // pair a name with another command's body.
    ASSERT_EQ(bucket.size, v.command_bodies[b].size);
    ASSERT_EQ(bucket.size, v.command_argument_flags[b].size);
    for (unsigned int i = 0; i < bucket.size; ++i) {
      EXPECT_EQ(reference_bucket(bucket[i].data), b) << bucket[i].data;
      if (i) {
        // The comparison is strict, so it also rules out the same name appearing twice in a
        // bucket, as an inserted instead of replaced definition would leave it.
        EXPECT_LT(std::strcmp(bucket[i - 1].data, bucket[i].data), 0);
      }
    }
  }
  // Looking each name up by `find_command` shows that the search agrees with the stored order, and
  // that bodies stayed with their names while others were inserted around them.
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(get_command(v, names[i].c_str()).body, i < 100 ? "again" : "body_of_" + names[i]);
}

TEST(Definitions, FileMarkersAndRecordedFiles) {
  vamo v;
  // Definition on line 26 of the only recorded file.
  std::string text;
  for (int i = 1; i < 26; ++i) text += "# line " + std::to_string(i) + "\n";
  text += "f1 : a\nb\nc\\\nd\n";
  v.define_commands(text.c_str(), "first.vamo");
  // Line 26: the definition; 27: a body line; 28 continues into 29.
  EXPECT_EQ(get_command(v, "f1").body, std::string("\x01" "1a a \x01" "1b b \x01" "1c cd"));
  ASSERT_EQ(v.command_files.size, 1U);
  EXPECT_STREQ(v.command_files[0].data, "first.vamo");

  // A second file: markers name the file index after a comma.
  v.define_commands("\n\nf2 : x $1\n", "second.vamo");
  const command_view f2 = get_command(v, "f2");
  EXPECT_EQ(f2.body, std::string("\x01" "3,1 x $1"));
  EXPECT_EQ(f2.uses_arguments, 1);

  // `_path_commands` holds the stored list of the two recorded files.
  const Kovo<char> value = v.lookup_variable("_path_commands");
  ASSERT_FALSE(value.is_empty());
  const char header[] = "\x1d*store/_path_commands";
  // This check must come first: the comparison reads the full header, and the size subtraction
  // further down would wrap around on a shorter value.
  ASSERT_GE(value.size(), sizeof(header));
  EXPECT_EQ(std::memcmp(value.data, header, sizeof(header)), 0); // NUL included: 23 bytes
  EXPECT_EQ(value.height, 1U);
  // The serialised list starts right after the header's NUL, which `sizeof` counts, so the offset
  // is 23 bytes.
  const Kovo<unsigned char> bytes((const unsigned char *)value.data + sizeof(header), 1,
                                  (unsigned int)(value.size() - sizeof(header)), 1, 1, true);
  const KovoList<unsigned char> list = KovoList<unsigned char>::get_unserialize(bytes);
  ASSERT_EQ(list.size, 3U);
  EXPECT_TRUE(list[0].is_empty());
  EXPECT_TRUE(list[1].is_empty());
  // The length is given because the text contains NULs, at which a plain C-string construction
  // would stop. It adds up as 4 + 11 + 12 = 27, each part with its NUL.
  const std::string names("QVZ\0first.vamo\0second.vamo\0", 27);
  ASSERT_EQ(list[2].size(), names.size());
  EXPECT_EQ(list[2].width, 1U);
  EXPECT_EQ(std::string((const char *)list[2].data, list[2].size()), names);

  // Without a file name nothing is recorded and no marker is written.
  v.define_commands("f3 : plain");
  EXPECT_EQ(v.command_files.size, 2U);
  EXPECT_EQ(get_command(v, "f3").body, "plain");
}

TEST(Definitions, DebugModePrintsTheSpreadOfTheBuckets) {
  vamo v;
  // Debug mode is switched on only after construction, so the captured text comes from the one
  // `define_commands` call below.
  v.debug_mode = true;
  output_capture out;
  v.define_commands("d1 : x\nd2 : y\nd3 : z");
  v.debug_mode = false;
  // Expected text computed from the bucket sizes.
  std::string sizes;
  // The minimum starts at the largest unsigned value, so the first bucket replaces it.
  unsigned int lo = ~0U, hi = 0;
  double sum = 0, sum2 = 0;
  for (unsigned int b = 0; b < vamo::command_buckets; ++b) {
    const unsigned int n = v.command_bodies[b].size;
    sizes += (b ? "," : "") + std::to_string(n);
    lo = std::min(lo, n);
    hi = std::max(hi, n);
    sum += n;
    sum2 += (double)n * n;
  }
  // With 1024 numbers and 1023 commas the list has at least 2047 characters. The check keeps the
  // shortening below meaningful and its subtraction from wrapping.
  ASSERT_GT(sizes.size(), 512U);
  // The shortened list has 254 + 5 + 253 = 512 characters.
  sizes = sizes.substr(0, 254) + "(...)" + sizes.substr(sizes.size() - 253);
  // This is the sample variance, with divisor 1024 - 1. Rounding could bring a value near zero
  // slightly below it, and the clamp keeps the square root defined.
  const double variance = std::max(0.0, (sum2 - sum * sum / 1024) / 1023);
  char expected[1024];
  std::snprintf(expected, sizeof(expected),
                "\x1b[0;32;59m<vamo>./ Distribution of command hashes: [ %s ], min = %u, max = %u, "
                "mean = %g, std = %g.\x1b[0;0;0m",
                sizes.c_str(), lo, hi, sum / 1024, std::sqrt(variance));
  EXPECT_EQ(out.text(), expected);
}

// A temporary file holding `content`; removed with the object.
class temp_file {
public:
  // `mkstemp` creates the file and writes the chosen name over the X characters, so the template
  // must be a writable array and `path` can only be taken after the call.
  explicit temp_file(const std::string &content) {
    char name[] = "/tmp/vamo_cmdlib_XXXXXX";
    const int fd = mkstemp(name);
    path = name;
    if (fd >= 0) {
      if (!content.empty()) {
        EXPECT_EQ(write(fd, content.data(), content.size()), (ssize_t)content.size());
      }
      close(fd);
    }
  }
  ~temp_file() { std::remove(path.c_str()); }
  std::string path;
};

TEST(CommandFiles, TextFileIsReadWhole) {
  temp_file file("# commands\nfa : one\n  two\nfb : $1\n");
  std::FILE *f = std::fopen(file.path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  vamo v;
  unsigned int n_new = 0, n_replaced = 0;
  // Starts as true so that the false expected below proves the flag was written; the file has
  // definitions only, hence no `_main_`.
  bool is_main = true;
  // Without a file name the bodies stay free of markers, which is why "one two" can be compared
  // literally.
  v.read_command_file(f, nullptr, &n_new, &n_replaced, &is_main);
  std::fclose(f);
  EXPECT_EQ(n_new, 2U);
  EXPECT_FALSE(is_main);
  EXPECT_EQ(get_command(v, "fa").body, "one two");
  EXPECT_EQ(get_command(v, "fb").uses_arguments, 1);
  EXPECT_EQ(v.command_files.size, 0U);
}

TEST(CommandFiles, FileNameAddsMarkersAndRecord) {
  temp_file file("fa : one\n");
  std::FILE *f = std::fopen(file.path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  vamo v;
  v.read_command_file(f, "user.vamo");
  std::fclose(f);
  EXPECT_EQ(get_command(v, "fa").body, std::string("\x01" "1 one"));
  ASSERT_EQ(v.command_files.size, 1U);
  EXPECT_STREQ(v.command_files[0].data, "user.vamo");
}

TEST(CommandFiles, ContainerFileIsReadAsText) {
  // A command file saved as a container of two character images of
  // different sizes, each ending with its NUL: their texts are joined whole.
  const std::string a = std::string("ca : from\n", 11), b = std::string("cb : container\n", 16);
  KovoList<char> list(2);
  list[0].assign(a.c_str(), (unsigned int)a.size(), 1, 1, 1);
  list[1].assign(b.c_str(), (unsigned int)b.size(), 1, 1, 1);
  temp_file file("");
  // Writes over the empty file made above; `temp_file` owns that path and so also removes the
  // container.
  list.save_kovo(file.path.c_str(), false);
  std::FILE *f = std::fopen(file.path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  vamo v;
  unsigned int n_new = 0;
  v.read_command_file(f, nullptr, &n_new);
  std::fclose(f);
  EXPECT_EQ(n_new, 2U);
  EXPECT_EQ(get_command(v, "ca").body, "from");
  EXPECT_EQ(get_command(v, "cb").body, "container");
}

TEST(CommandFiles, EmptyOrMissingFileDefinesNothing) {
  vamo v;
  const unsigned int before = count_commands(v);
  unsigned int n_new = 5;
  v.read_command_file(nullptr, "x", &n_new);
  // A null file is treated like a null text: the counter keeps its value, and the name "x" is not
  // recorded.
  EXPECT_EQ(n_new, 5U);
  EXPECT_EQ(v.command_files.size, 0U);
  temp_file empty("");
  std::FILE *f = std::fopen(empty.path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  v.read_command_file(f, "empty.vamo", &n_new);
  std::fclose(f);
  EXPECT_EQ(n_new, 5U);
  EXPECT_EQ(count_commands(v), before);
  // The name given with an empty file is not recorded either, so it takes no index that later
  // markers would have to account for.
  EXPECT_EQ(v.command_files.size, 0U);
}

// Whether the lookup's answer is the row of `name`.
bool is_builtin(int index, const char *name) {
  // The sign is tested first because a negative index must not reach the table.
  return index >= 0 && !std::strcmp(vamo::builtin_command_table[index], name);
}

TEST(CommandTables, InterpretersBuiltInParallelThreads) {
  // Concurrent first constructions share one unpacking and one index.
  constexpr int n_threads = 6;
  // Each thread writes only its own element, so no lock is needed; the main thread reads them
  // after the joins.
  bool ok[n_threads] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < n_threads; ++i)
    threads.emplace_back([i, &ok] {
      const std::string mine = "thread_cmd" + std::to_string(i) + " : $1";
      vamo v(nullptr, mine.c_str());
      // Each thread looks for a library command, its own command and, as proof that custom
      // commands are not shared, the next thread's command. The last thread wraps around: (5 + 1)
      // % 6 checks `thread_cmd0`.
      ok[i] = get_command(v, "gui_preview").found &&
              get_command(v, ("thread_cmd" + std::to_string(i)).c_str()).uses_arguments == 1 &&
              !get_command(v, ("thread_cmd" + std::to_string((i + 1) % n_threads)).c_str()).found &&
              is_builtin(vamo::find_builtin_command("blur"), "blur");
    });
  for (std::thread &t : threads) t.join();
  for (int i = 0; i < n_threads; ++i) EXPECT_TRUE(ok[i]) << i;
}

} // namespace

} // namespace definitions_test
