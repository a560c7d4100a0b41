// OFF meshes: the reader fills the list form of a 3D object (vertex image,
// primitives, colours) from an OFF text, splitting faces of up to eight
// vertices into triangles and quadrangles; the writer prints the list form
// as OFF with the winding of triangles and quadrangles reversed.
//
// The reader gathers the vertices as it reads them, so that a vertex count
// larger than the file never allocates more than the file holds.
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "library/d3/d3.h"
#include "library/io/io_internal.h"

namespace kovo_library {

namespace {

// Characters of an OFF text, read through the C stream.
class off_text {
public:
  explicit off_text(std::FILE *file) : file(file) {}

  int peek() {
    const int c = std::getc(file);
    if (c != EOF) std::ungetc(c, file);
    return c;
  }
  void skip_blanks() {
    int c;
    while ((c = std::getc(file)) != EOF && is_space(c)) {}
    if (c != EOF) std::ungetc(c, file);
  }
  // Up to 255 characters of the current line (without its end), then all
  // white space after them, empty lines included.
  bool read_line(char *line) {
    int c, n = 0;
    while (n < 255 && (c = std::getc(file)) != EOF && c != '\n') line[n++] = (char)c;
    line[n] = 0;
    skip_blanks();
    return n > 0;
  }
  // The next non-comment line of the header and the vertices; false at the
  // end of the text.
  bool read_data_line(char *line) {
    while (read_line(line))
      if (*line != '#') return true;
    *line = 0;
    return false;
  }
  // An unsigned number after white space (line ends included); false when
  // the next item is none (the item is left in place).
  bool read_unsigned(unsigned int &value) {
    skip_blanks();
    std::uint64_t v = 0;
    int c, digits = 0;
    while ((c = std::getc(file)) != EOF && c >= '0' && c <= '9') {
      v = v * 10 + (unsigned int)(c - '0');
      if (v > 0xFFFFFFFFULL) v = 0x100000000ULL;
      ++digits;
    }
    if (c != EOF) std::ungetc(c, file);
    if (!digits || v > 0xFFFFFFFFULL) return false;
    value = (unsigned int)v;
    return true;
  }
  // The rest of the current line, up to 255 characters; the line end and
  // anything beyond are dropped.
  void read_rest_of_line(char *line) {
    int c, n = 0;
    while ((c = std::getc(file)) != EOF && c != '\n')
      if (n < 255) line[n++] = (char)c;
    line[n] = 0;
  }

