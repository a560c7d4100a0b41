// Fixture of the room check: a file in a folder that the room order does
// not name.
#include "plugin/host/Layer.h"
