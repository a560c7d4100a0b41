// The plug-in executable: hands GIMP the query and run callbacks.
#include <libgimp/gimp.h>

#include "library/io/external.h"
#include "plugin/start/HostRun.h"

namespace {

// GIMP sets its own handlers of fatal signals at start-up; a run replaces
// those of the terminating signals, so that the outside programs it started
// end and their exchange files go before the plug-in ends, and makes a
// write past the file-size limit fail with its error instead of killing
// the plug-in.
void containedRun(const gchar *name, gint nparams, const GimpParam *param, gint *nreturn_vals,
                  GimpParam **return_vals) {
  kovo_library::kovo::contain_process();
  hostRun(name, nparams, param, nreturn_vals, return_vals);
}

const GimpPlugInInfo pluginInfo = {nullptr, nullptr, hostQuery, containedRun};

} // namespace

int main(int argc, char *argv[]) { return gimp_main(&pluginInfo, argc, argv); }
