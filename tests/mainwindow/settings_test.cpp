// The state that the window restores when it is built and stores when it
// goes: the first start, stored geometry and panels, the dark theme's
// palette and style sheet, the record of the last run, the obsolete keys,
// the marks of a normal exit and of the host, and the current filter's
// parameters kept in the parameter memory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QtTest/QTest>

#include "MainWindowTestUtil.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/window/FilterParametersWidget.h"
#include "plugin/tree/FiltersPresenter.h"
#include "plugin/catalog/HiddenFilterSet.h"
#include "plugin/window/InOutPanel.h"
#include "plugin/catalog/ParameterMemory.h"
#include "plugin/preview/PreviewWidget.h"

namespace settings_test {

using namespace WindowTest;
using VamoQt::InputMode;
using VamoQt::OutputMode;
using VamoQt::PreviewMode;

// Each test here seeds the settings store, builds a window, and then checks the window's widgets
// or, once the window is gone, what it wrote back. The keys must be in the store before the window
// is constructed, because that is when it reads them. Tests that look at stored values close the
// window first, mostly by ending an inner block, since its teardown writes them. Reading goes
// through a new QSettings each time, and a missing key comes back as an invalid QVariant. The last
// test instead calls the window's saving step directly and looks into the parameter memory.
QVariant stored(const char *key) { return QSettings().value(QString::fromLatin1(key)); }

// The window's lifetime on a fresh store with `keys`.
std::unique_ptr<MainWindow> windowWith(const QVariantMap &keys) {
  // The order matters: the constructor reads the store, so the keys have to be in place before
  // makeWindow.
  freshStart(keys);
  return makeWindow();
}

// Index 0 is the splitter's first pane, so the preview is on the left exactly when its panel comes
// first.
bool previewOnLeft(MainWindow &w) { return w.form->splitter->widget(0) == w.form->previewPanel; }

// The host scene exists before a test builds its first window and outlives them all: windows are
// locals of the test body, so they are destroyed before TearDown drops the scene.
class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override { scene = std::make_unique<HostScene>(); }
  void TearDown() override { scene.reset(); }
  std::unique_ptr<HostScene> scene;
};

TEST_F(SettingsTest, FirstStart) {
  // The geometry and pane widths expected here and in the next test are worked out from this
  // screen size, so another screen stops the test at once.
  ASSERT_EQ(QGuiApplication::screens().front()->geometry(), QRect(0, 0, 800, 600)) << "the off-screen screen";
  {
    // The inner block ends the window's life before the stored defaults are read below.
    auto w = windowWith({});
    EXPECT_TRUE(previewOnLeft(*w));
    EXPECT_TRUE(w->form->cbPreview->isChecked());
    EXPECT_TRUE(w->form->cbInternetUpdate->isChecked());
    EXPECT_FALSE(w->form->pbFullscreen->isChecked());
    EXPECT_FALSE(w->form->logosLabel->isHidden());
    EXPECT_TRUE(HiddenFilterSet::hashes().isEmpty());
    EXPECT_TRUE(w->lastExecutionExitedNormally);
    EXPECT_FALSE(w->hostIdChanged);
    // 66 % of 800 x 600 is 528 x 396, centred on the screen's centre
    // (399, 299): left 399 - 527 / 2, top 299 - 395 / 2.
    EXPECT_EQ(w->geometry(), QRect(136, 102, 528, 396));
  }
  // The preferences' defaults, as the window stores them.
  EXPECT_EQ(stored("Config/PreviewPosition").toString(), "Left");
  EXPECT_EQ(stored("Config/UpdatesPeriodicityValue").toInt(), 168);
  EXPECT_EQ(stored("PreviewTimeout").toInt(), 16);
  EXPECT_EQ(stored("OutputMessageMode").toInt(), 0);
  EXPECT_EQ(stored("Config/NotifyIfStartupUpdateFails").toBool(), true);
  EXPECT_EQ(stored("LogosAreVisible").toBool(), true);
  EXPECT_EQ(stored("AlwaysEnablePreviewZoom").toBool(), false);
  EXPECT_EQ(stored("Config/NativeColorDialogs").toBool(), false);
}

// On the 800 x 600 screen the parameters' 20 % (105 pixels) is below that
// pane's minimum width, so only the outer panes show the split: the
// filters keep their 40 % (211 pixels) and the preview takes the rest.
TEST_F(SettingsTest, FirstStartSplitsThePanels40_20_40) {
  auto w = windowWith({});
  const QList<int> sizes = givenSizes(w->form->splitter);
  ASSERT_EQ(sizes.size(), 3);
  // 40 % of the first start's 528 pixels is 211.2, cut to 211.
  EXPECT_EQ(sizes[0], 211);
  // Only a lower bound: the preview's width depends on how much the middle pane's minimum takes.
  EXPECT_GE(sizes[2], 211);
}

