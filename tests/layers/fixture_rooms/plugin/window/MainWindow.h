// Fixture of the room check: the window, which may include every room
// below it.
#include "plugin/preview/Cache.h"
#include "plugin/runs/Run.h"
#include "plugin/host/Layer.h"
