// Fixture of the layer check: an expression header that includes the layer below.
#include "library/core/image.h"