TEST_F(SettingsTest, StoredGeometry) {
  // The size comes from the rectangle and the place from the separate position key. The
  // rectangle's own corner (0, 0) has no effect: the window is expected at (100, 50).
  const QVariantMap rectangle = {{"Config/MainWindowRect", QRect(0, 0, 800, 600)},
                                 {"Config/MainWindowPosition", QPoint(100, 50)}};
  {
    auto w = windowWith(rectangle);
    EXPECT_EQ(w->pos(), QPoint(100, 50));
    EXPECT_EQ(w->size(), QSize(800, 600));
    EXPECT_FALSE(w->form->pbFullscreen->isChecked());
  }
  {
    // Maximised: only the button is checked; the geometry is the form's.
    QVariantMap keys = rectangle;
    keys.insert("Config/MainWindowMaximized", true);
    auto w = windowWith(keys);
    EXPECT_TRUE(w->form->pbFullscreen->isChecked());
    EXPECT_EQ(w->size(), QSize(1100, 731));
    EXPECT_FALSE(w->isMaximized()) << "the host run shows it maximised, not the constructor";
  }
}

TEST_F(SettingsTest, StoredPanelSizesNeedAllThree) {
  // A window wide enough for every pane's minimum width.
  const QVariantMap wide = shownKeys({{"Config/MainWindowRect", QRect(0, 0, 1560, 560)}});
  // Builds and shows a window with the given keys and returns its pane widths. The map is taken by
  // value, so adding the common keys leaves the caller's map alone, and a common key replaces an
  // equal one of the caller.
  auto sizesWith = [&](QVariantMap keys) {
    for (auto it = wide.begin(); it != wide.end(); ++it)
      keys.insert(it.key(), it.value());
    auto w = windowWith(keys);
    // The window has to be shown before the sizes are read, so that the layout has given the
    // splitter its real width.
    EXPECT_TRUE(showActive(*w));
    return w->form->splitter->sizes();
  };
  // The widths without any stored panel size, against which the incomplete sets below are
  // compared.
  const QList<int> unset = sizesWith({});
  const QList<int> three =
      sizesWith({{"Config/PanelSize0", 500}, {"Config/PanelSize1", 250}, {"Config/PanelSize2", 750}});
  ASSERT_EQ(three.size(), 3);
  // Fitted to the splitter's width in the stored proportion 2 : 1 : 3.
  EXPECT_NEAR(three[1] * 2.0, three[0], 2.0);
  // One pixel of rounding in the middle pane counts three times in this product and twice in the
  // one above, hence the tolerances of 3 and 2.
  EXPECT_NEAR(three[1] * 3.0, three[2], 3.0);
  // The stored sizes must make a visible difference, or the comparisons with the unset widths
  // below would prove nothing.
  EXPECT_NE(three, unset);
  // Two sizes, or a zero among three, leave the splitter as it was.
  EXPECT_EQ(sizesWith({{"Config/PanelSize0", 500}, {"Config/PanelSize2", 750}}), unset);
  EXPECT_EQ(sizesWith({{"Config/PanelSize0", 500}, {"Config/PanelSize1", 0}, {"Config/PanelSize2", 750}}), unset);
}

TEST_F(SettingsTest, PreviewSideAndFlags) {
  // The expected flags are given in full for each row, so a row also checks that its key leaves
  // the other settings at their defaults.
  struct Case {
    QVariantMap keys;
    bool left, preview, internet, logos;
  };
  // The side is matched by exact spelling: "Left" or no key at all puts the preview on the left,
  // while "left" and "LEFT" put it on the right.
  const Case cases[] = {
      {{{"Config/PreviewPosition", "Left"}}, true, true, true, true},
      {{{"Config/PreviewPosition", "left"}}, false, true, true, true},
      {{{"Config/PreviewPosition", "Right"}}, false, true, true, true},
      {{{"Config/PreviewPosition", "LEFT"}, {"Config/PreviewEnabled", false}}, false, false, true, true},
      {{{"Config/RefreshInternetUpdate", false}}, true, true, false, true},
      {{{"LogosAreVisible", false}}, true, true, true, false},
  };
  for (const Case &c : cases) {
    // firstKey needs a map that is not empty, which holds for each row. QMap sorts its keys, so
    // the fourth row is reported under Config/PreviewEnabled, not under the position.
    SCOPED_TRACE(QVariant(c.keys).toString().toStdString() + " " + c.keys.firstKey().toStdString());
    auto w = windowWith(c.keys);
    EXPECT_EQ(previewOnLeft(*w), c.left);
    // The remembered side must agree with the actual order of the panes checked just above.
    EXPECT_EQ(w->currentPreviewPosition, c.left ? MainWindow::Left : MainWindow::Right);
    EXPECT_EQ(w->form->cbPreview->isChecked(), c.preview);
    EXPECT_EQ(w->form->cbInternetUpdate->isChecked(), c.internet);
    EXPECT_EQ(w->form->logosLabel->isHidden(), !c.logos);
  }
}

