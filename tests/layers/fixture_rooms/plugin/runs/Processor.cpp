// Fixture of the room check: a runs file with one include from a room
// above it (preview) and allowed ones: its own room, by path and by bare
// name, and the host room below it.
#include "plugin/runs/Run.h"
#include "Run.h"
#include "plugin/host/Layer.h"
#include "plugin/preview/Cache.h"
