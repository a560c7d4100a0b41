// Shared steps of the window tests.
#include "MainWindowTestUtil.h"

#include <climits>

#include <QAbstractButton>
#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest/QTest>

#include "CapturedLog.h"
#include "plugin/host/ActiveLayerCache.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/runs/FilterThread.h"
#include "plugin/catalog/HiddenFilterSet.h"
#include "plugin/host/HostImageCache.h"
#include "plugin/host/HostState.h"
#include "plugin/catalog/ParameterMemory.h"
#include "plugin/support/PluginIdentity.h"
#include "plugin/support/PluginLog.h"

namespace WindowTest {

namespace {

// Filled by rememberApplicationLook() and read by each freshStart(), so the former has to run
// before the first test changes the look.
QPalette firstPalette;
QString firstStyle;

} // namespace

const char *const SlowCommand = "repeat 5000000 done";

void rememberApplicationLook() {
  firstPalette = QApplication::palette();
  // Kept as a name, not a pointer: QApplication owns its style and deletes it when another is set,
  // so freshStart() creates a new one from the name.
  firstStyle = QApplication::style()->objectName();
}

void freshStart(const QVariantMap &keys) {
  // The style goes first because setting a style can replace the application's palette; the
  // remembered palette then has the last word.
  QApplication::setStyle(QStyleFactory::create(firstStyle));
  QApplication::setPalette(firstPalette);
  qApp->setStyleSheet(QString());
  PluginLog::setFileMode(false);
  QSettings settings;
  settings.clear();
  for (auto it = keys.begin(); it != keys.end(); ++it)
    settings.setValue(it.key(), it.value());
  settings.sync();
  QDir folder(configFolder(true));
  for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
    folder.remove(name);
  HiddenFilterSet::clear();
  ParameterMemory::load(true);
  // Has to follow the filling of the store above, since the preferences are read back from it.
  DialogSettings::readSettings(false);
  // A static flag, so a value set by an earlier test's window would otherwise still stand.
  MainWindow::accepted = false;
}

QVariantMap shownKeys(const QVariantMap &more) {
  QVariantMap keys = more;
  // insert() replaces an existing entry, so this value wins even when `more` carries the same key.
  keys.insert(QStringLiteral("Config/UpdatesPeriodicityValue"), INT_MAX);
  return keys;
}

HostScene::HostScene() {
  setCurrentHost(&host);
  image = host.addImage(300, 200);
  layer = host.addLayer(image, "layer", 300, 200, true, false);
  hostImageId = image;
  // The caches are static and outlive a scene; they are emptied here and in the destructor so that
  // no test sees another's image.
  HostImageCache::clear();
  ActiveLayerCache::clear();
  MainWindow::forgetCachedLayersExtent();
}

HostScene::~HostScene() {
  HostImageCache::clear();
  ActiveLayerCache::clear();
  MainWindow::forgetCachedLayersExtent();
  // Runs before the member `host` is destroyed, so the current host does not point to a dead
  // object.
  setCurrentHost(nullptr);
}

std::unique_ptr<MainWindow> makeWindow() { return std::make_unique<MainWindow>(); }

void WindowFixture::open(const QVariantMap &keys, bool shown) {
  freshStart(keys);
  scene = std::make_unique<HostScene>();
  window = makeWindow();
  if (shown) {
    // A fatal failure here, reached from a fixture's SetUp(), makes the test framework skip the
    // test body.
    ASSERT_TRUE(showActive(*window));
  }
}

void WindowFixture::TearDown() {
  window.reset();
  scene.reset();
}

bool showActive(MainWindow &window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

bool startSlowRun(MainWindow &window, int kind) {
  RunRequest r;
  r.kind = kind;
  if (kind != RunRequest::FullImageRun) {
    r.x = 0;
    r.y = 0;
    r.width = 1;
    r.height = 1;
    r.visibleWidth = 300;
    r.visibleHeight = 200;
    r.previewWidth = 300;
    r.previewHeight = 200;
    r.previewTimeout = 16;
  }
  r.inputMode = VamoQt::InputMode::Active;
  r.outputMode = VamoQt::OutputMode::InPlace;
  r.previewMode = VamoQt::PreviewMode::FirstOutput;
  r.filterName = QStringLiteral("Slow");
  r.command = QString::fromLatin1(SlowCommand);
  r.filterHash = QStringLiteral("0123456789abcdef0123456789abcdef");
  window.processor.setRequest(r);
  window.processor.launch();
  // The wait asks hasActiveThread() before it touches `thread`, because the processor may have
  // dropped a finished thread. A run that ends early also stops the wait, and the last test turns
  // that into false.
  FilterThread *thread = window.processor.activeThread();
  if (!thread)
    return false;
  // The interpreter has begun once its progress turns indeterminate.
  return QTest::qWaitFor([&] { return !window.processor.hasActiveThread() || thread->progress() < 0; }, 60000) &&
         window.processor.hasActiveThread();
}

BoxAnswer::BoxAnswer(QMessageBox::StandardButton button) : button(button) {
  connect(&timer, &QTimer::timeout, this, &BoxAnswer::poll);
  // The call that opens a modal box blocks in its own event loop, where this timer still fires.
  // The object must therefore exist before the box opens.
  timer.start(10);
}

void BoxAnswer::poll() {
  auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
  if (!box)
    return;
  title = box->windowTitle();
  text = box->text();
  ++answered;
  timer.stop();
  // A box without the wanted button is rejected instead, so the blocked caller still returns;
  // `answered` counts that case too.
  if (QAbstractButton *b = box->button(button))
    b->click();
  else
    box->reject();
}

ModalAction::ModalAction(std::function<void(QWidget *)> action) : action(std::move(action)) {
  connect(&timer, &QTimer::timeout, this, &ModalAction::poll);
  timer.start(10);
}

void ModalAction::poll() {
  QWidget *modal = QApplication::activeModalWidget();
  if (!modal || modal == last)
    return;
  last = modal;
  ++seen;
  action(modal);
}

QList<int> givenSizes(const QSplitter *splitter) {
  QDataStream stream(splitter->saveState());
  qint32 marker = 0, version = 0;
  QList<int> sizes;
  stream >> marker >> version >> sizes;
  return sizes;
}

QByteArray readFile(const QString &path) {
  QFile file(path);
  // A file that cannot be opened and an empty file both give an empty array.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    file.write(data);
}

std::string capturedLog(const std::function<void()> &action) {
  CapturedLog log;
  action();
  return log.text();
}

} // namespace WindowTest
