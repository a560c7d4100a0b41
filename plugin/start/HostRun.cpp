// Registration of "plug-in-vamo-qt" and dispatch of the three run modes.
#include "plugin/start/HostRun.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QSettings>
#include <QTimer>

#include "plugin/settings/DialogSettings.h"
#include "plugin/host/GimpHost.h"
#include "plugin/runs/HeadlessProcessor.h"
#include "plugin/runs/HeadlessServices.h"
#include "plugin/host/HostState.h"
#include "plugin/host/LayerInput.h"
#include "plugin/settings/LanguageTable.h"
#include "plugin/window/MainWindow.h"
#include "plugin/support/Platform.h"
#include "plugin/support/PluginIdentity.h"
#include "plugin/support/PluginLog.h"
#include "plugin/start/RepeatRun.h"
#include "plugin/support/VamoQt.h"

namespace {

GimpParam returnValues[2];
// The message of a refused call, handed to GIMP with the status.
std::string refusalMessage;

// GEGL loads every operation module it finds when it starts, which costs
// more than a whole layer transfer; the plug-in uses GEGL's buffers and
// babl's formats only, never an operation, so GEGL looks for its modules in
// an empty folder of the plug-in's own. The caller's GEGL_PATH is back
// before anything else runs, for the programs that a run may start.
void hostRunStartGegl() {
  const char *previous = std::getenv("GEGL_PATH");
  const bool hadPath = previous != nullptr;
  const std::string kept = hadPath ? previous : "";
  std::string folder = std::string(g_get_tmp_dir()) + "/vamo_gegl_XXXXXX";
  const bool made = mkdtemp(&folder[0]) != nullptr;
  if (made) setenv("GEGL_PATH", folder.c_str(), 1);
  gegl_init(nullptr, nullptr);
  if (!made) return;
  if (hadPath)
    setenv("GEGL_PATH", kept.c_str(), 1);
  else
    unsetenv("GEGL_PATH");
  rmdir(folder.c_str());
}

// A run without the window reads a layer strip by strip and writes it back
// the same way, and every strip's blocks would otherwise go back to the
// system when they are freed and be taken anew, page by page, for the next
// one, which costs a page fault per 4 KiB. Blocks below 16 MiB come from the
// heap instead of a mapping of their own, and up to 32 MiB of freed heap
// stays with the process for the next strip: the allocator moves its own
// limits that far once a block of that size has been freed; here they start
// there. The process ends with the run.
void hostRunKeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
}

void runNonInteractive(int inputMode, int outputMode, const char *command) {
  static int argc = 1;
  static char argument[] = "vamo_qt";
  static char *argv[] = {argument, nullptr};
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  auto *app = new QCoreApplication(argc, argv);
  HeadlessServices::applySettingsIdentity();
  PluginLog::setFileMode(VamoQt::messageModeUsesLogFile(HeadlessServices::outputMessageMode()));
  auto *processor = new HeadlessProcessor(nullptr, QString::fromUtf8(command ? command : ""),
                                          static_cast<VamoQt::InputMode>(inputMode),
                                          static_cast<VamoQt::OutputMode>(outputMode));
  QTimer::singleShot(0, processor, &HeadlessProcessor::startProcessing);
  QCoreApplication::exec();
  hostRunSucceeded = processor->processingCompletedProperly();
  delete processor;
  delete app;
}

void runInteractive() {
  const std::string executable = Platform::prepareInteractiveEnvironment();
  if (!Platform::displayReachable()) {
    // Without a display the window could never be answered.
    PluginLog::error(QStringLiteral("Cannot open the filter window: no display is available"));
    hostRunSucceeded = false;
    return;
  }
  // QApplication keeps a reference to argc and the argument strings.
  static int argc = 1;
  static std::vector<char> argument;
  static char *argv[2] = {nullptr, nullptr};
  const std::string first = executable.empty() ? std::string("vamo_qt") : executable;
  argument.assign(first.begin(), first.end());
  argument.push_back(0);
  argv[0] = argument.data();
  auto *app = new QApplication(argc, argv);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":resources/vamo_hat.png")));
  HeadlessServices::applySettingsIdentity();
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  DialogSettings::readSettings(false);
  LanguageTable::loadTranslations();
  {
    MainWindow window(nullptr);
    if (QSettings().value(QStringLiteral("Config/MainWindowMaximized"), false).toBool())
      window.showMaximized();
    else
      window.show();
    QApplication::exec();
    hostRunSucceeded = window.isAccepted();
  }
  delete app;
}

} // namespace

