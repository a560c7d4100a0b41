// Counts the bytes the program holds through operator new, and the most it
// held since the last reset: the peak memory checks of this program.
#ifndef VAMO_TESTS_PEAK_MEMORY_ALLOC_TRACKER_H
#define VAMO_TESTS_PEAK_MEMORY_ALLOC_TRACKER_H

#include <cstddef>

namespace alloc_tracker {

// Bytes held now through operator new.
std::size_t current();
// The most held since the last reset_peak().
std::size_t peak();
// Starts a new peak from what is held now.
void reset_peak();

} // namespace alloc_tracker

#endif
