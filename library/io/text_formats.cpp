// Plain-text image formats: the ASCII format (header of four sizes, then the
// values), delimiter-separated values (one row of the image per line) and C
// source (an initialised array declaration, written only).
//
// The readers gather the values as they read them and allocate the image at
// the end, so that a header cannot make them allocate more than the file holds.
#include <cstdlib>

#include "library/io/io_internal.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {


    template<typename T> void print_value(std::FILE *f, T v);
#define KOVO_IO_PRINT(type, fmt, cast) \
    template<> void print_value<type>(std::FILE *f, type v) { std::fprintf(f, fmt, (cast)v); }
    KOVO_IO_PRINT(float, "%.9g", double)
    KOVO_IO_PRINT(double, "%.17g", double)
    KOVO_IO_PRINT(unsigned char, "%u", unsigned int)
    KOVO_IO_PRINT(unsigned short, "%u", unsigned int)
    KOVO_IO_PRINT(unsigned int, "%u", unsigned int)
    KOVO_IO_PRINT(char, "%d", int)
    KOVO_IO_PRINT(short, "%d", int)
    KOVO_IO_PRINT(int, "%d", int)
    KOVO_IO_PRINT(kovo_uint64, "%lu", unsigned long)
    KOVO_IO_PRINT(kovo_int64, "%ld", long)
