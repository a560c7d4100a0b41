// The repeat run rebuilds a filter's argument string from the plain values
// and quoting flags that the last run stored: texts and paths holding
// double quotes or ending in a backslash come back exactly as the panel
// wrote them.
#include <gtest/gtest.h>

#include <QSettings>

#include "ParamsTestUtil.h"
#include "plugin/window/FilterParametersWidget.h"
#include "plugin/runs/HeadlessProcessor.h"

namespace repeat_values_test {

namespace {

TEST(RepeatRun, QuotedValuesComeBackAsThePanelWroteThem) {
  struct Case {
    const char *text;
    const char *file;
    const char *arguments;
  };
  const Case cases[] = {
      {"say \"hi\" now", "/tmp/a\"b.png", "\"say \\\"hi\\\" now\",3,\"/tmp/a\\\"b.png\""},
      {"C:\\dir\\", "end\\", "\"C:\\dir\\\\\",3,\"end\\\\\""},
      {"\\\"", "x", "\"\\\\\\\"\",3,\"x\""},
      {"a,b", "", "\"a,b\",3,\"\""},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.text);
    QWidget window;
    FilterParametersWidget panel(&window);
    ASSERT_TRUE(panel.build("F", "h", "T = text(x), N = int(3,0,9), F = file()", {}, {}));
    panel.assignValues({test.text, "3", test.file}, false);
    ASSERT_EQ(panel.valueString(), QString(test.arguments));
    ASSERT_EQ(panel.quotedParameters(), QString("101"));

    QSettings settings;
    settings.setValue(lastExecutionKey("Command"), "fx_f");
    settings.setValue(lastExecutionKey("Arguments"), panel.valueString());
    settings.setValue(lastExecutionKey("QuotedParameters"), panel.quotedParameters());
    // Without a status the stored argument string is taken as it is.
    settings.remove(lastExecutionKey("VamoStatus"));
    settings.sync();
    EXPECT_EQ(HeadlessProcessor(nullptr).arguments(), panel.valueString());
    // A status of plain values is quoted by the flags as the panel quotes.
    settings.setValue(lastExecutionKey("VamoStatus"), panel.valueTexts());
    settings.setValue(lastExecutionKey("Arguments"), "stale");
    settings.sync();
    EXPECT_EQ(HeadlessProcessor(nullptr).arguments(), panel.valueString());
    settings.remove("LastExecution");
  }
}

} // namespace

} // namespace repeat_values_test
