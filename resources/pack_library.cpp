// Build-time tool: joins the parts of the command library text, in the order
// given, writes the joined text, and packs it into a C++ source holding the
// embedded byte array, a compressed serialised one-image list (one
// unsigned-char column of the text's bytes and a final NUL).
//   vamo_pack_library OUTPUT.cpp JOINED.vamo PART.vamo...
// Each part must end with a line feed, so that no line runs on into the
// next part.
#include "library/kovo.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using kovo_library::Kovo;
using kovo_library::KovoList;

namespace {

bool read_file(const char *path, std::string &text) {
  std::FILE *f = std::fopen(path, "rb");
  if (!f) return false;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// Writes `text` to `path` through a temporary file renamed over it, so that
// a failed write leaves the old file as it was.
bool write_text(const char *path, const std::string &text) {
  const std::string tmp = std::string(path) + ".tmp";
  std::FILE *f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && !std::ferror(f);
  if (std::fclose(f) != 0 || !ok || std::rename(tmp.c_str(), path) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

bool write_source(const char *path, const Kovo<unsigned char> &bytes, const char *input) {
  const std::string tmp = std::string(path) + ".tmp";
  std::FILE *f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f,
               "// Generated at build time from %s by vamo_pack_library: do not edit.\n"
               "#include \"resources/embedded_library.h\"\n\n"
               "namespace vamo_resources {\n\n"
               "alignas(16) const unsigned char embedded_library[] = {\n",
               std::strrchr(input, '/') ? std::strrchr(input, '/') + 1 : input);
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n; ++i)
    std::fprintf(f, "%u,%s", (unsigned int)bytes[i], (i % 24 == 23 || i + 1 == n) ? "\n" : "");
  std::fprintf(f, "};\n\nconst std::size_t embedded_library_size = %zu;\n\n} // namespace vamo_resources\n", n);
  const bool ok = !std::ferror(f);
  if (std::fclose(f) != 0 || !ok || std::rename(tmp.c_str(), path) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp JOINED.vamo PART.vamo...\n", argv[0]);
    return 2;
  }
  const char *output = argv[1], *joined = argv[2];
  std::string text;
  for (int k = 3; k < argc; ++k) {
    std::string part;
    if (!read_file(argv[k], part)) {
      std::fprintf(stderr, "vamo_pack_library: cannot read '%s'.\n", argv[k]);
      return 1;
    }
    if (part.find('\0') != std::string::npos) {
      std::fprintf(stderr, "vamo_pack_library: '%s' holds a NUL byte.\n", argv[k]);
      return 1;
    }
    if (!part.empty() && part.back() != '\n') {
      std::fprintf(stderr, "vamo_pack_library: '%s' does not end with a line feed.\n", argv[k]);
      return 1;
    }
    text += part;
    if (text.size() >= 0xFFFFFFFFUL) {
      std::fprintf(stderr, "vamo_pack_library: the joined library is too large.\n");
      return 1;
    }
  }
  try {
    KovoList<unsigned char> list(1);
    const unsigned int count = (unsigned int)text.size() + 1; // the text and its NUL
    list[0].assign((const unsigned char *)text.c_str(), 1, count, 1, 1);
    const Kovo<unsigned char> bytes = list.get_serialize(true);

    // The packed stream must read back as the same text.
    const KovoList<char> check = KovoList<char>::get_unserialize(bytes);
    if (check.size != 1 || check[0].size() != count ||
        std::memcmp(check[0].data, text.c_str(), count) != 0) {
      std::fprintf(stderr, "vamo_pack_library: the packed library does not read back.\n");
      return 1;
    }
    if (!write_text(joined, text)) {
      std::fprintf(stderr, "vamo_pack_library: cannot write '%s'.\n", joined);
      return 1;
    }
    if (!write_source(output, bytes, joined)) {
      std::fprintf(stderr, "vamo_pack_library: cannot write '%s'.\n", output);
      return 1;
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "vamo_pack_library: %s\n", e.what());
    return 1;
  }
  return 0;
}