TEST_F(SettingsTest, DarkThemePaletteAndStyleSheet) {
  const char *const styleSheet =
      "QTreeView { background: #505050; }QLineEdit { background: #505050; }QMenu { background: #505050; border: "
      "1px solid rgb(100,100,100); }QMenu::item:selected { background: rgb(110,110,110); }QTextEdit { background: "
      "#505050; }QSpinBox  { background: #505050; }QDoubleSpinBox { background: #505050; }QToolButton:checked { "
      "background: #383838; }QToolButton:pressed { background: #383838; }QComboBox QAbstractItemView { background: "
      "#505050; } QGroupBox { border: 1px solid #808080; margin-top: 4ex; } QFileDialog QAbstractItemView { "
      "background: #505050; } QComboBox:editable { background: #505050; } QProgressBar { background: #505050; }";
  // A slip in the long literal shows here by its length, before any window is built.
  ASSERT_EQ(QString::fromLatin1(styleSheet).size(), 630);

  freshStart({{"Config/DarkTheme", false}});
  // Taken before the window is built, because a window may replace the application's palette and
  // the original colour could not be read afterwards.
  const QColor lightHidden = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
  {
    auto w = makeWindow();
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    // In the light theme hidden filters take the palette's disabled text colour unchanged.
    EXPECT_EQ(DialogSettings::hiddenFilterTextColor(), lightHidden);
    EXPECT_TRUE(w->form->vSplitterLine->styleSheet().isEmpty());
  }

  // No theme key at all: the dark theme is the default.
  freshStart({});
  const QColor defaultHidden = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
  auto w = makeWindow();
  EXPECT_EQ(qApp->styleSheet(), styleSheet);
  EXPECT_EQ(w->form->vSplitterLine->styleSheet(),
            "QFrame{ border-top: 0px none #a0a0a0; border-bottom: 1px solid rgb(160,160,160);}");
  // darker(150) divides the colour's HSV value by 1.5, so a value of 150 would become 100. The
  // base is the colour from before the window set the dark palette.
  EXPECT_EQ(DialogSettings::hiddenFilterTextColor(), defaultHidden.darker(150));

  const QPalette p = QApplication::palette();
  const QColor white(255, 255, 255);
  // (130, 130, 150) with its HSV value raised by half: value 225, the
  // saturation kept, so the grey parts become 195.
  const QColor link(195, 195, 225);
  struct Entry {
    QPalette::ColorRole role;
    QColor enabled;  // Active and Inactive
    QColor disabled; // Disabled
  };
  const Entry entries[] = {
      {QPalette::Window, QColor(53, 53, 53), QColor(40, 40, 40)},
      {QPalette::Button, QColor(73, 73, 73), QColor(40, 40, 40)},
      {QPalette::Highlight, QColor(110, 110, 110), QColor(110, 110, 110)},
      {QPalette::Text, white, QColor(128, 128, 128)},
      {QPalette::ButtonText, white, QColor(128, 128, 128)},
      {QPalette::WindowText, white, QColor(128, 128, 128)},
      {QPalette::Link, link, link},
      {QPalette::LinkVisited, link, link},
  };
  // The active and inactive groups must agree for each role; only the disabled group may differ,
  // and for the highlight and the links it does not.
  for (const Entry &e : entries) {
    SCOPED_TRACE(static_cast<int>(e.role));
    EXPECT_EQ(p.color(QPalette::Active, e.role), e.enabled);
    EXPECT_EQ(p.color(QPalette::Inactive, e.role), e.enabled);
    EXPECT_EQ(p.color(QPalette::Disabled, e.role), e.disabled);
  }
  EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Base), QColor(40, 40, 40));
  EXPECT_EQ(p.color(QPalette::Disabled, QPalette::AlternateBase), QColor(40, 40, 40));
  // These two boxes carry a palette of their own: white text on (83, 83, 83) in all three groups,
  // so even the disabled group differs from the application's (128, 128, 128) on (40, 40, 40).
  for (QCheckBox *box : {w->form->cbInternetUpdate, w->form->cbPreview})
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      EXPECT_EQ(box->palette().color(group, QPalette::Text), white) << box->objectName().toStdString();
      EXPECT_EQ(box->palette().color(group, QPalette::Base), QColor(83, 83, 83)) << box->objectName().toStdString();
    }
  // Under the style sheet the application's style wraps the chosen one.
  qApp->setStyleSheet(QString());
  EXPECT_STREQ(QApplication::style()->metaObject()->className(), "QFusionStyle");
}

