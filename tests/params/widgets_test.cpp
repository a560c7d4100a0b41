// The bool, button, choice, value, link, note and separator parameters:
// what their definitions give, their rows, their value texts and which
// changes they announce.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "ParamsTestUtil.h"
#include "tests/common/output_capture.h"

namespace widgets_test {

namespace {

using ParamsTest::ParameterRow;

// Builds a ParameterRow from each definition and checks three things: the widget found in it, the
// value text and the signals seen by a QSignalSpy. Placement is read from row 0 of the holder's
// grid through the two helpers at the top. The parameter types differ in what they announce: a
// placed bool also signals changes made by setValue, while button and choice signal only the
// user's own. Theme tests create the theme object before the row, so the row is built under it.
QLayoutItem *cell(const ParameterRow &made, int column) {
  return static_cast<QGridLayout *>(made.holder()->layout())->itemAtPosition(0, column);
}

// The columns of row 0 that `widget` spans.
int columnSpan(const ParameterRow &made, QWidget *widget) {
  // Five columns are scanned although the rows below use at most three, so a widget reaching too
  // far is counted as well.
  int span = 0;
  for (int column = 0; column < 5; ++column) {
    QLayoutItem *item = cell(made, column);
    // An empty cell gives a null item, and a spanning widget is met once for each column it
    // covers.
    if (item && item->widget() == widget) ++span;
  }
  return span;
}

// In a definition "true" must be lower case, while a number counts by its leading 1: "1.5" and
// "10" are true, "True" and "yes" are not.
TEST(BoolParameter, DefaultIsTrueForTrueOrOneFirst) {
  struct Case {
    const char *definition;
    const char *valueText;
  };
  const Case cases[] = {{"B = bool(true)", "1"}, {"B = bool(1)", "1"},    {"B = bool(1.5)", "1"}, {"B = bool(10)", "1"},
                        {"B = bool(True)", "0"}, {"B = bool(yes)", "0"},  {"B = bool(0)", "0"},   {"B = bool()", "0"},
                        {"B = bool( true )", "1"}};
  for (const Case &test : cases) {
    ParameterRow made(test.definition);
    ASSERT_NE(made.parameter(), nullptr) << test.definition;
    EXPECT_EQ(made.parameter()->valueText(), QString(test.valueText)) << test.definition;
    EXPECT_EQ(made.find<QCheckBox>()->isChecked(), test.valueText[0] == '1') << test.definition;
  }
}

// The name is the check box's own text, with its markup removed, so the box takes all three
// columns and no separate label is needed.
TEST(BoolParameter, RowIsACheckBoxWithTheName) {
  ParameterRow made("<i>Invert</i> = bool(0)");
  QCheckBox *box = made.find<QCheckBox>();
  EXPECT_EQ(box->text(), QString("Invert"));
  EXPECT_EQ(columnSpan(made, box), 3);
}

// Stricter than the definition: here "true" and "01" switch the box off. The texts alternate
// between "1" and others, so each call has to flip the state left by the one before.
TEST(BoolParameter, SetValueAcceptsOnlyOneAsTrue) {
  ParameterRow made("B = bool(0)");
  for (const char *text : {"1", "true", "1", "01", "1", "0"}) {
    made.parameter()->setValue(text);
    EXPECT_EQ(made.parameter()->valueText(), QString(QString(text) == "1" ? "1" : "0")) << text;
    EXPECT_EQ(made.find<QCheckBox>()->isChecked(), QString(text) == "1") << text;
  }
}

TEST(BoolParameter, CheckBoxChangesAreAnnounced) {
  struct Case {
    const char *definition;
    bool placed;
    int fromClicks;  // signals after two clicks
    int fromSetValue; // signals after setValue("1") and restoreDefault
  };
  const Case cases[] = {
      {"B = bool(0)", true, 2, 2},
      {"B = _bool(0)", true, 0, 0},
      // Before its row exists a bool has no check box to announce.
      {"B = bool(0)", false, 0, 0},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(std::string(test.definition) + (test.placed ? " placed" : ""));
    ParameterRow made(test.definition, test.placed);
    QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
    if (test.placed) {
      made.find<QCheckBox>()->click();
      EXPECT_EQ(made.parameter()->valueText(), QString("1"));
      made.find<QCheckBox>()->click();
      EXPECT_EQ(made.parameter()->valueText(), QString("0"));
    }
    // Two clicks bring the box back to unchecked, which is also the state the second half starts
    // from.
    EXPECT_EQ(spy.count(), test.fromClicks);
    spy.clear();
    made.parameter()->setValue("1");
    // Repeating the value changes nothing and so must not signal. The expected 2 are one from the
    // first setValue and one from restoreDefault going back to 0.
    made.parameter()->setValue("1");
    EXPECT_EQ(made.parameter()->valueText(), QString("1"));
    if (test.placed) made.parameter()->restoreDefault();
    EXPECT_EQ(spy.count(), test.fromSetValue);
  }
}

// Checks that both colours appear in every colour group under the dark theme and in none under the
// light one.
TEST(BoolParameter, DarkThemeColoursTheCheckBox) {
  for (bool dark : {true, false}) {
    ParamsTest::DarkTheme theme(dark);
    ParameterRow made("B = bool(1)");
    const QPalette palette = made.find<QCheckBox>()->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      // Comparing the match with the flag tests both directions: white is required when dark and
      // forbidden when not.
      EXPECT_EQ(palette.color(group, QPalette::Text) == QColor(255, 255, 255), dark);
      EXPECT_EQ(palette.color(group, QPalette::Base) == QColor(83, 83, 83), dark);
    }
  }
}

// The expected numbers are Qt::Alignment flags: 1 is left, 2 is right, 4 is horizontal centre, and
// 132 is 4 + 128, centred both ways. An empty definition gives 4, while text that is no number
// gives 1, as 0 does.
TEST(ButtonParameter, AlignmentComesFromTheNumber) {
  struct Case {
    const char *definition;
    int alignment;
  };
  const Case cases[] = {{"Go = button(0)", 1},  {"Go = button(1)", 2},   {"Go = button(0.5)", 132},
                        {"Go = button()", 4},   {"Go = button(x)", 1},   {"Go = button(2)", 132}};
  for (const Case &test : cases) {
    ParameterRow made(test.definition);
    QPushButton *button = made.find<QPushButton>();
    ASSERT_NE(button, nullptr) << test.definition;
    // This is the alignment of the layout item, which places the button in its cells, not a
    // property of the button.
    EXPECT_EQ(int(cell(made, 0)->alignment()), test.alignment) << test.definition;
    EXPECT_EQ(columnSpan(made, button), 3);
    EXPECT_EQ(button->text(), QString("Go"));
    EXPECT_EQ(button->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
  }
}

// A click leaves the value at 1 after the click has ended, and a second click keeps it there. Only
// resetTransientState or setValue brings it back to 0; restoreDefault does not.
TEST(ButtonParameter, PressGivesOneUntilReleased) {
  ParameterRow made("Go = button()");
  QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
  EXPECT_EQ(made.parameter()->valueText(), QString("0"));
  made.find<QPushButton>()->click();
  made.find<QPushButton>()->click();
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(made.parameter()->valueText(), QString("1"));
  made.parameter()->restoreDefault();
  EXPECT_EQ(made.parameter()->valueText(), QString("1"));
  made.parameter()->resetTransientState();
  EXPECT_EQ(made.parameter()->valueText(), QString("0"));
  made.parameter()->setValue("1");
  EXPECT_EQ(made.parameter()->valueText(), QString("1"));
  made.parameter()->setValue("true");
  EXPECT_EQ(made.parameter()->valueText(), QString("0"));
  // Still the two clicks: restoring, resetting and setting the value are all silent for a button.
  EXPECT_EQ(spy.count(), 2);

  ParameterRow quiet("Go = _button()");
  QSignalSpy quietSpy(quiet.parameter(), &AbstractParameter::valueChanged);
  quiet.find<QPushButton>()->click();
  EXPECT_EQ(quietSpy.count(), 0);
  // The underscore mutes the signal, yet the press is still recorded in the value.
  EXPECT_EQ(quiet.parameter()->valueText(), QString("1"));
}

// An unquoted leading number is the default index and not an item; the quoted " 2 " is an item. An
// index outside the list, such as 5 or -1 with two items, selects nothing and reads as -1. Empty
// entries are kept, markup is removed, entities are decoded, and quotes do not protect a comma:
// "a,b" gives two items.
TEST(ChoiceParameter, ItemsAndDefaultIndex) {
  struct Case {
    const char *definition;
    QStringList items;
    const char *valueText;
  };
  const Case cases[] = {
      {"M = choice(1,Fast,Accurate,Custom)", {"Fast", "Accurate", "Custom"}, "1"},
      {"M = choice(Fast,Accurate)", {"Fast", "Accurate"}, "0"},
      {"M = choice( \"Fast\" , \"Accurate\")", {"Fast", "Accurate"}, "0"},
      {"M = choice(\" 2 \",a)", {" 2 ", "a"}, "0"},
      {"M = choice( 1 ,a,b)", {"a", "b"}, "1"},
      {"M = choice(0)", {}, "-1"},
      {"M = choice(5,a,b)", {"a", "b"}, "-1"},
      {"M = choice(-1,a,b)", {"a", "b"}, "-1"},
      {"M = choice(0,a,,b)", {"a", "", "b"}, "0"},
      {"M = choice{0,<b>Bold</b>,Tom &amp; Jerry,\"a,b\"}", {"Bold", "Tom & Jerry", "a", "b"}, "0"},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.definition);
    ParameterRow made(test.definition);
    QComboBox *combo = made.find<QComboBox>();
    ASSERT_NE(combo, nullptr);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    EXPECT_EQ(items, test.items);
    EXPECT_EQ(made.parameter()->valueText(), QString(test.valueText));
    // The combo box covers columns 1 and 2 and leaves column 0 free.
    EXPECT_EQ(columnSpan(made, combo), 2);
    EXPECT_EQ(cell(made, 1)->widget(), combo);
  }
}

// All steps share one row, so a refused text must leave the previous choice: after "2", the texts
// "7", "3", "-1" and "x" still read 2. With three items, 3 is the first index out of range. Spaces
// around a number are accepted.
TEST(ChoiceParameter, SetValueSelectsOnlyExistingItemsSilently) {
  ParameterRow made("M = choice(1,a,b,c)");
  QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
  struct Step {
    const char *text;
    const char *valueText;
  };
  const Step steps[] = {{"2", "2"}, {"7", "2"}, {"3", "2"}, {"-1", "2"}, {"x", "2"}, {"0", "0"}, {" 1 ", "1"}};
  for (const Step &step : steps) {
    made.parameter()->setValue(step.text);
    EXPECT_EQ(made.parameter()->valueText(), QString(step.valueText)) << step.text;
  }
  // The last step ended on 1, which is also the default, so the choice is moved away first to give
  // restoreDefault something to undo.
  made.parameter()->setValue("2");
  made.parameter()->restoreDefault();
  EXPECT_EQ(made.parameter()->valueText(), QString("1"));
  EXPECT_EQ(spy.count(), 0);
}

TEST(ChoiceParameter, UserChoiceIsAnnouncedAtOnce) {
  for (bool quiet : {false, true}) {
    ParameterRow made(quiet ? "M = _choice(a,b,c)" : "M = choice(a,b,c)");
    QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
    // Changing the combo box directly takes the user's path, unlike setValue on the parameter,
    // which is silent. The default is index 0, so 2 is a real change.
    made.find<QComboBox>()->setCurrentIndex(2);
    EXPECT_EQ(spy.count(), quiet ? 0 : 1);
    EXPECT_EQ(made.parameter()->valueText(), QString("2"));
  }
}

// Before the row exists there is no item list to check against, so 5 is kept. Building the row
// with two items then finds no item 5 and the value becomes -1.
TEST(ChoiceParameter, ValueBeforeTheRowHasNoUpperBound) {
  ParameterRow made("M = choice(a,b)", false);
  made.parameter()->setValue("5");
  EXPECT_EQ(made.parameter()->valueText(), QString("5"));
  made.parameter()->addToGrid(made.holder(), 0);
  EXPECT_EQ(made.parameter()->valueText(), QString("-1"));
}

// The text between the parentheses is trimmed but keeps its quotes, and both value texts return it
// as it stands. That is why needsQuoting is false: quoting it again would alter it.
TEST(ConstParameter, GivesItsTextWithoutARow) {
  ParameterRow made("M = value( \"a b\" )");
  AbstractParameter *value = made.parameter();
  EXPECT_TRUE(value->givesValue());
  // False means that no row was used, and the empty layout below confirms it.
  EXPECT_FALSE(value->addToGrid(made.holder(), 0));
  EXPECT_EQ(made.holder()->layout()->count(), 0);
  EXPECT_EQ(value->valueText(), QString("\"a b\""));
  EXPECT_EQ(value->plainValueText(), QString("\"a b\""));
  EXPECT_FALSE(value->needsQuoting());
  value->setValue("x");
  EXPECT_EQ(value->valueText(), QString("x"));
  value->restoreDefault();
  EXPECT_EQ(value->valueText(), QString("\"a b\""));
  EXPECT_EQ(ParameterRow("M = value(3)").parameter()->valueText(), QString("3"));
}

// The leading number is optional and sets the alignment, with 132, centred both ways, as the
// default. With a single argument the address doubles as the visible text. Quotes around the
// arguments and markup in the text are removed.
TEST(LinkParameter, DefinitionGivesAlignmentTextAndAddress) {
  struct Case {
    const char *definition;
    int alignment;
    const char *labelText;
  };
  const Case cases[] = {
      {"H = link(0,Manual,https://a.org/m)", 1, "<a href=\"https://a.org/m\">Manual</a>"},
      {"H = link(1,Manual,https://a.org/m)", 2, "<a href=\"https://a.org/m\">Manual</a>"},
      {"H = link(0.5,Manual,https://a.org/m)", 132, "<a href=\"https://a.org/m\">Manual</a>"},
      {"H = link(Manual,https://a.org/m)", 132, "<a href=\"https://a.org/m\">Manual</a>"},
      {"H = link( \"The <i>manual</i>\" , \"https://a.org/m\" )", 132, "<a href=\"https://a.org/m\">The manual</a>"},
      {"H = link(https://a.org/m)", 132, "<a href=\"https://a.org/m\">https://a.org/m</a>"},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.definition);
    ParameterRow made(test.definition);
    QLabel *label = made.find<QLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(int(label->alignment()), test.alignment);
    EXPECT_EQ(label->text(), QString(test.labelText));
    EXPECT_EQ(label->textFormat(), Qt::RichText);
    EXPECT_EQ(columnSpan(made, label), 3);
    EXPECT_FALSE(made.parameter()->givesValue());
    // A null string, not merely an empty one, marks a parameter that has no value; an empty text
    // parameter would give a pair of quotes.
    EXPECT_TRUE(made.parameter()->valueText().isNull());
  }
}

