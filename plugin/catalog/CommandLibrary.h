// The process-wide command text that every interpreter of the front end
// receives as its custom commands (UTF-8 command definitions; empty at
// start: the interpreter then has its embedded library only).
#ifndef VAMO_PLUGIN_COMMANDLIBRARY_H
#define VAMO_PLUGIN_COMMANDLIBRARY_H

#include <QByteArray>

class CommandLibrary {
public:
  static QByteArray text();
  static void setText(const QByteArray &text);
};

#endif
