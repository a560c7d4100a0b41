// The small web server of the download tests (tests/data/http_test_server.py),
// started on 127.0.0.1 for the life of the object, over HTTP or, with a
// certificate made by openssl for 127.0.0.1, over HTTPS. The paths it was
// asked for are logged, so that a test can tell that no request was sent.
#ifndef VAMO_TESTS_COMMON_WEB_SERVER_H
#define VAMO_TESTS_COMMON_WEB_SERVER_H

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

namespace vamo_test {

class web_server {
public:
  // 'folder' holds the log and, for HTTPS, the certificate and its key.
  web_server(const std::string &folder, bool https) : folder(folder), log(folder + "/requests.log") {
    if (std::FILE *f = std::fopen(log.c_str(), "w")) std::fclose(f);
    std::vector<std::string> args = { "python3", std::string(VAMO_TEST_DATA) + "/http_test_server.py", log };
    if (https) {
      certificate = folder + "/cert.pem";
      const std::string key = folder + "/key.pem";
      const std::string line = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                               " -addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + certificate +
                               "' >/dev/null 2>&1";
      if (std::system(line.c_str())) return;
      args.push_back(certificate);
      args.push_back(key);
    }
    int fd[2];
    if (pipe(fd)) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd[1], 1);
    posix_spawn_file_actions_addclose(&actions, fd[0]);
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    if (posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ)) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fd[1]);
    std::FILE *out = fdopen(fd[0], "r");
    int p = 0;
    if (out && std::fscanf(out, "%d", &p) == 1) port = p;
    if (out) std::fclose(out);
  }
  ~web_server() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  web_server(const web_server &) = delete;
  web_server &operator=(const web_server &) = delete;

  bool running() const { return pid > 0 && port > 0; }
  std::string url(const std::string &path) const {
    return std::string(certificate.empty() ? "http" : "https") + "://127.0.0.1:" + std::to_string(port) + path;
  }
  const std::string &certificate_file() const { return certificate; }
  // The paths asked for so far, one a line.
  std::string requests() const {
    std::string res;
    if (std::FILE *f = std::fopen(log.c_str(), "r")) {
      int c;
      while ((c = std::fgetc(f)) != EOF) res += (char)c;
      std::fclose(f);
    }
    return res;
  }

private:
  std::string folder, log, certificate;
  pid_t pid = 0;
  int port = 0;
};

} // namespace vamo_test

#endif
