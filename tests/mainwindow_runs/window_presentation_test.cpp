// The window presenting filters and faves: definition errors, the empty
// parameter panel, keypoint colours, Reset, Copy, fave naming and the
// modes stored with a fave.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest/QTest>

#include "WindowTestUtil.h"
#include "plugin/window/FilterParametersWidget.h"
#include "plugin/tree/FiltersPresenter.h"
#include "plugin/tree/FiltersView.h"
#include "plugin/window/InOutPanel.h"
#include "plugin/catalog/ParameterMemory.h"
#include "plugin/preview/PreviewWidget.h"
#include "plugin/tree/TreeView.h"

namespace window_presentation_test {

namespace {

using WindowTest::WindowFixture;

class WindowPresentation : public WindowFixture {
protected:
  void SetUp() override {
    WindowFixture::SetUp();
    openWindow();
  }
  // The visible label of the parameter panel (placeholder or error).
  const QLabel *panelLabel() const {
    QCoreApplication::processEvents(); // a label added to a shown panel shows later
    for (const QLabel *label : window->form->filterParams->findChildren<QLabel *>())
      if (label->isVisibleTo(window->form->filterParams)) return label;
    return nullptr;
  }
  QString amount() const { return window->form->filterParams->valueString(); }
  // Whether a name editor is open in the tree.
  static bool editorOpen(const TreeView *tree) {
    for (const QLineEdit *editor : tree->viewport()->findChildren<QLineEdit *>())
      if (editor->isVisible()) return true;
    return false;
  }
  void setAmount(const char *value) { window->form->filterParams->assignValues({value}, false); }
};

TEST_F(WindowPresentation, DefinitionErrorNamesTheValueGivingParameter) {
  select(hashOf("Broken Third"));
  const QLabel *label = panelLabel();
  ASSERT_NE(label, nullptr);
  // The separator before it gives no value.
  EXPECT_TRUE(label->text().startsWith("Error parsing filter parameters\n\nParameter #3\nParameter name: C"))
      << label->text().toStdString();
  EXPECT_TRUE(label->text().contains("Type <bogus> is not recognized")) << label->text().toStdString();
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  // The filter becomes invalid: nothing to run, the original is shown.
  const CurrentFilter &filter = window->presenter->currentFilter;
  EXPECT_TRUE(filter.hash.isEmpty());
  EXPECT_EQ(filter.command, "skip");
  EXPECT_EQ(filter.previewCommand, "skip");
  ASSERT_TRUE(waitForIdle());
  EXPECT_TRUE(window->form->previewWidget->isShowingOriginal());
  EXPECT_TRUE(window->form->previewWidget->keypoints().empty());
}

TEST_F(WindowPresentation, ErrorTextsAreCutAfter250Characters) {
  for (int length : {250, 251}) {
    select(hashOf(QStringLiteral("Long %1").arg(length)));
    const QString error = "Parameter #1\nParameter name: " + QString(length - 61, 'N') +
                          "\nType <bogus> is not recognized\n";
    ASSERT_EQ(error.size(), length);
    const QString shown = length == 250 ? error : error.left(250) + "...";
    const QLabel *label = panelLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Error parsing filter parameters\n\n" + shown) << length;
    EXPECT_EQ(label->toolTip(), shown) << length;
  }
}

TEST_F(WindowPresentation, FilterWithoutParameters) {
  select(hashOf("No Params"));
  const QLabel *label = panelLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "<i>No parameters</i>");
  EXPECT_EQ(window->form->filterName->text(), "<b>No Params</b>");
  EXPECT_TRUE(window->okRunsFilter);
  EXPECT_FALSE(window->form->tbResetParameters->isHidden());
  EXPECT_FALSE(window->form->tbCopyCommand->isHidden());
  EXPECT_FALSE(window->form->tbRemoveFave->isEnabled());
}

TEST_F(WindowPresentation, KeypointsGetTheSameColoursEachTime) {
  const QString points = hashOf("Two Points");
  select(points);
  const KeypointList first = window->form->previewWidget->keypoints();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_NE(first[0].color, first[1].color);
  select(hashOf("No Params"));
  EXPECT_TRUE(window->form->previewWidget->keypoints().empty());
  select(points);
  const KeypointList second = window->form->previewWidget->keypoints();
  ASSERT_EQ(second.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(second[i].color, first[i].color) << i;
}

TEST_F(WindowPresentation, ResetOnAFaveAFilterAndAFilterWithoutPreview) {
  // A fave keeps the values it was made with.
  select(hashOf("Add Value"));
  setAmount("33");
  window->onAddFave();
  ASSERT_TRUE(window->presenter->currentFilter.isFave);
  setAmount("50");
  window->onReset();
  EXPECT_EQ(amount(), "33");

  select(hashOf("Add Value"));
  setAmount("50");
  window->onReset();
  EXPECT_EQ(amount(), "10");

  select(hashOf("No Preview"));
  setAmount("50");
  window->onReset();
  EXPECT_EQ(amount(), "50");
}

TEST_F(WindowPresentation, CopyGivesCommandSpaceArguments) {
  select(hashOf("Burst Point"));
  ASSERT_TRUE(waitForIdle());
  QApplication::clipboard()->clear();
  window->onCopyVAMOCommand();
  EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Clipboard), "test_add " + amount());
  EXPECT_EQ(amount(), "11,20,30"); // the preview's status gave 11
}

