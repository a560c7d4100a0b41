// Fixture of the link check: an interpreter object with one upward link
// (to the plug-in) and an allowed one two layers down.
namespace layer_fixture {
double image_value(const char *text);  // library/image.cpp
void report_progress(double value);    // plugin/window.cpp

void run(const char *text) { report_progress(image_value(text)); }
} // namespace layer_fixture
