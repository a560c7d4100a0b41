// The mode panel: its entries for the host's modes, the title and the
// collapsed single-choice row, the default modes corrected against the
// host, selections with their fallbacks, notifications and the reset.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QToolButton>

#include "WidgetLookup.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/window/InOutPanel.h"

namespace inoutpanel_test {

using VamoQt::InputMode;
using VamoQt::OutputMode;
using VamoQt::PreviewMode;

namespace {

// Host lists and default modes as the process starts with them, put back
// after each test.
class InOutPanelTest : public ::testing::Test {
protected:
  // Restoring before the test as well as after it makes its starting state independent of what
  // earlier code in the process left in these statics.
  void SetUp() override { restore(); }
  void TearDown() override { restore(); }
  // The lists and defaults are static members of InOutPanel, so changes outlive the panel that saw
  // them. Building a panel can rewrite the three defaults, so putting back the lists alone would
  // let one test's corrected defaults leak into the next.
  static void restore() {
    InOutPanel::hostInputModes = allInputs();
    InOutPanel::hostOutputModes = allOutputs();
    InOutPanel::hostPreviewModes = allPreviews();
    InOutPanel::defaultInputMode = InputMode::Active;
    InOutPanel::defaultOutputMode = OutputMode::InPlace;
    InOutPanel::defaultPreviewMode = PreviewMode::FirstOutput;
  }
  // The numbers are the enum's own values, which the panel also stores as its combos' item data.
  // The cast checks no range, so a number without an enumerator would go into the list unnoticed.
  static QList<InputMode> inputs(std::initializer_list<int> values) {
    QList<InputMode> list;
    for (int v : values) list << static_cast<InputMode>(v);
    return list;
  }
  static QList<OutputMode> outputs(std::initializer_list<int> values) {
    QList<OutputMode> list;
    for (int v : values) list << static_cast<OutputMode>(v);
    return list;
  }
  static QList<PreviewMode> previews(std::initializer_list<int> values) {
    QList<PreviewMode> list;
    for (int v : values) list << static_cast<PreviewMode>(v);
    return list;
  }
  static QList<InputMode> allInputs() { return inputs({0, 1, 2, 3, 4, 5, 6}); }
  static QList<OutputMode> allOutputs() { return outputs({0, 1, 2, 3}); }
  static QList<PreviewMode> allPreviews() { return previews({0, 1, 2, 3, 4, 5, 6, 7}); }
  // Replaces the three host lists and leaves the defaults alone, so a panel built afterwards
  // starts from Active, InPlace and FirstOutput and has to correct them itself. Call it before
  // constructing the panel, which takes its entries and corrections from the lists at that moment.
  // An empty argument leaves that list empty.
  static void setHostModes(const QList<int> &input, const QList<int> &output, const QList<int> &preview) {
    InOutPanel::hostInputModes.clear();
    for (int v : input) InOutPanel::hostInputModes << static_cast<InputMode>(v);
    InOutPanel::hostOutputModes.clear();
    for (int v : output) InOutPanel::hostOutputModes << static_cast<OutputMode>(v);
    InOutPanel::hostPreviewModes.clear();
    for (int v : preview) InOutPanel::hostPreviewModes << static_cast<PreviewMode>(v);
  }
};


// With complete host lists an entry's index equals its mode value. The signal test relies on this
// when it picks entries by index.
TEST_F(InOutPanelTest, EveryHostModeGivesItsEntryInValueOrder) {
  InOutPanel panel(nullptr);
  EXPECT_EQ(panel.objectName(), QString("InOutPanel"));
  const QComboBox *input = child<QComboBox>(panel, "inputLayers");
  const QComboBox *output = child<QComboBox>(panel, "outputMode");
  const QComboBox *preview = child<QComboBox>(panel, "previewMode");
  // The "(default)" suffix goes to the entry of the current default mode: index 1 for the input,
  // because Active is 1, and index 0 for the output and preview combos.
  EXPECT_EQ(comboTexts(input), QStringList({"None", "Active (default)", "All", "Active and below", "Active and above",
                                       "All visible", "All invisible"}));
  // The item data carries the mode number. It ties a text to its mode even when the host offers
  // fewer modes and the indexes shift.
  EXPECT_EQ(comboData(input), QList<int>({0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(comboTexts(output), QStringList({"In place (default)", "New layer(s)", "New active layer(s)", "New image"}));
  EXPECT_EQ(comboData(output), QList<int>({0, 1, 2, 3}));
  EXPECT_EQ(comboTexts(preview), QStringList({"1st output (default)", "2nd output", "3rd output", "4th output",
                                         "1st -> 2nd output", "1st -> 3rd output", "1st -> 4th output",
                                         "All outputs"}));
  EXPECT_EQ(comboData(preview), QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(input->toolTip(), QString("Input layers"));
  EXPECT_EQ(output->toolTip(), QString("Output mode"));
  EXPECT_EQ(preview->toolTip(), QString("Preview mode"));
  EXPECT_EQ(child<QLabel>(panel, "topLabel")->text(), QString("Input / Output"));
  EXPECT_EQ(child<QLabel>(panel, "topLabel")->styleSheet(), QString("QLabel { font-weight: bold }"));
  EXPECT_EQ(child<QLabel>(panel, "labelInputLayers")->text(), QString("Input layers"));
  EXPECT_EQ(child<QLabel>(panel, "labelOutputMode")->text(), QString("Output mode"));
  EXPECT_EQ(child<QLabel>(panel, "labelPreviewMode")->text(), QString("Preview mode"));
  // isHidden() asks whether the widget itself was hidden. isVisible() would be no use here,
  // because the panel is not shown and its children therefore count as invisible.
  EXPECT_FALSE(child<QScrollArea>(panel, "scrollArea")->isHidden());
  EXPECT_TRUE(panel.hasActiveControls());
}

// Which combos the host makes real choices decides the title, what is
// hidden and whether the one choice moves into the top row.
struct LayoutCase {
  // Becomes the suffix of the generated test's name, so it has to be unique within the suite and
  // made of letters, digits and underscores.
  const char *name;
  // Mode numbers the host offers. A list with a single entry leaves the user nothing to choose, so
  // its combo is expected to be hidden.
  QList<int> inputs, outputs, previews;
  const char *title;
  // Expected visibility of the combos. What is expected of their labels is derived from these
  // flags together with topRowCombo.
  bool inputShown, outputShown, previewShown;
  const char *topRowCombo; // moved next to the title, or null
  bool active;
};

// Deriving from the fixture gives each layout case the same restore before and after it, so the
// shortened host lists of one case do not reach the next.
class InOutPanelLayout : public InOutPanelTest, public ::testing::WithParamInterface<LayoutCase> {};

// Checks one host's layout in three parts: which combos and labels can be seen, whether the scroll
// area collapses, and what the top row holds.
TEST_P(InOutPanelLayout, TitleAndVisibleChoices) {
  const LayoutCase &c = GetParam();
  setHostModes(c.inputs, c.outputs, c.previews);
  InOutPanel panel(nullptr);
  const QLabel *top = child<QLabel>(panel, "topLabel");
  EXPECT_EQ(top->text(), QString(c.title));
  // isVisibleTo(&panel) tells whether the widget would appear if the panel were shown. It also
  // takes hidden parents below the panel into account, so a label inside the hidden scroll area
  // counts as invisible without being hidden itself.
  EXPECT_EQ(child<QComboBox>(panel, "inputLayers")->isVisibleTo(&panel), c.inputShown);
  // A label accompanies its combo only while the combo stays in the scroll area. For "input_only"
  // inputShown is true but topRowCombo is set, so the label is expected to be gone: the title
  // "Input layers" takes its place.
  EXPECT_EQ(child<QLabel>(panel, "labelInputLayers")->isVisibleTo(&panel), c.inputShown && !c.topRowCombo);
  EXPECT_EQ(child<QComboBox>(panel, "outputMode")->isVisibleTo(&panel), c.outputShown);
  EXPECT_EQ(child<QLabel>(panel, "labelOutputMode")->isVisibleTo(&panel), c.outputShown && !c.topRowCombo);
  EXPECT_EQ(child<QComboBox>(panel, "previewMode")->isVisibleTo(&panel), c.previewShown);
  EXPECT_EQ(child<QLabel>(panel, "labelPreviewMode")->isVisibleTo(&panel), c.previewShown && !c.topRowCombo);
  // The flags add up as 0 or 1. "single_output" gives 1 + 0 + 1 = 2 and keeps the scroll area and
  // the bold title; "input_only" gives 1 and "no_choice" gives 0, and both collapse.
  const int choices = c.inputShown + c.outputShown + c.previewShown;
  const bool collapsed = choices <= 1;
  EXPECT_EQ(child<QScrollArea>(panel, "scrollArea")->isHidden(), collapsed);
  EXPECT_EQ(top->styleSheet(), QString(collapsed ? "QLabel { font-weight: normal }" : "QLabel { font-weight: bold }"));
  QHBoxLayout *row = panel.findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout"));
  // A fatal check, because the row is dereferenced below; an EXPECT would report the null pointer
  // and then carry on into it.
  ASSERT_NE(row, nullptr);
  if (c.topRowCombo) {
    // Has to stop the test on a mismatch: itemAt() returns null past the end, and the lines below
    // dereference items 0 to 2.
    ASSERT_EQ(row->count(), 3);
    EXPECT_EQ(row->itemAt(0)->widget(), top);
    EXPECT_EQ(row->itemAt(1)->widget(), child<QComboBox>(panel, c.topRowCombo));
    EXPECT_EQ(row->itemAt(2)->widget(), child<QToolButton>(panel, "tbReset"));
  } else {
    // No combo has moved in, so the row holds one item fewer than above.
    EXPECT_EQ(row->count(), 2);
  }
  EXPECT_EQ(panel.hasActiveControls(), c.active);
}

// Labels hidden with a single-entry combo; a combo moved into the top row
// leaves its label behind, hidden with the scroll area.
INSTANTIATE_TEST_SUITE_P(
    Hosts, InOutPanelLayout,
    ::testing::Values(
        LayoutCase{"all", {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3}, {0, 1, 2, 3, 4, 5, 6, 7}, "Input / Output", true,
                   true, true, nullptr, true},
        LayoutCase{"single_output", {0, 1, 2, 3, 4, 5, 6}, {0}, {0, 1, 2, 3, 4, 5, 6, 7}, "Input / Preview", true,
                   false, true, nullptr, true},
        LayoutCase{"single_input", {1}, {0, 1}, {0, 7}, "Output / Preview", false, true, true, nullptr, true},
        LayoutCase{"input_only", {1, 2}, {0}, {0}, "Input layers", true, false, false, "inputLayers", true},
        LayoutCase{"output_only", {1}, {0, 3}, {0}, "Output mode", false, true, false, "outputMode", true},
        LayoutCase{"preview_only", {1}, {0}, {0, 1}, "Preview mode", false, false, true, "previewMode", true},
        LayoutCase{"no_choice", {1}, {0}, {0}, "Input / Output", false, false, false, nullptr, false}),
    [](const ::testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.name); });

// The defaults follow the host: the first mode of the fallback order that
// it offers, NoLayers when it offers no input mode.
struct DefaultsCase {
  const char *name;
  QList<int> inputs, outputs, previews;
  // Expected defaults after a panel was built, as mode numbers. They are compared with the static
  // members and not with what the combos show.
  int input, output, preview;
};

class InOutPanelDefaults : public InOutPanelTest, public ::testing::WithParamInterface<DefaultsCase> {};

// Constructing the panel is what triggers the correction. The result lands in the static defaults,
// so the panel is not used again after that.
TEST_P(InOutPanelDefaults, CorrectedAgainstTheHost) {
  const DefaultsCase &c = GetParam();
  setHostModes(c.inputs, c.outputs, c.previews);
  InOutPanel panel(nullptr);
  EXPECT_EQ(static_cast<int>(InOutPanel::defaultInputMode), c.input);
  EXPECT_EQ(static_cast<int>(InOutPanel::defaultOutputMode), c.output);
  EXPECT_EQ(static_cast<int>(InOutPanel::defaultPreviewMode), c.preview);
}

// In "no_active" the host lacks Active, so the input default moves to 3, although 0 is offered
// too. "last_choices" likewise yields 6 and not 0, so None comes after the other input modes.
// Empty lists end at 0 for all three defaults, although nothing is offered.
INSTANTIATE_TEST_SUITE_P(Hosts, InOutPanelDefaults,
                         ::testing::Values(DefaultsCase{"all", {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3},
                                                        {0, 1, 2, 3, 4, 5, 6, 7}, 1, 0, 0},
                                           DefaultsCase{"no_active", {0, 3, 5}, {2, 3}, {6, 7}, 3, 2, 6},
                                           DefaultsCase{"none_only", {0}, {1}, {7}, 0, 1, 7},
                                           DefaultsCase{"empty_lists", {}, {}, {}, 0, 0, 0},
                                           DefaultsCase{"last_choices", {6, 0}, {3}, {4, 5}, 6, 3, 4}),
                         [](const ::testing::TestParamInfo<DefaultsCase> &info) {
                           return std::string(info.param.name);
                         });

TEST_F(InOutPanelTest, SelectionsFallBackToTheDefaultThenToNone) {
  // The short lists leave out modes that are requested further down, such as NewImage (3), so that
  // the fallback has something to act on. The preview list stays complete.
  InOutPanel::hostInputModes = inputs({0, 1, 2});
  InOutPanel::hostOutputModes = outputs({0, 1});
  InOutPanel panel(nullptr);
  panel.selectInputMode(InputMode::All);
  panel.selectOutputMode(OutputMode::NewLayers);
  panel.selectPreviewMode(PreviewMode::AllOutputs);
  // A snapshot of the current selections; it has to be read again after later selections, as is
  // done below.
  VamoQt::InOutState state = panel.modes();
  EXPECT_EQ(state.inputMode, InputMode::All);
  EXPECT_EQ(state.outputMode, OutputMode::NewLayers);
  EXPECT_EQ(state.previewMode, PreviewMode::AllOutputs);

  // Unset and modes the host does not offer select the default.
  panel.selectInputMode(InputMode::Unset);
  panel.selectOutputMode(OutputMode::NewImage);
  panel.selectPreviewMode(PreviewMode::Unset);
  state = panel.modes();
  EXPECT_EQ(state.inputMode, InputMode::Active);
  EXPECT_EQ(state.outputMode, OutputMode::InPlace);
  EXPECT_EQ(state.previewMode, PreviewMode::FirstOutput);

  // A default without an entry leaves no entry current; modes() reads 0.
  panel.selectPreviewMode(PreviewMode::SecondOutput);
  // Changed after construction, so no correction replaces it. Neither AllInvisible nor the
  // AllVisible requested next is in the list {0, 1, 2}, so the search for the mode and the search
  // for the default both fail.
  InOutPanel::defaultInputMode = InputMode::AllInvisible;
  panel.selectInputMode(InputMode::AllVisible);
  EXPECT_EQ(child<QComboBox>(panel, "inputLayers")->currentIndex(), -1);
  state = panel.modes();
  EXPECT_EQ(state.inputMode, InputMode::NoLayers);
  // The preview keeps its selection: an input combo without a current entry does not disturb the
  // others.
  EXPECT_EQ(state.previewMode, PreviewMode::SecondOutput);
}

TEST_F(InOutPanelTest, SelectDefaultModesAndEnabling) {
  InOutPanel panel(nullptr);
  // Starts away from the defaults in all three combos, so that a selectDefaultModes() that did
  // nothing would be noticed.
  panel.selectInputMode(InputMode::AllVisible);
  panel.selectOutputMode(OutputMode::NewImage);
  panel.selectPreviewMode(PreviewMode::FourthOutput);
  // Set while the panel exists, to show that selectDefaultModes() reads the static defaults when
  // it is called and not a copy from construction.
  InOutPanel::defaultPreviewMode = PreviewMode::ThirdOutput;
  panel.selectDefaultModes();
  VamoQt::InOutState state = panel.modes();
  EXPECT_EQ(state.inputMode, InputMode::Active);
  EXPECT_EQ(state.outputMode, OutputMode::InPlace);
  EXPECT_EQ(state.previewMode, PreviewMode::ThirdOutput);
  // Unset has no entry in the combo, so selecting it as the default clears the current entry and
  // the index becomes -1.
  InOutPanel::defaultOutputMode = OutputMode::Unset;
  panel.selectDefaultModes();
  EXPECT_EQ(child<QComboBox>(panel, "outputMode")->currentIndex(), -1);

  panel.setModeSelectorsEnabled(false);
  for (const char *name : {"inputLayers", "outputMode", "previewMode"})
    EXPECT_FALSE(child<QComboBox>(panel, name)->isEnabled()) << name;
  panel.setModeSelectorsEnabled(true);
  for (const char *name : {"inputLayers", "outputMode", "previewMode"})
    EXPECT_TRUE(child<QComboBox>(panel, name)->isEnabled()) << name;
}

// Changing a combo's index directly stands in for the user's choice here.
TEST_F(InOutPanelTest, SignalsFollowTheUserWhileNotificationsAreOn) {
  InOutPanel panel(nullptr);
  QSignalSpy inputSpy(&panel, &InOutPanel::inputModeChanged);
  QSignalSpy previewSpy(&panel, &InOutPanel::previewModeChanged);
  EXPECT_TRUE(panel.notificationsAreEnabled());
  child<QComboBox>(panel, "inputLayers")->setCurrentIndex(2);
  child<QComboBox>(panel, "previewMode")->setCurrentIndex(7);
  // Fatal, because at(0) below needs a recorded signal.
  ASSERT_EQ(inputSpy.count(), 1);
  EXPECT_EQ(inputSpy.at(0).at(0).value<InputMode>(), InputMode::All);
  ASSERT_EQ(previewSpy.count(), 1);
  EXPECT_EQ(previewSpy.at(0).at(0).value<PreviewMode>(), PreviewMode::AllOutputs);

  // The output mode is only read, never reported.
  child<QComboBox>(panel, "outputMode")->setCurrentIndex(3);
  // The spies keep counting from the start of the test: one input and one preview signal so far,
  // hence 2. An unchanged sum means that the output change went through neither signal.
  EXPECT_EQ(inputSpy.count() + previewSpy.count(), 2);

  panel.enableNotifications(false);
  panel.selectInputMode(InputMode::AllVisible);
  panel.selectPreviewMode(PreviewMode::SecondOutput);
  EXPECT_EQ(inputSpy.count() + previewSpy.count(), 2);
  // Switching notifications off silences the signals; the selection itself still takes effect.
  EXPECT_EQ(panel.modes().inputMode, InputMode::AllVisible);
}

TEST_F(InOutPanelTest, ResetReportsItsChangesEvenWithNotificationsOff) {
  InOutPanel panel(nullptr);
  // These selections come before the spies exist, so signals they may cause are not counted below.
  panel.selectInputMode(InputMode::All);
  panel.selectOutputMode(OutputMode::NewImage);
  panel.selectPreviewMode(PreviewMode::AllOutputs);
  panel.enableNotifications(false);
  QSignalSpy inputSpy(&panel, &InOutPanel::inputModeChanged);
  QSignalSpy previewSpy(&panel, &InOutPanel::previewModeChanged);
  // All three modes differ from their defaults at this point. The click reports the input and
  // preview changes although notifications are off; the output change shows up only in modes().
  child<QToolButton>(panel, "tbReset")->click();
  ASSERT_EQ(inputSpy.count(), 1);
  EXPECT_EQ(inputSpy.at(0).at(0).value<InputMode>(), InputMode::Active);
  ASSERT_EQ(previewSpy.count(), 1);
  EXPECT_EQ(previewSpy.at(0).at(0).value<PreviewMode>(), PreviewMode::FirstOutput);
  EXPECT_EQ(panel.modes().outputMode, OutputMode::InPlace);
  // The reset leaves the setting as it found it: off before the click, off after it.
  EXPECT_FALSE(panel.notificationsAreEnabled());

  // Nothing changes: nothing is reported.
  child<QToolButton>(panel, "tbReset")->click();
  // Still the one signal from the first click, since the combos already stood at their defaults.
  EXPECT_EQ(inputSpy.count(), 1);
  EXPECT_EQ(previewSpy.count(), 1);
}

} // namespace

namespace {

// QIcon has no equality operator, so icons are compared by their pixels, rendered at one common
// size.
QImage iconImage(const QIcon &icon) { return icon.pixmap(16, 16).toImage(); }

TEST_F(InOutPanelTest, ResetButtonIconFollowsTheTheme) {
  InOutPanel panel(nullptr);
  QToolButton *reset = child<QToolButton>(panel, "tbReset");
  const QImage dark = iconImage(QIcon(QStringLiteral(":/icons/dark/view-refresh.png")));
  const QImage light = iconImage(QIcon(QStringLiteral(":/icons/view-refresh.png")));
  // A missing resource would give a null image, and two null images compare equal, which would let
  // the checks below pass without an icon.
  ASSERT_FALSE(dark.isNull());
  // If both icons had the same pixels, the comparisons could not tell which theme is in use.
  ASSERT_NE(dark, light);
  EXPECT_EQ(iconImage(reset->icon()), dark);
  // The order matters: the value is stored, readSettings() loads it, and setDarkTheme() then
  // brings the button in line. Despite its name, setDarkTheme() applies whichever theme is set,
  // here the light one.
  QSettings().setValue(QStringLiteral("Config/DarkTheme"), false);
  DialogSettings::readSettings(false);
  panel.setDarkTheme();
  EXPECT_EQ(iconImage(reset->icon()), light);
  // The fixture restores only the panel's statics, so the key has to be removed here. Without it
  // the settings fall back to the dark theme, which other tests expect.
  QSettings().remove(QStringLiteral("Config/DarkTheme"));
  DialogSettings::readSettings(false);
  panel.setDarkTheme();
  EXPECT_EQ(iconImage(reset->icon()), dark);
}

} // namespace

} // namespace inoutpanel_test
