// The sweep over every filter of the library, derived from the library
// itself: each filter with every parameter at its default, its minimum and
// its maximum and every choice (the others at their defaults), an emptied
// text, file or folder field, on small gray, gray-alpha, RGB and RGBA
// layers (and, for a filter that takes several layers, two layers of other
// channel counts and sizes), through its command and its preview command,
// the preview also on layers reduced by a zoom below 1 (at zoom 1, a
// preview that runs the command itself is tried at the defaults alone). A run may end with
// a message the filter chose (raised by the `error` command, naming no
// argument of a command); any other error is a fault, and so are a value
// that is not finite or outside 0..255, no image out, and a run over the
// time budget (a fence against hangs: a 16 x 12 layer takes milliseconds).
//
// Filters run in a temporary folder of their own, their folder values and
// the files they may write pointed into it.
#include "FilterSweep.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include "LibraryTestUtil.h"
#include "plugin/catalog/ArgumentString.h"
#include "plugin/parameters/BoolParameter.h"
#include "plugin/parameters/ButtonParameter.h"
#include "plugin/parameters/ChoiceParameter.h"
#include "plugin/parameters/ColorParameter.h"
#include "plugin/parameters/FileParameter.h"
#include "plugin/parameters/FloatParameter.h"
#include "plugin/parameters/FolderParameter.h"
#include "plugin/parameters/IntParameter.h"
#include "plugin/parameters/PointParameter.h"
#include "plugin/parameters/TextParameter.h"
#include "plugin/window/FilterParametersWidget.h"