#undef KOVO_IO_PRINT
    template<> void print_value<bool>(std::FILE *f, bool v) { std::fputs(v ? "true" : "false", f); }

  } // namespace

  template<typename T> const Kovo<T> &save_ascii(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_ascii(): Specified filename is (null).");
    output_file out(filename, "w");
    std::FILE *const f = out.stream();
    std::fprintf(f, "%u %u %u %u\n", img.width, img.height, img.depth, img.spectrum);
    if (!img.is_empty()) {
      const T *p = img.data;
      const std::uint64_t rows = (std::uint64_t)img.height * img.depth * img.spectrum;
      for (std::uint64_t r = 0; r < rows; ++r) {
        for (unsigned int x = 0; x < img.width; ++x) std::fprintf(f, "%.17g ", (double)*(p++));
        std::fputc('\n', f);
      }
    }
    finish_output(out, img, "save_ascii", filename);
    return img;
  }

  template<typename T> const Kovo<T> &save_dlm(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_dlm(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    if (img.depth > 1)
      warn_image(img, "save_dlm(): Instance is volumetric, values along Z will be unrolled in file '%s'.", filename);
    if (img.spectrum > 1)
      warn_image(img, "save_dlm(): Instance is multispectral, values along C will be unrolled in file '%s'.", filename);
    output_file out(filename, "w");
    std::FILE *const f = out.stream();
    const T *p = img.data;
    const std::uint64_t rows = (std::uint64_t)img.height * img.depth * img.spectrum;
    for (std::uint64_t r = 0; r < rows; ++r) {
      for (unsigned int x = 0; x < img.width; ++x) {
        if (x) std::fputc(',', f);
        std::fprintf(f, "%.17g", (double)*(p++));
      }
      std::fputc('\n', f);
    }
    finish_output(out, img, "save_dlm", filename);
    return img;
  }

  template<typename T> const Kovo<T> &save_cpp(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_cpp(): Specified filename is (null).");
    // Variable name: the longest run of [a-zA-Z0-9_] that begins the base name.
    const char *base = std::strrchr(filename, '/');
    base = base ? base + 1 : filename;
    std::string var;
    for (const char *c = base; *c && var.size() < 1023; ++c) {
      const bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_';
      if (!ok) break;
      var.push_back(*c);
    }
    if (var.empty()) var = "unnamed";
    output_file out(filename, "w");
    std::FILE *const f = out.stream();
    const char *tname = pixel_type_name<T>::name();
    std::fprintf(f, "/* Define image '%s' of size %ux%ux%ux%u and type '%s' */\n%s data_%s[] = { %s\n  ",
                 var.c_str(), img.width, img.height, img.depth, img.spectrum, tname, tname, var.c_str(),
                 img.is_empty() ? "};" : "");
    const std::uint64_t n = img.size();
    for (std::uint64_t k = 1; k <= n; ++k) {
      print_value<T>(f, img.data[k - 1]);
      if (k == n) std::fputs(" };\n", f);
      else std::fputs(k % 16 ? ", " : ",\n  ", f);
    }
    finish_output(out, img, "save_cpp", filename);
    return img;
  }

  template<typename T> Kovo<T> &load_ascii(Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_ascii(): Specified filename is (null).");
    std::FILE *f = kovo::fopen(filename, "rb");
    file_closer closer{f, true};
    char line[256] = {0};
    if (std::fscanf(f, "%255[^\n]", line) != 1) line[0] = 0;
    unsigned int dx = 0, dy = 1, dz = 1, dc = 1;
    sscanf_locked(line, "%u%*c%u%*c%u%*c%u", &dx, &dy, &dz, &dc);
    if (std::fscanf(f, "%*[^0-9.eEinfa+-]") == EOF) { /* end of file: no values */ }
    std::uint64_t n = 0;
    if (!dx || !dy || !dz || !dc || !mul_ok(dx, dy, dz, dc, n) || n > ((std::uint64_t)1 << 62))
      throw_image<KovoIOException>(img,
        "load_ascii(): Invalid ascii header in file '%s', image dimensions are set to (%u,%u,%u,%u).",
        filename, dx, dy, dz, dc);
    std::vector<double> values;
    values.reserve((std::size_t)std::min<std::uint64_t>(n, 1 << 16));
    double v = 0;
    while ((std::uint64_t)values.size() < n && std::fscanf(f, "%lf", &v) == 1) {
      values.push_back(v);
      if (std::fscanf(f, "%*[^0-9.eEinfa+-]") == EOF) break;
    }
    if ((std::uint64_t)values.size() < n)
      throw_image<KovoIOException>(img, "load_ascii(): Only %lu/%lu values read from file '%s'.",
                                   (unsigned long)values.size(), (unsigned long)n, filename);
    Kovo<T> res(dx, dy, dz, dc);
    for (std::uint64_t i = 0; i < n; ++i) res.data[i] = to_pixel<T>(values[i]);
    res.move_to(img);
    return img;
  }

  template<typename T> Kovo<T> &load_dlm(Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_dlm(): Specified filename is (null).");
    std::FILE *f = kovo::fopen(filename, "r");
    file_closer closer{f, true};
    std::vector<double> values;            // every value read, row after row
    std::vector<std::size_t> row_ends;     // end of each complete row in 'values'
    std::size_t longest = 0, row_start = 0;
    char delimiter[256];
    double v = 0;
    for (;;) {
      delimiter[0] = 0;
      const int got = std::fscanf(f, "%lf%255[^0-9eEinfa.+-]", &v, delimiter);
      if (got < 1) break;
      values.push_back(v);
      // The row ends at a separator holding a line feed, and at the end of
      // the file (a last line without line feed keeps its row).
      bool row_end = std::strchr(delimiter, '\n') != nullptr;
      if (got == 1) {
        const int c = std::fgetc(f);
        if (c == EOF) row_end = true;
        else std::ungetc(c, f);
      }
      if (row_end) {
        longest = std::max(longest, values.size() - row_start);
        row_start = values.size();
        row_ends.push_back(row_start);
      }
    }
    const std::size_t rows = row_ends.size();
    // Rows shorter than the longest are padded with 0; a file whose padding
    // would dwarf its values (a few long rows among very many short ones)
    // is refused rather than blown up into a giant image.
    std::uint64_t cells = 0;
    if (!longest || !rows || longest > 0xFFFFFFFFULL || rows > 0xFFFFFFFFULL ||
        !mul_ok(longest, rows, cells) || (cells > ((std::uint64_t)1 << 24) && cells / 256 > values.size()))
      throw_image<KovoIOException>(img, "load_dlm(): Invalid DLM file '%s'.", filename);
    Kovo<T> res((unsigned int)longest, (unsigned int)rows, 1, 1, (T)0);
    std::size_t begin = 0;
    for (std::size_t y = 0; y < rows; ++y) {
      for (std::size_t k = begin; k < row_ends[y]; ++k) res.data[y * longest + (k - begin)] = to_pixel<T>(values[k]);
      begin = row_ends[y];
    }
    res.move_to(img);
    return img;
  }

#define KOVO_IO_TEXT(T) \
  template Kovo<T> &load_ascii(Kovo<T> &, const char *); \
  template Kovo<T> &load_dlm(Kovo<T> &, const char *); \
  template const Kovo<T> &save_ascii(const Kovo<T> &, const char *); \
  template const Kovo<T> &save_dlm(const Kovo<T> &, const char *); \
  template const Kovo<T> &save_cpp(const Kovo<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_TEXT)
#undef KOVO_IO_TEXT

} // namespace kovo
} // namespace kovo_library
