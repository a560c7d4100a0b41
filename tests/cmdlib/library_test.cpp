// The embedded command library: its unpacking, the warning when the packed
// data are unusable, and what every interpreter defines from it.
#include "cmdlib_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace library_test {

namespace {

using namespace cmdlib_test;
using vamo_lang::vamo;
using kovo_library::Kovo;
using kovo_library::KovoList;

const char warning_text[] =
    "[vamo] \x1b[0;31;59m*** Warning *** Could not decompress V'AMO standard library, ignoring it.\x1b[0;0;0m\n";

std::string source_library_text() {
  std::ifstream in(VAMO_LIBRARY_FILE, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The serialised form of a one-image unsigned-char list holding `bytes`.
Kovo<unsigned char> packed(const std::string &bytes, bool is_compressed) {
  KovoList<unsigned char> list(1);
  list[0].assign((const unsigned char *)bytes.data(), 1, (unsigned int)bytes.size(), 1, 1);
  return list.get_serialize(is_compressed);
}

TEST(StandardLibrary, UnpacksToTheSourceText) {
  vamo::unpack_standard_library();
  const Kovo<char> &text = vamo::standard_library_text;
  const std::string source = source_library_text();
  ASSERT_FALSE(source.empty());
  ASSERT_EQ(text.size(), source.size() + 1);
  EXPECT_EQ(text.width, 1U);
  EXPECT_EQ(std::string(text.data, source.size()), source);
  EXPECT_EQ(text.back(), 0);
  EXPECT_EQ(source.compare(0, 7, "#@vamo\n"), 0);
  // A second call keeps the same text.
  const char *before = text.data;
  vamo::unpack_standard_library();
  EXPECT_EQ(vamo::standard_library_text.data, before);
}

TEST(StandardLibrary, EveryInterpreterDefinesItsCommands) {
  vamo v;
  // "skip" is built in, not a library command.
  EXPECT_FALSE(get_command(v, "skip").found);
  EXPECT_EQ(get_command(v, "normalize_255").body, " n 0,255");
  EXPECT_EQ(get_command(v, "replace_value").uses_arguments, 1);
  // Body lines after an empty first line each start with the joining space.
  EXPECT_EQ(get_command(v, "add_clamped").body, " + $1 c 0,255");
  EXPECT_FALSE(get_command(v, "_main_").found);
  // Custom commands are defined after the library and replace its commands.
  vamo custom(nullptr, "normalize_255 : replaced\nmine : $1");
  EXPECT_EQ(get_command(custom, "normalize_255").body, "replaced");
  EXPECT_EQ(get_command(custom, "mine").uses_arguments, 1);
}

struct unpack_case {
  const char *what;
  std::string bytes;
  bool ok;
  std::string text; // expected text on success, NUL included
};

TEST(StandardLibrary, UnpackingReportsUnusableData) {
  // As inside an interpreter, library exceptions print nothing themselves.
  const unsigned int mode = kovo_library::kovo::exception_mode();
  kovo_library::kovo::exception_mode(0, true);
  const std::string good("a : b\n", 7);
  const Kovo<unsigned char> compressed = packed(good, true), raw = packed(good, false);
  const std::string compressed_bytes((const char *)compressed.data, compressed.size());
  const std::string raw_bytes((const char *)raw.data, raw.size());
  std::string corrupt = compressed_bytes;
  corrupt[corrupt.size() - 3] ^= 0x55;
  const unpack_case cases[] = {
    { "compressed", compressed_bytes, true, good },
    { "raw", raw_bytes, true, good },
    { "no final NUL", std::string((const char *)packed("x : y", false).data,
                                  packed("x : y", false).size()),
      true, std::string("x : y", 6) },
    { "garbage", "not a serialised list", false, "" },
    { "empty list", "0 unsigned_char little_endian\n", false, "" },
    { "empty image", "1 unsigned_char little_endian\n0 0 0 0\n", false, "" },
    { "truncated stream", compressed_bytes.substr(0, compressed_bytes.size() / 2), false, "" },
    { "corrupt stream", corrupt, false, "" },
    { "unknown type", "1 float64 little_endian\n1 1 1 1\nx", false, "" },
  };
  for (const unpack_case &c : cases) {
    Kovo<char> text;
    output_capture out;
    const bool ok = vamo::unpack_library((const unsigned char *)c.bytes.data(), c.bytes.size(), text);
    EXPECT_EQ(ok, c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(out.text(), "") << c.what;
      EXPECT_EQ(std::string(text.data, text.size()), c.text) << c.what;
    } else {
      EXPECT_EQ(out.text(), warning_text) << c.what;
      ASSERT_EQ(text.size(), 1U) << c.what;
      EXPECT_EQ(text[0], 0) << c.what;
    }
  }
  Kovo<char> text;
  output_capture out;
  EXPECT_FALSE(vamo::unpack_library(nullptr, 0, text));
  EXPECT_EQ(out.text(), warning_text);
  kovo_library::kovo::exception_mode(mode, true);
}

TEST(StandardLibraryDeathTest, InterpretersWorkWithoutTheLibrary) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In a fresh process whose library failed to unpack (a one-NUL text),
  // construction succeeds and only the custom commands exist.
  EXPECT_EXIT(
      {
        vamo::standard_library_text.assign(1, 1, 1, 1, 0);
        vamo v(nullptr, "mine : x");
        const bool ok = !get_command(v, "gui_preview").found && get_command(v, "mine").found &&
                        count_commands(v) == 1;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace

} // namespace library_test
