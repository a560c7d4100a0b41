// A PDF page is rendered within a budget of 2^27 pixels: a tiny file with a
// huge page is rendered at a lower resolution, with a warning, and a page
// past the budget even at one dot per inch is refused before Ghostscript
// renders anything.
#include "tests/io/external_util.h"

namespace pdf_budget_test {

using namespace io_test;

namespace {

// A PDF of one empty page with the given media box, cross-reference table
// and all (a few hundred bytes).
std::string pdf_with_page(const std::string &media_box) {
  const std::vector<std::string> objects = {
    "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [" + media_box + "] >>",
  };
  std::string res = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t k = 0; k < objects.size(); ++k) {
    offsets.push_back(res.size());
    res += std::to_string(k + 1) + " 0 obj\n" + objects[k] + "\nendobj\n";
  }
  const std::size_t xref = res.size();
  res += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t at : offsets) {
    char line[32];
    std::snprintf(line, sizeof(line), "%010zu 00000 n \n", at);
    res += line;
  }
  res += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return res;
}

class PdfBudget : public ExternalTest {};

TEST_F(PdfBudget, PagesStayWithinThePixelBudget) {
  REQUIRE_PROGRAM("gs");
  struct row {
    const char *what;
    const char *media_box;
    unsigned int resolution;
    const char *sizes;   // of the page read, "" when refused
    const char *warning; // expected in the output, "" for none
  };
  // 4000 points at 400 dpi would be 22223 pixels a side (494 million
  // pixels); 208 dpi is the highest resolution whose ceil(4000 * r / 72)
  // squared, 11556^2 = 133541136, stays within 2^27 = 134217728 (209 dpi
  // gives 11612^2 = 134838544).
  const row rows[] = {
    { "small page at the asked resolution", "0 0 72 36", 100, "100x50x1x3", "" },
    { "4000 x 4000 point page rendered at 208 dpi", "0 0 4000 4000", 400, "11556x11556x1x3",
      "page of 4000x4000 points rendered at 208 dpi instead of 400 dpi, to stay within 134217728 pixels." },
    { "page past the budget at one dot per inch refused", "0 0 1000000 1000000", 400, "",
      "Page of file '@' (1e+06x1e+06 points) exceeds the limit of 134217728 pixels at any resolution." },
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    const std::string pdf = path("page.pdf");
    write("page.pdf", pdf_with_page(r.media_box));
    std::string expected_text = r.warning;
    const std::size_t at = expected_text.find('@');
    if (at != std::string::npos) expected_text.replace(at, 1, pdf);
    Kovo<unsigned char> page;
    capture_output out;
    if (*r.sizes) {
      kovo::load_pdf_external(page, pdf.c_str(), r.resolution);
      EXPECT_EQ(sizes(page), r.sizes);
    } else {
      EXPECT_NE(message_of<KovoIOException>([&] { kovo::load_pdf_external(page, pdf.c_str(), r.resolution); })
                  .find(expected_text),
                std::string::npos);
      EXPECT_TRUE(page.is_empty());
    }
    if (*r.sizes && *r.warning) { EXPECT_NE(out.text().find(expected_text), std::string::npos) << out.text(); }
    if (!*r.warning) { EXPECT_EQ(out.text().find("load_pdf_external()"), std::string::npos) << out.text(); }
  }
}

} // namespace

} // namespace pdf_budget_test
