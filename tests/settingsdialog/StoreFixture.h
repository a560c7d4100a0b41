// Each test starts and ends with an empty settings store, the preferences
// read from it and the log on standard output.
#ifndef VAMO_TESTS_STOREFIXTURE_H
#define VAMO_TESTS_STOREFIXTURE_H

#include <gtest/gtest.h>

#include <QSettings>

#include "plugin/settings/DialogSettings.h"
#include "plugin/support/PluginLog.h"

class StoreFixture : public ::testing::Test {
protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    PluginLog::setFileMode(false);
    QSettings().clear();
    DialogSettings::readSettings(false);
  }
};

#endif
