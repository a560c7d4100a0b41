// Fixture of the link check: an evaluator object that links to the layer
// below it only.
namespace layer_fixture {
unsigned list_size(const char *text);  // library/list.cpp

double evaluate(const char *text) { return (double)list_size(text); }
} // namespace layer_fixture
