// The error picture of a failed preview.
#include "plugin/runs/ErrorPictureRun.h"

#include <string>

#include "plugin/catalog/CommandLibrary.h"
#include "plugin/host/LayerInput.h"
#include "plugin/runs/FilterRun.h"
#include "plugin/support/EngineBridge.h"

using kovo_library::Kovo;
using kovo_library::KovoList;

namespace {

// The argument written between double quotes so that the interpreter
// reads it back unchanged: nothing in it is substituted or ends it.
QString quotedMessage(const QString &text) {
  QString quoted;
  quoted.reserve(text.size() + 2);
  quoted += QChar('"');
  for (const QChar c : text) {
    if (c == QChar('"') || c == QChar('\\') || c == QChar('$') || c == QChar('{') || c == QChar('}'))
      quoted += QChar('\\');
    quoted += c;
  }
  quoted += QChar('"');
  return quoted;
}

} // namespace

Kovo<float> runErrorPicture(const Kovo<float> *original, int width, int height, const QString &message,
                            int messageMode) {
  // The original image of the view, under one empty name.
  KovoList<float> images(1);
  KovoList<char> names(1);
  if (original) images[0] = *original;
  names[0] = textImage(std::string());

  QString line = buildFilterCommandLine(messageMode, QString(), QString());
  line += QStringLiteral(" _host=gimp _tk=qt");
  line += QStringLiteral(" _preview_width=%1").arg(width);
  line += QStringLiteral(" _preview_height=%1").arg(height);
  line += QStringLiteral(" gui_error_preview ") + quotedMessage(message);

  EngineBridge::RunRequest request;
  request.customCommands = CommandLibrary::text().toStdString();
  request.commandLine = line.toUtf8().toStdString();
  Kovo<float> picture;
  if (!EngineBridge::runInterpreter(request, images, names).failed && images.size) images[0].move_to(picture);
  return picture;
}