TEST_F(SettingsTest, RecordOfTheLastRunWhenNothingWasApplied) {
  // These keys are seeded with a value below and must be gone from the store once the window has
  // closed.
  const char *const obsolete[] = {"OutputMessageModeIndex",
                                  "OutputMessageModeValue",
                                  "InputLayers",
                                  "OutputMode",
                                  "PreviewMode",
                                  "Config/VerticalSplitterSize0",
                                  "Config/VerticalSplitterSize1",
                                  "Config/VerticalSplitterSizeTop",
                                  "Config/VerticalSplitterSizeBottom",
                                  "Config/UseFaveInputMode",
                                  "Config/UseFaveOutputMode",
                                  "Config/UseFaveOutputMessages",
                                  "Config/UseFavePreviewMode"};
  // An old record of a run, a selected filter and splitter sizes. The teardown must overwrite the
  // first two and leave the sizes alone.
  QVariantMap keys = {{"LastExecution/host_gimp/Command", "fx_old"},
                      {"LastExecution/host_gimp/InputMode", 2},
                      {"Config/ParamsVerticalSplitterSizeTop", 123},
                      {"Config/ParamsVerticalSplitterSizeBottom", 45},
                      {"SelectedFilter", "0123456789abcdef0123456789abcdef"}};
  for (const char *key : obsolete)
    keys.insert(key, 1);
  // Declared outside the block because they are compared with the store after the window is gone.
  QList<int> panels;
  QSize size;
  {
    // Both boxes are switched off from their default of on, so the false values found later must
    // come from this window.
    auto w = windowWith(keys);
    w->form->cbPreview->setChecked(false);
    w->form->cbInternetUpdate->setChecked(false);
    panels = w->form->splitter->sizes();
    size = w->size();
  }
  const QSettings settings;
  for (const char *key : obsolete)
    EXPECT_FALSE(settings.contains(key)) << key;
  EXPECT_EQ(stored("LastExecution/vamo_version").toInt(), 298);
  // A missing key would also read as an empty string, so contains is needed to show that the empty
  // value was really written. For Command it replaces the seeded "fx_old".
  for (const char *key : {"Command", "FilterName", "FilterHash", "Arguments", "QuotedParameters", "VamoEnvironment"}) {
    const QString name = QStringLiteral("LastExecution/host_gimp/") + key;
    EXPECT_TRUE(settings.contains(name)) << key;
    EXPECT_EQ(settings.value(name).toString(), "") << key;
  }
  EXPECT_TRUE(settings.contains("LastExecution/host_gimp/VamoStatus"));
  EXPECT_TRUE(settings.value("LastExecution/host_gimp/VamoStatus").toStringList().isEmpty());
  // All three modes are written as 100, which a missing key, reading as 0, could not imitate. The
  // seeded input mode 2 is replaced too.
  for (const char *key : {"InputMode", "OutputMode", "PreviewMode"})
    EXPECT_EQ(settings.value(QStringLiteral("LastExecution/host_gimp/") + key).toInt(), 100) << key;
  // The seeded hash is not carried over: with no filter selected the key is emptied.
  EXPECT_EQ(stored("SelectedFilter").toString(), "");
  EXPECT_EQ(stored("LastExecution/ExitedNormally").toBool(), true);
  EXPECT_EQ(stored("LastExecution/HostApplicationID").toUInt(), 0u);
  EXPECT_EQ(stored("Config/PreviewEnabled").toBool(), false);
  EXPECT_EQ(stored("Config/RefreshInternetUpdate").toBool(), false);
  EXPECT_EQ(stored("Config/MainWindowMaximized").toBool(), false);
  // The rectangle is stored with its corner at (0, 0) and holds only the size; the position has
  // its own key, matching how StoredGeometry reads them.
  EXPECT_EQ(stored("Config/MainWindowRect").toRect(), QRect(QPoint(0, 0), size));
  EXPECT_TRUE(settings.contains("Config/MainWindowPosition"));
  EXPECT_TRUE(settings.contains("Config/ExpandedFolders"));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(settings.value(QStringLiteral("Config/PanelSize%1").arg(i)).toInt(), panels[i]) << i;
  // Without a selected filter the parameter splitter keeps its keys.
  EXPECT_EQ(stored("Config/ParamsVerticalSplitterSizeTop").toInt(), 123);
  EXPECT_EQ(stored("Config/ParamsVerticalSplitterSizeBottom").toInt(), 45);
}

