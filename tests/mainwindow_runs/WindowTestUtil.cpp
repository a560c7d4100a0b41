// The window fixture.
#include "WindowTestUtil.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest/QTest>

#include "plugin/host/ActiveLayerCache.h"
#include "plugin/catalog/CommandLibrary.h"
#include "plugin/tree/FiltersPresenter.h"
#include "plugin/catalog/HiddenFilterSet.h"
#include "plugin/host/HostImageCache.h"
#include "plugin/host/HostState.h"
#include "plugin/catalog/ParameterMemory.h"
#include "plugin/support/PluginIdentity.h"
#include "plugin/catalog/Updater.h"

namespace WindowTest {

// Supplies what the window tests share: a small filter library, an automatic answer to message
// boxes, and a fixture that runs a real window against a simulated host. SetUp installs the host
// with one image and layer, empties the state that outlives a window, and writes the library into
// the configuration folder. openWindow then waits until the filters are loaded and no run is
// going, after which tests choose filters by hash and read the layer's pixels back from the host.
QByteArray library() {
  // The commands behave in ways a test can tell apart: test_fail raises an error, test_slow loops
  // 50000000 times to keep a run going, and test_count reports its argument plus one, 11 for an
  // Amount of 10. The two long names appended below have 189 and 190 letters.
  QByteArray text = "#@vamo\n"
                    "#@gui ____\n"
                    "#@gui Add Value : test_add, test_add : .\n"
                    "#@gui : Amount = int(10,0,100)\n"
                    "test_add :\n"
                    "  + $1 c 0,255\n"
                    "#@gui No Params : test_none, test_none\n"
                    "test_none :\n"
                    "  skip $*\n"
                    "#@gui Broken Third : test_none, test_none\n"
                    "#@gui : A = int(1,0,5), B = float(1,0,2), S = separator(), C = bogus(3)\n"
                    "#@gui No Preview : test_add, _none_\n"
                    "#@gui : Amount = int(10,0,100)\n"
                    "#@gui Fails : test_fail, test_fail\n"
                    "#@gui : Amount = int(10,0,100)\n"
                    "test_fail :\n"
                    "  error \"deliberate failure\"\n"
                    "#@gui Counter : test_add, test_count\n"
                    "#@gui : Amount = int(10,0,100)\n"
                    "test_count :\n"
                    "  status \\{{$1+1}\\}\n"
                    "#@gui Two Points : test_none, test_none\n"
                    "#@gui : P = point(20,30), Q = point(60,70)\n"
                    "#@gui Burst Point : test_add, test_burst\n"
                    "#@gui : Amount = int(10,0,100), P = point(20,30,0,1)\n"
                    "test_burst :\n"
                    "  status \\{{$1+1}\\}\\{$2,$3\\}\n"
                    "#@gui Crop : test_crop, test_none\n"
                    "test_crop :\n"
                    "  z 0,0,19,14\n"
                    "#@gui Slow : test_slow, test_none\n"
                    "test_slow :\n"
                    "  repeat 50000000 done\n";
  // "Parameter #1\nParameter name: " + name + "\nType <bogus> is not
  // recognized\n" is 61 characters plus the name's.
  for (int length : {250, 251})
    text += "#@gui Long " + QByteArray::number(length) + " : test_none, test_none\n#@gui : " +
            QByteArray(length - 61, 'N') + "=bogus(1)\n";
  return text;
}

// A modal box blocks the code that opened it, but its event loop still runs timers, so polling
// every 10 ms can answer it. The timer keeps running, so later boxes are answered and counted too
// while this object lives.
BoxAnswer::BoxAnswer(QMessageBox::StandardButton button, bool tickCheckBox) {
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, this, [this, button, tickCheckBox] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    ++count;
    title = box->windowTitle();
    text = box->text();
    // The tick has to come before the click, which closes the box.
    if (tickCheckBox && box->checkBox()) box->checkBox()->setChecked(true);
    // Without the wanted button the box is rejected, so that the test does not hang in its loop.
    if (QAbstractButton *b = box->button(button))
      b->click();
    else
      box->reject();
  });
  timer.start();
}

void WindowFixture::SetUp() {
  setCurrentHost(&host);
  image = host.addImage(40, 30);
  layer = host.addLayer(image, "Background", 40, 30, true, false, 0, 0, 3);
  hostImageId = image;
  // These caches are static and could still hold the previous test's image.
  HostImageCache::clear();
  ActiveLayerCache::clear();
  MainWindow::forgetCachedLayersExtent();

  const QString folder = configFolder(true);
  ASSERT_FALSE(folder.isEmpty());
  QDir dir(folder);
  // Only files are removed; folders stay. Joining the names like this needs a folder path that
  // ends with a separator.
  for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) QFile::remove(folder + name);
  QFile update(folder + QStringLiteral("update298.vamo"));
  ASSERT_TRUE(update.open(QIODevice::WriteOnly));
  update.write(library());
  update.close();
  QSettings settings;
  settings.clear();
  // No question about the older plug-in's faves unless a test asks.
  settings.setValue(QStringLiteral("Faves/ImportedGTK179"), true);
  settings.setValue(QStringLiteral("LastExecution/HostApplicationID"), 0);
  settings.sync();
  HiddenFilterSet::clear();
  // Loaded after the files are removed, so nothing from an earlier test comes back.
  ParameterMemory::load(true);
  MainWindow::accepted = false;
}

void WindowFixture::TearDown() {
  // The window is null if the test opened none. Otherwise its threads must end first, as they may
  // still use the host.
  if (window) waitForIdle();
  window.reset();
  CommandLibrary::setText(QByteArray());
  HostImageCache::clear();
  ActiveLayerCache::clear();
  // Last, because the host belongs to the fixture and the global pointer must not outlive it.
  setCurrentHost(nullptr);
}

void WindowFixture::openWindow() {
  window.reset(new MainWindow(nullptr));
  window->resize(1100, 731);
  window->show();
  // The catalogue fills while events are processed, so the wait has to run the event loop.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !window->presenter->catalogue.isEmpty(); }, 30000));
  ASSERT_TRUE(waitForIdle());
}

QString WindowFixture::hashOf(const QString &name) const {
  for (const FilterRecord &filter : window->presenter->catalogue)
    if (filter.name == name) return filter.hash;
  // Marks the test as failed but lets it go on with an empty hash.
  ADD_FAILURE() << "no filter " << name.toStdString();
  return QString();
}

void WindowFixture::select(const QString &hash) {
  // The presenter takes the selection first; the window's handler is then called directly.
  window->presenter->selectByHash(hash);
  window->onFilterSelectionChanged();
}

bool WindowFixture::waitForIdle() {
  // Both conditions are needed: threads can be unfinished although none is active any more.
  return QTest::qWaitFor(
      [this] { return !window->processor.hasActiveThread() && window->processor.unfinishedThreadCount() == 0; },
      60000);
}

// Reads the host's layer, scaled so that a stored 1.0 gives 255.
float WindowFixture::value(int x, int y, int c) const { return host.layers.at(layer).at(x, y, c) * 255.0f; }

} // namespace WindowTest
