// The Kovo image library: every public header.
#ifndef KOVO_KOVO_H
#define KOVO_KOVO_H

#include "library/core/pixel_type.h"
#include "library/core/exception.h"
#include "library/core/utils.h"
#include "library/core/abort.h"
#include "library/core/boundary.h"
#include "library/core/image.h"
#include "library/display/display.h"
#include "library/core/text.h"
#include "library/core/list.h"
#include "library/format/format.h"
#include "library/io/io.h"
#include "library/pointwise/pointwise.h"
#include "library/linalg/linalg.h"
#include "library/d3/d3.h"
#include "library/stats/stats.h"

#endif
