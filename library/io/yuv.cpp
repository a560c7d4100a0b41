// YUV video files: frames of 8-bit planes Y, Cb and Cr one after another,
// the chroma planes full size (4:4:4), halved in width (4:2:2) or in both
// directions (4:2:0); no header. The frame size comes from the caller
// (reader) or from the first image (writer).
#include <climits>

#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    bool valid_chroma(unsigned int chroma) { return chroma == 420 || chroma == 422 || chroma == 444; }

    // Slice z of an image as an 8-bit frame of W x H pixels and 3 channels:
    // cut or padded with 0 at the right and bottom, one channel repeated,
    // other counts cut or padded with 0.
    template<typename T>
    Kovo<unsigned char> frame_of(const Kovo<T> &img, unsigned int z, unsigned int W, unsigned int H) {
      Kovo<unsigned char> frame(img.width, img.height, 1, img.spectrum);
      const std::uint64_t wh = (std::uint64_t)img.width * img.height;
      for (unsigned int c = 0; c < img.spectrum; ++c) {
        // Channels are stored one after another, each holding all depth slices. With depth 4,
        // slice 1 of channel 2 is slice 1 + 4 * 2 = 9 from the start of the data.
        const T *src = img.data + wh * (z + (std::uint64_t)img.depth * c);
        unsigned char *dst = frame.data + wh * c;
        for (std::uint64_t i = 0; i < wh; ++i) dst[i] = to_byte(src[i]);
      }
      if (frame.width != W || frame.height != H) frame.resize((int)W, (int)H, 1, -100, 0,
                                                              kovo::boundary::dirichlet, 0, 0, 0, 0);
      // After this step the frame has exactly 3 channels, which RGBtoYCbCr demands; it throws on
      // any other count. A single channel is repeated so that grey input stays grey instead of
      // turning red.
      if (frame.spectrum != 3) frame.resize(-100, -100, -100, 3, frame.spectrum == 1 ? 1 : 0,
                                            kovo::boundary::dirichlet, 0, 0, 0, 0);
      return frame;
    }

  } // namespace

  // Every depth slice of every non-empty image becomes one frame, so an image of depth 5 adds
  // five. The first image fixes the frame size, and frame_of cuts or pads the others to it.
  template<typename T>
  const KovoList<T> &save_yuv(const KovoList<T> &list, const char *filename, unsigned int chroma_subsampling) {
    if (!filename) throw_list<KovoArgumentException>(list, "save_yuv(): Specified filename is (null).");
    if (!valid_chroma(chroma_subsampling))
      throw_list<KovoArgumentException>(list, "save_yuv(): Specified chroma subsampling %u is invalid, for file '%s'.",
                                        chroma_subsampling, filename);
    if (!list.size) { fempty(filename); return list; }
    const bool half_x = chroma_subsampling != 444, half_y = chroma_subsampling == 420;
    unsigned int W = list[0].width, H = list[0].height;
    // A halved direction needs an even size, otherwise W / 2 or H / 2 would lose the last column
    // or row. A 5x3 first image gives 6x4 frames in 4:2:0, 6x3 in 4:2:2 and stays 5x3 in 4:4:4.
    if (half_x && (W & 1)) ++W;
    if (half_y && (H & 1)) ++H;
    output_file out(filename, "wb");
    std::FILE *const f = out.stream();
    if (W && H) {
      const std::size_t wh = (std::size_t)W * H;
      for (unsigned int l = 0; l < list.size; ++l) {
        const Kovo<T> &img = list[l];
        if (img.is_empty()) continue;
        for (unsigned int z = 0; z < img.depth; ++z) {
          Kovo<unsigned char> frame = frame_of(img, z, W, H);
          // The conversion comes after the padding, so padded zeros turn into proper black: Y =
          // (128 >> 8) + 16 = 16 and Cb = Cr = 128. Zeros added afterwards would be a strong
          // colour instead.
          RGBtoYCbCr(frame);
          // Without subsampling the three planes already lie in file order, so one write covers
          // the frame.
          if (!half_x) {
            kovo::fwrite(frame.data, 3 * wh, f);
            continue;
          }
          kovo::fwrite(frame.data, wh, f);
          // The last argument makes this a view of the Cb and Cr planes inside frame, not a copy,
          // so frame must outlive it. For 6x4 in 4:2:0 the file gets 24 bytes of Y, then two 3x2
          // planes, 36 bytes in all.
          const Kovo<unsigned char> chroma(frame.data + wh, W, H, 1, 2, true);
          const Kovo<unsigned char> reduced =
            chroma.get_resize((int)(W / 2), (int)(half_y ? H / 2 : H), 1, 2, 2, kovo::boundary::dirichlet, 0, 0, 0, 0);
          kovo::fwrite(reduced.data, reduced.size(), f);
        }
      }
    }
    if (!out.commit()) throw_list<KovoIOException>(list, "save_yuv(): Failed to write file '%s'.", filename);
    return list;
  }

  // Reads frames first, first + step, ... up to last inclusive. Swapped bounds are put in order
  // and a step of 0 counts as 1.
  template<typename T>
  KovoList<T> &load_yuv(KovoList<T> &list, const char *filename, unsigned int size_x, unsigned int size_y,
                        unsigned int chroma_subsampling, unsigned int first_frame, unsigned int last_frame,
                        unsigned int step_frame) {
    if (!filename) throw_list<KovoArgumentException>(list, "load_yuv(): Specified filename is (null).");
    if (!valid_chroma(chroma_subsampling))
      throw_list<KovoArgumentException>(list, "load_yuv(): Specified chroma subsampling '%u' is invalid, for file '%s'.",
                                        chroma_subsampling, filename);
    const unsigned int first = std::min(first_frame, last_frame), last = std::max(first_frame, last_frame),
                       step = step_frame ? step_frame : 1;
    const bool half_x = chroma_subsampling != 444, half_y = chroma_subsampling == 420;
    // Odd sizes are refused in a halved direction, so cw and ch are exact and the chroma index k
    // below stays inside its plane.
    if (!size_x || !size_y || (half_x && (size_x & 1)) || (half_y && (size_y & 1)))
      throw_list<KovoArgumentException>(list, "load_yuv(): Specified dimensions (%u,%u) are invalid, for file '%s'.",
                                        size_x, size_y, filename);
    const unsigned int W = size_x, H = size_y, cw = half_x ? W / 2 : W, ch = half_y ? H / 2 : H;
    Kovo<unsigned char> frame(W, H, 1, 3), chroma(cw, ch, 1, 2);
    // Bytes of one stored frame: 4x2 in 4:2:0 has wh = 8 and cwh = 2, hence 12. Seeking by whole
    // frames relies on this value.
    const std::uint64_t wh = (std::uint64_t)W * H, cwh = (std::uint64_t)cw * ch, frame_bytes = wh + 2 * cwh;
    std::FILE *const f = kovo::fopen(filename, "rb");
    file_closer closer{f, true};
    // fseek takes a long, which has 32 bits on some platforms, so larger distances go to
    // skip_bytes, as do streams where fseek fails. fseek may succeed beyond the end of a file; the
    // missing data then shows only at the next fread.
    auto seek_forward = [f](std::uint64_t bytes) {
      return bytes <= (std::uint64_t)LONG_MAX ? !std::fseek(f, (long)bytes, SEEK_CUR) || skip_bytes(f, bytes)
                                              : skip_bytes(f, bytes);
    };
    // The division keeps first * frame_bytes from wrapping around in 64 bits.
    if (first && (first > UINT64_MAX / frame_bytes || !seek_forward(first * frame_bytes)))
      throw_list<KovoIOException>(list, "load_yuv(): File '%s' doesn't contain frame number %u.", filename, first);

    // Frames gather in a local list, so the caller's list is still untouched if nothing could be
    // read and the function throws.
    KovoList<T> frames;
    bool stop = false;
    // The counter has 64 bits because last may be UINT_MAX: a 32-bit counter would wrap to 0 and
    // never exceed it.
    std::uint64_t frame_number = first;
    for (; !stop && frame_number <= last; frame_number += step) {
      std::memset(frame.data, 0, (std::size_t)wh);
      std::size_t got = std::fread(frame.data, 1, (std::size_t)wh, f);
      if (got == wh) {
        chroma.fill(0);
        got = std::fread(chroma.data, 1, (std::size_t)(2 * cwh), f);
        if (got == 2 * cwh) {
          unsigned char *const cb = frame.data + wh, *const cr = cb + wh;
          for (unsigned int y = 0; y < H; ++y)
            for (unsigned int x = 0; x < W; ++x) {
              // Each chroma sample is repeated over the pixels it covers. In a 4x2 frame of 4:2:0,
              // pixel (3,1) has k = 0 * 2 + 1 = 1, so Cb comes from chroma byte 1 and Cr from byte
              // 2 + 1 = 3.
              const std::uint64_t k = (std::uint64_t)(half_y ? y / 2 : y) * cw + (half_x ? x / 2 : x);
              cb[(std::uint64_t)y * W + x] = chroma.data[k];
              cr[(std::uint64_t)y * W + x] = chroma.data[cwh + k];
            }
          Kovo<unsigned char> rgb(frame, false);
          YCbCrtoRGB(rgb);
          frames.insert(Kovo<T>(rgb));
          // The stream already stands after the frame just read, so only step - 1 frames are
          // skipped: two for a step of 3.
          if (step > 1 && !seek_forward((std::uint64_t)(step - 1) * frame_bytes)) stop = true;
          continue;
        }
      }
      // Only a short read leads here. Zero bytes count as the normal end of the file, while a
      // partial plane brings the warning.
      stop = true;
      if (got > 0)
        warn_list(list, "load_yuv(): File '%s' contains incomplete data or given image dimensions (%u,%u) are incorrect.",
                  filename, size_x, size_y);
    }
    if (!frames.size) throw_list<KovoIOException>(list, "load_yuv() : Missing data in file '%s'.", filename);
    if (stop && last != UINT_MAX && frame_number != last)
      warn_list(list, "load_yuv(): Frame %d not reached since only %u frames were found in file '%s'.", (int)last,
                (unsigned int)(frame_number - 1), filename);
    frames.move_to(list, ~0U);
    return list;
  }

// The template bodies live in this source file, so each pixel type must be instantiated here or
// its callers fail to link.
#define KOVO_IO_YUV(T) \
  template const KovoList<T> &save_yuv(const KovoList<T> &, const char *, unsigned int); \
  template KovoList<T> &load_yuv(KovoList<T> &, const char *, unsigned int, unsigned int, unsigned int, unsigned int, \
                                 unsigned int, unsigned int);
  KOVO_IO_INSTANTIATE(KOVO_IO_YUV)
#undef KOVO_IO_YUV

} // namespace kovo
} // namespace kovo_library
