// The shared precompiled header of the test programs that use Qt: the
// plain one and the Qt headers those programs include most (not QtTest,
// whose headers depend on a definition that only some programs have).
#ifndef VAMO_TESTS_COMMON_QT_TEST_PCH_H
#define VAMO_TESTS_COMMON_QT_TEST_PCH_H

#include "tests/common/test_pch.h"

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#endif
