// Analyze 7.5 and NIfTI-1 volumes: a 348-byte header, with the values in a
// companion ".img" file or, in a single file, from the header's data
// offset. The reader detects the byte order from the header size; the
// writer uses the machine's order.
#include <cmath>
#include <strings.h>

#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    // Loads and saves image volumes by treating the header as a plain byte buffer whose fields are
    // read and written at fixed offsets. On loading, the size field comes first, because it
    // decides both the byte order and how much header is left to read. The fields then give the
    // shape, value type and scale, and the values go into a temporary image that is moved into the
    // caller's at the end. On saving, the pixel type selects the datatype code, and the file name
    // decides between one file and a header and data pair. Reader and writer share the same
    // offsets and codes, so a change on one side needs its match on the other.
    inline std::uint16_t get_u16(const unsigned char *p, bool swap) {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      return swap ? reversed(v) : v;
    }
    // The bytes are put in order as an unsigned value before the sign is applied, so 0xFFFF gives
    // -1.
    inline std::int16_t get_s16(const unsigned char *p, bool swap) { return (std::int16_t)get_u16(p, swap); }
    inline float get_f32(const unsigned char *p, bool swap) {
      float v;
      std::memcpy(&v, p, 4);
      return swap ? reversed(v) : v;
    }

    // Value types by datatype code (Analyze codes, and the NIfTI-1 codes of
    // the integer types that Analyze lacks); false for an unknown code.
    template<typename T>
    bool read_analyze_values(int datatype, Kovo<T> &res, body_reader &in, bool swap, double scale) {
      const std::uint64_t n = res.size();
      switch (datatype) {
      // One-byte values have no byte order, so this case and 256 pass false whatever the header
      // says.
      case 2: read_values<T, std::uint8_t>(in, res.data, n, false, scale); return true;
      case 4: read_values<T, std::int16_t>(in, res.data, n, swap, scale); return true;
      case 8: read_values<T, std::int32_t>(in, res.data, n, swap, scale); return true;
      case 16: read_values<T, float>(in, res.data, n, swap, scale); return true;
      case 64: read_values<T, double>(in, res.data, n, swap, scale); return true;
      case 256: read_values<T, std::int8_t>(in, res.data, n, false, scale); return true;
      case 512: read_values<T, std::uint16_t>(in, res.data, n, swap, scale); return true;
      case 768: read_values<T, std::uint32_t>(in, res.data, n, swap, scale); return true;
      case 1024: read_values<T, std::int64_t>(in, res.data, n, swap, scale); return true;
      case 1280: read_values<T, std::uint64_t>(in, res.data, n, swap, scale); return true;
      default: return false;
      }
    }

    // Bytes per stored value, or 0 for an unknown code. The codes must stay the same as in
    // read_analyze_values(): load_analyze() rejects unknown ones by this 0 and ignores the other
    // function's result.
    int value_bytes(int datatype) {
      switch (datatype) {
      case 2: case 256: return 1;
      case 4: case 512: return 2;
      case 8: case 16: case 768: return 4;
      case 64: case 1024: case 1280: return 8;
      default: return 0;
      }
    }

  } // namespace

  template<typename T> Kovo<T> &load_analyze(Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_analyze(): Specified filename is (null).");
    const std::string ext = file_extension(filename), body = file_body(filename);
    std::string header_name = filename, data_name = filename;
    if (same_text(ext.c_str(), "hdr")) data_name = body + ".img";
    else if (same_text(ext.c_str(), "img")) header_name = body + ".hdr";
    // Only the "hdr" and "img" extensions make the two names differ. With another extension,
    // header and values come from one stream, and the values are reached by moving on in it.
    const bool pair = header_name != data_name;

    std::FILE *const named = kovo::fopen(filename, "rb");
    file_closer named_closer{named, true};
    std::FILE *header_file = named, *data_file = named;
    // Starts without a file and takes the companion only for a pair, so that each opened stream
    // has one closer, on the error paths too.
    file_closer other_closer{nullptr, true};
    if (pair) {
      other_closer.file = kovo::fopen(same_text(ext.c_str(), "hdr") ? data_name.c_str() : header_name.c_str(), "rb");
      if (same_text(ext.c_str(), "hdr")) data_file = other_closer.file;
      else header_file = other_closer.file;
    }
    const char *const hname = header_name.c_str(), *const dname = data_name.c_str();

    unsigned char size_bytes[4];
    if (std::fread(size_bytes, 1, 4, header_file) != 4) throw_exceeds(img, "load_analyze", hname);
    std::int32_t header_size;
    std::memcpy(&header_size, size_bytes, 4);
    if (!header_size)
      throw_image<KovoIOException>(img, "load_analyze(): Invalid zero-size header in file '%s'.", hname);
    // A size in the machine's order is small, while a reversed one has its low bytes at the top:
    // 348 is 0x0000015C and reads reversed as 0x5C010000, far above 4096. The unsigned comparison
    // also sends negative sizes this way.
    const bool swap = (std::uint32_t)header_size >= 4096;
    if (swap) header_size = reversed(header_size);
    // The last field used is the four-byte scale at offset 112, so 116 bytes are the least that
    // keep the reads below inside the buffer. This also stops a size that is negative after the
    // reversal.
    if (header_size < 116)
      throw_image<KovoIOException>(img, "load_analyze(): Invalid header size %d in file '%s'.", (int)header_size,
                                   hname);
    std::vector<unsigned char> header;
    {
      body_reader in(header_file, (std::uint64_t)header_size - 4);
      // Checked before the buffer is allocated, since the size comes from the file and may be
      // huge.
      if (!in.available()) throw_exceeds(img, "load_analyze", hname);
      // The buffer keeps the file's offsets: its first four bytes stay zero, as the size field has
      // already been consumed, and the rest is read in behind them.
      header.assign((std::size_t)header_size, 0);
      if (!in.read(header.data() + 4, (std::size_t)header_size - 4)) throw_exceeds(img, "load_analyze", hname);
    }
    const unsigned char *const h = header.data();
    // Read as unsigned, so a negative count such as -1 becomes 65535 and fails the limit of 7
    // below.
    const unsigned int ndims = get_u16(h + 40, swap);
    unsigned int dim[4];
    for (int k = 0; k < 4; ++k) dim[k] = get_u16(h + 42 + 2 * k, swap);
    const int datatype = get_s16(h + 70, swap);
    const float offset = get_f32(h + 108, swap);
    float scale = get_f32(h + 112, swap);
    // A stored scale of 0 is taken as no scaling.
    if (!scale) scale = 1;

    // The range test is written as a negation so that NaN, which fails both comparisons, is
    // refused too. The upper bound lies below 2^63, which keeps the conversion to an integer
    // defined.
    if (!pair) {
      // The data offset: truncated to an integer, and where the file has it.
      if (!(offset >= 0 && offset < 9.2e18f)) throw_exceeds(img, "load_analyze", dname);
      const std::uint64_t at = (std::uint64_t)offset, done = (std::uint64_t)header_size;
      // The stream already stands just behind the header, so only the difference is skipped:
      // offset 352 after a 348-byte header skips 4 bytes. A smaller offset has to seek back
      // instead.
      if (at >= done) {
        if (!skip_bytes(data_file, at - done)) throw_exceeds(img, "load_analyze", dname);
      } else if (std::fseek(data_file, (long)at, SEEK_SET)) {
        throw_exceeds(img, "load_analyze", dname);
      }
    }
    // The format has at most 7 dimensions: a larger count is a corrupt
    // header, not an image.
    if (ndims > 7)
      throw_image<KovoIOException>(img, "load_analyze(): Invalid number of dimensions %u in file '%s'.", ndims,
                                   hname);
    // Not an error: all four sizes then default to 1 and a single value is read.
    if (!ndims) warn_image(img, "load_analyze(): File '%s' defines an image with zero dimensions.", hname);
    else if (ndims > 4)
      warn_image(img, "load_analyze(): File '%s' defines an image with %u dimensions, reading only the 4 first.",
                 hname, ndims);
    // Sizes beyond the stored count are taken as 1 and their fields ignored, so a count of 2 with
    // 64 and 32 gives 64x32x1x1.
    const unsigned int w = ndims >= 1 ? dim[0] : 1, hh = ndims >= 2 ? dim[1] : 1, d = ndims >= 3 ? dim[2] : 1,
                       c = ndims >= 4 ? dim[3] : 1;
    // A zero size in a dimension used would read as an empty image.
    if (!w || !hh || !d || !c)
      throw_image<KovoIOException>(img, "load_analyze(): Invalid dimensions (%u,%u,%u,%u) in file '%s'.", w, hh, d, c,
                                   hname);
    const int bytes_per_value = value_bytes(datatype);
    if (!bytes_per_value)
      throw_image<KovoIOException>(img, "load_analyze(): Unable to load datatype %d in file '%s'", datatype, hname);
    std::uint64_t bytes = 0;
    mul_ok((std::uint64_t)w * hh, (std::uint64_t)d * c, (std::uint64_t)bytes_per_value, bytes);
    body_reader in(data_file, bytes);
    if (!in.available()) throw_exceeds(img, "load_analyze", dname);
    // Filled apart from img, which receives the result only after the values have been read.
    Kovo<T> res(w, hh, d, c);
    read_analyze_values(datatype, res, in, swap, (double)scale);
    res.move_to(img);
    return img;
  }

  namespace {

    // Datatype code and bits per value of a pixel type: the Analyze codes,
    // and the NIfTI-1 codes for the integer types whose values the Analyze
    // codes would misread (signed 8-bit, unsigned 16- and 32-bit, 64-bit).
    template<typename T> void analyze_type(std::int16_t &datatype, std::int16_t &bitpix) {
      // Types not named here fall through to 64, the code for double. An unsigned short gets code
      // 512 and 16 bits.
      datatype = std::is_same<T, bool>::value || std::is_same<T, unsigned char>::value ? 2
               : std::is_same<T, char>::value ? 256
               : std::is_same<T, short>::value ? 4
               : std::is_same<T, unsigned short>::value ? 512
               : std::is_same<T, int>::value ? 8
               : std::is_same<T, unsigned int>::value ? 768
               : std::is_same<T, std::int64_t>::value ? 1024
               : std::is_same<T, std::uint64_t>::value ? 1280
               : std::is_same<T, float>::value ? 16 : 64;
      bitpix = (std::int16_t)(8 * sizeof(T));
    }

    // Writes as many bytes as V has, so V must match the field's width. Callers name it where a
    // literal would be an int and overwrite the next field.
    template<typename V> void put_native(unsigned char *p, V v) { std::memcpy(p, &v, sizeof(V)); }

  } // namespace

  template<typename T> const Kovo<T> &save_analyze(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_analyze(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    // The sizes are stored in 16 bits, where 65536 would wrap to 0. The reader takes them as
    // unsigned, so values above 32767 survive.
    if (img.width > 65535 || img.height > 65535 || img.depth > 65535 || img.spectrum > 65535)
      throw_image<KovoIOException>(img, "save_analyze(): Instance dimensions (%u,%u,%u,%u) exceed the format's limit "
                                   "of 65535, for file '%s'.", img.width, img.height, img.depth, img.spectrum, filename);
    const std::string name(filename, std::min<std::size_t>(std::strlen(filename), 1023));
    const std::string ext = file_extension(name.c_str());
    const std::string ext3 = ext.substr(0, 3);
    std::string header_name = name, data_name;
    if (same_text(ext3.c_str(), "hdr")) data_name = name.substr(0, name.size() - 3) + "img";
    else if (same_text(ext3.c_str(), "img")) {
      header_name = name.substr(0, name.size() - 3) + "hdr";
      data_name = name;
    } else if (!same_text(ext3.c_str(), "nii")) {
      header_name = name + ".hdr";
      data_name = name + ".img";
    }
    // data_name stays empty only for "nii". Any other unrecognised extension is kept and extended:
    // "scan.dat" becomes "scan.dat.hdr" and "scan.dat.img".
    const bool single = data_name.empty();

    // Four bytes longer than the header proper: a single file carries them as zero padding before
    // its values, while a pair writes only the first 348.
    unsigned char header[352] = {0};
    put_native<std::int32_t>(header, 348);
    std::memcpy(header + 4, "Kovo", 4);
    header[14] = ' ';
    put_native<std::int16_t>(header + 36, 4096);
    header[38] = 'r';
    // The count is 4 even for a flat image, so that the reader takes depth and spectrum from their
    // fields.
    const unsigned int dims[8] = {4, img.width, img.height, img.depth, img.spectrum, 0, 0, 0};
    for (int k = 0; k < 8; ++k) put_native<std::uint16_t>(header + 40 + 2 * k, (std::uint16_t)dims[k]);
    std::int16_t datatype, bitpix;
    analyze_type<T>(datatype, bitpix);
    put_native(header + 70, datatype);
    put_native(header + 72, bitpix);
    const float pixdim[8] = {0, 1, 1, 1, 0, 0, 0, 0};
    for (int k = 0; k < 8; ++k) put_native(header + 76 + 4 * k, pixdim[k]);
    // Must equal the number of bytes written before the values in a single file, since the reader
    // starts there.
    put_native(header + 108, single ? 352.0f : 0.0f);
    put_native(header + 112, 1.0f);

    output_file header_out(header_name.c_str(), "wb");
    kovo::fwrite(header, single ? 352 : 348, header_out.stream());
    if (single) {
      kovo::fwrite(img.data, img.size(), header_out.stream());
      finish_output(header_out, img, "save_analyze", header_name.c_str());
      return img;
    }
    // The pair replaces the old one only once both files are complete, so
    // that a failed save never leaves a header that does not match its data.
    output_file data_out(data_name.c_str(), "wb");
    kovo::fwrite(img.data, img.size(), data_out.stream());
    if (!data_out.complete())
      throw_image<KovoIOException>(img, "save_analyze(): Failed to write file '%s'.", data_name.c_str());
    if (!header_out.complete())
      throw_image<KovoIOException>(img, "save_analyze(): Failed to write file '%s'.", header_name.c_str());
    finish_output(data_out, img, "save_analyze", data_name.c_str());
    finish_output(header_out, img, "save_analyze", header_name.c_str());
    return img;
  }

// The template bodies are in this source file, so other sources can link only to the pixel types
// instantiated here.
#define KOVO_IO_ANALYZE(T) \
  template Kovo<T> &load_analyze(Kovo<T> &, const char *); \
  template const Kovo<T> &save_analyze(const Kovo<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_ANALYZE)
#undef KOVO_IO_ANALYZE

} // namespace kovo
} // namespace kovo_library