namespace filter_sweep_test {

namespace {

using namespace LibraryTest;
using VamoQt::InputMode;

const int layerWidth = 16, layerHeight = 12;
const double reducedZoom = 0.5;
// Wall-clock time after which a run is cancelled and counted as hanging.
const std::chrono::seconds runBudget(30);
// Faults reported per filter before the rest of its sweep is skipped.
const int reportedFaults = 12;

// One set of values for a filter's parameters.
struct Variation {
  std::string what;
  QString arguments;
};

// The values a parameter takes besides its default: the extremes the
// widget can send, each choice, an emptied field. Each value is written as
// it goes into the argument string.
std::vector<std::pair<std::string, QString>> valuesOf(AbstractParameter *parameter) {
  std::vector<std::pair<std::string, QString>> values;
  // The widget clamps what it is given to its range: the range's ends.
  auto clamped = [&](const char *what, const QString &value) {
    parameter->setValue(value);
    values.emplace_back(what, parameter->valueText());
    parameter->restoreDefault();
  };
  if (dynamic_cast<IntParameter *>(parameter)) {
    clamped("minimum", QStringLiteral("-2147483648"));
    clamped("maximum", QStringLiteral("2147483647"));
  } else if (dynamic_cast<FloatParameter *>(parameter)) {
    clamped("minimum", QStringLiteral("-3e38"));
    clamped("maximum", QStringLiteral("3e38"));
  } else if (dynamic_cast<ChoiceParameter *>(parameter)) {
    for (int k = 0;; ++k) {
      parameter->setValue(QString::number(k));
      if (parameter->valueText() != QString::number(k)) break;
      values.emplace_back("choice " + std::to_string(k), parameter->valueText());
    }
    parameter->restoreDefault();
  } else if (dynamic_cast<BoolParameter *>(parameter) || dynamic_cast<ButtonParameter *>(parameter)) {
    values.emplace_back("off", QStringLiteral("0"));
    values.emplace_back("on", QStringLiteral("1"));
  } else if (dynamic_cast<ColorParameter *>(parameter)) {
    const bool alpha = parameter->valueText().count(QChar(',')) == 3;
    values.emplace_back("black", alpha ? QStringLiteral("0,0,0,0") : QStringLiteral("0,0,0"));
    values.emplace_back("white", alpha ? QStringLiteral("255,255,255,255") : QStringLiteral("255,255,255"));
  } else if (dynamic_cast<PointParameter *>(parameter)) {
    // The point's spin boxes go from -200 % to 300 %.
    values.emplace_back("top left", QStringLiteral("-200,-200"));
    values.emplace_back("bottom right", QStringLiteral("300,300"));
    parameter->setValue(QStringLiteral("nan,nan"));
    if (parameter->valueText() == QStringLiteral("nan,nan")) values.emplace_back("removed", parameter->valueText());
    parameter->restoreDefault();
  } else if (dynamic_cast<TextParameter *>(parameter) || dynamic_cast<FileParameter *>(parameter) ||
             dynamic_cast<FolderParameter *>(parameter)) {
    values.emplace_back("empty", quotedArgument(QString()));
  }
  return values;
}

// The default value of a parameter as the sweep gives it: folders and files
// to write point into the sweep's own folder.
QString defaultOf(AbstractParameter *parameter, const QString &folder) {
  if (dynamic_cast<FolderParameter *>(parameter)) return quotedArgument(folder);
  const FileParameter *file = dynamic_cast<FileParameter *>(parameter);
  if (file && file->mode() != FileParameter::Input) {
    const QString name = QFileInfo(parameter->plainValueText()).fileName();
    return quotedArgument(name.isEmpty() ? QString() : folder + "/" + name);
  }
  return parameter->valueText();
}

// The filter's default values and every variation of one parameter; false
// with `error` when the panel cannot be built.
bool variationsOf(const FilterRecord &record, const QString &folder, std::vector<Variation> &variations,
                  std::string &error) {
  QWidget window;
  FilterParametersWidget panel(&window);
  if (!panel.build(record.plainName, record.hash, record.parameterText, {}, {})) {
    error = "its parameters cannot be read";
    return false;
  }
  std::vector<AbstractParameter *> parameters;
  for (AbstractParameter *parameter : panel.parameterList())
    if (parameter->givesValue()) parameters.push_back(parameter);
  QStringList defaults;
  for (AbstractParameter *parameter : parameters) defaults << defaultOf(parameter, folder);
  variations.push_back({"defaults", defaults.join(QChar(','))});
  for (std::size_t k = 0; k < parameters.size(); ++k)
    for (const auto &value : valuesOf(parameters[k])) {
      if (value.second == defaults[int(k)]) continue;
      QStringList arguments = defaults;
      arguments[int(k)] = value.second;
      variations.push_back({"parameter " + std::to_string(k + 1) + " " + value.first + " (" +
                                value.second.toStdString() + ")",
                            arguments.join(QChar(','))});
    }
  return true;
}

bool takesSeveralLayers(InputMode mode) {
  return mode != InputMode::Active && mode != InputMode::Unset && mode != InputMode::NoLayers;
}

// The layers the filter runs on: each layout alone and, for a filter that
// takes several, each layout over a layer of another channel count and size.
struct LayerSet {
  std::string what;
  ImageList layers;
};

std::vector<LayerSet> layerSets(bool several) {
  const char *const fill = "c==s-1&&(s==2||s==4)?40+13*x:(x*21+y*7+c*50)%256";
  const char *const names[] = {"", "gray", "gray-alpha", "RGB", "RGBA"};
  std::vector<LayerSet> sets;
  for (int channels = 1; channels <= 4; ++channels) {
    sets.push_back({names[channels], oneLayer(makeImage(layerWidth, layerHeight, channels, fill))});
    if (!several) continue;
    const int other = channels % 4 + 1;
    ImageList two(2);
    two[0] = sets.back().layers[0];
    two[1] = makeImage(layerWidth - 5, layerHeight + 3, other, "(x*13+y*29+c*70)%256");
    sets.push_back({std::string(names[channels]) + " over " + names[other] + " of another size", two});
  }
  return sets;
}

// The window's reduction of a preview's input: nearest pixel, sizes rounded.
ImageList reduced(const ImageList &layers, double zoom) {
  ImageList result(layers.size);
  for (unsigned int k = 0; k < layers.size; ++k) {
    result[k] = layers[k];
    const int w = std::max(1, int(std::lround(layers[k].width * zoom)));
    const int h = std::max(1, int(std::lround(layers[k].height * zoom)));
    result[k].resize(w, h, 1, int(layers[k].spectrum), 1, kovo_library::kovo::boundary::dirichlet, 0, 0, 0, 0);
  }
  return result;
}

// A run cancelled when it takes longer than the budget.
Outcome runFenced(const std::string &commands, const ImageList &layers, bool &overBudget) {
  std::atomic<bool> abort(false);
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  overBudget = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (!ended.wait_for(lock, runBudget, [&] { return done; })) {
      overBudget = true;
      abort = true;
    }
  });
  Outcome outcome = run(commands, layers, &abort);
  {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  ended.notify_one();
  watchdog.join();
  return outcome;
}

// The text of an error after its frame ("*** Error in ./fx_x/ *** text").
std::string messageText(const std::string &error) {
  const std::size_t end = error.find(" *** ");
  return end == std::string::npos ? error : error.substr(end + 5);
}

// A message the filter chose: raised by the `error` command, not empty, and
// naming no argument of a command.
bool isChosenMessage(const Outcome &outcome) {
  const std::string text = messageText(outcome.error);
  if (outcome.errorCommand != "error" || text.empty()) return false;
  for (std::size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + 1))
    if (at + 1 < text.size() && (std::isdigit(static_cast<unsigned char>(text[at + 1])) || text[at + 1] == '{'))
      return false;
  return true;
}

