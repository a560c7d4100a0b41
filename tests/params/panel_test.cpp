// The parameter panel: the argument string and its lists, the labels shown
// instead of parameters, visibility states with their propagation, the
// one-run buttons and the keypoint exchange.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "ParamsTestUtil.h"
#include "plugin/catalog/ArgumentString.h"
#include "plugin/window/FilterParametersWidget.h"
#include "tests/common/output_capture.h"

namespace panel_test {

namespace {

// The panel's only label (the placeholder, no-parameters or error label).
QLabel *onlyLabel(const FilterParametersWidget &panel) {
  // The search covers all descendants. With several labels the result is null, so a label left
  // over from an earlier build makes the caller's check fail instead of passing with the wrong
  // text.
  const QList<QLabel *> labels = panel.findChildren<QLabel *>();
  return labels.size() == 1 ? labels.first() : nullptr;
}

// One letter per grid row, from the widget in column 0: H hidden, D shown
// but disabled, E shown and enabled.
QString rowStates(const FilterParametersWidget &panel) {
  const QGridLayout *grid = static_cast<QGridLayout *>(panel.layout());
  QString states;
  for (int row = 0; row < grid->rowCount(); ++row) {
    QLayoutItem *item = grid->itemAtPosition(row, 0);
    // Rows without a widget in column 0 add no letter, so a position in the result counts widgets,
    // not grid rows.
    if (!item || !item->widget()) continue;
    QWidget *widget = item->widget();
    if (widget->sizePolicy().verticalPolicy() == QSizePolicy::Expanding) continue; // the filler
    // The test windows are never shown, so isVisible() would be false for every widget; isHidden()
    // tells only whether the widget itself was hidden. Hidden is tested first, so a row that is
    // both hidden and disabled gives H.
    states += widget->isHidden() ? QChar('H') : widget->isEnabled() ? QChar('E') : QChar('D');
  }
  return states;
}

// Ten parameters, of which separator, note and link give no value, leaving seven. Only the first
// line ends in a comma: a line break alone also separates two definitions.
const char *const mixedFilter = "Size = int(5,0,100),\n"
                                "Radius = float(0.5,0,1)\n"
                                "Line = separator()\n"
                                "Sharp = bool(1)\n"
                                "Mode = choice(2,a,b,c)\n"
                                "About = note(Some text)\n"
                                "Tag = value(\"a b\")\n"
                                "Empty = value()\n"
                                "Web = link(https://a.org)\n"
                                "Go = button()\n";

TEST(ParameterPanel, MixedFilterGivesItsArgumentString) {
  QWidget window;
  FilterParametersWidget panel(&window);
  EXPECT_TRUE(panel.build("Mixed", "0123", mixedFilter, {}, {}));
  EXPECT_EQ(panel.filterName(), QString("Mixed"));
  EXPECT_EQ(panel.filterHash(), QString("0123"));
  EXPECT_EQ(panel.parameterList().size(), 10u);
  EXPECT_EQ(panel.actualParameterCount(), 7);
  EXPECT_EQ(panel.quotedParameters(), QString("0000000"));
  // One piece for each of the seven values, in definition order. The empty value() still takes its
  // place, which puts two commas in a row, and the button gives 0 until it is pressed. The quotes
  // around a b are part of the value text already, so the flags above are all 0.
  EXPECT_EQ(panel.valueString(), QString("5,0.5,1,2,\"a b\",,0"));
  EXPECT_EQ(panel.valueTexts(), QStringList({"5", "0.5", "1", "2", "\"a b\"", "", "0"}));
  // State 2 is shown and enabled, 1 shown but disabled, 0 hidden. The list has one entry per
  // value-giving parameter, so separator, note and link have none.
  EXPECT_EQ(panel.visibilityStates(), QList<int>({2, 2, 2, 2, 2, 2, 2}));
  EXPECT_FALSE(panel.hasKeypoints());
  EXPECT_TRUE(panel.keypoints().empty());
  // Rows: int, float, separator, bool, choice, note, link, button; the
  // values have none.
  EXPECT_EQ(rowStates(panel), QString("EEEEEEEE"));
  // A repeat run rebuilds the same bytes from the plain values.
  EXPECT_EQ(quoteAndJoinArguments(panel.valueTexts(), panel.quotedParameters()), panel.valueString());
}

TEST(ParameterPanel, SeparatorGivesNoValueAndNoComma) {
  QWidget window;
  FilterParametersWidget panel(&window);
  EXPECT_TRUE(panel.build("F", "h", "A = int(1,0,10), S = separator(), C = bool(1)", {}, {}));
  EXPECT_EQ(panel.parameterList().size(), 3u);
  EXPECT_EQ(panel.actualParameterCount(), 2);
  // The flags and value texts skip the separator while parameterList() keeps it: C is entry 1 in
  // the former and entry 2 in the latter. The two must not share an index.
  EXPECT_EQ(panel.quotedParameters(), QString("00"));
  EXPECT_EQ(panel.valueString(), QString("1,1"));
  EXPECT_EQ(panel.valueTexts(), QStringList({"1", "1"}));
}

TEST(ParameterPanel, UserChangesRebuildTheStringAndAnnounceIt) {
  QWidget window;
  FilterParametersWidget panel(&window);
  panel.build("F", "h", "A = int(1,0,10), C = bool(1), Q = _bool(0)", {}, {});
  QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
  const QList<QCheckBox *> boxes = panel.findChildren<QCheckBox *>();
  ASSERT_EQ(boxes.size(), 2);
  boxes[0]->click();
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(panel.valueString(), QString("1,0,0"));
  // A parameter written "_bool" changes without a word: the string keeps
  // its old value until the panel next rebuilds it.
  boxes[1]->click();
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(panel.valueString(), QString("1,0,0"));
  // valueTexts() asks the parameters themselves, whereas valueString() returns the string stored
  // at the last rebuild. That is why the two disagree about Q here.
  EXPECT_EQ(panel.valueTexts(), QStringList({"1", "0", "1"}));
  // The false argument rebuilds the stored string without emitting valueChanged.
  panel.updateValueString(false);
  EXPECT_EQ(panel.valueString(), QString("1,0,1"));
  EXPECT_EQ(spy.count(), 1);
}

TEST(ParameterPanel, RememberedValuesAndStatesOfTheWrongLengthAreIgnored) {
  const char *filter = "A = int(5,0,10)_0, B = choice(1,x,y,z)";
  struct Case {
    QStringList values;
    QList<int> states;
    const char *valueString;
    const char *rows;
    QList<int> visibility;
  };
  // The two lists are judged separately, and each needs exactly two entries. A single value 7 is
  // dropped and the defaults 5,1 stay, though the two states given with it still apply. A state of
  // -1 stands for the definition's own default, here A's _0, so it hides A. An empty state list
  // against two values also falls back to the defaults, giving HE.
  const Case cases[] = {
      {{"7", "2"}, {1, 2}, "7,2", "DE", {1, 2}},
      {{"7", "2"}, {}, "7,2", "HE", {0, 2}},
      {{"7"}, {1, 1}, "5,1", "DD", {1, 1}},
      {{"7", "2", "1"}, {-1, 0}, "5,1", "HH", {0, 0}},
      // Wrong-length states leave the created state: shown, even where the
      // definition's default hides.
      {{"7", "2"}, {0}, "7,2", "EE", {2, 2}},
      {{}, {0, 1, 2}, "5,1", "EE", {2, 2}},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.values.join(',').toStdString() + " / " + std::to_string(test.states.size()));
    QWidget window;
  FilterParametersWidget panel(&window);
    EXPECT_TRUE(panel.build("F", "h", filter, test.values, test.states));
    EXPECT_EQ(panel.valueString(), QString(test.valueString));
    EXPECT_EQ(rowStates(panel), QString(test.rows));
    EXPECT_EQ(panel.visibilityStates(), test.visibility);
  }
}

TEST(ParameterPanel, AssignValuesNeedsOneValuePerValueGivingParameter) {
  QWidget window;
  FilterParametersWidget panel(&window);
  panel.build("F", "h", "A = int(5,0,10), S = separator(), B = bool(0)", {}, {});
  QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
  // Too few, none and too many: each list is dropped whole, with no partial assignment, and even
  // the request to notify stays without effect. The separator takes no entry, so two is the right
  // length.
  panel.assignValues({"3"}, true);
  panel.assignValues({}, true);
  panel.assignValues({"3", "1", "1"}, true);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(panel.valueString(), QString("5,0"));
  panel.assignValues({"3", "1"}, true);
  EXPECT_EQ(panel.valueString(), QString("3,1"));
  // The bool's check box announces its own change too.
  EXPECT_GE(spy.count(), 1);
  // Clearing the spy makes the silent assignment below count from zero.
  spy.clear();
  panel.assignValues({"4", "1"}, false);
  EXPECT_EQ(panel.valueString(), QString("4,1"));
  EXPECT_EQ(spy.count(), 0);
  panel.restoreDefaults();
  EXPECT_EQ(panel.valueString(), QString("5,0"));
  EXPECT_GE(spy.count(), 1);
}

TEST(ParameterPanel, PlaceholderAndNoParametersLabels) {
  QWidget window;
  FilterParametersWidget panel(&window);
  ASSERT_NE(onlyLabel(panel), nullptr);
  EXPECT_EQ(onlyLabel(panel)->text(), QString("<i>Select a filter</i>"));
  EXPECT_TRUE(panel.valueString().isEmpty());
  // Empty and null are kept apart: a fresh panel holds an empty string that is not null, while
  // building a filter without parameters, or showing a placeholder, leaves a null one.
  EXPECT_FALSE(panel.valueString().isNull());

  EXPECT_TRUE(panel.build("F", "h", "", {}, {}));
  // The same panel is reused, so finding exactly one label also shows that the earlier placeholder
  // has gone.
  ASSERT_NE(onlyLabel(panel), nullptr);
  EXPECT_EQ(onlyLabel(panel)->text(), QString("<i>No parameters</i>"));
  EXPECT_EQ(onlyLabel(panel)->textFormat(), Qt::RichText);
  EXPECT_TRUE(panel.valueString().isNull());
  EXPECT_EQ(panel.actualParameterCount(), 0);

  // A value gives an argument but no row.
  EXPECT_TRUE(panel.build("F", "h", "M = value(3)", {}, {}));
  // The label depends on the rows and not on the values: this filter shows nothing, yet it still
  // passes 3 to its command.
  EXPECT_EQ(onlyLabel(panel)->text(), QString("<i>No parameters</i>"));
  EXPECT_EQ(panel.valueString(), QString("3"));

  // The text is wrapped in italics, and the filter shown before is forgotten: its argument string,
  // its hash and its parameters. A null text brings back the standard wording.
  panel.showPlaceholder("Busy");
  EXPECT_EQ(onlyLabel(panel)->text(), QString("<i>Busy</i>"));
  EXPECT_TRUE(panel.valueString().isNull());
  EXPECT_TRUE(panel.filterHash().isNull());
  EXPECT_TRUE(panel.parameterList().empty());
  panel.showPlaceholder(QString());
  EXPECT_EQ(onlyLabel(panel)->text(), QString("<i>Select a filter</i>"));
}

TEST(ParameterPanel, ErrorNamesTheFailingValueGivingParameter) {
  QWidget window;
  FilterParametersWidget panel(&window);
  vamo_test::output_capture log;
  EXPECT_FALSE(panel.build("F", "h",
                           "A = int(1,0,10), Note = note(x), B = bool(0), S = separator(), Bad = float(1,2), "
                           "C = bool(1)",
                           {}, {}));
  QLabel *label = onlyLabel(panel);
  ASSERT_NE(label, nullptr);
  // The number counts value-giving parameters only: A is 1, B is 2, and note and separator are
  // skipped, so Bad is 3. It fails because float needs three numbers.
  EXPECT_EQ(label->text(), QString("Error parsing filter parameters\n\nParameter #3\nParameter name: Bad \n"));
  EXPECT_EQ(label->toolTip(), QString("Parameter #3\nParameter name: Bad \n"));
  // Plain text keeps parts of the message in angle brackets, like the <widget> further down, from
  // being read as markup and vanishing from the label.
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_TRUE(label->wordWrap());
  EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
  // One failing definition discards the whole panel: A and B, parsed before it, leave neither
  // parameters nor widgets, and C after it is not built either.
  EXPECT_TRUE(panel.parameterList().empty());
  EXPECT_EQ(panel.actualParameterCount(), 0);
  EXPECT_TRUE(panel.valueString().isNull());
  EXPECT_EQ(panel.findChildren<QCheckBox *>().size(), 0);

  // An unknown type, with a long name: the text is cut at 250 characters.
  const QString name = QString(280, QChar('n'));
  EXPECT_FALSE(panel.build("F", "h", name + " = widget(1)", {}, {}));
  // The fixed text before the name takes 29 characters, so the cut at 250 keeps 221 of the 280
  // letters and loses the type line. The heading is added after the cut and does not count towards
  // the limit.
  const QString full = "Parameter #1\nParameter name: " + name + " \nType <widget> is not recognized\n";
  ASSERT_NE(onlyLabel(panel), nullptr);
  EXPECT_EQ(onlyLabel(panel)->text(), "Error parsing filter parameters\n\n" + full.left(250) + "...");
  EXPECT_EQ(onlyLabel(panel)->toolTip(), full.left(250) + "...");
}

TEST(ParameterPanel, StatesSpreadToNeighboursWithoutValue) {
  struct Case {
    const char *filter;
    QList<int> states; // empty: the defaults
    const char *rows;
  };
  // The sign after a state gives the direction of the spread: - to the rows before, + to the rows
  // after, * to both. With A at _0+ and B at _2-, A first hides S1 and S2, then B shows them
  // again, giving HEEE; without B's sign they stay hidden, giving HHHE.
  const Case cases[] = {
      // B hides the separator before it with itself.
      {"A = int(1,0,9), S = separator(), B = int(1,0,9)_0-", {2, 0}, "EHH"},
      // Without a sign the separator keeps its default.
      {"A = int(1,0,9), S = separator(), B = int(1,0,9)_0", {2, 0}, "EEH"},
      {"A = int(1,0,9), S1 = separator(), S2 = separator(), B = int(1,0,9)_1-", {}, "EDDD"},
      // B comes later and overwrites what A spread.
      {"A = int(1,0,9)_0+, S1 = separator(), S2 = separator(), B = int(1,0,9)_2-", {}, "HEEE"},
      {"A = int(1,0,9)_0+, S1 = separator(), S2 = separator(), B = int(1,0,9)_2", {}, "HHHE"},
      // A state of -1 spreads the parameter's default; the spread stops at
      // the next value-giving parameter.
      {"N = note(n), A = int(1,0,9)_1*, S = separator(), B = int(1,0,9), T = separator()", {-1, 2}, "DDDEE"},
      {"N = note(n), A = int(1,0,9)_1*, S = separator(), B = int(1,0,9), T = separator()", {0, 0}, "HHHHE"},
      // A value without a row still spreads.
      {"S = separator(), M = value(1)_1-, A = int(1,0,9)", {}, "DE"},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.filter);
    QWidget window;
  FilterParametersWidget panel(&window);
    panel.build("F", "h", test.filter, {}, test.states);
    EXPECT_EQ(rowStates(panel), QString(test.rows));
  }
}

