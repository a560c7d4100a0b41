// Downloads of web addresses into temporary files, through libcurl: HTTP
// and HTTPS only (redirections included, at most 10), server errors and
// empty answers are failures, at most 1 GiB is taken, a transfer that
// stalls ends, and the calling thread's abort flag stops it. TLS
// certificates and host names are always checked. Every failure removes
// the partial file and gives one message.
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "library/core/abort.h"
#include "library/io/external.h"
#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    const curl_off_t size_limit = (curl_off_t)1 << 30;

    std::atomic<bool> &network_switch() {
      static std::atomic<bool> enabled{ true };
      return enabled;
    }

    std::string &certificate_file() { // under the settings lock
      static std::string *const name = new std::string();
      return *name;
    }

    bool starts_with_ci(const char *text, const char *prefix) {
      for (; *prefix; ++text, ++prefix) {
        char c = *text;
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        if (c != *prefix) return false;
      }
      return true;
    }

    // The extension that the downloaded copy keeps, with its dot: none when
    // it is 16 characters or longer or names a CGI program; characters that
    // file names should not hold become '_'.
    std::string kept_extension(const char *url) {
      const std::string ext = file_extension(url);
      if (ext.empty()) return std::string();
      if (ext.size() + 1 >= 16 || starts_with_ci(ext.c_str(), "cgi")) return std::string();
      std::string res = "." + ext;
      for (char &c : res)
        if (std::strchr("\"*/:<>?|\\", c)) c = '_';
      return res;
    }

    struct transfer {
      std::FILE *file;
      curl_off_t written = 0;
      const abort_poll &poll;
    };

    std::size_t write_body(char *data, std::size_t size, std::size_t count, void *user) {
      transfer &t = *static_cast<transfer *>(user);
      const std::size_t n = size * count;
      if (t.written + (curl_off_t)n > size_limit) return 0;
      t.written += (curl_off_t)n;
      return std::fwrite(data, 1, n, t.file);
    }

    int watch_abort(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
      return static_cast<transfer *>(user)->poll.is_raised() ? 1 : 0;
    }

    // A new file "<temporary folder>/<8 random characters><extension>",
    // created exclusively; its name, or empty when none fits 255 characters.
    std::string create_download_file(const std::string &extension) {
      const std::string folder = temporary_path();
      for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = folder + "/" + filenamerand() + extension;
        if (name.size() > 255) return std::string();
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
          close(fd);
          return name;
        }
        if (errno != EEXIST) return std::string();
      }
      return std::string();
    }

    // The transfer into an open file; true when it completed with a body.
    // `aborted` tells whether the abort flag ended it.
    bool perform(const char *url, std::FILE *file, unsigned int timeout, bool https_only, const abort_poll &poll,
                 bool &aborted) {
      static std::once_flag global_init;
      std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
      CURL *const curl = curl_easy_init();
      if (!curl) return false;
      transfer t{ file, 0, poll };
      std::string ca;
      {
        mutex_guard guard(kovo_lock::settings);
        ca = certificate_file();
      }
      const char *const protocols = https_only ? "https" : "http,https";
      curl_easy_setopt(curl, CURLOPT_URL, url);
      curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
      curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_body);
      curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
      curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
      curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
      curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
      curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
      curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, size_limit);
      curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
      curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
      curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
      if (timeout) curl_easy_setopt(curl, CURLOPT_TIMEOUT, (long)timeout);
      if (std::strchr(url, '?')) curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
      if (!ca.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
      curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, watch_abort);
      curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
      curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
      const CURLcode res = curl_easy_perform(curl);
      curl_easy_cleanup(curl);
      aborted = res == CURLE_ABORTED_BY_CALLBACK;
      return res == CURLE_OK && t.written > 0;
    }

    const char *download(const char *url, char *filename_local, unsigned int timeout, bool https_only) {
      if (!url) throw KovoArgumentException("kovo::load_network(): Specified URL is (null).");
      if (!filename_local) throw KovoArgumentException("kovo::load_network(): Specified destination string is (null).");
      if (!network_switch().load()) throw KovoIOException("kovo::load_network(): Loading files from network is disabled.");
      *filename_local = 0;
      auto failed = [url]() -> const char * {
        throw KovoIOException("kovo::load_network(): Failed to load file '%s' with libcurl.", url);
      };
      if (https_only && !starts_with_ci(url, "https://")) return failed();
      std::string name;
      {
        quiet_mode quiet;
        try {
          name = create_download_file(kept_extension(url));
        } catch (KovoException &) {
        }
      }
      if (name.empty()) return failed();
      std::FILE *const file = std::fopen(name.c_str(), "wb");
      abort_poll poll(abort_poll::at_once);
      bool ok = false, aborted = false;
      if (file) {
        ok = perform(url, file, timeout, https_only, poll, aborted);
        ok = !std::fclose(file) && ok;
      }
      if (!ok) {
        std::remove(name.c_str());
        if (aborted) poll(0);
        return failed();
      }
      std::memcpy(filename_local, name.c_str(), name.size() + 1);
      return filename_local;
    }

  } // namespace

  const char *load_network(const char *url, char *filename_local, unsigned int timeout) {
    return download(url, filename_local, timeout, false);
  }

  const char *load_network_https(const char *url, char *filename_local, unsigned int timeout) {
    return download(url, filename_local, timeout, true);
  }

  void network_mode(bool enabled) {
    mutex_guard guard(kovo_lock::settings);
    network_switch() = enabled;
  }

  std::string network_certificates(const char *ca_file) {
    mutex_guard guard(kovo_lock::settings);
    if (ca_file) certificate_file() = ca_file;
    return certificate_file();
  }

} // namespace kovo
} // namespace kovo_library
