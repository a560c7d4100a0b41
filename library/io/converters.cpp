// Readers and writers through single-purpose outside programs: PDF through
// Ghostscript, camera raw files through dcraw, DICOM through medcon (both
// ways, with an Analyze pair as the exchange). The exchange files live in a
// private folder removed after the call. A PDF page is rendered within a
// pixel budget: its size is asked first, and the resolution lowered (with a
// warning) so that a tiny file cannot make a huge image.
#include <cmath>
#include <cstdlib>
#include "library/io/external.h"
#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    // Runs a converter whose result is 'out' and reads it with 'read';
    // false (nothing read) when the program failed or wrote nothing.
    template<typename T, typename R>
    bool convert_and_read(Kovo<T> &img, const std::vector<std::string> &argv, const char *stdout_path,
                          const std::string &out, R read) {
      if (run_silent(argv, stdout_path) != 0 || !has_content(out)) return false;
      Kovo<T> res;
      read(res, out.c_str());
      res.move_to(img);
      return true;
    }

    // Name of medcon's result: as asked, or with "m000-" before its file-name part.
    std::string medcon_result(const std::string &asked) {
      if (has_content(asked)) return asked;
      const std::size_t slash = asked.rfind('/');
      const std::size_t at = slash == std::string::npos ? 0 : slash + 1;
      return asked.substr(0, at) + "m000-" + asked.substr(at);
    }

    constexpr double pdf_pixel_budget = converter_pixel_budget;

    // Width and height in points of the first page of a PDF as Ghostscript
    // lays it out (media box times user unit; US letter without a media
    // box); false when Ghostscript cannot tell (not a PDF it can read).
    bool pdf_page_size(const char *filename, const exchange_folder &exchange, double &width, double &height) {
      const std::string input = program_file(filename), answer = exchange.file("page_size.txt");
      const std::vector<std::string> argv = {
        "gs", "-q", "-dNODISPLAY", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sInputFile=" + input,
        "--permit-file-read=" + input, "-c",
        "InputFile (r) file runpdfbegin 1 pdfgetpage dup /MediaBox pget {==} {([0 0 612 792]) =} ifelse "
        "/UserUnit pget {==} {1 ==} ifelse quit" };
      if (run_silent(argv, answer.c_str()) != 0) return false;
      std::FILE *const f = std::fopen(answer.c_str(), "rb");
      if (!f) return false;
      char text[512] = { 0 };
      const std::size_t n = std::fread(text, 1, sizeof(text) - 1, f);
      std::fclose(f);
      text[n] = 0;
      double v[5];
      const char *p = text;
      for (double &x : v) {
        while (*p == '[' || *p == ']' || *p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
        char *end = nullptr;
        x = std::strtod(p, &end);
        if (end == p || !std::isfinite(x)) return false;
        p = end;
      }
      width = std::fabs(v[2] - v[0]) * v[4];
      height = std::fabs(v[3] - v[1]) * v[4];
      return width > 0 && height > 0;
    }

    // Pixels of a page of w x h points rendered at 'resolution' dots per inch.
    double rendered_pixels(double w, double h, double resolution) {
      return std::ceil(w * resolution / 72) * std::ceil(h * resolution / 72);
    }

    // The resolution at which the page stays within the pixel budget: the
    // asked one when it does, else the highest lower one that does; 0 when
    // even one dot per inch is past the budget.
    unsigned int budget_resolution(double w, double h, unsigned int asked) {
      if (rendered_pixels(w, h, asked) <= pdf_pixel_budget) return asked;
      double r = std::floor(72 * std::sqrt(pdf_pixel_budget / (w * h)));
      while (r >= 1 && rendered_pixels(w, h, r) > pdf_pixel_budget) --r;
      return r >= 1 ? (unsigned int)std::min<double>(r, asked) : 0;
    }

  } // namespace

  template<typename T> Kovo<T> &load_pdf_external(Kovo<T> &img, const char *filename, unsigned int resolution) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_pdf_external(): Specified filename is (null).");
    exchange_folder exchange;
    double width = 0, height = 0;
    if (!pdf_page_size(filename, exchange, width, height))
      throw_image<KovoIOException>(img, "load_pdf_external(): Failed to load file '%s' with external command 'gs'.",
                                   filename);
    const unsigned int used = budget_resolution(width, height, resolution);
    if (!used)
      throw_image<KovoIOException>(img, "load_pdf_external(): Page of file '%s' (%gx%g points) exceeds the limit of "
                                        "%.0f pixels at any resolution.", filename, width, height, pdf_pixel_budget);
    if (used != resolution)
      warn_image(img, "load_pdf_external(): File '%s', page of %gx%g points rendered at %u dpi instead of %u dpi, "
                      "to stay within %.0f pixels.", filename, width, height, used, resolution, pdf_pixel_budget);
    // Only the first page is read: the others are not rendered.
    const std::string out = exchange.file("page.ppm");
    const std::vector<std::string> argv = { "gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=ppmraw",
                                            "-dFirstPage=1", "-dLastPage=1", "-o", out, "-r" + std::to_string(used),
                                            program_file(filename) };
    quiet_mode quiet;
    bool read = false;
    try {
      read = convert_and_read(img, argv, nullptr, out, [](Kovo<T> &i, const char *f) { load_pnm(i, f); });
    } catch (KovoException &) {
    }
    quiet.restore();
    if (!read)
      throw_image<KovoIOException>(img, "load_pdf_external(): Failed to load file '%s' with external command 'gs'.",
                                   filename);
    return img;
  }

  template<typename T> Kovo<T> &load_dcraw_external(Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_dcraw_external(): Specified filename is (null).");
    require_input(filename);
    exchange_folder exchange;
    const std::string out = exchange.file("image.ppm");
    quiet_mode quiet;
    bool read = false;
    try {
      read = convert_and_read(img, { dcraw_path(), "-w", "-4", "-c", program_file(filename) }, out.c_str(), out,
                              [](Kovo<T> &i, const char *f) { load_pnm(i, f); });
    } catch (KovoException &) {
    }
    quiet.restore();
    if (!read)
      throw_image<KovoIOException>(img, "load_dcraw_external(): Failed to load file '%s' with external command "
                                        "'dcraw'.", filename);
    return img;
  }

  template<typename T> Kovo<T> &load_medcon_external(Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_medcon_external(): Specified filename is (null).");
    require_input(filename);
    kovo::fclose(kovo::fopen(filename, "r"));
    exchange_folder exchange;
    const std::string asked = exchange.file("volume.hdr");
    run_silent({ medcon_path(), "-w", "-c", "anlz", "-o", asked, "-f", program_file(filename) });
    const std::string header = medcon_result(asked);
    if (!has_content(header))
      throw_image<KovoIOException>(img, "load_medcon_external(): Failed to load file '%s' with external command "
                                        "'medcon'.", filename);
    Kovo<T> res;
    load_analyze(res, header.c_str());
    res.move_to(img);
    return img;
  }

  template<typename T> const Kovo<T> &save_medcon_external(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_medcon_external(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    exchange_folder exchange;
    const std::string header = exchange.file("volume.hdr");
    save_analyze(img, header.c_str());
    converted_output out(filename, exchange);
    const bool ran = run_silent({ medcon_path(), "-w", "-c", "dicom", "-o", out.argument(), "-f", header }) == 0;
    const std::string result = medcon_result(out.file());
    if (result != out.file()) {
      // Written under the prefixed name: that file becomes the output.
      if (ran && has_content(result)) std::rename(result.c_str(), out.file().c_str());
      else std::remove(result.c_str());
    }
    if (!ran || !out.commit())
      throw_image<KovoIOException>(img, "save_medcon_external(): Failed to save file '%s' with external command "
                                        "'medcon'.%s", filename, system_reason(out.failure()).c_str());
    return img;
  }

#define KOVO_IO_CONVERTERS(T) \
  template Kovo<T> &load_pdf_external(Kovo<T> &, const char *, unsigned int); \
  template Kovo<T> &load_dcraw_external(Kovo<T> &, const char *); \
  template Kovo<T> &load_medcon_external(Kovo<T> &, const char *); \
  template const Kovo<T> &save_medcon_external(const Kovo<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_CONVERTERS)
#undef KOVO_IO_CONVERTERS

} // namespace kovo
} // namespace kovo_library