TEST_F(WindowPresentation, FaveNamesAndTheNameEditor) {
  const QString filter = hashOf("Add Value");
  TreeView *tree = window->form->filtersView->treeView;
  struct Step {
    bool fromFilter;
    const char *name;
    bool editorOpens;
  };
  // The first fave of a filter takes its name; another one, or a fave of a
  // fave, is numbered and opens the name editor.
  const Step steps[] = {{true, "Add Value", false}, {true, "Add Value (2)", true}, {false, "Add Value (3)", true}};
  for (const Step &step : steps) {
    if (step.fromFilter) select(filter);
    window->onAddFave();
    const CurrentFilter &current = window->presenter->currentFilter;
    EXPECT_TRUE(current.isFave) << step.name;
    EXPECT_EQ(window->presenter->faves.value(current.hash).name, step.name);
    EXPECT_EQ(editorOpen(tree), step.editorOpens) << step.name;
    EXPECT_TRUE(window->form->tbRemoveFave->isEnabled());
    EXPECT_TRUE(window->form->tbRenameFave->isEnabled());
    // Done with the editor: the next fave starts from a closed one.
    for (QLineEdit *editor : tree->viewport()->findChildren<QLineEdit *>())
      if (editor->isVisible()) QTest::keyClick(editor, Qt::Key_Escape);
  }
  EXPECT_EQ(window->presenter->faves.size(), 3);
}

TEST_F(WindowPresentation, FaveModesStoredOnlyWhenNotDefault) {
  select(hashOf("Add Value"));
  window->onAddFave();
  const QString plain = window->presenter->currentFilter.hash;
  EXPECT_EQ(ParameterMemory::storedInOutState(plain).inputMode, VamoQt::InputMode::Unset);
  EXPECT_EQ(ParameterMemory::storedValues(plain), QStringList({"10"}));

  select(hashOf("Add Value"));
  window->form->inOutSelector->selectOutputMode(VamoQt::OutputMode::NewLayers);
  window->onAddFave();
  const QString layered = window->presenter->currentFilter.hash;
  ASSERT_NE(layered, plain);
  const VamoQt::InOutState state = ParameterMemory::storedInOutState(layered);
  EXPECT_EQ(state.outputMode, VamoQt::OutputMode::NewLayers);
  EXPECT_EQ(state.inputMode, InOutPanel::defaultInputMode);
  // Presenting the fave selects its stored modes.
  EXPECT_EQ(window->form->inOutSelector->modes().outputMode, VamoQt::OutputMode::NewLayers);
}

TEST_F(WindowPresentation, NoFilterClearsTheControls) {
  select(hashOf("Add Value"));
  select(QString());
  const QLabel *label = panelLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "<i>Select a filter</i>");
  EXPECT_TRUE(window->form->filterName->isHidden());
  EXPECT_FALSE(window->form->tbAddFave->isEnabled());
  EXPECT_TRUE(window->form->tbResetParameters->isHidden());
  EXPECT_TRUE(window->form->tbCopyCommand->isHidden());
  EXPECT_FALSE(window->okRunsFilter);
  const VamoQt::InOutState modes = window->form->inOutSelector->modes();
  EXPECT_EQ(modes.inputMode, VamoQt::InputMode::Active);
  EXPECT_EQ(modes.outputMode, VamoQt::OutputMode::InPlace);
  EXPECT_EQ(modes.previewMode, VamoQt::PreviewMode::FirstOutput);
}

// The keyboard reaches the parameters from the tree with Tab, in grid order.
TEST_F(WindowPresentation, TabGoesFromTheTreeToTheParameters) {
  select(hashOf("Add Value"));
  QWidget *tree = window->form->filtersView->treeView;
  std::vector<QWidget *> reached;
  // As Tab walks the chain: widgets that take Tab, not those that hand
  // their focus on (a spin box to its line edit).
  for (QWidget *w = tree->nextInFocusChain(); w != tree && reached.size() < 2; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(window.get()) && w->isEnabled())
      reached.push_back(w);
  ASSERT_EQ(reached.size(), 2u);
  EXPECT_TRUE(reached[0]->inherits("QSlider")) << reached[0]->metaObject()->className();
  const bool spinBox = reached[1]->inherits("QAbstractSpinBox") ||
                       (reached[1]->parentWidget() && reached[1]->parentWidget()->inherits("QAbstractSpinBox"));
  EXPECT_TRUE(spinBox) << reached[1]->metaObject()->className();
  for (QWidget *w : reached) EXPECT_TRUE(window->form->filterParams->isAncestorOf(w));
}

} // namespace

} // namespace window_presentation_test