TEST_F(SettingsTest, MarksOfANormalExitAndOfTheHost) {
  freshStart({});
  {
    auto first = makeWindow();
    EXPECT_TRUE(first->lastExecutionExitedNormally);
    // While a window lives the mark says it has not exited normally, so a
    // window that ends without saving leaves it so for the next one.
    EXPECT_FALSE(stored("LastExecution/ExitedNormally").toBool());
    // Built while the first window is still alive, so it finds the mark left by that window's
    // start, not by its end.
    auto second = makeWindow();
    EXPECT_FALSE(second->lastExecutionExitedNormally);
  }
  // Both earlier windows are gone by now and have stored a normal exit.
  auto third = makeWindow();
  EXPECT_TRUE(third->lastExecutionExitedNormally);
  EXPECT_FALSE(third->hostIdChanged);

  struct Case {
    QVariant stored;
    bool changed;
  };
  // The current host's ID is 0, as the record test above finds it stored. So a stored 0 is no
  // change and 3 is one, and a store without the key counts as no change.
  for (const Case &c : {Case{QVariant(), false}, Case{0u, false}, Case{3u, true}}) {
    SCOPED_TRACE(c.stored.toString().toStdString());
    QVariantMap keys;
    // An invalid QVariant stands for a store without the key, so nothing is inserted for it.
    if (c.stored.isValid())
      keys.insert("LastExecution/HostApplicationID", c.stored);
    // The window is a temporary that is destroyed at the end of this statement, before the next
    // round starts a fresh store.
    EXPECT_EQ(windowWith(keys)->hostIdChanged, c.changed);
  }
}

TEST_F(SettingsTest, CurrentParametersGoIntoTheParameterMemory) {
  const QString hash = QStringLiteral("00112233445566778899aabbccddeeff");
  struct Case {
    const char *name;
    InputMode filterDefault;
    InputMode input;
    OutputMode output;
    // Whether the input and output modes are to be stored; the parameter values are stored in each
    // case.
    bool remembered;
  };
  // The modes are left out only when the input equals the filter's default and the output is
  // InPlace. One difference is enough to store both: in the third row the input is still All, yet
  // it is expected back along with NewLayers.
  const Case cases[] = {
      {"the filter's own defaults", InputMode::All, InputMode::All, OutputMode::InPlace, false},
      {"another input", InputMode::All, InputMode::Active, OutputMode::InPlace, true},
      {"another output", InputMode::All, InputMode::All, OutputMode::NewLayers, true},
      {"no default of the filter", InputMode::Unset, InputMode::Active, OutputMode::InPlace, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto w = windowWith({});
    // The current filter is filled in directly, so the test needs no catalogue entry with this
    // hash.
    w->presenter->currentFilter.hash = hash;
    w->presenter->currentFilter.defaultInputMode = c.filterDefault;
    // The values 7 and 2 differ from the 5 and 1 that come first in the definitions, so finding
    // them in the memory shows that they came from the panel.
    ASSERT_TRUE(w->form->filterParams->build("Test", hash, "A = int(5,0,10), B = choice(1,x,y,z)", {"7", "2"}, {}));
    w->form->inOutSelector->selectInputMode(c.input);
    w->form->inOutSelector->selectOutputMode(c.output);
    // The preview mode is the same in each row, so the outcome depends on the input and output
    // alone.
    w->form->inOutSelector->selectPreviewMode(PreviewMode::FirstOutput);
    w->saveCurrentParameters();
    EXPECT_EQ(ParameterMemory::storedValues(hash), QStringList({"7", "2"}));
    EXPECT_EQ(ParameterMemory::storedVisibilityStates(hash), w->form->filterParams->visibilityStates());
    const VamoQt::InOutState state = ParameterMemory::storedInOutState(hash);
    if (c.remembered) {
      EXPECT_EQ(state.inputMode, c.input);
      EXPECT_EQ(state.outputMode, c.output);
    } else {
      // Unset is what the memory gives back when no modes were kept for this hash.
      EXPECT_EQ(state.inputMode, InputMode::Unset);
    }
  }
  // Without a shown filter nothing is stored.
  auto w = windowWith({});
  w->saveCurrentParameters();
  EXPECT_TRUE(ParameterMemory::storedValues(QString()).isEmpty());
}

} // namespace settings_test
