// The text parameter and its multi-line editor: definitions, quoted value
// texts, which keys and actions announce a change, and values set by the
// program over the user's edits.
#include <gtest/gtest.h>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ParamsTestUtil.h"
#include "plugin/parameters/MultilineTextParameterWidget.h"
#include "plugin/parameters/TextParameter.h"

namespace text_test {

namespace {

using ParamsTest::ParameterRow;

// Builds one parameter row per definition string and compares two views of it: the text the
// parameter returns and the Qt editor found inside the row. The parsing and layout checks only
// read that state. The signal checks type into a shown, focused editor while a QSignalSpy on
// valueChanged counts announcements, since typing alters the value at once but is announced only
// by a commit such as Return. The remaining checks set values from code, with and without a row,
// and expect silence.
TEST(TextParameter, DefinitionGivesEditorAndQuotedValue) {
  struct Case {
    const char *definition;
    bool multiline;
    const char *text;      // the editor's text and the plain value text
    const char *valueText; // as it goes into the argument string
  };
  const Case cases[] = {
      {"Caption = text(Hello)", false, "Hello", "\"Hello\""},
      {"Caption = text(\"Hello\")", false, "Hello", "\"Hello\""},
      {"Caption = text( \"Hello\" )", false, "Hello", "\"Hello\""},
      {"Caption = text()", false, "", "\"\""},
      {"Script = text(1,a\\nb)", true, "a\nb", "\"a\nb\""},
      {"Script = text( 1 , \"a\\nb\" )", true, "a\nb", "\"a\nb\""},
      {"Caption = text(0,abc)", false, "abc", "\"abc\""},
      {"Caption = text(abc)", false, "abc", "\"abc\""},
      {"Caption = text(2,abc)", false, "2,abc", "\"2,abc\""},
      {"Caption = text(10,abc)", false, "10,abc", "\"10,abc\""},
      // "\\" becomes one backslash first, so "\\n" then becomes a line break.
      {"Caption = text(a\\\\b)", false, "a\\b", "\"a\\b\""},
      {"Caption = text(a\\\\nb)", false, "a\nb", "\"a\nb\""},
      // One leading and one trailing quote are removed, even unpaired.
      {"Caption = text(\"abc)", false, "abc", "\"abc\""},
      {"Caption = text(\"\"abc\"\")", false, "\"abc\"", "\"\\\"abc\\\"\""},
      // Quotes and a final backslash are escaped so the text stays one
      // argument; the plain value text keeps them.
      {"Caption = text(say \"hi\" now)", false, "say \"hi\" now", "\"say \\\"hi\\\" now\""},
      {"Caption = text(C:\\)", false, "C:\\", "\"C:\\\\\""},
      {"Caption = text(1,end\\\\)", true, "end\\", "\"end\\\\\""},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.definition);
    ParameterRow made(test.definition);
    // A failed ASSERT leaves the whole test, not just this round of the loop, because the lines
    // below dereference the parameter.
    ASSERT_NE(made.parameter(), nullptr);
    EXPECT_EQ(made.parameter()->plainValueText(), QString(test.text));
    // The value text is the plain text, escaped and then wrapped in quotes: text(""abc"") loses
    // one outer pair, leaving "abc" with its quotes, which are then escaped.
    EXPECT_EQ(made.parameter()->valueText(), QString(test.valueText));
    EXPECT_TRUE(made.parameter()->needsQuoting());
    QLineEdit *line = made.find<QLineEdit>();
    MultilineTextParameterWidget *multi = made.find<MultilineTextParameterWidget>();
    // A row has one kind of editor, never both. Only a leading "1," selects the multi-line one;
    // "0," is dropped as a flag, while "2," and "10," stay part of the text.
    EXPECT_EQ(line == nullptr, test.multiline);
    EXPECT_EQ(multi != nullptr, test.multiline);
    if (line) {
      EXPECT_EQ(line->text(), QString(test.text));
    }
    if (multi) {
      EXPECT_EQ(multi->findChild<QTextEdit *>("textEdit")->toPlainText(), QString(test.text));
    }
  }
  // Without the closing parenthesis the definition gives no parameter at all, so callers must
  // expect null.
  EXPECT_EQ(ParameterRow("Caption = text(abc").parameter(), nullptr);
}

TEST(TextParameter, SingleLineRowHasTheLabelTheEditAndARefreshAction) {
  ParameterRow made("<i>Caption</i> = text(Hello)");
  QGridLayout *grid = static_cast<QGridLayout *>(made.holder()->layout());
  QLabel *label = qobject_cast<QLabel *>(grid->itemAtPosition(0, 0)->widget());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QString("Caption"));
  // QGridLayout returns a spanning item for each cell it covers, so finding the same edit in
  // columns 1 and 2 proves a span of two.
  EXPECT_EQ(grid->itemAtPosition(0, 1)->widget(), made.find<QLineEdit>());
  EXPECT_EQ(grid->itemAtPosition(0, 2)->widget(), made.find<QLineEdit>());
  const QList<QAction *> actions = made.find<QLineEdit>()->actions();
  // Stops here unless there is exactly one action, as the next line indexes the list.
  ASSERT_EQ(actions.size(), 1);
  EXPECT_FALSE(actions[0]->icon().isNull());
}