void hostQuery() {
  static const GimpParamDef arguments[] = {
      {GIMP_PDB_INT32, const_cast<gchar *>("run_mode"), const_cast<gchar *>("Interactive, non-interactive")},
      {GIMP_PDB_IMAGE, const_cast<gchar *>("image"), const_cast<gchar *>("Input image")},
      {GIMP_PDB_DRAWABLE, const_cast<gchar *>("drawable"), const_cast<gchar *>("Input drawable (unused)")},
      {GIMP_PDB_INT32, const_cast<gchar *>("input"),
       const_cast<gchar *>("Input layers mode, when non-interactive (0=none, 1=active, 2=all, 3=active & below, "
                           "4=active & above, 5=all visibles, 6=all invisibles)")},
      {GIMP_PDB_INT32, const_cast<gchar *>("output"),
       const_cast<gchar *>("Output mode, when non-interactive (0=in place,1=new layers,2=new active layers,3=new "
                           "image)")},
      {GIMP_PDB_STRING, const_cast<gchar *>("command"),
       const_cast<gchar *>("V'AMO command string, when non-interactive")},
  };
  const QByteArray blurb = QString("V'AMO-Qt (%1)").arg(versionText()).toLatin1();
  gimp_install_procedure("plug-in-vamo-qt", blurb.constData(), blurb.constData(), "The V'AMO-Qt developers",
                         "The V'AMO-Qt developers", "2017", "_V'AMO-Qt...", "RGB*, GRAY*", GIMP_PLUGIN,
                         G_N_ELEMENTS(arguments), 0, arguments, nullptr);
  gimp_plugin_menu_register("plug-in-vamo-qt", "<Image>/Filters");
}

void hostRun(const gchar *, gint nparams, const GimpParam *param, gint *nreturn_vals, GimpParam **return_vals) {
  static GimpHost host;
  setCurrentHost(&host);
  const int runMode = nparams > 0 ? param[0].data.d_int32 : -1;
  if (runMode != static_cast<int>(VamoQt::RunMode::Interactive)) hostRunKeepFreedMemory();
  hostRunStartGegl();
  gimp_plugin_enable_precision();
  returnValues[0].type = GIMP_PDB_STATUS;
  *nreturn_vals = 1;
  *return_vals = returnValues;

  const int image = nparams > 1 ? param[1].data.d_image : -1;
  // An image the plug-in cannot write back faithfully is refused before
  // anything runs, in every run mode: the caller gets the reason with a
  // calling-error status and the image stays as it was.
  refusalMessage = runMode >= 0 && runMode <= 2 ? hostImageRefusal(image) : std::string();
  if (!refusalMessage.empty()) {
    returnValues[0].data.d_status = GIMP_PDB_CALLING_ERROR;
    returnValues[1].type = GIMP_PDB_STRING;
    returnValues[1].data.d_string = &refusalMessage[0];
    *nreturn_vals = 2;
    return;
  }
  switch (runMode) {
  case static_cast<int>(VamoQt::RunMode::WithLastValues):
    hostImageId = image;
    runWithLastValues();
    break;
  case static_cast<int>(VamoQt::RunMode::NonInteractive):
    hostImageId = image;
    runNonInteractive(nparams > 3 ? param[3].data.d_int32 : 1, nparams > 4 ? param[4].data.d_int32 : 0,
                      nparams > 5 ? param[5].data.d_string : nullptr);
    break;
  case static_cast<int>(VamoQt::RunMode::Interactive):
    hostImageId = image;
    runInteractive();
    break;
  default:
    break;
  }
  returnValues[0].data.d_status = hostRunSucceeded ? GIMP_PDB_SUCCESS : GIMP_PDB_CANCEL;
}
