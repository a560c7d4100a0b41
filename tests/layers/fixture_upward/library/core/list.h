// Fixture of the layer check: a library header that includes its own layer.
#include "library/core/image.h"