  static bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

private:
  std::FILE *file;
};

// Reads up to 'count' numbers from the start of a text into 'values';
// returns how many were read.
unsigned int read_floats(const char *text, float *values, unsigned int count) {
  unsigned int n = 0;
  while (n < count) {
    char *end = nullptr;
    errno = 0;
    const float v = std::strtof(text, &end);
    if (end == text) break;
    values[n++] = v;
    text = end;
  }
  return n;
}

// Two unsigned numbers at the start of a line.
bool read_counts(const char *line, unsigned int &a, unsigned int &b) {
  const char *p = line;
  for (unsigned int *v : { &a, &b }) {
    while (off_text::is_space(*p)) ++p;
    if (*p < '0' || *p > '9') return false;
    std::uint64_t x = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
      if ((x = x * 10 + (unsigned int)(*p - '0')) > 0xFFFFFFFFULL) return false;
    *v = (unsigned int)x;
  }
  return true;
}

bool starts_ci(const char *text, const char *prefix) {
  for (; *prefix; ++text, ++prefix) {
    char c = *text;
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    if (c != *prefix) return false;
  }
  return true;
}

// Primitives made of a face of k vertices (1 to 8): their number, then
// their lists of positions in the face's indices, each ended by -1.
const unsigned char face_primitives[9] = { 0, 1, 1, 1, 1, 2, 2, 3, 3 };
const signed char face_split[9][3][5] = {
  {},
  { { 0, -1 } },
  { { 0, 1, -1 } },
  { { 0, 2, 1, -1 } },
  { { 0, 3, 2, 1, -1 } },
  { { 0, 3, 2, 1, -1 }, { 0, 4, 3, -1 } },
  { { 0, 3, 2, 1, -1 }, { 0, 5, 4, 3, -1 } },
  { { 0, 4, 3, 1, -1 }, { 0, 6, 5, 4, -1 }, { 3, 2, 1, -1 } },
  { { 0, 3, 2, 1, -1 }, { 0, 5, 4, 3, -1 }, { 0, 7, 6, 5, -1 } },
};

// Closes the file unless it is a standard stream.
struct off_closer {
  std::FILE *file;
  ~off_closer() { close(); }
  void close() {
    if (file) kovo::fclose(file);
    file = nullptr;
  }
};

// Reads the face list: appends primitives and colours, returns the number
// of primitives expected (the face count grown by the split faces).
template<typename T>
unsigned int read_faces(off_text &text, unsigned int face_count, const char *filename, const Kovo<T> &owner,
                        KovoList<unsigned int> &primitives, KovoList<float> &colors) {
  unsigned int expected = face_count, number = 0, k = 0;
  char line[256];
  while (text.read_unsigned(k)) {
    ++number;
    unsigned int idx[8] = { 0 };
    bool complete = k >= 1 && k <= 8;
    for (unsigned int l = 0; complete && l < k; ++l) complete = text.read_unsigned(idx[l]);
    if (!complete) {
      if (k >= 1 && k <= 8)
        kovo::warn_image(owner, "load_off(): Failed to read primitive %u/%u from file '%s'.", number, expected,
                         filename);
      else
        kovo::warn_image(owner, "load_off(): Failed to read primitive %u/%u (%u vertices) from file '%s'.", number,
                         expected, k, filename);
      text.read_rest_of_line(line);
      continue;
    }
    text.read_rest_of_line(line);
    float rgb[3] = { 0.7f, 0.7f, 0.7f };
    read_floats(line, rgb, 3);
    Kovo<float> colour(1, 3, 1, 1);
    for (unsigned int c = 0; c < 3; ++c) colour[c] = rgb[c] * 255.0f;
    for (unsigned int m = 0; m < face_primitives[k]; ++m) {
      const signed char *const list = face_split[k][m];
      unsigned int n = 0;
      while (list[n] >= 0) ++n;
      Kovo<unsigned int> prim(1, n, 1, 1);
      for (unsigned int l = 0; l < n; ++l) prim[l] = idx[(int)list[l]];
      prim.move_to(primitives);
      colors.insert(colour);
    }
    expected += face_primitives[k] - 1;
  }
  return expected;
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::load_off(KovoList<unsigned int> &primitives, KovoList<float> &colors, const char *filename) {
  if (!filename) kovo::throw_image<KovoArgumentException>(*this, "load_off(): Specified filename is (null).");
  off_closer file{ kovo::fopen(filename, "r") };
  off_text text(file.file);
  char line[256];
  text.skip_blanks();
  text.read_data_line(line);
  if (!starts_ci(line, "OFF") && !starts_ci(line, "COFF")) {
    file.close();
    kovo::throw_image<KovoIOException>(*this, "load_off(): OFF header not found in file '%s'.", filename);
  }
  unsigned int N = 0, F = 0;
  text.read_data_line(line);
  if (!read_counts(line, N, F)) {
    file.close();
    kovo::throw_image<KovoIOException>(
      *this, "load_off(): Invalid number of vertices or primitives specified in file '%s'.", filename);
  }
  std::vector<float> xyz;
  for (unsigned int v = 0; v < N; ++v) {
    float p[3];
    if (!text.read_data_line(line) || read_floats(line, p, 3) != 3) {
      file.close();
      kovo::throw_image<KovoIOException>(*this, "load_off(): Failed to read vertex %u/%u in file '%s'.", v + 1, N,
                                         filename);
    }
    xyz.insert(xyz.end(), p, p + 3);
  }
  KovoList<unsigned int> new_primitives;
  KovoList<float> new_colors;
  const unsigned int expected = read_faces(text, F, filename, *this, new_primitives, new_colors);
  file.close();
  if (new_primitives.size != expected)
    kovo::warn_image(*this, "load_off(): Only %u/%u primitives read from file '%s'.", new_primitives.size, expected,
                     filename);
  Kovo<T> vertices;
  if (N) {
    vertices.assign(N, 3, 1, 1);
    for (unsigned int v = 0; v < N; ++v)
      for (unsigned int c = 0; c < 3; ++c) vertices(v, c) = (T)xyz[3 * (std::size_t)v + c];
  }
  // A face naming a vertex the file does not have makes no object: refused
  // here, before the lists change, rather than by every later use.
  char message[1024];
  if (new_primitives.size && !vertices.validate_object3d(new_primitives, new_colors, KovoList<float>(), true, message))
    kovo::throw_image<KovoIOException>(*this, "load_off(): Invalid specified 3D object, for file '%s' (%s).",
                                       filename, message);
  new_primitives.swap(primitives);
  new_colors.swap(colors);
  return vertices.move_to(*this);
}

template<typename T>
const Kovo<T> &Kovo<T>::save_off(const KovoList<unsigned int> &primitives, const KovoList<float> &colors,
                                 const char *filename) const {
  if (!filename) kovo::throw_image<KovoArgumentException>(*this, "save_off(): Specified filename is (null).");
  if (is_empty()) kovo::throw_image<KovoInstanceException>(*this, "save_off(): Empty instance, for file '%s'.", filename);
  char message[1024];
  if (!validate_object3d(primitives, colors, KovoList<float>(), true, message))
    kovo::throw_image<KovoInstanceException>(*this, "save_off(): Invalid specified 3D object, for file '%s' (%s).",
                                             filename, message);
  kovo::output_file out(filename, "w");
  std::FILE *const f = out.stream();
  std::fprintf(f, "OFF\n%u %u %u\n", width, primitives.size, 3 * primitives.size);
  for (unsigned int v = 0; v < width; ++v)
    std::fprintf(f, "%f %f %f\n", (double)(*this)(v, 0), (double)(*this)(v, 1), (double)(*this)(v, 2));
  for (unsigned int k = 0; k < primitives.size; ++k) {
    const Kovo<unsigned int> &prim = primitives[k];
    const unsigned int n = (unsigned int)prim.size(), *const i = prim.data;
    float rgb[3] = { 0, 0, 0 };
    if (k < colors.size) {
      const Kovo<float> &colour = colors[k];
      if (n == 6 || n == 9 || n == 12) {
        // The texture at the first vertex's texture coordinates.
        const unsigned int t = n / 3;
        const unsigned int channels = colour.spectrum < 3 ? colour.spectrum : 3;
        for (unsigned int c = 0; c < 3; ++c)
          rgb[c] = colour.atXY((int)i[t], (int)i[t + 1], 0, (int)(c < channels ? c : channels - 1));
      } else {
        const std::size_t count = colour.size() < 3 ? colour.size() : 3;
        for (unsigned int c = 0; c < 3; ++c) rgb[c] = colour[c < count ? c : count - 1];
      }
    }
    const double r = rgb[0] / 255.0f, g = rgb[1] / 255.0f, b = rgb[2] / 255.0f;
    switch (n) {
    case 1: std::fprintf(f, "1 %u %f %f %f\n", i[0], r, g, b); break;
    case 2: case 5: case 6: std::fprintf(f, "2 %u %u %f %f %f\n", i[0], i[1], r, g, b); break;
    case 3: case 9: std::fprintf(f, "3 %u %u %u %f %f %f\n", i[0], i[2], i[1], r, g, b); break;
    default: std::fprintf(f, "4 %u %u %u %u %f %f %f\n", i[0], i[3], i[2], i[1], r, g, b); break;
    }
  }
  kovo::io_detail::finish_output(out, *this, "save_off", filename);
  return *this;
}

#define KOVO_IO_INSTANTIATE_OFF(T) \
  template Kovo<T> &Kovo<T>::load_off(KovoList<unsigned int> &, KovoList<float> &, const char *); \
  template const Kovo<T> &Kovo<T>::save_off(const KovoList<unsigned int> &, const KovoList<float> &, \
                                            const char *) const;
KOVO_IO_INSTANTIATE_OFF(float)
KOVO_IO_INSTANTIATE_OFF(double)
#undef KOVO_IO_INSTANTIATE_OFF

} // namespace kovo_library
