// Shared steps of the library content tests: the catalogue parsed from the
// library text, the default argument string of a filter's panel, and runs
// of command lines on small images in an interpreter with the library.
#ifndef VAMO_TESTS_LIBRARY_CONTENT_LIBRARYTESTUTIL_H
#define VAMO_TESTS_LIBRARY_CONTENT_LIBRARYTESTUTIL_H

#include <atomic>
#include <string>
#include <vector>

#include <QString>

#include "library/kovo.h"
#include "plugin/catalog/FilterCatalog.h"

namespace LibraryTest {

using Image = kovo_library::Kovo<float>;
using ImageList = kovo_library::KovoList<float>;

// The catalogue of the library's filters, parsed by the filter window's parser.
const FilterCatalog &catalog();
const FilterRecord *filterNamed(const QString &plainName);

// The argument string of a filter's panel at its default values; an empty
// text and `ok` false when the panel cannot be built or shows an error.
QString defaultArguments(const FilterRecord &record, bool *ok);

// The result of running a command line on images.
struct Outcome {
  bool ok = false;
  std::string error;
  // The command that raised the error ("error" for a message of the
  // library's own).
  std::string errorCommand;
  std::string status;
  ImageList images;
  std::vector<std::string> names;
};
// Runs the command line; setting `abort` (when given) cancels the run as
// the filter window cancels one.
Outcome run(const std::string &commands, const ImageList &images = ImageList(),
            std::atomic<bool> *abort = nullptr);

// A w x h image of `channels` channels whose values are the expression
// `fill` (x, y, c as the pixel's position and channel).
Image makeImage(int w, int h, int channels, const std::string &fill);

// The value at (x, y) of channel c.
float at(const Image &image, int x, int y, int c);

// A list of one image.
ImageList oneLayer(const Image &image);

// The largest difference between two images of one size.
float maxDifference(const Image &a, const Image &b);

// A test image in each layout: gray, gray-alpha, RGB and RGBA, 12 x 10, with
// varied values (alpha not constant).
ImageList layoutImage(int channels);

} // namespace LibraryTest

#endif
