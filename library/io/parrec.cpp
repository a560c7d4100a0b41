// PAR/REC data: a text header (.par) with one line per stored slice and a
// data file (.rec) holding the slices' values one after the other. Slices
// are grouped into volumes by their slice numbers; each volume becomes one
// image of the list.
#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    struct parrec_slice {
      unsigned int number, bits, width, height, volume;
      float intercept, slope, scale;
    };
    struct parrec_volume {
      unsigned int width, height, depth;
    };

    // Passes over the header lines that begin with '.' or '#' (in pieces of
    // at most 255 characters); the first other line is consumed too.
    void skip_parrec_header(std::FILE *f) {
      char line[256];
      for (;;) {
        int n = 0, c = 0;
        while (n < 255 && (c = std::fgetc(f)) != EOF && c != '\n') line[n++] = (char)c;
        if (n == 255) std::fgetc(f);
        if (c == EOF && !n) return;
        if (!n || (line[0] != '.' && line[0] != '#')) return;
      }
    }

    template<typename S, typename T>
    void read_slice(const parrec_slice &s, body_reader &in, Kovo<T> &vol) {
      const std::uint64_t n = (std::uint64_t)s.width * s.height;
      std::vector<S> values((std::size_t)n);
      in.read(reinterpret_cast<unsigned char *>(values.data()), (std::size_t)n * sizeof(S));
      const float factor = 1 / (s.slope * s.scale);
      if (!s.number) return;
      T *const plane = vol.data + (std::uint64_t)vol.width * vol.height * (s.number - 1);
      const S *p = values.data();
      for (unsigned int y = 0; y < s.height; ++y)
        for (unsigned int x = 0; x < s.width; ++x)
          plane[(std::uint64_t)y * vol.width + x] = to_pixel<T>((double)(((float)*(p++) * s.slope + s.intercept) * factor));
    }

    template<typename T> [[noreturn]] void parrec_exceeds(const KovoList<T> &list, const char *filename) {
      throw_list<KovoIOException>(list, "load_parrec(): Specified image dimensions in file '%s' exceed file size.",
                                  filename);
    }

  } // namespace

  template<typename T> KovoList<T> &load_parrec(KovoList<T> &list, const char *filename) {
    if (!filename) throw_list<KovoArgumentException>(list, "load_parrec(): Specified filename is (null).");
    const std::string name(filename, std::min<std::size_t>(std::strlen(filename), 1023));
    const std::string ext = file_extension(name.c_str()), body = file_body(name.c_str());
    std::string header_name, data_name;
    if (ext == "par") { header_name = name; data_name = body + ".rec"; }
    else if (ext == "PAR") { header_name = name; data_name = body + ".REC"; }
    else if (ext == "rec") { data_name = name; header_name = body + ".par"; }
    else if (ext == "REC") { data_name = name; header_name = body + ".PAR"; }

    std::vector<parrec_slice> slices;
    std::vector<parrec_volume> volumes;
    {
      std::FILE *const f = kovo::fopen(header_name.c_str(), "r");
      file_closer closer{f, true};
      skip_parrec_header(f);
      parrec_slice s{};
      while (std::fscanf(f, "%u%*u%*u%*u%*u%*u%*u%u%*u%u%u%g%g%g%*[^\n]", &s.number, &s.bits, &s.width, &s.height,
                         &s.intercept, &s.slope, &s.scale) == 7)
        slices.push_back(s);
    }
    // Grouping: a slice goes to the first volume whose depth is below its number.
    std::uint64_t data_bytes = 0, volume_values = 0, slice_values = 0;
    for (parrec_slice &s : slices) {
      if (s.bits != 8 && s.bits != 16 && s.bits != 32)
        throw_list<KovoIOException>(list, "load_parrec(): Unsupported %d-bits pixel type for file '%s'.", (int)s.bits,
                                    filename);
      std::size_t v = 0;
      while (v < volumes.size() && volumes[v].depth >= s.number) ++v;
      if (v == volumes.size()) volumes.push_back({s.width, s.height, s.number});
      parrec_volume &vol = volumes[v];
      vol.width = std::max(vol.width, s.width);
      vol.height = std::max(vol.height, s.height);
      vol.depth = s.number;
      s.volume = (unsigned int)v;
      const std::uint64_t n = (std::uint64_t)s.width * s.height;
      std::uint64_t bytes = 0;
      if (!mul_ok(n, s.bits / 8, bytes) || (data_bytes += bytes) < bytes) parrec_exceeds(list, filename);
      slice_values += n;
    }
    // Volumes are backed by the data: their planes may have gaps, but not
    // more values than twice those stored (and a fixed margin).
    for (const parrec_volume &vol : volumes) {
      std::uint64_t n = 0;
      if (!mul_ok(vol.width, vol.height, vol.depth, n)) parrec_exceeds(list, filename);
      volume_values += n;
    }
    if (slices.size() && volume_values > 2 * slice_values + ((std::uint64_t)1 << 24))
      parrec_exceeds(list, filename);

    std::FILE *const f = kovo::fopen(data_name.c_str(), "rb");
    file_closer closer{f, true};
    body_reader in(f, data_bytes);
    if (!in.available()) parrec_exceeds(list, data_name.c_str());
    KovoList<T> res(volumes.size());
    for (std::size_t v = 0; v < volumes.size(); ++v)
      res[(unsigned int)v].assign(volumes[v].width, volumes[v].height, volumes[v].depth, 1, (T)0);
    for (const parrec_slice &s : slices) {
      Kovo<T> &vol = res[s.volume];
      if (s.bits == 8) read_slice<std::uint8_t>(s, in, vol);
      else if (s.bits == 16) read_slice<std::uint16_t>(s, in, vol);
      else read_slice<std::uint32_t>(s, in, vol);
    }
    if (!res.size)
      throw_list<KovoIOException>(list, "load_parrec(): Failed to recognize valid PAR-REC data in file '%s'.", filename);
    res.move_to(list, ~0U);
    return list;
  }

#define KOVO_IO_PARREC(T) \
  template KovoList<T> &load_parrec(KovoList<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_PARREC)
#undef KOVO_IO_PARREC

} // namespace kovo
} // namespace kovo_library
