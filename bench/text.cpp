// Text drawing: 1 KB of text at heights 13 and 64 into a 1024 x 1024 float
// image of one and three channels, against cairo showing the same text in
// DejaVu Sans at the same pixel size on an A8 image surface (glyph caches
// warm on both sides). Also prints the time of a font's first build.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include "library/core/list.h"

using namespace kovo_library;

namespace {

const char *const face_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// 1024 characters of prose in lines of at most 64 characters.
const std::string &sample_text() {
  static const std::string text = [] {
    const std::string words = "The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs. ";
    std::string t;
    std::size_t column = 0;
    // Cycles through the words until the text, newlines included, holds exactly 1024 characters.
    for (std::size_t k = 0; t.size() < 1024; ++k) {
      const char c = words[k % words.size()];
      // Breaks only at a space: one at column 59 is kept, one at column 60 or later becomes the
      // newline, so no word is split.
      if (column >= 60 && c == ' ') {
        t += '\n';
        column = 0;
      } else {
        t += c;
        ++column;
      }
    }
    return t;
  }();
  return text;
}

void ours(benchmark::State &state) {
  const unsigned int h = (unsigned int)state.range(0), channels = (unsigned int)state.range(1);
  Kovo<float> img(1024, 1024, 1, channels, 0.0f);
  // Three entries cover the largest channel count registered below.
  const float color[3] = { 255, 128, 64 };
  const std::string &text = sample_text();
  // Draws once before the timed loop, so that work done only for the first text of this height
  // stays out of the measurement. Passing the text through "%s" keeps a '%' in it from being read
  // as a format.
  img.draw_text(0, 0, "%s", color, 1.0f, h, text.c_str());
  for (auto _ : state) {
    img.draw_text(0, 0, "%s", color, 1.0f, h, text.c_str());
    benchmark::DoNotOptimize(img.data);
  }
  // Bytes are characters of text, not pixels, so the rates of both sides compare directly.
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}

// Owns the FreeType and cairo objects of one benchmark run. The text is split into lines up front
// because cairo_show_text() does not break lines at '\n'.
struct cairo_context {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  cairo_font_face_t *font = nullptr;
  cairo_surface_t *surface = nullptr;
  cairo_t *cr = nullptr;
  std::vector<std::string> lines;
  cairo_context(unsigned int h) {
    FT_Init_FreeType(&library);
    FT_New_Face(library, face_path, 0, &face);
    font = cairo_ft_font_face_create_for_ft_face(face, 0);
    surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1024, 1024);
    cr = cairo_create(surface);
    cairo_set_font_face(cr, font);
    cairo_set_font_size(cr, h);
    std::string line;
    for (const char c : sample_text())
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else line += c;
    // The text does not end each line with '\n', so the last line is still pending after the loop.
    lines.push_back(line);
  }
  void draw(unsigned int h) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
      // cairo_move_to() sets the baseline, not the top of the line: at h = 13 the first line sits
      // at 13 - 2.6 = 10.4 and the second at 23.4.
      cairo_move_to(cr, 0, (double)(h * (k + 1)) - 0.2 * h);
      cairo_show_text(cr, lines[k].c_str());
    }
    // Finishes pending drawing inside the timed call and makes the surface's memory valid to read.
    cairo_surface_flush(surface);
  }
  // Releases in reverse order of creation: the cairo font draws from the FreeType face, and the
  // face belongs to the library.
  ~cairo_context() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(font);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
};

// Reads the height alone; the second argument exists so that the run is named like "cairo/13/1",
// which main() looks up.
void cairo(benchmark::State &state) {
  const unsigned int h = (unsigned int)state.range(0);
  cairo_context context(h);
  context.draw(h);
  for (auto _ : state) {
    context.draw(h);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(context.surface));
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)sample_text().size());
}

// The arguments become part of the run names, such as "ours/13/3"; main() builds the same strings,
// so a change here needs one there.
BENCHMARK(ours)->Args({ 13, 1 })->Args({ 64, 1 })->Args({ 13, 3 })->Args({ 64, 3 })->Unit(benchmark::kMicrosecond);
BENCHMARK(cairo)->Args({ 13, 1 })->Args({ 64, 1 })->Unit(benchmark::kMicrosecond);

// Milliseconds of the first request of a font of height h (variable widths).
double first_build_ms(unsigned int h) {
  const auto start = std::chrono::steady_clock::now();
  // The returned font is dropped; the request itself is what is timed.
  KovoList<unsigned char>::font(h, true);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("First build of a font (variable widths), base fonts decoded on first use:\n");
  // Runs before the benchmarks, whose draws at heights 13 and 64 could otherwise have requested
  // those fonts already.
  for (const unsigned int h : { 13U, 20U, 64U, 100U, 200U }) std::printf("  height %3u: %.2f ms\n", h, first_build_ms(h));
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nOur time / cairo's time (at most 1: as fast or faster; cairo draws one A8 channel):\n");
  for (const int h : { 13, 64 })
    for (const int channels : { 1, 3 }) {
      // Both channel counts are divided by the same one-channel cairo time.
      const double a = reporter.get("ours/" + std::to_string(h) + "/" + std::to_string(channels)),
                   b = reporter.get("cairo/" + std::to_string(h) + "/1");
      // A time that is not above 0 prints no line, which also keeps a zero b out of the division.
      if (a > 0 && b > 0) std::printf("  height %2d, %d channel%s: %.2f\n", h, channels, channels > 1 ? "s" : " ", a / b);
    }
  benchmark::Shutdown();
  return 0;
}
