// Fixture of the room check: a header of the runs room.
#include "library/kovo.h"
