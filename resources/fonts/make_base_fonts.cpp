// Generates the glyph data of the library's four base bitmap fonts
// (library/draw/font_data.inc) from DejaVu Sans, rendered with FreeType.
//
//   make_base_fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf library/draw/font_data.inc
//
// Each base font is one row of 256 cells (codes 0 to 255) of a fixed size.
// Codes 32 to 126 and 160 to 255 hold the glyph of the same Unicode code
// point, drawn from the cell's left edge on one baseline per font; the other
// codes stay blank. Two-level fonts are rendered monochrome (0 or 255),
// four-level fonts with grey coverage rounded to the nearest of 0, 85, 170
// and 255. A glyph too wide for its cell is condensed horizontally until it
// fits. The pixels, row after row over the whole row of cells, are written
// as run-length texts (see font.cpp for the decoder):
//  - two levels: each character c (signed) gives n = c - 32 - offset, a run
//    of |n| pixels of 255 (n >= 0) or 0 (n < 0);
//  - four levels: n >= 0 is one pixel of 85 n; n < 0 is a run of -n pixels
//    whose level is the next character's n when that is >= 0 (consumed),
//    else 0 (the next character is then a token of its own).
// The offsets keep the common tokens printable and NUL out of the texts.
// The derived fonts carry no name of the original family's reserved names.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct base_font {
  int width, height, levels, texts, offset;
};

// Cell size, levels, number of texts and character offset of each base font.
const base_font fonts[4] = {
  { 10, 13, 2, 1, 47 },
  { 26, 32, 4, 1, 91 },
  { 52, 64, 4, 2, 91 },
  { 104, 128, 2, 2, 47 },
};

bool has_glyph_code(int code) { return (code >= 32 && code <= 126) || code >= 160; }

// Renders glyph 'code' into a bitmap of the current size, condensed by
// 'scale' along x. False when FreeType fails.
bool render(FT_Face face, int code, double scale, bool mono) {
  FT_Matrix m;
  m.xx = (FT_Fixed)std::lround(scale * 65536.0);
  m.xy = 0;
  m.yx = 0;
  m.yy = 0x10000;
  FT_Set_Transform(face, &m, nullptr);
  const FT_UInt index = FT_Get_Char_Index(face, (FT_ULong)code);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL))) return false;
  return !FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL);
}

