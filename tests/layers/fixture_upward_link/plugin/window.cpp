// Fixture of the link check: the top layer, which may link to every layer.
#include <cstdio>

namespace layer_fixture {
void run(const char *text);  // interpreter/run.cpp

void show_window() { std::puts("window"); }
void report_progress(double value) { std::printf("%g\n", value); }
void start() { run("1"); }
} // namespace layer_fixture
