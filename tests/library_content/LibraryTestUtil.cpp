/*
 * Parses the filter library once and runs its commands on small images. A test takes a record from
 * the shared catalogue, gets the default arguments from a real panel, which needs a QApplication,
 * and passes the command line to `run`. Test images are made through `run` as well, and each run
 * builds its own interpreter.
 */
#include "LibraryTestUtil.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QLabel>
#include <QWidget>

#include "interpreter/vamo.h"
#include "plugin/catalog/CommandLibrary.h"
#include "plugin/catalog/FilterDefinitionParser.h"
#include "plugin/window/FilterParametersWidget.h"
#include "tests/common/output_capture.h"

namespace LibraryTest {

const FilterCatalog &catalog() {
  static const FilterCatalog parsed = [] {
    QFile file(QStringLiteral(VAMO_LIBRARY_FILE));
    file.open(QIODevice::ReadOnly);
    CommandLibrary::setText(file.readAll());
    FilterCatalog result;
    FilterDefinitionParser::parse(result);
    CommandLibrary::setText(QByteArray());
    return result;
  }();
  return parsed;
}

// Points into the static catalogue, so the result stays valid between calls; null when no name
// matches.
const FilterRecord *filterNamed(const QString &plainName) {
  for (const FilterRecord &record : catalog())
    if (record.plainName == plainName) return &record;
  return nullptr;
}

QString defaultArguments(const FilterRecord &record, bool *ok) {
  QWidget window;
  FilterParametersWidget panel(&window);
  *ok = panel.build(record.plainName, record.hash, record.parameterText, {}, {});
  // A built panel can still report a problem in a label, so such a text also counts as a failure.
  for (QLabel *label : panel.findChildren<QLabel *>())
    if (label->text().startsWith("Error")) *ok = false;
  return *ok ? panel.valueString() : QString();
}

Outcome run(const std::string &commands, const ImageList &images, std::atomic<bool> *abort) {
  Outcome result;
  vamo_test::output_capture quiet;
  result.images = images;
  kovo_library::KovoList<char> names(images.size);
  // A single zero character makes each name an empty C string.
  for (unsigned int k = 0; k < names.size; ++k) names[k].assign(1, 1, 1, 1, 0);
  try {
    vamo_lang::vamo interpreter(nullptr, nullptr);
    interpreter.run_command_line(commands.c_str(), result.images, names, nullptr, abort);
    if (interpreter.status_text.data) result.status = interpreter.status_text.data;
    result.ok = true;
  } catch (vamo_lang::vamo_exception &e) {
    result.error = e.what();
    result.errorCommand = e.command_name();
  }
  // The size is read again here, because a command line may change the number of images and names.
  for (unsigned int k = 0; k < names.size; ++k)
    result.names.push_back(names[k].data ? std::string(names[k].data) : std::string());
  return result;
}

Image makeImage(int w, int h, int channels, const std::string &fill) {
  const Outcome made = run("i " + std::to_string(w) + "," + std::to_string(h) + ",1," + std::to_string(channels) +
                       ",\"" + fill + "\"");
  return made.ok && made.images.size == 1 ? made.images[0] : Image();
}

ImageList layoutImage(int channels) {
  ImageList list(1);
  // With alpha, the last channel runs from 40 at x = 0 to 205 at x = 11. Other values wrap: x =
  // 11, y = 9, c = 0 gives 231 + 63 = 294, stored as 38.
  list[0] = makeImage(12, 10, channels, "c==s-1&&(s==2||s==4)?40+15*x:(x*21+y*7+c*50)%256");
  return list;
}

float at(const Image &image, int x, int y, int c) {
  // Channels are stored one after another: in a 12 x 10 image, (3, 2) of channel 1 is at 3 + 12 *
  // (2 + 10) = 147.
  return image.data[x + image.width * (y + image.height * std::size_t(c))];
}

ImageList oneLayer(const Image &image) {
  ImageList list(1);
  list[0] = image;
  return list;
}

// The loop follows the size of `a`, so `b` must hold at least as many values.
float maxDifference(const Image &a, const Image &b) {
  float d = 0;
  for (unsigned int k = 0; k < a.size(); ++k) d = std::max(d, std::abs(a.data[k] - b.data[k]));
  return d;
}

} // namespace LibraryTest
