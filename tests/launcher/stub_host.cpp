// A stand-in for the host the launcher starts: it records its argument
// vector, environment and working folder in "<its own path>.record" and
// prints one line to its standard output and one to its standard error.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

extern char **environ;

int main(int argc, char **argv) {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (n <= 0) return 2;
  self[n] = '\0';
  const std::string record = std::string(self) + ".record";
  std::FILE *file = std::fopen(record.c_str(), "w");
  if (!file) return 3;
  char cwd[PATH_MAX];
  std::fprintf(file, "cwd=%s\n", getcwd(cwd, sizeof(cwd)) ? cwd : "");
  for (int i = 0; i < argc; ++i) std::fprintf(file, "arg=%s\n", argv[i]);
  for (char **e = environ; *e; ++e) std::fprintf(file, "env=%s\n", *e);
  if (std::fclose(file) != 0) return 4;

  // Unbuffered writes keep the two lines in this order in a shared file.
  const char out[] = "stub host: standard output\n";
  const char err[] = "stub host: standard error\n";
  if (write(STDOUT_FILENO, out, std::strlen(out)) < 0) return 5;
  if (write(STDERR_FILENO, err, std::strlen(err)) < 0) return 6;
  return 23;
}