// Runs each way of committing a single-line edit on a normal and on an underscore definition. The
// underscore mutes the signal only; the typed text still reaches the value.
TEST(TextParameter, SingleLineAnnouncesReturnFocusOutAndTheAction) {
  struct Case {
    const char *name;
    // Lambdas without captures convert to this plain function pointer, so an entry that captures
    // something would not compile.
    void (*act)(QLineEdit *);
  };
  const Case cases[] = {
      {"Return", [](QLineEdit *edit) { QTest::keyClick(edit, Qt::Key_Return); }},
      {"focus out",
       [](QLineEdit *edit) {
         // The event is sent straight to the edit, so the outcome does not depend on another
         // widget taking the focus.
         QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
         QApplication::sendEvent(edit, &out);
       }},
      {"refresh action", [](QLineEdit *edit) { edit->actions().first()->trigger(); }},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.name);
    for (const char *definition : {"T = text(abc)", "T = _text(abc)"}) {
      SCOPED_TRACE(definition);
      ParameterRow made(definition);
      made.holder()->show();
      QLineEdit *edit = made.find<QLineEdit>();
      edit->setFocus();
      // Created after the row is built and focused, so signals from the setup are not counted.
      QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
      QTest::keyClicks(edit, "de");
      EXPECT_EQ(spy.count(), 0);
      test.act(edit);
      // Index 4 is the character just after "T = ", which is the underscore in the muted
      // definition and 't' in the other.
      EXPECT_EQ(spy.count(), definition[4] == '_' ? 0 : 1);
      EXPECT_EQ(made.parameter()->valueText(), QString("\"abcde\""));
    }
  }
}

