// vamo-run: runs one command line in a fresh float interpreter (with the
// embedded command library) on an empty image list, for end-to-end tests.
//
//   vamo-run [--commands DEFINITIONS] 'COMMAND LINE'
//
// On success prints the final status text and a newline on standard output
// and exits 0. On an interpreter error prints the error message and a
// newline on standard error and exits 1. Any other failure exits 3.
// Interpreter messages go to standard error. DEFINITIONS are custom
// commands ("name : body" lines) defined after the embedded library.
// A write past the file-size limit fails with its error; a terminating
// signal ends the outside programs started and removes their exchange
// files before the tool ends.
#include <cstdio>
#include <cstring>
#include <exception>

#include "interpreter/vamo.h"
#include "library/io/external.h"

int main(int argc, char **argv) {
  kovo_library::kovo::contain_process();
  const char *definitions = nullptr, *line = nullptr;
  for (int k = 1; k < argc; ++k) {
    if (!std::strcmp(argv[k], "--commands") && k + 1 < argc) definitions = argv[++k];
    else if (!line) line = argv[k];
    else line = nullptr, k = argc;
  }
  if (!line) {
    std::fprintf(stderr, "Usage: vamo-run [--commands DEFINITIONS] 'COMMAND LINE'\n");
    return 2;
  }
  try {
    vamo_lang::vamo interpreter(nullptr, definitions);
    kovo_library::KovoList<float> images;
    kovo_library::KovoList<char> names;
    interpreter.run_command_line(line, images, names);
    const kovo_library::Kovo<char> &status = interpreter.status_text;
    if (status.data) std::fwrite(status.data, 1, std::strlen(status.data), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return 0;
  } catch (vamo_lang::vamo_exception &e) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (std::exception &e) {
    std::fprintf(stderr, "vamo-run: unexpected exception: %s\n", e.what());
    return 3;
  } catch (...) {
    std::fprintf(stderr, "vamo-run: unexpected exception\n");
    return 3;
  }
}