// Link and note labels must follow the same rule: http, https and mailto are opened in any letter
// case, while other schemes and relative links are refused with a warning.
TEST(ParameterLinks, OnlyWebAndMailLinksAreOpened) {
  // The refused schemes are listed too, so that one opened by mistake would show up in the count.
  ParamsTest::UrlCatcher catcher({"http", "https", "mailto", "file", "javascript", "smb"});
  ParameterRow link("H = link(Manual,https://a.org/m)");
  ParameterRow note("N = note{See <a href=\"x\">this</a>}");
  struct Case {
    const char *link;
    bool opened;
  };
  const Case cases[] = {{"https://a.org/m", true},   {"http://a.org/?q=1", true},      {"mailto:me@a.org", true},
                        {"HTTPS://A.ORG/", true},    {"file:///etc/passwd", false},    {"javascript:alert(1)", false},
                        {"smb://host/share", false}, {"a.org/relative", false}};
  for (const Case &test : cases) {
    SCOPED_TRACE(test.link);
    for (QLabel *label : {link.find<QLabel>(), note.find<QLabel>()}) {
      catcher.opened.clear();
      vamo_test::output_capture log;
      // Emitting the label's signal stands for a click and lets one label try addresses its own
      // text does not contain.
      emit label->linkActivated(QString(test.link));
      EXPECT_EQ(catcher.opened.size(), test.opened ? 1 : 0);
      // An opened link must log nothing, and a refused one exactly this single line.
      EXPECT_EQ(log.text(), test.opened ? std::string()
                                        : ParamsTest::logLine("warning", QString("Link not opened: %1").arg(test.link)));
    }
  }
  EXPECT_TRUE(link.parameter()->valueText().isNull());
}