// In the multi-line editor a plain Return is text, so committing needs Ctrl with Return or Enter,
// or the update button. A commit must not add a line break of its own.
TEST(TextParameter, MultilineEditorSignalsOnCtrlReturnAndUpdateOnly) {
  ParameterRow made("Script = text(1,ab)");
  made.holder()->show();
  MultilineTextParameterWidget *editor = made.find<MultilineTextParameterWidget>();
  ASSERT_NE(editor, nullptr);
  QTextEdit *textEdit = editor->findChild<QTextEdit *>("textEdit");
  QPushButton *update = editor->findChild<QPushButton *>("pbUpdate");
  ASSERT_TRUE(textEdit && update);
  textEdit->setFocus();
  // The cursor of a QTextEdit starts at the beginning; without this move the keys would give
  // "cdab" instead of "abcd".
  textEdit->moveCursor(QTextCursor::End);
  QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
  // The editor has its own signal besides the parameter's. Watching both shows that one commit
  // gives exactly one of each.
  QSignalSpy editorSpy(editor, &MultilineTextParameterWidget::valueChanged);

  QTest::keyClicks(textEdit, "cd");
  QTest::keyClick(textEdit, Qt::Key_Return);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(made.parameter()->plainValueText(), QString("abcd\n"));

  QTest::keyClick(textEdit, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(editorSpy.count(), 1);
  EXPECT_EQ(made.parameter()->plainValueText(), QString("abcd\n"));
  // The keypad's Enter has another key code than Return and carries KeypadModifier, so a handler
  // that compared the modifiers with Ctrl alone would miss it.
  QTest::keyClick(textEdit, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(made.parameter()->plainValueText(), QString("abcd\n"));

  update->click();
  EXPECT_EQ(spy.count(), 3);
  EXPECT_EQ(made.parameter()->valueText(), QString("\"abcd\n\""));
}

// Pins the object names, nesting and texts of the editor's form. Other tests here find the
// children by these names, so renaming one breaks them too.
TEST(TextParameter, MultilineEditorForm) {
  ParameterRow made("<b>Script</b> = text(1,x)");
  MultilineTextParameterWidget *editor = made.find<MultilineTextParameterWidget>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->objectName(), QString("MultilineTextParameterWidget"));
  EXPECT_EQ(editor->windowTitle(), QString("Form"));
  QVBoxLayout *vertical = editor->findChild<QVBoxLayout *>("verticalLayout");
  QHBoxLayout *horizontal = editor->findChild<QHBoxLayout *>("horizontalLayout");
  QLabel *label = editor->findChild<QLabel *>("label");
  QPushButton *update = editor->findChild<QPushButton *>("pbUpdate");
  QTextEdit *textEdit = editor->findChild<QTextEdit *>("textEdit");
  ASSERT_TRUE(vertical && horizontal && label && update && textEdit);
  EXPECT_EQ(editor->layout(), vertical);
  EXPECT_EQ(vertical->itemAt(0)->layout(), horizontal);
  EXPECT_EQ(vertical->itemAt(1)->widget(), textEdit);
  EXPECT_EQ(horizontal->itemAt(0)->widget(), label);
  EXPECT_EQ(horizontal->itemAt(1)->widget(), update);
  EXPECT_EQ(label->text(), QString("Script"));
  EXPECT_EQ(update->text(), QString("Update"));
  EXPECT_EQ(update->toolTip(), QString("Ctrl+Return"));
  QGridLayout *grid = static_cast<QGridLayout *>(made.holder()->layout());
  // The editor covers column 0 as well, as its caption is a label inside the form and not a
  // separate cell.
  for (int column = 0; column < 3; ++column) EXPECT_EQ(grid->itemAtPosition(0, column)->widget(), editor);

  // Built without a parent or a surrounding layout, so the size is the form's own and not one a
  // grid gave it.
  MultilineTextParameterWidget named("N", "t", nullptr);
  EXPECT_EQ(named.size(), QSize(403, 210));
  EXPECT_EQ(named.text(), QString("t"));
}

TEST(TextParameter, SetValueReplacesTheUserEditsSilently) {
  for (const char *definition : {"T = text(abc)", "T = text(1,abc)"}) {
    SCOPED_TRACE(definition);
    ParameterRow made(definition);
    made.holder()->show();
    QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
    // The two editor types have no common pointer type for the conditional operator, so one side
    // is cast to QWidget.
    QWidget *editor = made.find<QLineEdit>() ? static_cast<QWidget *>(made.find<QLineEdit>())
                                             : made.find<QTextEdit>();
    editor->setFocus();
    QTest::keyClicks(editor, "xyz");
    // Makes sure the typing arrived; otherwise the check after setValue("abc") would pass without
    // replacing anything.
    ASSERT_NE(made.parameter()->plainValueText(), QString("abc"));
    // The same text as the last value set still replaces the edits.
    made.parameter()->setValue("abc");
    EXPECT_EQ(made.parameter()->plainValueText(), QString("abc"));
    made.parameter()->setValue("q\"r");
    EXPECT_EQ(made.parameter()->valueText(), QString("\"q\\\"r\""));
    made.parameter()->restoreDefault();
    EXPECT_EQ(made.parameter()->plainValueText(), QString("abc"));
    // Covers the typing, both setValue calls and restoreDefault together: none of them may
    // announce a change.
    EXPECT_EQ(spy.count(), 0);
    // Still connected after the values set by the program.
    if (QLineEdit *line = made.find<QLineEdit>()) {
      line->actions().first()->trigger();
    } else {
      made.find<QPushButton>()->click();
    }
    // Exactly one signal shows that the silent updates neither dropped the connection nor made it
    // twice.
    EXPECT_EQ(spy.count(), 1);
  }
}

// A value set before there is an editor is kept by the parameter, quoted in the same way, and
// becomes the editor's first text instead of the default once addToGrid builds the row.
TEST(TextParameter, ValueBeforeTheRowExists) {
  ParameterRow made("T = text(abc)", false);
  made.parameter()->setValue("d\"e");
  EXPECT_EQ(made.parameter()->plainValueText(), QString("d\"e"));
  EXPECT_EQ(made.parameter()->valueText(), QString("\"d\\\"e\""));
  made.parameter()->addToGrid(made.holder(), 0);
  EXPECT_EQ(made.find<QLineEdit>()->text(), QString("d\"e"));
}

} // namespace

} // namespace text_test