TEST(ParameterPanel, PressedButtonGivesOneForOneRun) {
  QWidget window;
  FilterParametersWidget panel(&window);
  panel.build("F", "h", "A = int(1,0,9), Go = button()", {}, {});
  QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
  panel.findChild<QPushButton *>()->click();
  panel.findChild<QPushButton *>()->click();
  // A second press is announced too, although the value is already 1, so every press can ask for a
  // run.
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(panel.valueString(), QString("1,1"));
  spy.clear();
  // The reset is silent. An announcement here would look like another change by the user.
  panel.releaseButtons();
  EXPECT_EQ(panel.valueString(), QString("1,0"));
  EXPECT_EQ(spy.count(), 0);
}

TEST(ParameterPanel, KeypointsWithoutPointParametersChangeNothing) {
  QWidget window;
  FilterParametersWidget panel(&window);
  panel.build("F", "h", "A = int(1,0,9), Q = _bool(0)", {}, {});
  // The click sets Q to 1 without a word, so the stored string is now out of date on purpose. If
  // takeKeypoints() rebuilt it, the result would be 1,1, and the check below would notice.
  panel.findChild<QCheckBox *>()->click();
  ASSERT_EQ(panel.valueString(), QString("1,0"));
  QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
  KeypointList list(1);
  list[0].x = 10;
  panel.takeKeypoints(list, true);
  EXPECT_EQ(panel.valueString(), QString("1,0"));
  EXPECT_EQ(spy.count(), 0);
  EXPECT_TRUE(panel.keypoints().empty());
}

TEST(ParameterPanel, RebuildReplacesEveryWidget) {
  QWidget window;
  FilterParametersWidget panel(&window);
  panel.build("F", "h", mixedFilter, {}, {});
  panel.build("G", "i", "A = int(1,0,9)", {}, {});
  // No event loop runs between the build and these counts, so widgets merely scheduled with
  // deleteLater() would still be found. The old rows must be gone by the time build() returns.
  EXPECT_EQ(panel.findChildren<QCheckBox *>().size(), 0);
  EXPECT_EQ(panel.findChildren<QLabel *>().size(), 1); // the int's label
  // QLabel derives from QFrame, so the one frame found is the int's label. Any other frame left
  // from the first filter would raise the count.
  EXPECT_EQ(panel.findChildren<QFrame *>().size(), 1);
  EXPECT_EQ(panel.parameterList().size(), 1u);
  EXPECT_EQ(panel.valueString(), QString("1"));
  panel.clearParameters();
  EXPECT_TRUE(panel.parameterList().empty());
  // Unlike showPlaceholder(), clearing puts no label in place of the parameters.
  EXPECT_EQ(panel.findChildren<QLabel *>().size(), 0);
}

} // namespace

} // namespace panel_test
