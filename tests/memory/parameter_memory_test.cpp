// The parameter memory's file, byte for byte, and its reading: modes left
// out at their defaults, damaged modes, values-free loading, forgetting,
// the backup copy and the messages of unreadable files.
#include <cstdio>
#include <functional>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include "plugin/window/InOutPanel.h"
#include "plugin/catalog/ParameterMemory.h"
#include "plugin/support/PluginIdentity.h"
#include "tests/common/output_capture.h"

namespace parameter_memory_test {

using testing::HasSubstr;
using VamoQt::InOutState;
using VamoQt::InputMode;
using VamoQt::OutputMode;
using VamoQt::PreviewMode;

namespace {

// hashA sorts before hashB, which the test of the key order relies on when it stores hashB first.
const QString hashA = "0123456789abcdef0123456789abcdef";
const QString hashB = "fedcba9876543210fedcba9876543210";

// A file that cannot be opened reads as empty, which unpacked() then reports as a short file.
QByteArray readAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The data is flushed when the file object goes out of scope, so a caller can load the file right
// after the call. A failed ASSERT leaves only this helper, not the calling test.
void writeAll(const QString &path, const QByteArray &data) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(data);
}

// The file form computed with zlib itself: big-endian length, then the
// zlib stream of the text at the default level.
QByteArray packed(const std::string &json) {
  // compressBound() gives the largest size the stream can need; compress2() then sets size to the
  // length really used, and the buffer is cut to it.
  uLongf size = compressBound(json.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef *>(&out[0]), &size, reinterpret_cast<const Bytef *>(json.data()), json.size(),
            Z_DEFAULT_COMPRESSION);
  out.resize(size);
  const std::size_t n = json.size();
  // The length is that of the text before compression: 300 bytes give 0, 0, 1, 44. This is the
  // layout of Qt's qCompress().
  const char head[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
  return QByteArray(head, 4) + QByteArray(out.data(), int(out.size()));
}

// The JSON text of a file, unpacked with zlib; checks the length field.
std::string unpacked(const QByteArray &file) {
  // The markers returned for bad files are not JSON, so a comparison with the expected text fails
  // and names the reason.
  if (file.size() < 4) return "<short file>";
  const auto *bytes = reinterpret_cast<const unsigned char *>(file.constData());
  // The first byte is widened before its shift, because 128 or more shifted by 24 does not fit a
  // signed int.
  const uLongf stated = (uLongf(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
  std::string text(stated, '\0');
  uLongf size = stated;
  // A stated length that is too small makes uncompress() fail for lack of room; one that is too
  // large shows in the size it reports back.
  if (uncompress(reinterpret_cast<Bytef *>(&text[0]), &size, bytes + 4, file.size() - 4) != Z_OK || size != stated)
    return "<bad stream>";
  return text;
}

// Takes the modes as plain numbers in the order input, output, preview, the same order as
// expectState(). 100 stands for a mode that is not set.
InOutState state(int input, int output, int preview) {
  InOutState s;
  s.inputMode = static_cast<InputMode>(input);
  s.outputMode = static_cast<OutputMode>(output);
  s.previewMode = static_cast<PreviewMode>(preview);
  return s;
}

// Compares as integers, so that a failure prints the mode's number.
void expectState(const InOutState &s, int input, int output, int preview) {
  EXPECT_EQ(static_cast<int>(s.inputMode), input);
  EXPECT_EQ(static_cast<int>(s.outputMode), output);
  EXPECT_EQ(static_cast<int>(s.previewMode), preview);
}

// The plug-in log's lines written by an action.
std::string captureLog(const std::function<void()> &action) {
  // The capture must begin before the action runs, and its text is taken while it is still in
  // place.
  vamo_test::output_capture capture;
  action();
  return capture.text();
}

// The memory and the panel's defaults are static and outlive each test, so SetUp() has to bring
// the folder, the defaults and the tables back to a known state. One test also calls it between
// its cases.
class ParameterMemoryTest : public testing::Test {
protected:
  void SetUp() override {
    folder = configFolder(true);
    // This must come before the clearing below: with an empty folder name, the loop would work on
    // the current directory and delete what is there. The name is expected to end in a separator,
    // since file names are appended to it directly.
    ASSERT_FALSE(folder.isEmpty());
    path = folder + "vamo_qt_params.dat";
    // Some tests put a folder where the parameter file belongs. QFile::remove() fails on it, and
    // it is then removed with its contents.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
      if (!QFile::remove(folder + name)) QDir(folder + name).removeRecursively();
    InOutPanel::defaultOutputMode = OutputMode::InPlace;
    InOutPanel::defaultPreviewMode = PreviewMode::FirstOutput;
    // Must follow the clearing, since loading is what empties the tables and a file left behind
    // would fill them again.
    ParameterMemory::load(true); // no file: empty tables
  }
  QString folder;
  QString path;
};

// Modes equal to their defaults are left out, here 100 for input and 0 for output and preview, so
// state(2, 1, 0) writes only the first two. A state with nothing but defaults still writes an
// empty object.
TEST_F(ParameterMemoryTest, SavedFileIsCompactSortedJsonInCompressedForm) {
  struct Case {
    const char *what;
    std::function<void()> store;
    std::string json;
  };
  const std::vector<Case> cases = {
      {"values, states and modes",
       [] {
         ParameterMemory::storeValues(hashA, {"1", "b c", ""});
         ParameterMemory::storeVisibilityStates(hashA, {0, 2, -1});
         ParameterMemory::storeInOutState(hashA, state(2, 1, 0));
       },
       R"({"0123456789abcdef0123456789abcdef":{"in_out_state":{"InputLayers":2,"OutputMode":1},)"
       R"("parameters":["1","b c",""],"visibility_states":[0,2,-1]}})"},
      {"a default state", [] { ParameterMemory::storeInOutState(hashA, state(100, 0, 0)); },
       R"({"0123456789abcdef0123456789abcdef":{"in_out_state":{}}})"},
      {"a preview mode apart from the default", [] { ParameterMemory::storeInOutState(hashB, state(0, 0, 7)); },
       R"({"fedcba9876543210fedcba9876543210":{"in_out_state":{"InputLayers":0,"PreviewMode":7}}})"},
      {"visibility states only", [] { ParameterMemory::storeVisibilityStates(hashB, {1}); },
       R"({"fedcba9876543210fedcba9876543210":{"visibility_states":[1]}})"},
      {"two hashes in key order, text in UTF-8",
       [] {
         // Stored in the reverse of the key order, so the sorted file cannot come from the order
         // of the calls.
         ParameterMemory::storeValues(hashB, {QString::fromUtf8("\xc3\xa9t\xc3\xa9")});
         ParameterMemory::storeValues(hashA, {"\"q\""});
       },
       "{\"0123456789abcdef0123456789abcdef\":{\"parameters\":[\"\\\"q\\\"\"]},"
       "\"fedcba9876543210fedcba9876543210\":{\"parameters\":[\"\xc3\xa9t\xc3\xa9\"]}}"},
      {"nothing remembered", [] {}, "{}"},
  };
  for (const Case &c : cases) {
    // Each case starts without a file, so that loading empties the tables of what the case before
    // stored.
    QFile::remove(path);
    ParameterMemory::load(true);
    c.store();
    ParameterMemory::save();
    const QByteArray file = readAll(path);
    // The text is compared first because its failure is readable; the comparison of the bytes then
    // also covers the length field and the compression level.
    EXPECT_EQ(unpacked(file), c.json) << c.what;
    EXPECT_EQ(file, packed(c.json)) << c.what;
  }
}

// Each mode is judged by itself: with an input of 7, the output and preview modes beside it are
// still read. The highest numbers accepted here are 6, 3 and 7. A number in quotes counts as
// damaged, while 1.0 is read as 1.
TEST_F(ParameterMemoryTest, ModesReadBackWithDamagedOnesUnset) {
  struct Case {
    const char *stateJson;
    int input, output, preview;
  };
  const std::vector<Case> cases = {
      {"{}", 100, 100, 100},
      {R"({"InputLayers":6,"OutputMode":3,"PreviewMode":7})", 6, 3, 7},
      {R"({"InputLayers":8})", 100, 100, 100},
      {R"({"InputLayers":7,"OutputMode":0,"PreviewMode":0})", 100, 0, 0},
      {R"({"InputLayers":9,"OutputMode":4,"PreviewMode":8})", 100, 100, 100},
      {R"({"InputLayers":-1,"OutputMode":-2,"PreviewMode":100})", 100, 100, 100},
      {R"({"InputLayers":"2","OutputMode":1.0})", 100, 1, 100},
  };
  for (const Case &c : cases) {
    // The file is written by hand because it must hold values that are out of range or of the
    // wrong type.
    writeAll(path, packed(std::string("{\"") + hashA.toStdString() + "\":{\"in_out_state\":" + c.stateJson + "}}"));
    ParameterMemory::load(true);
    SCOPED_TRACE(c.stateJson);
    expectState(ParameterMemory::storedInOutState(hashA), c.input, c.output, c.preview);
  }
}

TEST_F(ParameterMemoryTest, ModesEqualToThePanelDefaultsReadBackUnset) {
  // The defaults are changed before anything is stored, as they decide which modes the file leaves
  // out. Now 1 and 7 are omitted for hashA, while the zeros of hashB must be written.
  InOutPanel::defaultOutputMode = OutputMode::NewLayers;
  InOutPanel::defaultPreviewMode = PreviewMode::AllOutputs;
  ParameterMemory::storeInOutState(hashA, state(100, 1, 7));
  ParameterMemory::storeInOutState(hashB, state(3, 0, 0));
  ParameterMemory::save();
  ParameterMemory::load(true);
  // A remembered state whose modes were left out reads back as unset, not as the panel's defaults;
  // the last check shows that only a filter without a state gets those.
  expectState(ParameterMemory::storedInOutState(hashA), 100, 100, 100);
  expectState(ParameterMemory::storedInOutState(hashB), 3, 0, 0);
  // A filter without a remembered state gets the panel's defaults.
  expectState(ParameterMemory::storedInOutState("00000000000000000000000000000000"), 100, 1, 7);
}

TEST_F(ParameterMemoryTest, LoadWithoutValuesRestoresOnlyTheModes) {
  ParameterMemory::storeValues(hashA, {"4", "x"});
  ParameterMemory::storeVisibilityStates(hashA, {1, 0});
  ParameterMemory::storeInOutState(hashA, state(2, 3, 1));
  ParameterMemory::storeValues(hashB, {"7"});
  ParameterMemory::save();

  // Loading without values also drops what the tables held, since the values stored above are gone
  // afterwards. The file is not touched, so the full load below finds everything again.
  ParameterMemory::load(false);
  EXPECT_TRUE(ParameterMemory::storedValues(hashA).isEmpty());
  EXPECT_TRUE(ParameterMemory::storedValues(hashB).isEmpty());
  EXPECT_TRUE(ParameterMemory::storedVisibilityStates(hashA).isEmpty());
  expectState(ParameterMemory::storedInOutState(hashA), 2, 3, 1);

  ParameterMemory::load(true);
  EXPECT_EQ(ParameterMemory::storedValues(hashA), (QStringList{"4", "x"}));
  EXPECT_EQ(ParameterMemory::storedValues(hashB), QStringList{"7"});
  EXPECT_EQ(ParameterMemory::storedVisibilityStates(hashA), (QList<int>{1, 0}));
}

// hashB has no visibility states, so nothing of it remains after forget() and its key is missing
// from the file.
TEST_F(ParameterMemoryTest, ForgetKeepsOnlyTheVisibilityStates) {
  ParameterMemory::storeValues(hashA, {"1"});
  ParameterMemory::storeVisibilityStates(hashA, {2});
  ParameterMemory::storeInOutState(hashA, state(1, 1, 1));
  ParameterMemory::storeValues(hashB, {"2"});
  ParameterMemory::storeInOutState(hashB, state(1, 1, 1));
  ParameterMemory::forget(hashA);
  ParameterMemory::forget(hashB);
  ParameterMemory::save();
  EXPECT_EQ(unpacked(readAll(path)), R"({"0123456789abcdef0123456789abcdef":{"visibility_states":[2]}})");

  ParameterMemory::storeValues(hashB, {"3"});
  ParameterMemory::storeInOutState(hashB, state(4, 0, 0));
  ParameterMemory::forgetInOutState(hashB);
  ParameterMemory::save();
  ParameterMemory::load(true);
  EXPECT_EQ(ParameterMemory::storedValues(hashB), QStringList{"3"});
  // Getting the panel's defaults 0 and 0 instead of 100 shows that no state is left for hashB, not
  // even an empty one.
  expectState(ParameterMemory::storedInOutState(hashB), 100, 0, 0);
}

TEST_F(ParameterMemoryTest, SecondSaveKeepsTheFirstAsBackupAndOlderFilesGo) {
  const char *older[] = {"vamo_qt_parameters.dat", "vamo_qt_parameters.json", "vamo_qt_parameters.json.bak",
                         "vamo_qt_parameters_json.dat"};
  // Files under these names are removed by a save, whatever they contain.
  for (const char *name : older) writeAll(folder + name, "old");
  ParameterMemory::storeValues(hashA, {"first"});
  ParameterMemory::save();
  const QByteArray first = readAll(path);
  // The first save finds no file to keep, so no backup may appear.
  EXPECT_FALSE(QFile::exists(path + ".bak"));
  for (const char *name : older) EXPECT_FALSE(QFile::exists(folder + name)) << name;

  ParameterMemory::storeValues(hashA, {"second"});
  ParameterMemory::save();
  // The backup is the former file byte for byte, not a newly written copy of its contents.
  EXPECT_EQ(readAll(path + ".bak"), first);
  EXPECT_EQ(unpacked(readAll(path)), R"({"0123456789abcdef0123456789abcdef":{"parameters":["second"]}})");
}

// A file that exists but cannot be used is reported, while a missing one is the normal first run
// and must log nothing. In each case the tables end up empty.
TEST_F(ParameterMemoryTest, BadFilesLeaveTheMemoryEmptyWithTheirMessages) {
  struct Case {
    const char *what;
    std::function<void()> make;
    std::vector<std::string> lines;
  };
  const std::string p = path.toStdString();
  // A folder in the file's place cannot be opened for reading. The broken stream keeps the length
  // field and three bytes of the real stream; the huge length, 0xfffffff0, stands before an intact
  // stream of two bytes of text.
  const std::vector<Case> cases = {
      {"unreadable", [this] { QDir().mkdir(path); }, {"error/ Cannot read " + p, "error/ Parameters cannot be restored"}},
      {"not compressed", [this] { writeAll(path, "{\"a\":{}}"); },
       {"warning/ Cannot parse " + p, "warning/ Last filters parameters are lost!"}},
      {"broken stream", [this] { writeAll(path, packed("{}").left(7) + "xyz"); },
       {"warning/ Cannot parse " + p, "warning/ Last filters parameters are lost!"}},
      {"huge stated length", [this] { writeAll(path, QByteArray("\xff\xff\xff\xf0", 4) + packed("{}").mid(4)); },
       {"warning/ Cannot parse " + p, "warning/ Last filters parameters are lost!"}},
      {"not JSON", [this] { writeAll(path, packed("{\"a\":")); },
       {"warning/ Cannot parse " + p, "warning/ Last filters parameters are lost!"}},
      {"an array", [this] { writeAll(path, packed("[1,2]")); },
       {"error/ JSON file format is not correct (" + p + ")"}},
      {"missing: the first run", [] {}, {}},
  };
  for (const Case &c : cases) {
    // Removes the file or folder that the case before left at the path.
    SetUp();
    // Kept in the tables only and never saved, so it can disappear only if a failed load clears
    // them too.
    ParameterMemory::storeValues(hashA, {"stale"});
    c.make();
    const std::string log = captureLog([] { ParameterMemory::load(true); });
    // Looks for each line within the log, so other output around it does not matter; only the
    // first run requires an empty log.
    for (const std::string &line : c.lines) EXPECT_THAT(log, HasSubstr(line)) << c.what;
    if (c.lines.empty()) { EXPECT_EQ(log, "") << c.what; }
    EXPECT_TRUE(ParameterMemory::storedValues(hashA).isEmpty()) << c.what;
  }
  // A member that is no object, and elements of the wrong type.
  writeAll(path, packed(R"({"h1":5,"h2":{"parameters":["a",3],"visibility_states":[1,"x"]}})"));
  ParameterMemory::load(true);
  EXPECT_TRUE(ParameterMemory::storedValues("h1").isEmpty());
  // An element of the wrong type becomes an empty text or 0 and keeps its place, so the elements
  // after it would not move to another parameter.
  EXPECT_EQ(ParameterMemory::storedValues("h2"), (QStringList{"a", ""}));
  EXPECT_EQ(ParameterMemory::storedVisibilityStates("h2"), (QList<int>{1, 0}));
}

TEST_F(ParameterMemoryTest, SaveThatCannotWriteIsLogged) {
  // A folder where the file should be: nothing can replace it.
  QDir().mkdir(path);
  ParameterMemory::storeValues(hashA, {"lost"});
  const std::string log = captureLog([] { ParameterMemory::save(); });
  EXPECT_THAT(log, HasSubstr("error/ Cannot write " + path.toStdString()));
  EXPECT_THAT(log, HasSubstr("error/ Parameters cannot be saved"));
  // The failed save must leave what stands at the path as it was.
  EXPECT_TRUE(QFileInfo(path).isDir());
}

} // namespace

} // namespace parameter_memory_test
