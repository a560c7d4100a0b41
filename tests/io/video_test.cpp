// Video files through the real ffmpeg: frames padded to even sizes with 3
// channels and read back, the codec chosen by the extension, frames of
// different sizes refused before anything is written, and empty lists.
#include "tests/io/external_util.h"

namespace video_test {

using namespace io_test;

namespace {

// Codec of the first video stream, as ffprobe names it.
std::string codec_of(const std::string &dir, const std::string &file) {
  // The probe's answer goes through a file in the test's own folder, which is deleted once read,
  // so a later listing of that folder doesn't count it.
  const std::string out = dir + "/probe.txt";
  kovo::run_silent({ "ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=codec_name", "-of",
                     "csv=p=0", file },
                   out.c_str());
  // The csv output ends in a line break and may carry a trailing comma; both are trimmed so that
  // the result compares equal to a bare name such as "h264".
  std::string text = text_of(out);
  std::remove(out.c_str());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ',')) text.pop_back();
  return text;
}

// Frame l is one grey channel filled with 60+60*l, so three frames hold 60, 120 and 180. The
// levels tell the frames apart and show their order after a round trip; from the fifth frame on
// they would pass 255.
KovoList<float> grey_frames(unsigned int n, unsigned int w, unsigned int h) {
  KovoList<float> list(n);
  for (unsigned int l = 0; l < n; ++l) list[l].assign(w, h, 1, 1, (float)(60 + 60 * l));
  return list;
}

} // namespace

class Video : public ExternalTest {};

TEST_F(Video, OddFramesArePaddedAndComeBackWithThreeChannels) {
  REQUIRE_PROGRAM("ffmpeg");
  // The space in the name would split it in two if it reached a shell unquoted.
  const std::string mpg = path("-out put.mpg");
  kovo::save_ffmpeg_external(grey_frames(3, 5, 3), mpg.c_str(), 25);
  KovoList<float> back;
  kovo::load_list(back, mpg.c_str());
  ASSERT_EQ(back.size, 3u);
  for (unsigned int l = 0; l < 3; ++l) {
    SCOPED_TRACE(l);
    // Width 5 and height 3 are each rounded up to the next even number, and the single channel
    // comes back as three.
    EXPECT_EQ(sizes(back[l]), "6x4x1x3");
    // The grey level, within the coding loss, inside the frame; the padding is dark.
    EXPECT_NEAR(back[l](1, 1, 0, 0), 60 + 60 * l, 24);
  }
  // The video is the single entry left, so no working file stays beside it.
  EXPECT_EQ(entries_of(dir).size(), 1u);
}

TEST_F(Video, TheExtensionChoosesTheCodec) {
  REQUIRE_PROGRAM("ffmpeg");
  REQUIRE_PROGRAM("ffprobe");
  // The upper-case rows check that the extension is matched whatever its case. The frames are
  // 16x16, already even, so padding plays no part here.
  const struct {
    const char *name, *codec;
  } rows[] = { { "a.MP4", "h264" }, { "a.FLV", "flv1" }, { "a.mpg", "mpeg2video" }, { "a.avi", "mpeg2video" } };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    kovo::save_ffmpeg_external(grey_frames(2, 16, 16), path(r.name).c_str(), 25);
    EXPECT_EQ(codec_of(dir, path(r.name)), r.codec);
  }
}

TEST_F(Video, FramesOfDifferentHeightsAreRefusedBeforeAnyFile) {
  KovoList<float> list = grey_frames(2, 4, 4);
  // This frame differs in both height and channels; the second half of the test puts the height
  // back to 4 to show that the height caused the refusal.
  list[1].assign(4, 6, 1, 3, 0);
  const std::string target = path("a.mpg");
  EXPECT_EQ(message_of<KovoInstanceException>([&] { kovo::save_ffmpeg_external(list, target.c_str(), 25); }),
            prefix(list) + "save_ffmpeg_external(): Invalid instance dimensions for file '" + target + "'.");
  EXPECT_FALSE(exists(target));
  // Channels alone may differ.
  list[1].assign(4, 4, 1, 3, 0);
  // The refusal above needs no ffmpeg, so only this save depends on the program and the test isn't
  // skipped as a whole.
  if (!kovo::find_in_path("ffmpeg").empty()) {
    kovo::save_ffmpeg_external(list, target.c_str(), 25);
    EXPECT_GT(read(target).size(), 0u);
  }
}

TEST_F(Video, AnEmptyListGivesAnEmptyFileWithoutFfmpeg) {
  const std::string bin = path("rec");
  script(bin, "ffmpeg", "touch '" + path("started") + "'");
  only_in_path(bin);
  // The old content matters: an empty file afterwards shows that the save truncated it.
  const std::string target = write("movie.avi", "old");
  kovo::save_ffmpeg_external(KovoList<float>(), target.c_str(), 25);
  EXPECT_TRUE(read(target).empty());
  EXPECT_FALSE(exists(path("started")));
}

TEST_F(Video, WithoutFfmpegTheMessagesComeAndTheTargetStays) {
  const std::string empty = path("nothing");
  mkdir(empty.c_str(), 0700);
  only_in_path(empty);
  const std::string target = write("movie.mp4", "old");
  // The list must hold frames, since saving an empty one succeeds without ffmpeg.
  const KovoList<float> list = grey_frames(2, 4, 4);
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::save_ffmpeg_external(list, target.c_str(), 25); }),
            prefix(list) + "save_ffmpeg_external(): Failed to save file '" + target + "' with external command 'ffmpeg'.");
  EXPECT_EQ(read_text(target), "old");
  KovoList<float> back;
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_ffmpeg_external(back, target.c_str()); }),
            prefix(back) + "load_ffmpeg_external(): Failed to open file '" + target + "' with external command 'ffmpeg'.");
}

} // namespace video_test