// Colour attributes, color or foreground, with or without spaces around the equals sign, become a
// style, and a written \n becomes a line break tag. The dark theme swaps only purple and blue for
// lighter shades; red stays, and so does "Blue", as the names are matched by case.
TEST(NoteParameter, TextBecomesRichText) {
  struct Case {
    const char *definition;
    const char *light;
    const char *dark;
  };
  const Case cases[] = {
      {"N = note(\"say \\\"hi\\\"\")", "say \"hi\"", "say \"hi\""},
      {"N = note(one\\ntwo)", "one<br/>two", "one<br/>two"},
      {"N = note{<font color=\"purple\">p</font>}", "<font style=\"color:purple\">p</font>",
       "<font style=\"color:#ff00ff\">p</font>"},
      {"N = note{<span foreground = \"blue\">b</span>}", "<span style=\"color:blue\">b</span>",
       "<span style=\"color:#9b9bff\">b</span>"},
      {"N = note{<font color=\"red\">r</font>}", "<font style=\"color:red\">r</font>",
       "<font style=\"color:red\">r</font>"},
      {"N = note{<font color=\"Blue\">B</font>}", "<font style=\"color:Blue\">B</font>",
       "<font style=\"color:Blue\">B</font>"},
      {"N = note(a\\tb)", "a\tb", "a\tb"},
  };
  for (bool dark : {false, true}) {
    ParamsTest::DarkTheme theme(dark);
    for (const Case &test : cases) {
      SCOPED_TRACE(std::string(test.definition) + (dark ? " dark" : " light"));
      ParameterRow made(test.definition);
      QLabel *label = made.find<QLabel>();
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text(), QString::fromUtf8(dark ? test.dark : test.light));
      EXPECT_EQ(label->textFormat(), Qt::RichText);
      EXPECT_TRUE(label->wordWrap());
      EXPECT_EQ(columnSpan(made, label), 3);
      EXPECT_FALSE(made.parameter()->givesValue());
    }
  }
}

