// Parameter definitions: the factory's choice of class, the splitter's
// name, arguments, length read, preview flag and visibility suffix, the
// factory's error texts and the logged parse errors, the type test and
// the visibility of a parameter's row.
#include <gtest/gtest.h>

#include <cstring>

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include "ParamsTestUtil.h"
#include "plugin/parameters/AbstractParameter.h"
#include "tests/common/output_capture.h"

namespace definition_test {

namespace {

using ParamsTest::ParameterRow;
using ParamsTest::logLine;

// Exposes the splitter and what it sets.
class SplitProbe : public AbstractParameter {
public:
  // The base class cannot be created by itself, so the overrides below are empty stubs. Only
  // splitDefinition and the members it sets are of interest here.
  SplitProbe() : AbstractParameter(nullptr, true) {}
  bool addToGrid(QWidget *, int) override { return false; }
  QString valueText() const override { return QString(); }
  void setValue(const QString &) override {}
  void restoreDefault() override {}
  bool parseDefinition(const char *, int &) override { return false; }
  // The two getters open up members of the base class that a parameter made by the factory does
  // not show to the test.
  bool previewFlag() const { return updatesPreview; }
  int defaultState() const { return defaultVisibilityState; }
};

// One row serves two checks: the parameter made by the factory, and the splitter called directly
// with the keyword.
struct Accepted {
  const char *consumed; // the bytes the definition reads, separators after it included
  // What follows the consumed bytes. It is there to prove that reading stops in time and is never
  // counted in the length.
  const char *rest;
  const char *className;
  const char *keyword;
  const char *name;
  const char *arguments;
  bool updatesPreview;
  // The digit of the suffix, or 2 when there is no suffix or when it was ignored.
  int defaultState;
  // The sign after the digit: 0 for none, 1 for "-", 2 for "+" and 3 for "*".
  int propagation;
  const char *warning; // logged warning, or null
};

// An underscore before the type clears the preview flag and is not part of the keyword, and the
// case of the type does not matter. Spaces around the arguments are trimmed, but those inside
// stay: "[ 3 ,0,9 ]" gives "3 ,0,9". A suffix that is ignored with a warning is still consumed, so
// the next definition starts after it.
const Accepted acceptedRows[] = {
    {"Radius = float(5,0,100)", "", "FloatParameter", "float", "Radius", "5,0,100", true, 2, 0, nullptr},
    {"Radius = float(5,0,100) ,\n\t, ", "Next = int(1,0,2)", "FloatParameter", "float", "Radius", "5,0,100", true, 2, 0,
     nullptr},
    {"Sharp = _bool(1)", "", "BoolParameter", "bool", "Sharp", "1", false, 2, 0, nullptr},
    {"Sharp = BOOL(1)", "", "BoolParameter", "bool", "Sharp", "1", true, 2, 0, nullptr},
    {"Mode = choice{0,a (b),c}", "", "ChoiceParameter", "choice", "Mode", "0,a (b),c", true, 2, 0, nullptr},
    // Parentheses end at the first ")", whatever the text means.
    {"Mode = choice(0,a (b),", "c)", "ChoiceParameter", "choice", "Mode", "0,a (b", true, 2, 0, nullptr},
    {"  A=int[ 3 ,0,9 ]", "", "IntParameter", "int", "A", "3 ,0,9", true, 2, 0, nullptr},
    {"Info = NOTE ( x )", "", "NoteParameter", "note", "Info", "x", true, 2, 0, nullptr},
    {"Level = int(1,0,10)_0", "", "IntParameter", "int", "Level", "1,0,10", true, 0, 0, nullptr},
    {"Level = int(1,0,10)_1+", "", "IntParameter", "int", "Level", "1,0,10", true, 1, 2, nullptr},
    {"Level = int(1,0,10)_1-", "", "IntParameter", "int", "Level", "1,0,10", true, 1, 1, nullptr},
    {"Level = _int(1,0,10)_2*, ", "B = bool(0)", "IntParameter", "int", "Level", "1,0,10", false, 2, 3, nullptr},
    // A digit other than 0 to 2 is no suffix: it starts the next definition.
    {"Level = int(1,0,10)", "_5", "IntParameter", "int", "Level", "1,0,10", true, 2, 0, nullptr},
    {"Level = int(1,0,10)_0", "x", "IntParameter", "int", "Level", "1,0,10", true, 0, 0, nullptr},
    {"Info = note(Hello)_2*", "", "NoteParameter", "note", "Info", "Hello", true, 2, 0,
     "Warning: Info parameter should not define visibility. Ignored."},
    {"Web = link(x)_0 ", "", "LinkParameter", "link", "Web", "x", true, 2, 0,
     "Warning: Web parameter should not define visibility. Ignored."},
    {"S = separator()_1-", "", "SeparatorParameter", "separator", "S", "", true, 2, 0,
     "Warning: S parameter should not define visibility. Ignored."},
    // Lengths count UTF-8 bytes; the single bytes 0x85 and 0xA0 separate too.
    {"Gr\xC3\xB6\xC3\x9F" "e = int(1,0,5) \x85\xA0,", "x", "IntParameter", "int", "Gr\xC3\xB6\xC3\x9F" "e", "1,0,5", true, 2,
     0, nullptr},
    {"T = value(\xE2\x82\xAC)\n", "U = value(1)", "ConstParameter", "value", "T", "\xE2\x82\xAC", true, 2, 0, nullptr},
    {"Go = button()", "", "ButtonParameter", "button", "Go", "", true, 2, 0, nullptr},
};

TEST(ParameterDefinition, FactoryAndSplitterReadAcceptedDefinitions) {
  for (const Accepted &row : acceptedRows) {
    const std::string text = std::string(row.consumed) + row.rest;
    SCOPED_TRACE(text);
    ParameterRow made(text.c_str(), false);
    // The factory's error text is printed on failure, which tells why a definition that should
    // pass was refused.
    ASSERT_NE(made.parameter(), nullptr) << made.error().toStdString();
    EXPECT_STREQ(made.parameter()->metaObject()->className(), row.className);
    // strlen counts bytes, as the length read does. In the row with the euro sign that one
    // character adds three.
    EXPECT_EQ(made.length(), int(std::strlen(row.consumed)));
    EXPECT_TRUE(made.error().isEmpty());
    // A warning does not refuse the definition; rows without one must leave the log empty.
    EXPECT_EQ(made.log(), row.warning ? logLine("warning", QString::fromUtf8(row.warning)) : std::string());
    EXPECT_EQ(made.parameter()->visibilityPropagation(), row.propagation);
    EXPECT_EQ(made.parameter()->defaultVisibility(), row.defaultState);
    // The default state is only recorded at this point. The current state is still 2, even for a
    // definition ending in _0, until applyVisibility is called.
    EXPECT_EQ(made.parameter()->visibilityState(), 2);

    // The second pass calls the splitter without the factory. It must find the same length, and it
    // alone can show the preview flag and the separated name and arguments.
    SplitProbe probe;
    // The length starts at -1, which no row expects, so a splitter that forgets to set it is
    // noticed.
    int length = -1;
    // The warning was already compared through made.log(), so what this second split writes is
    // captured and not looked at.
    vamo_test::output_capture quiet;
    const QStringList parts = probe.splitDefinition(QLatin1String(row.keyword), text.c_str(), length);
    EXPECT_EQ(parts, QStringList({QString::fromUtf8(row.name), QString::fromUtf8(row.arguments)}));
    EXPECT_EQ(length, int(std::strlen(row.consumed)));
    EXPECT_EQ(probe.previewFlag(), row.updatesPreview);
    EXPECT_EQ(probe.defaultState(), row.defaultState);
    EXPECT_EQ(probe.visibilityPropagation(), row.propagation);
  }
}

struct Refused {
  const char *text;
  // The exact text for the caller: empty when no name could be read, otherwise the name, followed
  // by a line about the type when it is unknown.
  const char *error;
  const char *logged; // logged parse error, or null
};

const Refused refusedRows[] = {
    {"Foo = widget(1)", "Parameter name: Foo \nType <widget> is not recognized\n", nullptr},
    {"Foo = _widget (1)", "Parameter name: Foo \nType <widget> is not recognized\n", nullptr},
    {"Foo = widget{1}", "Parameter name: Foo \n", nullptr},
    {"Foo = widget", "Parameter name: Foo \n", nullptr},
    {"Tint = color(red)", "Parameter name: Tint \n", nullptr},
    {"P = point(10,20,2)", "Parameter name: P \n", nullptr},
    {"Radius = float 5,0,100)", "Parameter name: Radius \n",
     "Parse error in float parameter (invalid opening character '5')."},
    {"Radius = float(5,0,100", "Parameter name: Radius \n", "Parse error in float parameter (cannot find closing ')')."},
    {"Radius = float{5,0,100)", "Parameter name: Radius \n", "Parse error in float parameter (cannot find closing '}')."},
    {"A = integer(1,2,3)", "Parameter name: A \n", "Parse error in int parameter (invalid opening character 'e')."},
    {"A = int", "Parameter name: A \n", "Parse error in int parameter (invalid opening character '')."},
    {"A = int(1,0)", "Parameter name: A \n", nullptr},
    {"A = int(5.5,0,10)", "Parameter name: A \n", nullptr},
    {"A = float(1,0,1e39)", "Parameter name: A \n", nullptr},
    {"A = link(x,Manual,address)", "Parameter name: A \n", nullptr},
    {"", "", nullptr},
    {" \n\t ", "", nullptr},
    {"trailing words (1)", "", nullptr},
};

TEST(ParameterDefinition, FactoryReportsRefusedDefinitions) {
  for (const Refused &row : refusedRows) {
    SCOPED_TRACE(row.text);
    ParameterRow made(row.text, false);
    EXPECT_EQ(made.parameter(), nullptr);
    EXPECT_EQ(made.error(), QString::fromUtf8(row.error));
    // The error text and the log are separate channels: "A = int(1,0)" gives an error text and no
    // log line.
    EXPECT_EQ(made.log(), row.logged ? logLine("error", QString::fromUtf8(row.logged)) : std::string());
  }
}

TEST(ParameterDefinition, MalformedSeparatorStaysAndReadsOnePastTheBracket) {
  ParameterRow made("S = separator{x)");
  ASSERT_NE(made.parameter(), nullptr);
  EXPECT_STREQ(made.parameter()->metaObject()->className(), "SeparatorParameter");
  EXPECT_EQ(made.log(), logLine("error", "Parse error in separator parameter (cannot find closing '}')."));
  // The text has 16 bytes and 15 are read: up to the opening bracket, and the one byte after it.
  // The final ")" is left over.
  EXPECT_EQ(made.length(), int(std::strlen("S = separator{x")));
  // The parameter was also placed, as ParameterRow does by default, so its line must be in the
  // grid despite the logged error.
  EXPECT_NE(made.find<QFrame>(), nullptr);
}

TEST(ParameterDefinition, LengthNeverPassesTheEndOfTheText) {
  // These texts end at or just after the bracket, where reading one byte further would leave the
  // string. The last ends in half of a two-byte character; decoded and encoded again as a
  // replacement character it would take three bytes, so its length cannot be measured that way.
  for (const char *text : {"S = separator(", "S = separator", "A = int(", "S = separator{\xC3"}) {
    SCOPED_TRACE(text);
    ParameterRow made(text, false);
    // Only the upper limit is checked, since some of these definitions are refused and some are
    // not.
    EXPECT_LE(made.length(), int(std::strlen(text)));
  }
}

TEST(ParameterDefinition, HasTypeMatchesTheTypeAsAPrefix) {
  struct Case {
    const char *keyword;
    const char *text;
    bool expected;
  };
  // The text needs a name and "=" before the type, so "int(1,0,2)" fails. At least one character
  // must follow the type: "A = int" fails and "A = int " passes. An underscore and capitals are
  // skipped over as in the splitter.
  const Case cases[] = {
      {"file", "A = fileout(x)", true}, {"file", "A=_FILEIN{x}", true}, {"file", "A = folder(x)", false},
      {"int", "A = int", false},        {"int", "A = int ", true},       {"int", "int(1,0,2)", false},
  };
  for (const Case &test : cases) EXPECT_EQ(AbstractParameter::hasType(test.keyword, test.text), test.expected) << test.text;
}

TEST(ParameterVisibility, StatesActOnTheWidgetsOfTheRow) {
  ParameterRow made("Level = int(1,0,10)_0");
  AbstractParameter *level = made.parameter();
  QSlider *slider = made.find<QSlider>();
  QLabel *label = made.find<QLabel>();
  // A step is the state applied, the state reported afterwards, and how the slider and the label
  // must then look.
  struct Step {
    int state;
    int stored;
    bool hidden;
    bool enabled;
  };
  // -1 is the default state (hidden here); 3 keeps the widgets as they are.
  const Step steps[] = {{2, 2, false, true}, {-1, 0, true, true}, {1, 1, false, false},
                        {3, 3, false, false}, {0, 0, true, false}, {6, 6, false, true}};
  // The steps build on each other, so their order matters. State 0 hides without touching the
  // enabled flag: it is still true after step two, but false in step five because state 1 had
  // disabled the widgets. The last step shows that 6 is stored as given and shows and enables them
  // again.
  for (const Step &step : steps) {
    SCOPED_TRACE(step.state);
    level->applyVisibility(step.state);
    EXPECT_EQ(level->visibilityState(), step.stored);
    for (QWidget *widget : {static_cast<QWidget *>(slider), static_cast<QWidget *>(label)}) {
      // isHidden() reads the widget's own flag. The holder is never shown, so isVisible() would be
      // false in each step.
      EXPECT_EQ(widget->isHidden(), step.hidden);
      EXPECT_EQ(widget->isEnabled(), step.enabled);
    }
  }
}

TEST(ParameterVisibility, ParameterWithoutARowOnlyStoresTheState) {
  // The suffix _1 makes 1 the default, which is what -1 must turn into below even though there are
  // no widgets to change.
  ParameterRow made("M = value(3)_1");
  made.parameter()->applyVisibility(-1);
  EXPECT_EQ(made.parameter()->visibilityState(), 1);
  made.parameter()->applyVisibility(0);
  EXPECT_EQ(made.parameter()->visibilityState(), 0);
}

} // namespace

} // namespace definition_test
