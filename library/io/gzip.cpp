// Files compressed with gzip, read and written through the outside gzip and
// gunzip programs: the content goes through a temporary file in the format
// that the inner extension names (image.png.gz: a PNG), read or written by
// the dispatchers of this family, in an exchange folder of its own.
#include <cerrno>
#include <cstdio>

#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    const char *const list_formats =
      "kovoz|yuv|avi|mov|asf|divx|flv|mpg|m1v|m2v|m4v|mjp|mp4|mkv|mpe|movie|ogm|ogg|ogv|qt|rm|vob|webm|wmv|xvid|mpeg";

    // Extension of the uncompressed content: the inner one of "x.png.gz",
    // the name's own one otherwise.
    std::string content_extension(const char *filename) {
      const std::string ext = file_extension(filename);
      if (!same_text(ext.c_str(), "gz")) return ext;
      return file_extension(file_body(filename).c_str());
    }

    // Compresses 'source' into 'filename' (standard output for "-" names);
    // a failure leaves an existing 'filename' as it was. The system's error
    // code of the failure, -1 for a failure of gzip itself, 0 on success.
    int compress_into(const std::string &source, const char *filename) {
      quiet_mode quiet;
      try {
        errno = 0;
        output_file out(filename, "wb");
        if (!run_program({gzip_path(), "-c", "--", source}, out.stream())) return -1;
        errno = 0;
        return out.commit() ? 0 : errno ? errno : -1;
      } catch (KovoException &) {
        return errno ? errno : -1; // reported by the caller
      }
    }

    // The reason of a failed compression, as a sentence after the message.
    std::string compress_reason(int code) { return code > 0 ? system_reason(code) : std::string(); }

    // Decompresses 'filename' (standard input for "-" names) into 'target'.
    bool decompress_into(const char *filename, const std::string &target) {
      if (is_stdio_name(filename)) return run_program({gunzip_path(), "-c"}, target.c_str(), true);
      return run_program({gunzip_path(), "-c", "--", filename}, target.c_str());
    }

    // The content of a compressed file, in the format of 'extension', in an
    // exchange folder of its own.
    struct content_file {
      exchange_folder exchange;
      std::string name;
      explicit content_file(const std::string &extension)
          : name(exchange.file(extension.empty() ? std::string("content") : "content." + extension)) {}
    };

    // Saves the content with 'save'; a failure is reported with the user's
    // file name where the message named the content file.
    template<typename F> void save_content(const content_file &content, const char *filename, F save) {
      try {
        save(content.name.c_str());
      } catch (KovoIOException &e) {
        std::string text = e.what();
        for (std::size_t at; (at = text.find(content.name)) != std::string::npos;)
          text.replace(at, content.name.size(), filename);
        throw KovoIOException("%s", text.c_str());
      }
    }

  } // namespace

  template<typename T> const Kovo<T> &save_gzip_external(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_gzip_external(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    std::string ext = content_extension(filename);
    if (ext.empty()) ext = "kovo";
    const content_file content(ext);
    save_content(content, filename, [&img](const char *name) { save_image(img, name, -1); });
    if (const int failed = compress_into(content.name, filename))
      throw_image<KovoIOException>(img, "save_gzip_external(): Failed to save file '%s' with external command "
                                        "'gzip'.%s", filename, compress_reason(failed).c_str());
    return img;
  }

  template<typename T> const KovoList<T> &save_gzip_external(const KovoList<T> &list, const char *filename) {
    if (!filename) throw_list<KovoArgumentException>(list, "save_gzip_external(): Specified filename is (null).");
    const std::string body = file_body(filename), ext = file_extension(filename);
    const std::string inner = file_extension(body.c_str());
    if (!inner.empty() && extension_in(inner, list_formats)) {
      // One file holding the whole list, compressed.
      const content_file content(same_text(ext.c_str(), "gz") ? inner : ext);
      save_content(content, filename, [&list](const char *name) { save_list(list, name); });
      if (const int failed = compress_into(content.name, filename))
        throw_list<KovoIOException>(list, "save_gzip_external(): Failed to save file '%s' with external command "
                                          "'gzip'.%s", filename, compress_reason(failed).c_str());
      return list;
    }
    // One compressed file per image: a.png.gz gives a_000000.png.gz onward.
    char numbered[1024];
    for (unsigned int l = 0; l < list.size; ++l) {
      std::string name = number_filename(body.c_str(), l, 6, numbered);
      if (!ext.empty()) name += "." + ext;
      save_gzip_external(list[l], name.c_str());
    }
    return list;
  }

  template<typename T> Kovo<T> &load_gzip_external(Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_gzip_external(): Specified filename is (null).");
    require_input(filename);
    const content_file content(content_extension(filename));
    if (!decompress_into(filename, content.name)) {
      kovo::fclose(kovo::fopen(filename, "r"));
      throw_image<KovoIOException>(img, "load_gzip_external(): Failed to load file '%s' with external command 'gunzip'.",
                                   filename);
    }
    load_image(img, content.name.c_str());
    return img;
  }

  template<typename T> KovoList<T> &load_gzip_external(KovoList<T> &list, const char *filename) {
    if (!filename) throw_list<KovoArgumentException>(list, "load_gzip_external(): Specified filename is (null).");
    require_input(filename);
    const content_file content(content_extension(filename));
    if (!decompress_into(filename, content.name)) {
      kovo::fclose(kovo::fopen(filename, "r"));
      throw_list<KovoIOException>(list, "load_gzip_external(): Failed to open file '%s'.", filename);
    }
    load_list(list, content.name.c_str());
    return list;
  }

#define KOVO_IO_GZIP(T) \
  template const Kovo<T> &save_gzip_external(const Kovo<T> &, const char *); \
  template const KovoList<T> &save_gzip_external(const KovoList<T> &, const char *); \
  template Kovo<T> &load_gzip_external(Kovo<T> &, const char *); \
  template KovoList<T> &load_gzip_external(KovoList<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_GZIP)
#undef KOVO_IO_GZIP

} // namespace kovo
} // namespace kovo_library
