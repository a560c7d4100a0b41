// The window's first show (the parameter splitter, the log emptied for a
// new host, the log's destination, the start-up update) and what its
// teardown leaves behind.
#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QtTest/QTest>

#include "MainWindowTestUtil.h"
#include "plugin/window/InOutPanel.h"
#include "plugin/catalog/ParameterMemory.h"
#include "plugin/support/PluginIdentity.h"
#include "plugin/support/PluginLog.h"
#include "plugin/window/ProgressInfoWidget.h"
#include "plugin/catalog/Updater.h"

namespace show_test {

using namespace WindowTest;

class ShowTest : public ::testing::Test {
protected:
  void SetUp() override { scene = std::make_unique<HostScene>(); }
  void TearDown() override {
    scene.reset();
    PluginLog::setFileMode(false);
  }
  std::unique_ptr<HostScene> scene;
};

// A shown window of a fixed size, whose start-up update has ended.
std::unique_ptr<MainWindow> shownWindow(const QVariantMap &keys) {
  QVariantMap all = shownKeys(keys);
  all.insert("Config/MainWindowRect", QRect(0, 0, 760, 560));
  freshStart(all);
  auto w = makeWindow();
  QSignalSpy done(Updater::instance(), &Updater::updateIsDone);
  EXPECT_TRUE(showActive(*w));
  EXPECT_TRUE(done.count() > 0 || done.wait(60000));
  return w;
}

TEST_F(ShowTest, ParameterSplitterOnFirstShow) {
  // Stored sizes larger than the splitter are ignored: the panel gets the
  // larger of its size hint's height and 75, the parameters the rest but
  // the handle between them (the panel then keeps its whole height).
  {
    auto w = shownWindow(
        {{"Config/ParamsVerticalSplitterSizeTop", 3000}, {"Config/ParamsVerticalSplitterSizeBottom", 2000}});
    QSplitter *splitter = w->form->verticalSplitter;
    const int panel = std::max(w->form->inOutSelector->sizeHint().height(), 75);
    const int height = splitter->height();
    ASSERT_GT(height, panel);
    EXPECT_EQ(givenSizes(splitter), QList<int>({height - splitter->handleWidth() - panel, panel}));
    EXPECT_EQ(w->form->inOutSelector->height(), panel);
  }
  // Stored sizes that fit are taken.
  {
    auto w =
        shownWindow({{"Config/ParamsVerticalSplitterSizeTop", 200}, {"Config/ParamsVerticalSplitterSizeBottom", 100}});
    EXPECT_EQ(givenSizes(w->form->verticalSplitter), QList<int>({200, 100}));
  }
}

TEST_F(ShowTest, StartUpUpdate) {
  freshStart(shownKeys());
  auto w = makeWindow();
  QSignalSpy done(Updater::instance(), &Updater::updateIsDone);
  ASSERT_TRUE(showActive(*w));
  EXPECT_EQ(w->form->progressInfoWidget->mode(), ProgressInfoWidget::FiltersUpdateMode);
  EXPECT_TRUE(done.count() > 0 || done.wait(60000));

  // A second show starts nothing.
  w->form->progressInfoWidget->startFilterThreadAnimationAndShow(false);
  w->form->progressInfoWidget->stopAnimationAndHide();
  w->hide();
  ASSERT_TRUE(showActive(*w));
  EXPECT_EQ(w->form->progressInfoWidget->mode(), ProgressInfoWidget::FilterThreadMode);
}

TEST_F(ShowTest, LogEmptiedOnlyForAnotherHost) {
  struct Case {
    QVariant hostId;
    bool emptied;
  };
  for (const Case &c : {Case{7u, true}, Case{0u, false}}) {
    SCOPED_TRACE(c.hostId.toString().toStdString());
    QVariantMap keys = shownKeys({{"LastExecution/HostApplicationID", c.hostId}});
    freshStart(keys);
    const QString log = configFolder(true) + "vamo_qt_log";
    writeFile(log, "earlier lines\n");
    auto w = makeWindow();
    ASSERT_TRUE(showActive(*w));
    EXPECT_EQ(readFile(log).isEmpty(), c.emptied);
  }
}

TEST_F(ShowTest, LogDestinationFollowsTheMessageMode) {
  struct Case {
    int mode;
    bool fileBefore;
    bool fileAfter;
  };
  const Case cases[] = {{3, false, true}, {5, false, true}, {7, false, true}, {2, true, false}, {0, false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    freshStart(shownKeys({{"OutputMessageMode", c.mode}}));
    PluginLog::setFileMode(c.fileBefore);
    auto w = makeWindow();
    ASSERT_TRUE(showActive(*w));
    EXPECT_EQ(PluginLog::fileMode(), c.fileAfter);
    EXPECT_EQ(Updater::outputMessageMode, c.mode);
    w.reset();
    // The teardown gives the log back to standard output.
    EXPECT_FALSE(PluginLog::fileMode());
  }
  Updater::outputMessageMode = 0;
}

// A run still going when the window goes: the log leaves its file at once,
// and the file is closed once the run has ended.
TEST_F(ShowTest, TeardownDuringARunLeavesTheLogFile) {
  freshStart(shownKeys({{"OutputMessageMode", 3}}));
  auto w = makeWindow();
  ASSERT_TRUE(showActive(*w));
  ASSERT_TRUE(PluginLog::fileMode());
  PluginLog::log(QStringLiteral("before the teardown"));
  ASSERT_TRUE(startSlowRun(*w, RunRequest::PreviewRun));
  w.reset();
  EXPECT_FALSE(PluginLog::fileMode());
  PluginLog::log(QStringLiteral("after the teardown"));
  const QByteArray log = readFile(configFolder(true) + "vamo_qt_log");
  EXPECT_TRUE(log.contains("before the teardown"));
  EXPECT_FALSE(log.contains("after the teardown"));
}

TEST_F(ShowTest, TeardownSavesTheParameterMemory) {
  freshStart({});
  const QString hash = QStringLiteral("00112233445566778899aabbccddeeff");
  {
    auto w = makeWindow();
    ParameterMemory::storeValues(hash, {"1", "2"});
  }
  EXPECT_FALSE(readFile(ParameterMemory::filePath()).isEmpty());
  ParameterMemory::load(true);
  EXPECT_EQ(ParameterMemory::storedValues(hash), QStringList({"1", "2"}));
}

} // namespace show_test
