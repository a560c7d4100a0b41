// The plug-in executable: hands GIMP the query and run callbacks.
#include <libgimp/gimp.h>

#include "plugin/host/HostRun.h"

namespace {
const GimpPlugInInfo pluginInfo = {nullptr, nullptr, hostQuery, hostRun};
}

int main(int argc, char *argv[]) { return gimp_main(&pluginInfo, argc, argv); }