// What is wrong with a run's outcome; empty when nothing is.
std::string faultOf(const Outcome &outcome, bool overBudget) {
  if (overBudget) return "the run took longer than " + std::to_string(runBudget.count()) + " s";
  if (!outcome.ok) return isChosenMessage(outcome) ? std::string() : "error: " + outcome.error;
  if (!outcome.images.size) return "no image came out";
  for (unsigned int k = 0; k < outcome.images.size; ++k) {
    const Image &image = outcome.images[k];
    const std::string which = "image " + std::to_string(k) + ": ";
    if (image.is_empty()) return which + "empty";
    if (image.spectrum < 1 || image.spectrum > 4) return which + std::to_string(image.spectrum) + " channels";
    for (const float *p = image.data; p < image.data + image.size(); ++p) {
      if (!std::isfinite(*p)) return which + "a value that is not finite";
      if (*p < 0 || *p > 255) return which + "the value " + std::to_string(*p) + " outside 0..255";
    }
  }
  return std::string();
}

class FilterSweep : public ::testing::Test {
public:
  explicit FilterSweep(const QString &hash) : hash(hash) {}

  void TestBody() override {
    FilterRecord record;
    for (const FilterRecord &each : catalog())
      if (each.hash == hash) record = each;
    ASSERT_FALSE(record.command.isEmpty());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    std::vector<Variation> variations;
    std::string error;
    if (!variationsOf(record, folder.path(), variations, error)) {
      QDir::setCurrent(previous);
      FAIL() << record.plainName.toStdString() << ": " << error;
    }
    const InputMode mode = record.defaultInputMode == InputMode::Unset ? InputMode::Active : record.defaultInputMode;
    const std::string layersVariable = "_input_layers=" + std::to_string(int(mode)) + " ";
    const std::vector<LayerSet> sets = layerSets(takesSeveralLayers(mode));
    struct Way {
      const char *what;
      bool preview;
      double zoom;
    };
    const Way ways[] = {{"command", false, 1}, {"preview", true, 1}, {"reduced preview", true, reducedZoom}};
    // A preview at zoom 1 that runs the command itself differs from it only
    // by the preview's variables: the defaults try it.
    const bool previewIsCommand = record.previewCommand == record.command;
    int faults = 0;
    for (const Variation &variation : variations)
      for (const LayerSet &set : sets)
        for (const Way &way : ways) {
          if (faults >= reportedFaults) break;
          if (previewIsCommand && way.preview && way.zoom == 1 && &variation != &variations.front()) continue;
          std::string line = layersVariable + "_output_mode=0 _output_messages=0 _preview_mode=0 ";
          if (way.preview)
            line += "_preview_width=" + std::to_string(layerWidth) + " _preview_height=" + std::to_string(layerHeight) +
                    " _preview_timeout=16 _preview_zoom=" + QString::number(way.zoom, 'g', 17).toStdString() + " ";
          line += ((way.preview ? record.previewCommand : record.command) + " " + variation.arguments).toStdString();
          bool overBudget = false;
          const Outcome outcome = runFenced(line, way.zoom < 1 ? reduced(set.layers, way.zoom) : set.layers, overBudget);
          const std::string fault = faultOf(outcome, overBudget);
          if (fault.empty()) continue;
          ++faults;
          ADD_FAILURE() << record.plainName.toStdString() << ", " << variation.what << ", " << set.what << ", "
                        << way.what << ": " << fault << "\n  " << line;
        }
    QDir::setCurrent(previous);
  }

private:
  QString hash;
};

} // namespace

void registerFilterSweep() {
  std::set<std::string> suites;
  for (const FilterRecord &record : catalog()) {
    // A command that two filters share gets a number.
    std::string suite = "LibrarySweep/" + record.command.toStdString();
    for (int k = 2; !suites.insert(suite).second; ++k)
      suite = "LibrarySweep/" + record.command.toStdString() + "_" + std::to_string(k);
    const QString hash = record.hash;
    ::testing::RegisterTest(suite.c_str(), "EveryValueOnEveryLayer", nullptr, record.plainName.toUtf8().constData(),
                            __FILE__, __LINE__, [hash]() -> ::testing::Test * { return new FilterSweep(hash); });
  }
}

} // namespace filter_sweep_test
