// Process-wide state of the host adapter and the blend-mode names.
#include "plugin/host/HostState.h"

#include <mutex>

// Holds the globals that tie a fetch to the later output: the fetch fills the layer list and size
// table, and the output reads them by index. The two blend-mode maps are built on first use and
// then only looked up, one from name to number, the other back.
int hostImageId = -1;
bool hostRunSucceeded = false;
std::vector<int> hostInputLayers;
kovo_library::Kovo<int> hostInputLayerSizes;
int hostLayersMaxWidth = -1;
int hostLayersMaxHeight = -1;

const std::map<std::string, int> &blendModeTable() {
  static const std::map<std::string, int> table = {
      {"alpha", 28},        {"normal", 28},      {"dissolve", 1},      {"behind", 29},
      {"colorerase", 57},   {"erase", 58},       {"merge", 59},        {"split", 60},
      {"lighten", 36},      {"lumalighten", 55}, {"screen", 31},       {"hardmix", 51},
      {"difference", 32},   {"dodge", 42},       {"addition", 33},     {"darken", 35},
      {"lumadarken", 54},   {"multiply", 30},    {"burn", 43},         {"overlay", 23},
      {"softlight", 45},    {"hardlight", 44},   {"vividlight", 48},   {"pinlight", 49},
      {"linearlight", 50},  {"subtract", 34},    {"grainmerge", 47},   {"divide", 41},
      {"hue", 37},          {"saturation", 38},  {"color", 39},        {"value", 40},
      {"lchhue", 24},       {"lchchroma", 25},   {"lchcolor", 26},     {"lchlightness", 27},
      {"luminance", 56},    {"exclusion", 52},   {"grainextract", 46},
  };
  return table;
}

const std::string &blendModeName(int mode) {
  static const std::map<int, std::string> reverse = [] {
    std::map<int, std::string> names;
    // Ascending order of the names: a later name replaces an earlier one.
    for (const auto &entry : blendModeTable()) names[entry.second] = entry.first;
    // Two names share 28, and "normal" sorts after "alpha", so the loop leaves "normal" here; this
    // line puts "alpha" back.
    names[28] = "alpha";
    return names;
  }();
  // Static because the function returns a reference, which must outlive the call.
  static const std::string alpha = "alpha";
  const auto it = reverse.find(mode);
  return it == reverse.end() ? alpha : it->second;
}
