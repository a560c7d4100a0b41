// Fixture of the layer check: a library header with two upward includes
// and two allowed ones.
#include <vector>
#include "library/core/list.h"
#include "interpreter/vamo.h"
#include "../../expr/math_parser.h"
// #include "plugin/MainWindow.h" is only a comment.
#include "pixel_type.h"
