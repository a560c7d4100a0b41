// Folder listings: patterns with their folder part, doubled slashes, byte
// order, the three modes, and a folder whose own name holds a wildcard.
#include "tests/io/external_util.h"

namespace files_test {

using namespace io_test;

namespace {

std::vector<std::string> names(const KovoList<char> &list) {
  std::vector<std::string> res;
  for (unsigned int k = 0; k < list.size; ++k) res.push_back(list[k].data);
  return res;
}

} // namespace

class IoFiles : public IoTest {};

TEST_F(IoFiles, PatternsFoldersAndModes) {
  mkdir(path("img").c_str(), 0700);
  mkdir(path("img/sub.png").c_str(), 0700);
  mkdir(path("a*").c_str(), 0700);
  write("img/a.png", "");
  write("img/B.png", "");
  write("img/c.jpg", "");
  write("img/.hidden.png", "");
  write("a*/inside", "");
  write("ab", "");
  const std::string img = path("img");
  typedef std::vector<std::string> names_t;
  EXPECT_EQ(names(kovo::files((dir + "//img//*.png").c_str(), 0, true)),
            (names_t{ img + "/.hidden.png", img + "/B.png", img + "/a.png" }));
  EXPECT_EQ(names(kovo::files((img + "/*.png").c_str(), 2, false)),
            (names_t{ ".hidden.png", "B.png", "a.png", "sub.png" }));
  EXPECT_EQ(names(kovo::files((img + "/*.png").c_str(), 1, false)), (names_t{ "sub.png" }));
  EXPECT_EQ(names(kovo::files((img + "/").c_str(), 0, true)),
            (names_t{ img + "/.hidden.png", img + "/B.png", img + "/a.png", img + "/c.jpg" }));
  EXPECT_TRUE(names(kovo::files(img.c_str(), 3, false)).empty());
  // An existing folder is listed, not matched, whatever its name holds.
  EXPECT_EQ(names(kovo::files(path("a*").c_str(), 2, false)), (names_t{ "inside" }));
  EXPECT_TRUE(names(kovo::files(path("missing/*").c_str(), 2, false)).empty());
  // The root keeps its slash.
  const names_t root = names(kovo::files("/", 1, true));
  EXPECT_NE(std::find(root.begin(), root.end(), "/tmp"), root.end());
}

} // namespace files_test