// Unmatched brackets and a trailing _0 make no difference: each definition gives the same line and
// the same default visibility.
TEST(SeparatorParameter, RowIsASunkenLine) {
  for (bool dark : {false, true}) {
    ParamsTest::DarkTheme theme(dark);
    for (const char *definition : {"S = separator()", "S = separator{x)", "S = separator(x)_0"}) {
      SCOPED_TRACE(std::string(definition) + (dark ? " dark" : " light"));
      // Collects whatever is logged while the row exists; its content is not checked.
      vamo_test::output_capture quiet;
      ParameterRow made(definition);
      QFrame *frame = made.find<QFrame>();
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->frameShape(), QFrame::HLine);
      EXPECT_EQ(frame->frameShadow(), QFrame::Sunken);
      EXPECT_EQ(frame->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
      // Only the dark theme sets a style sheet; in the light one it must stay empty so that the
      // style draws the line.
      EXPECT_EQ(frame->styleSheet(),
                dark ? QString("QFrame{ border-top: 0px none #a0a0a0; border-bottom: 2px solid rgb(160,160,160);}")
                     : QString());
      EXPECT_EQ(columnSpan(made, frame), 3);
      EXPECT_TRUE(made.parameter()->valueText().isNull());
      EXPECT_EQ(made.parameter()->defaultVisibility(), 2);
    }
  }
}

} // namespace

} // namespace widgets_test
