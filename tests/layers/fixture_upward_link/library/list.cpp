// Fixture of the link check: a library object that links to nothing above.
namespace layer_fixture {
unsigned list_size(const char *text) {
  unsigned n = 0;
  while (text && text[n]) ++n;
  return n;
}
} // namespace layer_fixture
