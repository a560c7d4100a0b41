// PNG reading and writing through libpng.
//
// libpng reports errors by a long jump; the code between a setjmp and the
// libpng calls it guards holds no C++ object, and the libpng structures are
// owned by small records whose destructors release them on every path.
// Before the pixel buffers are allocated, the announced size is checked
// against what the compressed data can hold at most, so that a few hostile
// header bytes never allocate gigabytes.
#include <cerrno>
#include <csetjmp>

#include <png.h>

#include "library/core/huge_pages.h"
#include "library/io/io_internal.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {


    // libpng errors jump back silently; the caller reports its own message.
    void png_error_jump(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    // libpng warnings are library warnings (printed unless the mode is 0).
    void png_warning_message(png_structp, png_const_charp message) {
      // A null message is replaced by an empty string, because formatting a null pointer with %s
      // is undefined.
      kovo::warn("libpng: %s", message ? message : "");
    }

    // In-memory source for streams that cannot tell their size (pipes).
    struct memory_source {
      // The bytes are borrowed: the vector they come from must outlive this record and must not be
      // resized while libpng reads.
      const unsigned char *data;
      std::size_t size, position;
    };
    void png_read_memory(png_structp png, png_bytep out, png_size_t n) {
      memory_source *src = static_cast<memory_source *>(png_get_io_ptr(png));
      // png_error ends in png_error_jump and does not return, so the copy below runs only when all
      // n bytes are present. Truncated data thus surfaces as a false return from the guarded
      // reader.
      if (src->position + n > src->size) png_error(png, "Read beyond the end of the data");
      std::memcpy(out, src->data + src->position, n);
      src->position += n;
    }

    // State shared by load_png_impl and the two guarded readers. It is plain data filled in from
    // outside, so the functions that call setjmp need no C++ objects of their own. The file, the
    // memory source and the row pointers are borrowed; the destructor releases just the libpng
    // structures.
    struct png_read_job {
      png_structp png = nullptr;
      png_infop info = nullptr, end_info = nullptr;
      std::FILE *file = nullptr;
      memory_source *memory = nullptr;
      png_uint_32 width = 0, height = 0;
      int file_depth = 0, file_colour = 0; // as stored
      int bit_depth = 0, colour_type = 0;  // after the expansions
      bool grey = false, interlaced = false;
      std::size_t row_bytes = 0;      // of one row as read
      png_bytep *rows = nullptr;
      ~png_read_job() {
        // Creation can stop halfway, for example with png set but info still null, so each info
        // pointer is passed on only when it exists. Without png nothing was created.
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, end_info ? &end_info : nullptr);
      }
    };

    // Reads the header and sets up the expansions. Returns false on a libpng error.
    bool png_read_header(png_read_job *job) {
      // A libpng error in the calls below comes back here with a nonzero value. The jump target is
      // valid only while this function is active, which is why png_read_pixels sets its own.
      if (setjmp(png_jmpbuf(job->png))) return false;
      if (job->memory) png_set_read_fn(job->png, job->memory, png_read_memory);
      else png_init_io(job->png, job->file);
      // The caller has already consumed the 8 signature bytes, so libpng must be told not to
      // expect them again.
      png_set_sig_bytes(job->png, 8);
      png_read_info(job->png, job->info);
      int interlace = 0;
      png_get_IHDR(job->png, job->info, &job->width, &job->height, &job->bit_depth, &job->colour_type,
                   &interlace, nullptr, nullptr);
      // The stored depth and coding are kept before the expansions change them: the size check in
      // load_png_impl needs what the file holds, not what the decoder delivers.
      job->file_depth = job->bit_depth;
      job->file_colour = job->colour_type;
      if (job->colour_type == PNG_COLOR_TYPE_PALETTE) {
        // Palette indices become three 8-bit samples; a transparency chunk handled below then adds
        // a fourth.
        png_set_palette_to_rgb(job->png);
        job->colour_type = PNG_COLOR_TYPE_RGB;
        job->bit_depth = 8;
      } else if (job->colour_type == PNG_COLOR_TYPE_GRAY && job->bit_depth < 8) {
        png_set_expand_gray_1_2_4_to_8(job->png);
        job->grey = true;
        job->bit_depth = 8;
      }
      if (png_get_valid(job->png, job->info, PNG_INFO_tRNS)) {
        // The transparency chunk becomes a real alpha sample, so a grey image yields two samples
        // per pixel and an RGB or palette image four.
        png_set_tRNS_to_alpha(job->png);
        job->colour_type |= PNG_COLOR_MASK_ALPHA;
      }
      // Grey samples stay one per pixel (the colour mask only marks the
      // coding as one this reader takes).
      if (job->colour_type == PNG_COLOR_TYPE_GRAY || job->colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
        // Grey (0) becomes 2, the RGB code, and grey with alpha (4) becomes 6, the RGBA code. From
        // here on, just the grey flag tells one or two samples per pixel from three or four.
        job->colour_type |= PNG_COLOR_MASK_COLOR;
        job->grey = true;
      }
      job->interlaced = interlace != PNG_INTERLACE_NONE;
      // Interlace handling has to be requested before png_read_update_info, which fixes the
      // transformations and the row layout.
      if (job->interlaced) png_set_interlace_handling(job->png);
      png_read_update_info(job->png, job->info);
      // Depth and row size are read back after the update, so they describe the rows as libpng
      // will deliver them.
      job->bit_depth = png_get_bit_depth(job->png, job->info);
      job->row_bytes = png_get_rowbytes(job->png, job->info);
      return true;
    }

    // Reads the pixel rows and the end chunks. Returns false on a libpng
    // error. An interlaced image is read whole into job->rows; otherwise
    // each row is read into job->rows[0] and handed to 'put' at once.
    bool png_read_pixels(png_read_job *job, void (*put)(void *, png_uint_32, const unsigned char *), void *target) {
      // A fresh jump target is needed: the one set in png_read_header died when that function
      // returned.
      if (setjmp(png_jmpbuf(job->png))) return false;
      if (job->interlaced) png_read_image(job->png, job->rows);
      else
        for (png_uint_32 y = 0; y < job->height; ++y) {
          png_read_row(job->png, job->rows[0], nullptr);
          // The row buffer is overwritten by the next read, so 'put' must finish with it before
          // returning.
          put(target, y, job->rows[0]);
        }
      // The chunks after the pixels are read as well, so an error in them fails the load even
      // though every row was decoded.
      png_read_end(job->png, job->end_info);
      return true;
    }

    // Where the rows of a PNG go: one channel of the image per sample of
    // a pixel.
    template<typename T>
    struct png_rows_target {
      T *data;
      // Values per channel, and so the distance between the same pixel in two neighbouring
      // channels of the image.
      std::uint64_t wh;
      png_uint_32 width;
      unsigned int channels, sample_bytes;

      // Takes an untyped target so that png_read_pixels can stay an ordinary function for every
      // pixel type; 'self' must point to a png_rows_target of the same T.
      static void put(void *self, png_uint_32 y, const unsigned char *row) {
        const png_rows_target &t = *static_cast<png_rows_target *>(self);
        const unsigned int n = t.channels;
        if (n == 3 && t.sample_bytes == 1) {
          T *const r = t.data + (std::uint64_t)y * t.width;
          split_rgb8(row, r, r + t.wh, r + 2 * t.wh, t.width);
          return;
        }
        for (unsigned int c = 0; c < n; ++c) {
          // Channels are stored one after the other. In a 100 by 50 image, row 2 of channel 1
          // starts at 5000 + 200 = 5200.
          T *const d = t.data + c * t.wh + (std::uint64_t)y * t.width;
          if (t.sample_bytes == 1) {
            const unsigned char *q = row + c;
            for (png_uint_32 x = 0; x < t.width; ++x, q += n) d[x] = int_to_pixel<T>(*q);
          } else {
            // PNG stores 16-bit samples high byte first. With four channels a pixel takes 8 bytes,
            // and channel 2 starts at byte 4 of each.
            const unsigned char *q = row + 2 * c;
            for (png_uint_32 x = 0; x < t.width; ++x, q += 2 * n) d[x] = int_to_pixel<T>(get_be16(q));
          }
        }
      }
    };

  } // namespace

  template<typename T>
  static Kovo<T> &load_png_impl(Kovo<T> &img, std::FILE *stream, const char *filename) {
    if (!stream && !filename) throw_image<KovoArgumentException>(img, "load_png(): Specified filename is (null).");
    const char *name = filename ? filename : "(FILE*)";
    std::FILE *f = stream ? stream : kovo::fopen(filename, "rb");
    // A stream passed in by the caller stays open; only a file opened here is closed.
    file_closer closer{f, !stream};

    // Zeroed so that bytes a short read leaves unfilled cannot match: the PNG signature contains
    // no zero byte.
    unsigned char signature[8] = {0};
    kovo::fread(signature, 8, f);
    if (png_sig_cmp(signature, 0, 8))
      throw_image<KovoIOException>(img, "load_png(): Invalid PNG file '%s'.", name);

    // Size of the compressed data, which bounds what it can decode to.
    std::uint64_t compressed = 0;
    std::vector<unsigned char> slurped;
    memory_source memory{nullptr, 0, 0};
    // Declared after the closer, the slurped bytes and the memory source, so it is destroyed
    // before them and libpng's structures go while their input still exists.
    png_read_job job;
    job.file = f;
    if (!remaining_bytes(f, compressed)) {
      unsigned char chunk[65536];
      std::size_t n;
      while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) slurped.insert(slurped.end(), chunk, chunk + n);
      memory = memory_source{slurped.data(), slurped.size(), 0};
      job.memory = &memory;
      compressed = slurped.size();
    }

    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_jump, png_warning_message);
    if (!job.png)
      throw_image<KovoIOException>(img, "load_png(): Failed to initialize 'png_ptr' structure for file '%s'.", name);
    job.info = png_create_info_struct(job.png);
    if (!job.info)
      throw_image<KovoIOException>(img, "load_png(): Failed to initialize 'info_ptr' structure for file '%s'.", name);
    job.end_info = png_create_info_struct(job.png);
    if (!job.end_info)
      throw_image<KovoIOException>(img, "load_png(): Failed to initialize 'end_info' structure for file '%s'.", name);
    if (!png_read_header(&job))
      throw_image<KovoIOException>(img, "load_png(): Encountered unknown fatal error in libpng for file '%s'.", name);
    if (job.bit_depth != 8 && job.bit_depth != 16)
      throw_image<KovoIOException>(img, "load_png(): Invalid bit depth %u in file '%s'.", (unsigned int)job.bit_depth, name);
    if (job.colour_type != PNG_COLOR_TYPE_RGB && job.colour_type != PNG_COLOR_TYPE_RGB_ALPHA)
      throw_image<KovoIOException>(img, "load_png(): Invalid color coding type %u in file '%s'.",
                                   (unsigned int)job.colour_type, name);

    // Deflate expands at most about 1032 times: a header announcing more
    // pixel data than the file can hold is a corrupt or truncated file.
    const unsigned int file_channels = job.file_colour == PNG_COLOR_TYPE_RGB ? 3
                                     : job.file_colour == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                                     : job.file_colour == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    // The 2 added to each row covers the filter byte and a partly filled last byte: 10 one-bit
    // pixels give 10 / 8 + 2 = 3. A 1000 by 1000 RGB image of 8 bits needs raw = 3002 * 1000
    // bytes, so fewer than 2670 compressed bytes are refused. out_row and all_rows assume four
    // channels and serve to catch overflow before the buffers are sized.
    std::uint64_t file_row = 0, raw = 0, out_row = 0, all_rows = 0;
    const unsigned int sample_bytes = job.bit_depth / 8;
    if (!mul_ok(job.width, file_channels, (std::uint64_t)job.file_depth, file_row) ||
        !mul_ok(file_row / 8 + 2, job.height, raw) || raw > 1100 * compressed + 65536 ||
        !mul_ok(job.width, 4, sample_bytes, out_row) || !mul_ok(out_row, job.height, all_rows))
      throw_image<KovoIOException>(img, "load_png(): Encountered unknown fatal error in libpng for file '%s'.", name);

    const bool alpha = (job.colour_type & PNG_COLOR_MASK_ALPHA) != 0;
    const unsigned int channels = job.grey ? (alpha ? 2 : 1) : (alpha ? 4 : 3);
    // 'put' steps through a row by this formula, so libpng's row size must agree with it or
    // samples would be read from the wrong places. 100 grey and alpha pixels of 16 bits give 400
    // bytes.
    if ((std::uint64_t)job.row_bytes != (std::uint64_t)job.width * channels * sample_bytes)
      throw_image<KovoIOException>(img, "load_png(): Encountered unknown fatal error in libpng for file '%s'.", name);
    // The rows go straight into the image; only an interlaced image, whose
    // passes revisit every row, is gathered whole first.
    Kovo<T> res(job.width, job.height, 1, channels);
    kovo_detail::advise_huge_pages(res.data, res.size() * sizeof(T));
    png_rows_target<T> target{ res.data, (std::uint64_t)job.width * job.height, job.width, channels, sample_bytes };
    const std::size_t staged_rows = job.interlaced ? job.height : 1;
    std::vector<unsigned char> pixels(job.row_bytes * staged_rows);
    std::vector<png_bytep> rows(staged_rows);
    // The row pointers refer into 'pixels', which must not be resized until the rows have been
    // read.
    for (std::size_t y = 0; y < staged_rows; ++y) rows[y] = pixels.data() + y * job.row_bytes;
    job.rows = rows.data();
    if (!png_read_pixels(&job, &png_rows_target<T>::put, &target))
      throw_image<KovoIOException>(img, "load_png(): Encountered unknown fatal error in libpng for file '%s'.", name);
    if (job.interlaced)
      for (png_uint_32 y = 0; y < job.height; ++y) png_rows_target<T>::put(&target, y, rows[y]);
    // The caller's image is replaced only here, so the errors thrown above leave its contents as
    // they were.
    res.move_to(img);
    return img;
  }

  template<typename T> Kovo<T> &load_png(Kovo<T> &img, const char *filename) {
    return load_png_impl(img, nullptr, filename);
  }
  template<typename T> Kovo<T> &load_png(Kovo<T> &img, std::FILE *file) {
    return load_png_impl(img, file, nullptr);
  }

  namespace {

    struct png_write_job {
      png_structp png = nullptr;
      png_infop info = nullptr;
      std::FILE *file = nullptr;
      png_uint_32 width = 0, height = 0;
      int bit_depth = 8, colour_type = 0;
      png_bytep *rows = nullptr;
      ~png_write_job() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
      }
    };

    bool png_write_all(png_write_job *job) {
      if (setjmp(png_jmpbuf(job->png))) return false;
      png_init_io(job->png, job->file);
      png_set_IHDR(job->png, job->info, job->width, job->height, job->bit_depth, job->colour_type,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_write_info(job->png, job->info);
      png_write_image(job->png, job->rows);
      png_write_end(job->png, job->info);
      return true;
    }

    // Converts one value to a sample from 0 to maxval. Floating values are clamped and truncated,
    // so 12.9 gives 12; integers keep their low bits, so -1 gives 255 at 8 bits and 65535 at 16.
    template<typename T> inline unsigned int png_sample(T v, unsigned int maxval) {
      if constexpr (std::is_same<T, bool>::value) {
        return v ? 1 : 0;
      } else if constexpr (std::is_floating_point<T>::value) {
        // Written as a negated test so that NaN gives 0 too. Both limits are tested before the
        // cast, since converting an out-of-range floating value to an integer is undefined.
        if (!(v > 0)) return 0;
        if (v >= (T)maxval) return maxval;
        return (unsigned int)v;
      } else {
        return (unsigned int)((std::uint64_t)v & maxval);
      }
    }

  } // namespace

  template<typename T> const Kovo<T> &save_png(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_png(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    output_file out(filename, "wb");
    std::FILE *const f = out.stream();
    double m = 0, M = 0;
    // The range covers the whole image, including slices and channels that are not written, so a
    // 300 in the second slice still selects 16 bits.
    min_max(img.data, img.size(), m, M);
    if (img.depth > 1)
      warn_image(img, "save_png(): Instance is volumetric, only the first slice will be saved in file '%s'.", filename);
    if (img.spectrum > 4)
      warn_image(img, "save_png(): Instance is multispectral, only the four first channels will be saved in file '%s'.",
                 filename);
    if (m < 0 || M >= 65536)
      warn_image(img, "save_png(): Instance has pixel values in [%g,%g], probable type overflow in file '%s'.",
                 m, M, filename);

    png_write_job job;
    job.file = f;
    job.width = img.width;
    job.height = img.height;
    // A maximum of 255.5 still gives 8 bits, as samples are truncated; 256 gives 16.
    job.bit_depth = M < 256 ? 8 : 16;
    const unsigned int k = img.spectrum < 4 ? img.spectrum : 4;
    job.colour_type = k == 1 ? PNG_COLOR_TYPE_GRAY : k == 2 ? PNG_COLOR_TYPE_GRAY_ALPHA
                    : k == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
    const unsigned int sbytes = job.bit_depth / 8, maxval = job.bit_depth == 8 ? 255 : 65535;
    const std::uint64_t row_bytes = (std::uint64_t)k * sbytes * img.width;
    // Channels are a whole volume apart, not a slice: a 10 by 10 by 5 image has wh = 100 but
    // channel = 500.
    const std::uint64_t wh = (std::uint64_t)img.width * img.height, channel = wh * img.depth;
    std::vector<unsigned char> pixels((std::size_t)(row_bytes * img.height));
    std::vector<png_bytep> rows(img.height);
    for (unsigned int y = 0; y < img.height; ++y) {
      unsigned char *q = rows[y] = pixels.data() + (std::size_t)(y * row_bytes);
      const T *src = img.data + (std::uint64_t)y * img.width;
      for (unsigned int x = 0; x < img.width; ++x)
        for (unsigned int c = 0; c < k; ++c) {
          const unsigned int s = png_sample(src[x + c * channel], maxval);
          if (sbytes == 2) { put_be16(q, (std::uint16_t)s); q += 2; }
          else *(q++) = (unsigned char)s;
        }
    }
    job.rows = rows.data();
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_jump, png_warning_message);
    if (!job.png)
      throw_image<KovoIOException>(img, "save_png(): Failed to initialize 'png_ptr' structure when saving file '%s'.",
                                   filename);
    job.info = png_create_info_struct(job.png);
    if (!job.info)
      throw_image<KovoIOException>(img, "save_png(): Failed to initialize 'info_ptr' structure when saving file '%s'.",
                                   filename);
    // Cleared so that an older error code is not reported as the reason for a failed write.
    errno = 0;
    if (!png_write_all(&job)) {
      // A write that the system refused (a full disk) says why.
      const int code = std::ferror(job.file) ? errno : 0;
      throw_image<KovoIOException>(img, "save_png(): Encountered unknown fatal error in libpng when saving file '%s'.%s",
                                   filename, system_reason(code).c_str());
    }
    finish_output(out, img, "save_png", filename);
    return img;
  }

// The templates are defined in this source file, so other files can link only to the instances
// made here; a new public function template must be added to this list.
#define KOVO_IO_PNG(T) \
  template Kovo<T> &load_png(Kovo<T> &, const char *); \
  template Kovo<T> &load_png(Kovo<T> &, std::FILE *); \
  template const Kovo<T> &save_png(const Kovo<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_PNG)
#undef KOVO_IO_PNG

} // namespace kovo
} // namespace kovo_library
