// The sweep over every filter of the library: one test per filter, named
// LibrarySweep/<command>.EveryValueOnEveryLayer, registered from the
// catalogue at start-up so that each filter runs in a test process of its
// own (ctest runs one process per test suite).
#ifndef VAMO_TESTS_LIBRARY_CONTENT_FILTERSWEEP_H
#define VAMO_TESTS_LIBRARY_CONTENT_FILTERSWEEP_H

namespace filter_sweep_test {

// Registers the sweep's tests; called once the application exists and
// before the tests run.
void registerFilterSweep();

} // namespace filter_sweep_test

#endif