// The pixels (256 W x H, values 0 .. 255 at the font's levels) of a base font.
std::vector<unsigned char> render_font(FT_Face face, const base_font &f) {
  const int W = f.width, H = f.height, row = 256 * W;
  std::vector<unsigned char> pixels((std::size_t)row * H, 0);
  const double upem = face->units_per_EM, asc = face->ascender, desc = face->descender;
  const double size = H * upem / (asc - desc);
  FT_Set_Char_Size(face, 0, (FT_F26Dot6)std::lround(size * 64), 72, 72);
  const int baseline = (int)std::lround(asc * size / upem);
  const bool mono = f.levels == 2;
  for (int code = 0; code < 256; ++code) {
    if (!has_glyph_code(code) || !FT_Get_Char_Index(face, (FT_ULong)code)) continue;
    double scale = 1;
    for (int tries = 0; tries < 40; ++tries) {
      if (!render(face, code, scale, mono)) break;
      const FT_Bitmap &b = face->glyph->bitmap;
      if ((int)b.width > W) {
        scale *= 0.97 * W / b.width;
        continue;
      }
      const int top = baseline - face->glyph->bitmap_top;
      for (int y = 0; y < (int)b.rows; ++y) {
        const int py = top + y;
        if (py < 0 || py >= H) continue;
        const unsigned char *src = b.buffer + (std::ptrdiff_t)y * b.pitch;
        for (int x = 0; x < (int)b.width; ++x) {
          unsigned char v;
          if (mono) v = (src[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
          else v = (unsigned char)(85 * ((src[x] * 3 + 127) / 255));
          pixels[(std::size_t)py * row + (std::size_t)code * W + x] = v;
        }
      }
      break;
    }
  }
  return pixels;
}

// The character of token n.
char token(int n, int offset) { return (char)(signed char)(n + 32 + offset); }
// True when n is a character other than NUL.
bool encodable(int n, int offset) {
  const int c = n + 32 + offset;
  return c >= -128 && c <= 127 && c != 0;
}

// The largest run token of at most 'length' pixels (n of sign 'sign').
int run_chunk(int length, int sign, int offset) {
  for (int k = length; k > 1; --k)
    if (encodable(sign * k, offset)) return k;
  return 1;
}

std::string encode_two_levels(const std::vector<unsigned char> &pixels, int offset) {
  std::string out;
  for (std::size_t i = 0; i < pixels.size();) {
    std::size_t j = i;
    while (j < pixels.size() && pixels[j] == pixels[i]) ++j;
    int length = (int)(j - i);
    const int sign = pixels[i] ? 1 : -1;
    while (length > 0) {
      const int k = run_chunk(length, sign, offset);
      out += token(sign * k, offset);
      length -= k;
    }
    i = j;
  }
  return out;
}

std::string encode_four_levels(const std::vector<unsigned char> &pixels, int offset) {
  struct run { int length, level; };
  std::vector<run> runs;
  for (std::size_t i = 0; i < pixels.size();) {
    std::size_t j = i;
    while (j < pixels.size() && pixels[j] == pixels[i]) ++j;
    int length = (int)(j - i);
    while (length > 0) {
      const int k = length == 1 ? 1 : run_chunk(length, -1, offset);
      runs.push_back({ k, pixels[i] / 85 });
      length -= k;
    }
    i = j;
  }
  std::string out;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (runs[r].length == 1) {
      out += token(runs[r].level, offset);
      continue;
    }
    out += token(-runs[r].length, offset);
    // A zero run needs no level when a run token follows (or the text ends).
    const bool run_follows = r + 1 == runs.size() || runs[r + 1].length > 1;
    if (runs[r].level || !run_follows) out += token(runs[r].level, offset);
  }
  return out;
}

// One text as C++ string literals, about 100 columns a line.
void write_literal(std::FILE *out, const std::string &text) {
  std::string line = "  \"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = (unsigned char)text[i];
    char piece[8];
    if (c < 32 || c > 126 || c == '\\' || c == '"' || c == '?') std::snprintf(piece, sizeof piece, "\\%03o", c);
    else { piece[0] = (char)c; piece[1] = 0; }
    line += piece;
    if (line.size() >= 96 || i + 1 == text.size()) {
      std::fprintf(out, "%s\"%s\n", line.c_str(), i + 1 == text.size() ? "," : "");
      line = "  \"";
    }
  }
  if (text.empty()) std::fprintf(out, "  \"\",\n");
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FONT.ttf OUTPUT.inc\n", argv[0]);
    return 2;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face)) {
    std::fprintf(stderr, "%s: cannot load the font '%s'\n", argv[0], argv[1]);
    return 1;
  }
  std::vector<std::string> texts;
  for (const base_font &f : fonts) {
    const std::vector<unsigned char> pixels = render_font(face, f);
    const std::string text =
      f.levels == 2 ? encode_two_levels(pixels, f.offset) : encode_four_levels(pixels, f.offset);
    if (f.texts == 1) texts.push_back(text);
    else {
      texts.push_back(text.substr(0, text.size() / 2));
      texts.push_back(text.substr(text.size() / 2));
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  std::FILE *out = std::fopen(argv[2], "wb");
  if (!out) {
    std::fprintf(stderr, "%s: cannot write '%s'\n", argv[0], argv[2]);
    return 1;
  }
  std::fprintf(out,
               "// Glyph cells of the four base bitmap fonts, rendered from DejaVu Sans\n"
               "// (resources/fonts/LICENSE) by resources/fonts/make_base_fonts.cpp.\n"
               "// Generated: do not edit.\n\n");
  std::fprintf(out, "const int base_font_offsets[4] = { %d, %d, %d, %d };\n", fonts[0].offset, fonts[1].offset,
               fonts[2].offset, fonts[3].offset);
  std::fprintf(out, "const unsigned int base_font_texts[4] = { %d, %d, %d, %d };\n\n", fonts[0].texts,
               fonts[1].texts, fonts[2].texts, fonts[3].texts);
  std::fprintf(out, "const char *const base_font_data[6] = {\n");
  for (std::size_t t = 0; t < texts.size(); ++t) write_literal(out, texts[t]);
  std::fprintf(out, "};\n");
  const bool failed = std::ferror(out) != 0;
  if (std::fclose(out) || failed) {
    std::fprintf(stderr, "%s: cannot write '%s'\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
