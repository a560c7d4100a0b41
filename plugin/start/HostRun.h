// The plug-in's entry points for GIMP: registration and the run callback.
#ifndef VAMO_PLUGIN_HOSTRUN_H
#define VAMO_PLUGIN_HOSTRUN_H

#include <libgimp/gimp.h>

void hostQuery();
void hostRun(const gchar *name, gint nparams, const GimpParam *param, gint *nreturn_vals,
             GimpParam **return_vals);

#endif
