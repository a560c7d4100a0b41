// Headers that nearly every test program includes, compiled once into a
// precompiled header that all the test programs share (see
// cmake/TestBuildSettings.cmake). Only headers whose meaning does not
// depend on macros a source file may set belong here.
#ifndef VAMO_TESTS_COMMON_TEST_PCH_H
#define VAMO_TESTS_COMMON_TEST_PCH_H

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "library/kovo.h"

#endif
