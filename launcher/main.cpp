// Havrel-2.10.24: the launcher of the application bundle. It prepares what
// the host needs to run from wherever the bundle lies (a log, environment
// variables into the bundle, library links at fixed paths, the Python
// configuration, a temporary folder) and then replaces itself with the host.
#include "havrel.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

// The folder the log, the links and the temporary folder live in. Only the
// test build sets another one.
#ifndef HAVREL_TMP_ROOT
#define HAVREL_TMP_ROOT "/tmp"
#endif

namespace {

const char kRule[] = "######################################################\n";

}  // namespace

int main(int argc, char **argv) {
  using namespace havrel;
  const std::string root = HAVREL_TMP_ROOT;

  remove_old_logs(root);
  LaunchLog log;
  log.create(root, currentDateTime());
  log.write("Started Gimp on " + today() + "\n");

  // The bundle is found from the executable itself; the argument vector's
  // first entry is whatever the caller chose to put there.
  std::string exe = executable_path();
  if (exe.empty() && argc > 0 && argv[0]) exe = argv[0];
  const std::string app = bundle_folder(exe);
  log.write("Current Appdir is " + app + "\n");
  log.write(kRule);
  log.write("The current working directory is " + working_folder() + "\n");
  log.write(std::string("Gimp version is ") + kHostVersion + "\n");
  log.write(kRule);

  set_bundle_environment(app, log);

  if (!prepare_links(bundle_links(root, app), log)) return 1;

  log.write("Modifying pygimp.interp in relation to current location ...\n");
  log.write(rewrite_pygimp_interp(app) ? "Modified pygimp.interp successfully.\n"
                                       : "Unable to modify pygimp.interp.\n");

  const std::string folder = root + "/mytmpfolder";
  log.write(mkdir(folder.c_str(), 0700) == 0 ? "Created " + folder + " successfully! \n"
                                             : "Unable to create " + folder + "! \n");

  const std::string host = app + "/Contents/Resources/bin/gimp";
  log.write("The passed ARGs string is " + quoted_arguments(argc, argv) + "\n");
  log.write("Starting Gimp ... \n");

  std::fflush(stdout);
  log.to_standard_streams();
  start_host(host, argc, argv);
  return 127;
}
