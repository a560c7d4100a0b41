// A file that cannot be opened or written is reported with the system's
// reason after the usual message, and with the name the user gave (never
// the name of a file the writer made for itself on the way).
#include <cerrno>

#include <gtest/gtest.h>

#include "library/core/exception.h"
#include "library/core/utils.h"
#include "library/io/io.h"
#include "tests/iocmd/iocmd_helpers.h"

namespace failure_reasons_test {

namespace {

using namespace iocmd_test;
using namespace kovo_library;

struct reason_case {
  const char *program;  // a converter the row needs, "" for none
  const char *line;     // '@' stands for the test's folder
  std::size_t file_size; // a file-size limit of the run, 0 for none
  const char *expected; // in the error, as the interpreter words it ('@' as above)
};

// The system's texts, as the C library gives them.
const std::string no_such_file = std::string(" ") + std::strerror(ENOENT) + ".";
const std::string too_large = std::string(" ") + std::strerror(EFBIG) + ".";

} // namespace

TEST(FailureReasons, OpenAndWriteFailuresSayWhy) {
  const reason_case cases[] = {
    { "", "input 4,4,1,3 output @/missing/x.png", 0,
      "vamo::fopen(): Failed to open file '@/missing/x.png' with mode 'wb'." },
    { "convert", "input 4,4,1,3 output @/missing/x.tif", 0,
      "vamo::fopen(): Failed to open file '@/missing/x.tif' with mode 'wb'." },
    { "gzip", "input 200,200,1,3,'u(255)' output @/x.png.gz", 4096,
      "Encountered unknown fatal error in libpng when saving file '@/x.png.gz'." },
    { "", "input 200,200,1,3,'u(255)' output @/x.ppm", 4096, "Failed to write file '@/x.ppm'." },
  };
  for (const reason_case &c : cases) {
    SCOPED_TRACE(c.line);
    if (*c.program && kovo::find_in_path(c.program).empty()) {
      std::printf("'%s' is not installed: row '%s' skipped\n", c.program, c.line);
      continue;
    }
    temp_folder folder, temporary_folder;
    vamo_test::child_limits limits;
    if (c.file_size) limits.file_size = c.file_size;
    limits.temporary_folder = temporary_folder.path();
    const run_result r = vamo_test::run_vamo_limited(in(folder, c.line), limits);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    const std::string error = r.error();
    const std::string reason = c.file_size ? too_large : no_such_file;
    EXPECT_NE(error.find(in(folder, c.expected) + reason), std::string::npos) << error;
    // Only names the user gave: nothing of the temporary folder.
    EXPECT_EQ(error.find(temporary_folder.path()), std::string::npos) << error;
    EXPECT_EQ(temporary_folder.entries(), std::vector<std::string>{});
  }
}

// The library's own messages: an open that fails, a device that refuses
// what is written.
TEST(FailureReasons, LibraryMessagesEndWithTheReason) {
  temp_folder folder;
  const std::string missing = folder.file("missing/x.raw");
  try {
    kovo::fopen(missing.c_str(), "rb");
    ADD_FAILURE() << "opened";
  } catch (KovoIOException &e) {
    EXPECT_EQ(std::string(e.what()),
              "kovo::fopen(): Failed to open file '" + missing + "' with mode 'rb'." + no_such_file);
  }
  // /dev/full refuses every write with "no space left".
  Kovo<float> noise(64, 64, 1, 3);
  for (std::size_t i = 0; i < noise.size(); ++i) noise.data[i] = (float)((i * 7919) % 256);
  try {
    kovo::save_png(noise, "/dev/full");
    ADD_FAILURE() << "written";
  } catch (KovoIOException &e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("save_png(): "), std::string::npos) << text;
    const std::string end = "'/dev/full'. " + std::string(std::strerror(ENOSPC)) + ".";
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), end.size())), end);
  }
}

} // namespace failure_reasons_test
