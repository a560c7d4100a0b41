// Video files through the outside ffmpeg program, with numbered PPM frames
// in a private exchange folder: the reader takes frames 1, 2, ... until the
// first one missing; the writer pads odd sizes with a zero column or row,
// gives every frame 3 channels and lets ffmpeg encode them with the codec
// that the extension chooses.
#include <cstdio>

#include "library/io/external.h"
#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    std::string frame_name(const exchange_folder &exchange, unsigned int number) {
      char name[32];
      std::snprintf(name, sizeof(name), "frame_%.6u.ppm", number);
      return exchange.file(name);
    }

    const char *codec_of(const char *filename) {
      const std::string ext = file_extension(filename);
      if (same_text(ext.c_str(), "flv")) return "flv";
      if (same_text(ext.c_str(), "mp4")) return "h264";
      return "mpeg2video";
    }

    // A frame as ffmpeg gets it: even width and height (a zero column or
    // row added), one slice, 3 channels (channel c taken from channel
    // c * spectrum / 3, the nearest-neighbour rule).
    template<typename T> Kovo<T> video_frame(const Kovo<T> &img) {
      const unsigned int w = img.width + (img.width & 1), h = img.height + (img.height & 1);
      Kovo<T> res(w, h, 1, 3, (T)0);
      for (unsigned int c = 0; c < 3; ++c) {
        const unsigned int from = (unsigned int)((std::uint64_t)c * img.spectrum / 3);
        for (unsigned int y = 0; y < img.height; ++y) {
          const T *src = img.data + ((std::uint64_t)from * img.depth * img.height + y) * img.width;
          T *dst = res.data + ((std::uint64_t)c * h + y) * w;
          std::copy(src, src + img.width, dst);
        }
      }
      return res;
    }

  } // namespace

  template<typename T> KovoList<T> &load_ffmpeg_external(KovoList<T> &list, const char *filename) {
    if (!filename) throw_list<KovoArgumentException>(list, "load_ffmpeg_external(): Specified filename is (null).");
    require_input(filename);
    exchange_folder exchange;
    run_silent({ ffmpeg_path(), "-v", "-8", "-nostdin", "-i", program_file(filename),
                 exchange.file("frame_%06d.ppm") });
    quiet_mode quiet;
    KovoList<T> frames;
    for (unsigned int n = 1;; ++n) {
      const std::string name = frame_name(exchange, n);
      Kovo<T> frame;
      try {
        load_pnm(frame, name.c_str());
      } catch (KovoException &) {
        break;
      }
      std::remove(name.c_str());
      if (frame.is_empty()) continue;
      frames.insert(1, ~0U);
      frame.move_to(frames[frames.size - 1]);
    }
    quiet.restore();
    if (!frames.size)
      throw_list<KovoIOException>(list, "load_ffmpeg_external(): Failed to open file '%s' with external command "
                                        "'ffmpeg'.", filename);
    frames.move_to(list);
    return list;
  }

  template<typename T> const KovoList<T> &save_ffmpeg_external(const KovoList<T> &list, const char *filename,
                                                               unsigned int fps) {
    if (!filename) throw_list<KovoArgumentException>(list, "save_ffmpeg_external(): Specified filename is (null).");
    if (!list.size) { fempty(filename); return list; }
    const char *const codec = codec_of(filename);
    for (unsigned int l = 1; l < list.size; ++l)
      if (list[l].width != list[0].width || list[l].height != list[0].height || list[l].depth != list[0].depth)
        throw_list<KovoInstanceException>(list, "save_ffmpeg_external(): Invalid instance dimensions for file '%s'.",
                                          filename);
    exchange_folder exchange;
    for (unsigned int l = 0; l < list.size; ++l) {
      const Kovo<T> &img = list[l];
      const std::string name = frame_name(exchange, l + 1);
      if (img.width % 2 == 0 && img.height % 2 == 0 && img.depth == 1 && img.spectrum == 3) save_pnm(img, name.c_str());
      else save_pnm(video_frame(img), name.c_str());
    }
    converted_output out(filename, exchange);
    // The input rate equals the output rate, so that every frame is kept.
    const std::string rate = std::to_string(fps);
    const bool ran = run_silent({ ffmpeg_path(), "-v", "-8", "-nostdin", "-y", "-framerate", rate, "-i",
                                  exchange.file("frame_%06d.ppm"), "-pix_fmt", "yuv420p", "-vcodec", codec, "-b",
                                  "2048k", "-r", rate, out.argument() }) == 0;
    if (!ran || !out.commit())
      throw_list<KovoIOException>(list, "save_ffmpeg_external(): Failed to save file '%s' with external command "
                                        "'ffmpeg'.%s", filename, system_reason(out.failure()).c_str());
    return list;
  }

#define KOVO_IO_VIDEO(T) \
  template KovoList<T> &load_ffmpeg_external(KovoList<T> &, const char *); \
  template const KovoList<T> &save_ffmpeg_external(const KovoList<T> &, const char *, unsigned int);
  KOVO_IO_INSTANTIATE(KOVO_IO_VIDEO)
#undef KOVO_IO_VIDEO

} // namespace kovo
} // namespace kovo_library
