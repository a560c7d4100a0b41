// The plug-in log (line format, file mode) and the identity texts and
// configuration folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "TestUtil.h"
#include "plugin/support/EngineBridge.h"
#include "plugin/support/PluginIdentity.h"
#include "plugin/support/PluginLog.h"

namespace plugin_log_test {

namespace {

// Points the log's stream at a temporary file while write() runs and returns the bytes it
// received. The earlier stream is put back before the file is closed, so the log is not left with
// a closed file.
std::string captureLog(const std::function<void()> &write) {
  std::FILE *file = std::tmpfile();
  std::FILE *previous = EngineBridge::messageStream();
  EngineBridge::messageStream(file);
  write();
  EngineBridge::messageStream(previous);
  // Besides going back to the start, this is the repositioning C requires between writing and
  // reading on one stream.
  std::rewind(file);
  std::string out;
  char buffer[1024];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, n);
  std::fclose(file);
  return out;
}

TEST(PluginLog, LinesCarryTheTagAndTheHint) {
  struct Case {
    std::function<void()> write;
    std::string expected;
  };
  // Each line of a text gets its own prefix, a blank line in the middle included. Trailing white
  // space is cut, so "abc\n\n" gives one line, but leading spaces stay. An empty text still gives
  // one line, and true as the second argument of error() puts a line break in front.
  const std::vector<Case> cases = {
      {[] { PluginLog::warning("abc\n\n"); }, "[vamo_gimp_qt]./warning/ abc\n"},
      {[] { PluginLog::log("one\ntwo"); }, "[vamo_gimp_qt] one\n[vamo_gimp_qt] two\n"},
      {[] { PluginLog::error("bad", true); }, "\n[vamo_gimp_qt]./error/ bad\n"},
      {[] { PluginLog::note("a\n\nb  \t"); }, "[vamo_gimp_qt]./note/ a\n[vamo_gimp_qt]./note/ \n[vamo_gimp_qt]./note/ b\n"},
      {[] { PluginLog::log("  x", "preview", false); }, "[vamo_gimp_qt]./preview/   x\n"},
      {[] { PluginLog::log(QString::fromUtf8("\xC3\xA9t\xC3\xA9")); }, "[vamo_gimp_qt] \xC3\xA9t\xC3\xA9\n"},
      {[] { PluginLog::log(""); }, "[vamo_gimp_qt] \n"},
  };
  for (const Case &test : cases) EXPECT_EQ(captureLog(test.write), test.expected);
}

// Both ends of a test switch file mode off and remove the folder, so no test sees another's folder
// or log. XDG_CONFIG_HOME has to be set in the environment, as the first test reads it unchecked.
class ConfigFolderTest : public ::testing::Test {
protected:
  std::string folder() {
    std::string path = EngineBridge::configFolderPath();
    // Drops the final slash. With it, calls such as lstat() or remove() would act on the target of
    // a link instead of the link itself.
    path.pop_back();
    return path;
  }
  void SetUp() override {
    PluginLog::setFileMode(false);
    TestUtil::removeTree(folder());
  }
  void TearDown() override {
    PluginLog::setFileMode(false);
    // Leaving file mode sets the stream to standard output, so standard error is restored
    // explicitly.
    EngineBridge::messageStream(stderr);
    TestUtil::removeTree(folder());
  }
};

TEST_F(ConfigFolderTest, FolderUnderTheConfigurationBaseIsMadePrivate) {
  const std::string base = std::getenv("XDG_CONFIG_HOME");
  EXPECT_EQ(EngineBridge::configFolderPath(), base + "/vamo/");
  // Without the flag a missing folder is reported as an empty path and, as the stat() below shows,
  // is not created.
  EXPECT_TRUE(configFolder(false).isEmpty());
  struct stat st;
  EXPECT_NE(stat(folder().c_str(), &st), 0) << "created without being asked to";
  const QString made = configFolder(true);
  EXPECT_EQ(made.toStdString(), base + "/vamo/");
  ASSERT_EQ(stat(folder().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(configFolder(false), made);
  EXPECT_EQ(lastConfigFolder(), made);
}

TEST_F(ConfigFolderTest, EntryThatIsNoRealFolderIsRefused) {
  TestUtil::writeFile(folder(), "not a folder");
  EXPECT_TRUE(configFolder(true).isEmpty());
  // A refusal also clears the remembered folder.
  EXPECT_TRUE(lastConfigFolder().isEmpty());
  std::remove(folder().c_str());
  const std::string elsewhere = TestUtil::makeTempFolder("vamo_link_target");
  // The target is a real folder, so following the link would make it look acceptable. The entry
  // itself has to be examined.
  ASSERT_EQ(symlink(elsewhere.c_str(), folder().c_str()), 0);
  EXPECT_TRUE(configFolder(true).isEmpty());
  EXPECT_TRUE(configFolder(false).isEmpty());
  std::remove(folder().c_str());
  TestUtil::removeTree(elsewhere);
}

TEST_F(ConfigFolderTest, FileModeAppendsToTheLogFileOpenedOnce) {
  PluginLog::setFileMode(true);
  EXPECT_TRUE(PluginLog::fileMode());
  const std::string path = PluginLog::logFilePath().toStdString();
  EXPECT_EQ(path, EngineBridge::configFolderPath() + "vamo_qt_log");
  PluginLog::error("first");
  // Read while the log is still open, so a line must have reached the file by the time error()
  // returns.
  EXPECT_EQ(TestUtil::readFile(path), "[vamo_gimp_qt]./error/ first\n");
  // A second switch-on keeps the open file: lines go to the file that was
  // opened, even after its name is gone.
  std::remove(path.c_str());
  PluginLog::setFileMode(true);
  PluginLog::error("second");
  struct stat st;
  // The name is still missing, so the repeated switch-on did not open a new file.
  EXPECT_NE(stat(path.c_str(), &st), 0);
  PluginLog::setFileMode(false);
  EXPECT_EQ(EngineBridge::messageStream(), stdout);
  PluginLog::setFileMode(true);
  PluginLog::log("third");
  PluginLog::setFileMode(false);
  // "second" went to the removed file. Switching off closed that one, so the next switch-on made a
  // new file that holds just the third line.
  EXPECT_EQ(TestUtil::readFile(path), "[vamo_gimp_qt] third\n");
}

TEST_F(ConfigFolderTest, FileModeWithoutAFolderWritesToStandardOutput) {
  TestUtil::writeFile(folder(), "blocks the folder");
  PluginLog::setFileMode(true);
  // File mode counts as on even though no file could be opened; only the stream shows the
  // fallback.
  EXPECT_TRUE(PluginLog::fileMode());
  EXPECT_EQ(EngineBridge::messageStream(), stdout);
  PluginLog::setFileMode(false);
  std::remove(folder().c_str());
}

// A folder that others may write in is refused, as if it were missing: in
// it, anyone could plant links or pipes under the names of the plug-in's
// files.
TEST_F(ConfigFolderTest, FolderOpenToOthersIsRefused) {
  // What decides is the write permission of group and others: 0750 has neither bit, 0720 has the
  // group's and 0702 the others'. The sticky bit in 01777 does not make up for it, and 0500 passes
  // although the owner cannot write either.
  const struct {
    mode_t mode;
    bool accepted;
  } cases[] = {
      {0700, true}, {0750, true}, {0755, true}, {0500, true},
      {0770, false}, {0720, false}, {0702, false}, {0777, false}, {01777, false}, {02770, false},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(mkdir(folder().c_str(), 0700), 0);
    // mkdir() applies the umask to its mode, so the exact bits are set separately.
    ASSERT_EQ(chmod(folder().c_str(), c.mode), 0);
    EXPECT_EQ(!configFolder(true).isEmpty(), c.accepted) << std::oct << c.mode;
    EXPECT_EQ(!configFolder(false).isEmpty(), c.accepted) << std::oct << c.mode;
    // Gives the owner full access again, as a folder of mode 0500 does not let its entries be
    // removed.
    chmod(folder().c_str(), 0700);
    TestUtil::removeTree(folder());
  }
}

// The log is opened only as a regular file: a link planted under its name
// is not followed and a pipe is not waited on; the lines then go to the
// standard output. A new log is private to the user.
TEST_F(ConfigFolderTest, LogIsNeverALinkOrAPipe) {
  // The folder must exist before a link or a pipe can be placed in it under the log's name.
  ASSERT_FALSE(configFolder(true).isEmpty());
  const std::string log = PluginLog::logFilePath().toStdString();
  const std::string elsewhere = TestUtil::makeTempFolder("vamo_log_target");
  const std::string victim = elsewhere + "/victim";
  TestUtil::writeFile(victim, "untouched\n");
  ASSERT_EQ(symlink(victim.c_str(), log.c_str()), 0);
  PluginLog::setFileMode(true);
  EXPECT_EQ(EngineBridge::messageStream(), stdout);
  PluginLog::setFileMode(false);
  // Opening through the link in a truncating mode would already have emptied this file, without
  // any line being logged.
  EXPECT_EQ(TestUtil::readFile(victim), "untouched\n");
  std::remove(log.c_str());

  ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
  PluginLog::setFileMode(true); // would block for ever on a pipe without reader
  EXPECT_EQ(EngineBridge::messageStream(), stdout);
  PluginLog::setFileMode(false);
  std::remove(log.c_str());

  PluginLog::setFileMode(true);
  EXPECT_NE(EngineBridge::messageStream(), stdout);
  PluginLog::error("kept");
  // Switched off before the checks, so the file is closed when its content is compared.
  PluginLog::setFileMode(false);
  struct stat st;
  // lstat() describes the entry itself, so a link to a regular file would not pass as one.
  ASSERT_EQ(lstat(log.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(TestUtil::readFile(log), "[vamo_gimp_qt]./error/ kept\n");
  TestUtil::removeTree(elsewhere);
}

TEST(PluginIdentity, Texts) {
  EXPECT_EQ(versionText(), QString("2.9.8"));
  EXPECT_EQ(hostApplicationName(), QString("GIMP 2.10"));
  EXPECT_EQ(pluginFullName(), QString("V'AMO-Qt for GIMP 2.10 - Linux 64 bits - 2.9.8_pre#210502"));
  // Equal addresses show that both calls refer to one lasting string, not to a new one built for
  // each call.
  EXPECT_EQ(&pluginFullName(), &pluginFullName());
  EXPECT_EQ(PluginLog::tag(), QString("vamo_gimp_qt"));
}

} // namespace

} // namespace plugin_log_test
