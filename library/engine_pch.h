// The headers that most sources of the engine (the image library, the
// evaluator, the interpreter) include, compiled once into a precompiled
// header that all of them share. Only standard headers and the library's
// own core, whose meaning no source changes with macros of its own.
#ifndef KOVO_ENGINE_PCH_H
#define KOVO_ENGINE_PCH_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "library/core/list.h"

#endif
