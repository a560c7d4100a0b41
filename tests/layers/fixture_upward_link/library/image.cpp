// Fixture of the link check: a library object with two upward links (to
// the evaluator and to the plug-in) and three allowed ones (its own layer,
// the C library and the maths library).
#include <cmath>
#include <cstring>

namespace layer_fixture {
unsigned list_size(const char *text);  // library/list.cpp
double evaluate(const char *text);     // expr/evaluate.cpp
void show_window();                    // plugin/window.cpp

double image_value(const char *text) {
  if (!text) show_window();
  return std::sqrt(evaluate(text)) + list_size(text) + (double)std::strlen(text);
}
} // namespace layer_fixture
