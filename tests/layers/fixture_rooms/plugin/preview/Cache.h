// Fixture of the room check: a preview header that includes the runs room
// below it.
#include "plugin/runs/Run.h"
