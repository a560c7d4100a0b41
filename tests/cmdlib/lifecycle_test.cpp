// Construction, runs and destruction of interpreters: the built-in
// variables, the resource paths, the exception mode, the guard against a
// second run, abort flags per thread and the list of running interpreters.
#include "cmdlib_helpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lifecycle_test {

namespace {

using namespace cmdlib_test;
using vamo_lang::vamo;
using vamo_lang::vamo_exception;
using kovo_library::Kovo;
using kovo_library::KovoList;
namespace kovo = kovo_library::kovo;

// A variable without data gives a marker text, so an undefined variable is told apart from one
// holding an empty string. The value is read up to its NUL.
std::string value_of(vamo &v, const char *name) {
  const Kovo<char> value = v.lookup_variable(name);
  return value.data ? std::string(value.data) : std::string("<undefined>");
}

TEST(Lifecycle, BuiltinVariables) {
  vamo v;
  // `sysconf` returns -1 when the number cannot be determined; 1 is expected then.
  const std::string cpus = std::to_string(sysconf(_SC_NPROCESSORS_ONLN) > 0 ? sysconf(_SC_NPROCESSORS_ONLN) : 1);
  const struct {
    const char *name;
    std::string value;
  } expected[] = {
    { "_os", "linux" },
    { "_path_rc", vamo::config_folder_path() },
    { "_path_user", vamo::user_command_file_path() },
    { "_cpus", cpus },
    { "_version", "298" },
    { "_pid", std::to_string(getpid()) },
    { "_vt100", "1" },
    { "_prerelease", "210502" },
    { "_flags", "curl,fftw3,openmp,parallel,png,vt100,x11,zlib" },
    { "_pixeltype", "float" },
  };
  for (const auto &e : expected) EXPECT_EQ(value_of(v, e.name), e.value) << e.name;
  // Each built-in variable exists once.
  for (const auto &e : expected) {
    const unsigned int slot = vamo::variable_slot(e.name);
    unsigned int n = 0;
    // Only the slot belonging to the name is searched, since a lookup starts from there. Two
    // entries would leave it open which one a later assignment changes.
    for (const Kovo<char> &name : *v.variable_names[slot]) n += !std::strcmp(name.data, e.name);
    EXPECT_EQ(n, 1U) << e.name;
  }
}

TEST(Lifecycle, DefaultInterpreterState) {
  // Taken before the construction, which performs a run of its own and registers a flag for this
  // thread meanwhile.
  const std::atomic<bool> *before = vamo::current_abort_flag();
  vamo v;
  ASSERT_EQ(v.call_stack.size, 1U);
  EXPECT_STREQ(v.call_stack[0].data, ".");
  EXPECT_TRUE(v.status_text.is_empty());
  EXPECT_FALSE(v.running);
  EXPECT_FALSE(v.debug_mode);
  EXPECT_EQ(v.verbosity, 0);
  // The pointers aim at the interpreter's own members until a run is given the caller's.
  EXPECT_EQ(v.abort_flag, &v.own_abort);
  EXPECT_FALSE(v.own_abort.load());
  EXPECT_EQ(v.progress_value, &v.own_progress);
  EXPECT_EQ(v.own_progress.load(), -1.0f);
  EXPECT_EQ(v.render3d_mode, 4);
  EXPECT_EQ(v.render3d_mode_dynamic, -1);
  EXPECT_EQ(v.focal_length3d, 700.0f);
  EXPECT_EQ(v.light3d_position[2], -500000000.0f);
  EXPECT_TRUE(v.double_sided3d);
  EXPECT_EQ(v.command_line, nullptr);
  // The construction's run is over: this thread's abort flag is as before.
  EXPECT_EQ(vamo::current_abort_flag(), before);
}

TEST(Lifecycle, ExceptionModeIsRestoredInReverseOrder) {
  const unsigned int initial = kovo::exception_mode();
  // The mode goes 2, 0 (a), 0 (b), 3, then back to 0 and to 2. Each interpreter remembers the mode
  // it found, so nested ones must end in reverse order for the outer value to return.
  kovo::exception_mode(2, true);
  {
    vamo a;
    EXPECT_EQ(kovo::exception_mode(), 0U);
    {
      vamo b;
      EXPECT_EQ(kovo::exception_mode(), 0U);
      // The destructor of `b` puts back what `b` found, 0, and does not keep this change.
      kovo::exception_mode(3, true); // changed while b lives
    }
    EXPECT_EQ(kovo::exception_mode(), 0U);
  }
  EXPECT_EQ(kovo::exception_mode(), 2U);
  // The mode outlives the test, so the value found at the start is put back for the tests that
  // follow.
  kovo::exception_mode(initial, true);
}

TEST(Lifecycle, FailedConstructionReleasesAndRestores) {
  const unsigned int initial = kovo::exception_mode();
  kovo::exception_mode(3, true);
  try {
    // C++ does not run the destructor of an object whose constructor throws, so the mode checked
    // below must have been restored on the failing path of the constructor itself.
    vamo v("\"unclosed", nullptr);
    ADD_FAILURE() << "construction should fail";
  } catch (const vamo_exception &e) {
    EXPECT_NE(std::strstr(e.what(), "Double quotes are not closed"), nullptr) << e.what();
  }
  EXPECT_EQ(kovo::exception_mode(), 3U);
  kovo::exception_mode(initial, true);
}

TEST(Lifecycle, ConstructorRunsOnTheGivenLists) {
  // The second image stays empty and only the first gets pixels; a run of an empty line must keep
  // both, including the empty one.
  KovoList<float> images(2);
  images[0].assign(2, 2, 1, 1, 1.0f);
  KovoList<char> names(2);
  vamo v("", images, names, "c1 : x");
  EXPECT_EQ(images.size, 2U);
  EXPECT_EQ(images[0].size(), 4U);
  EXPECT_TRUE(get_command(v, "c1").found);
}

TEST(Lifecycle, SecondRunOfOneObjectIsRefused) {
  vamo v;
  KovoList<float> images;
  KovoList<char> names;
  v.running = true; // a run under way in another thread
  // The length 5 includes the NUL, which the string comparison below needs.
  v.status_text.assign("kept", 5, 1, 1, 1);
  char address[64];
  // The message names the object by its address. Printing it here with %p gives the same form to
  // search for.
  std::snprintf(address, sizeof(address), "%p", (void *)&v);
  // Two attempts are needed: if a refusal cleared `running` on its way out, the first would look
  // right and the second would be let in beside the run under way.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      v.run_command_line("", images, names);
      ADD_FAILURE() << "the run should be refused";
    } catch (const vamo_exception &e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(std::string("An instance of V'AMO interpreter ") + address +
                             " is already running."),
                std::string::npos)
          << message;
    }
    // The run under way is not disturbed.
    EXPECT_TRUE(v.running);
    EXPECT_STREQ(v.status_text.data, "kept");
  }
  // The refused calls left the flag set, so the test clears it itself. The two runs after it show
  // that a completed run clears it too.
  v.running = false;
  v.run_command_line("", images, names);
  EXPECT_FALSE(v.running);
  v.run_command_line("", images, names);
  EXPECT_FALSE(v.running);
}

TEST(Lifecycle, FailedRunClearsTheGuard) {
  vamo v;
  KovoList<float> images;
  KovoList<char> names;
  EXPECT_THROW(v.run_command_line("\"open", images, names), vamo_exception);
  EXPECT_FALSE(v.running);
  // The error stays as the status text.
  ASSERT_FALSE(v.status_text.is_empty());
  // Searching backwards from position 0 can only match at the start, so this is a prefix test; the
  // rest of the message is left open.
  EXPECT_EQ(std::string(v.status_text.data).rfind("*** Error in ./ *** Invalid command line", 0), 0U)
      << v.status_text.data;
  // The failed run leaves the object usable: neither the guard nor the old error text stops the
  // next run.
  EXPECT_NO_THROW(v.run_command_line("", images, names));
}

TEST(Lifecycle, RunUsesCallersProgressAndAbort) {
  vamo v;
  KovoList<float> images;
  KovoList<char> names;
  // Starts at 55 so that the -1 read after the run must have been written through the caller's
  // pointer.
  std::atomic<float> progress(55.0f);
  std::atomic<bool> abort(false);
  v.run_command_line("", images, names, &progress, &abort);
  EXPECT_EQ(progress.load(), -1.0f);
  // The interpreter still points to the caller's variables after the run has ended. It returns to
  // its own only when the next run starts without them, as checked below.
  EXPECT_EQ(v.progress_value, &progress);
  EXPECT_EQ(v.abort_flag, &abort);
  // Without them the interpreter uses its own again.
  v.run_command_line("", images, names);
  EXPECT_EQ(v.progress_value, &v.own_progress);
  EXPECT_EQ(v.abort_flag, &v.own_abort);
}

TEST(AbortFlags, EachThreadSeesItsOwnFlag) {
  // Two interpreters in two threads, each registering its run's flag while
  // the other thread's registration stands.
  std::mutex m;
  std::condition_variable cv;
  int registered = 0;
  // The two flags hold different values as well as different addresses, and a run of an empty line
  // completes even with the flag that is already true.
  std::atomic<bool> flags[2] = { { false }, { true } };
  const std::atomic<bool> *seen[2] = { nullptr, nullptr };
  const std::atomic<bool> *after[2] = { nullptr, nullptr };
  bool own_run_ok[2] = { false, false };
  auto body = [&](int i) {
    vamo v;
    KovoList<float> images;
    KovoList<char> names;
    const std::atomic<bool> *initial = vamo::current_abort_flag();
    v.run_command_line("", images, names, nullptr, &flags[i]);
    // The run used the given flag and, once over, put back the one this thread had before.
    own_run_ok[i] = v.abort_flag == &flags[i] && vamo::current_abort_flag() == initial;
    // Registers the flag directly, without a run, so that it still stands while the other thread
    // registers its own.
    vamo::current_abort_flag(&flags[i]);
    {
      std::unique_lock<std::mutex> lock(m);
      ++registered;
      cv.notify_all();
      // The wait releases the lock so the other thread can enter. The condition covers both
      // spurious wake-ups and the thread that arrives second, which does not wait at all. Neither
      // thread reads its flag before both are registered.
      cv.wait(lock, [&] { return registered == 2; });
    }
    seen[i] = vamo::current_abort_flag();
    // After the removal the thread still gets a flag, not null: one that reads false and is
    // neither of the two registered above.
    kovo::remove_abort_flag();
    after[i] = vamo::current_abort_flag();
  };
  std::thread t0(body, 0), t1(body, 1);
  t0.join();
  t1.join();
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(own_run_ok[i]) << i;
    EXPECT_EQ(seen[i], &flags[i]) << i;
    ASSERT_NE(after[i], nullptr);
    EXPECT_FALSE(after[i]->load()) << i;
    EXPECT_NE(after[i], &flags[0]);
    EXPECT_NE(after[i], &flags[1]);
  }
}

TEST(RunningInstances, PushFindPop) {
  vamo a, b;
  KovoList<float> images_a, images_b, parent;
  KovoList<char> names_a, names_b, parent_names;
  // The copy has the same contents but its own address, and entries are told apart by addresses.
  Kovo<unsigned int> counts(vamo::variable_slots, 1, 1, 1, 0U), inner_counts(counts);
  // The list is shared by the whole process, so sizes are compared with the starting size rather
  // than with zero.
  const unsigned int base = vamo::running_instances().size;

  EXPECT_EQ(vamo::find_running_instance(&images_a), nullptr);
  // The seven arguments make up one entry in this order: interpreter, images, names, parent
  // images, parent names, counts and a last pointer, null here.
  EXPECT_TRUE(vamo::push_running_instance(&a, &images_a, &names_a, &images_a, &names_a, &counts, nullptr));
  // The same interpreter on the same list again: nothing added.
  EXPECT_FALSE(vamo::push_running_instance(&a, &images_a, &names_a, &parent, &parent_names, &inner_counts, nullptr));
  EXPECT_TRUE(vamo::push_running_instance(&b, &images_b, &names_b, &images_a, &names_a, &counts, nullptr));
  // The same values were refused right after the first entry of `a`; with the entry of `b` pushed
  // in between, they are accepted.
  EXPECT_TRUE(vamo::push_running_instance(&a, &images_a, &names_a, &parent, &parent_names, &inner_counts, nullptr));
  EXPECT_EQ(vamo::running_instances().size, base + 3);

  kovo_library::kovo_uint64 entry[7];
  EXPECT_EQ(vamo::find_running_instance(&images_b, entry), &b);
  // Index 3 is the fourth argument of the push, the parent's image list, stored as an integer.
  EXPECT_EQ(entry[3], (std::uintptr_t)&images_a);
  EXPECT_EQ(vamo::find_running_instance(&images_a, entry), &a);
  EXPECT_EQ(entry[5], (std::uintptr_t)&inner_counts); // the newest entry

  // Removal takes the entry equal in all seven values.
  vamo::pop_running_instance(&a, &images_a, &names_a, &images_a, &names_a, &counts, nullptr);
  EXPECT_EQ(vamo::find_running_instance(&images_a, entry), &a);
  EXPECT_EQ(entry[5], (std::uintptr_t)&inner_counts);
  vamo::pop_running_instance(&a, &images_a, &names_a, &parent, &parent_names, &inner_counts, nullptr);
  EXPECT_EQ(vamo::find_running_instance(&images_a), nullptr);
  vamo::pop_running_instance(&b, &images_b, &names_b, &images_a, &names_a, &counts, nullptr);
  EXPECT_EQ(vamo::running_instances().size, base);
}

// ---- Resource paths ----

struct path_case {
  const char *what;
  // The variables set for the case; all others that the path computations read are unset.
  std::vector<std::pair<const char *, std::string>> env; // "{tmp}" stands for a temporary folder
  std::string config;
  std::string user;
};

class PathTest : public ::testing::Test {
protected:
  void SetUp() override {
    // `mkdtemp` creates the folder and fills in the X characters in place, so the array must be
    // writable.
    char name[] = "/tmp/vamo_paths_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
  }
  void TearDown() override {
    const std::string config = folder + "/.config";
    // A test may leave `.config` as a folder, as a file or not at all. `rmdir` handles the folder
    // and `remove` the file, and a call with nothing to do simply fails. Both come before the last
    // `rmdir`, which only removes an empty folder.
    rmdir(config.c_str());
    std::remove(config.c_str());
    rmdir(folder.c_str());
  }
  std::string replace(std::string s) const {
    const std::size_t p = s.find("{tmp}");
    // The 5 is the length of "{tmp}"; only its first occurrence is replaced, and a text without it
    // is returned unchanged.
    if (p != std::string::npos) s.replace(p, 5, folder);
    return s;
  }
  std::string folder;
  // As a member it saves the environment before `SetUp` and restores it after `TearDown`. The
  // tests can therefore change variables freely, even when a failed assertion ends them early.
  environment_guard guard;
};

TEST_F(PathTest, FromEnvironment) {
  const path_case cases[] = {
    { "VAMO_PATH first", { { "VAMO_PATH", "/x" }, { "VAMO_GIMP_PATH", "/g" }, { "HOME", "/h" } },
      "/x/vamo/", "/x/.vamo" },
    { "VAMO_GIMP_PATH", { { "VAMO_GIMP_PATH", "/g" }, { "HOME", "/h" } }, "/g/vamo/", "/g/.vamo" },
    { "XDG_CONFIG_HOME for the folder only", { { "XDG_CONFIG_HOME", "/c" }, { "HOME", "/h" } },
      "/c/vamo/", "/h/.vamo" },
    { "HOME without .config", { { "HOME", "{tmp}" } }, "{tmp}/vamo/", "{tmp}/.vamo" },
    { "HOME then TMP", { { "HOME", "/h" }, { "TMP", "/t" } }, "/h/vamo/", "/h/.vamo" },
    { "TMPDIR alone", { { "TMPDIR", "/t" } }, "/t/vamo/", "/t/.vamo" },
    { "TMP before TEMP", { { "TEMP", "/e" }, { "TMP", "/t" } }, "/t/vamo/", "/t/.vamo" },
    { "TEMP before TMPDIR", { { "TEMP", "/e" }, { "TMPDIR", "/d" } }, "/e/vamo/", "/e/.vamo" },
    { "nothing set", {}, "/vamo/", "/.vamo" },
    { "empty VAMO_PATH counts as set", { { "VAMO_PATH", "" }, { "HOME", "/h" } }, "/vamo/", "/.vamo" },
  };
  for (const path_case &c : cases) {
    // Without this, variables of the previous row would stay set; a leftover `VAMO_PATH` would win
    // over everything after it.
    environment_guard::clear_all();
    for (const auto &e : c.env) setenv(e.first, replace(e.second).c_str(), 1);
    // The `compute_` functions read the environment on each call. `config_folder_path` keeps the
    // first answer of the process and could not serve for several rows.
    EXPECT_STREQ(vamo::compute_config_folder_path().data, replace(c.config).c_str()) << c.what;
    EXPECT_STREQ(vamo::compute_user_command_file_path().data, replace(c.user).c_str()) << c.what;
  }
}

TEST_F(PathTest, HomeConfigFolder) {
  environment_guard::clear_all();
  setenv("HOME", folder.c_str(), 1);
  const std::string config = folder + "/.config";
  // A file named .config is no folder.
  std::FILE *f = std::fopen(config.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(std::string(vamo::compute_config_folder_path().data), folder + "/vamo/");
  // The file must go before the folder can be made under the same name.
  std::remove(config.c_str());
  ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
  EXPECT_EQ(std::string(vamo::compute_config_folder_path().data), folder + "/.config/vamo/");
  // The user file stays directly under the home folder even though `.config` now exists; only the
  // folder path depends on it.
  EXPECT_EQ(std::string(vamo::compute_user_command_file_path().data), folder + "/.vamo");
}

TEST_F(PathTest, LongPathsAreKeptWhole) {
  environment_guard::clear_all();
  // The base has 2001 characters and each suffix 6, so both results must be 2007 long.
  const std::string base = "/" + std::string(2000, 'p');
  setenv("VAMO_PATH", base.c_str(), 1);
  EXPECT_EQ(std::string(vamo::compute_config_folder_path().data), base + "/vamo/");
  EXPECT_EQ(std::string(vamo::compute_user_command_file_path().data), base + "/.vamo");
}

TEST(PathDeathTest, BuiltinPathVariablesFromVamoPath) {
  // In this style the child starts the test program afresh instead of continuing from a fork, so
  // paths already computed by earlier tests are not inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A fresh process, where the paths are computed for the first time.
  EXPECT_EXIT(
      {
        setenv("VAMO_PATH", "/x", 1);
        vamo v;
        const bool ok = value_of(v, "_path_rc") == "/x/vamo/" && value_of(v, "_path_user") == "/x/.vamo" &&
                        std::string(vamo::config_folder_path()) == "/x/vamo/";
        // Computed once per process: later changes are not seen.
        setenv("VAMO_PATH", "/y", 1);
        vamo w;
        std::exit(ok && value_of(w, "_path_rc") == "/x/vamo/" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace

// ---- Runs through the command loop ----

namespace {

// True when the command loop runs items (a variable assignment item works).
bool has_command_loop() {
  // The assignment is given as the construction's command line; if items are not run, the variable
  // does not read "1" and the dependent tests are skipped.
  vamo v("_loop_probe=1", nullptr);
  return value_of(v, "_loop_probe") == "1";
}

} // namespace

TEST(LifecycleRuns, VariablesOfTheConstructionLineStay) {
  if (!has_command_loop()) GTEST_SKIP() << "the command loop is not built";
  // One name starts with an underscore and the other does not; both must survive the later run,
  // which assigns a third variable.
  vamo v("_global=5 plain=3", nullptr);
  KovoList<float> images(1);
  images[0].assign(1, 1, 1, 1, 0.0f);
  KovoList<char> names(1);
  v.run_command_line("_other=1", images, names);
  EXPECT_EQ(value_of(v, "_global"), "5");
  EXPECT_EQ(value_of(v, "plain"), "3");
  EXPECT_EQ(value_of(v, "_other"), "1");
}

TEST(LifecycleRuns, CustomCommandsOfTheConstructionRun) {
  if (!has_command_loop()) GTEST_SKIP() << "the command loop is not built";
  // The command's body refers to `$1`, so "set_status 5" runs "u done_5" and leaves "done_5" as
  // the status text.
  vamo v(nullptr, "set_status : u done_$1");
  KovoList<float> images;
  KovoList<char> names;
  v.run_command_line("set_status 5", images, names);
  ASSERT_FALSE(v.status_text.is_empty());
  EXPECT_STREQ(v.status_text.data, "done_5");
}

TEST(LifecycleRuns, DebugItemSwitchesDebugModeFromTheFirstItem) {
  if (!has_command_loop()) GTEST_SKIP() << "the command loop is not built";
  // The debug item comes last on purpose: its effect on the item before it shows that the line is
  // searched for it before the first item runs. Both spellings, with and without the dash, count.
  for (const char *line : { "u first_item_status -debug", "u first_item_status debug" }) {
    vamo v;
    KovoList<float> images;
    KovoList<char> names;
    output_capture out;
    v.run_command_line(line, images, names);
    EXPECT_TRUE(v.debug_mode) << line;
    // The first item already ran in debug mode: it shows in the debug lines.
    EXPECT_NE(out.text().find("first_item_status"), std::string::npos) << line;
  }
  vamo v;
  KovoList<float> images;
  KovoList<char> names;
  output_capture out;
  // The counterpart without the debug item: the same text must not appear, which proves that the
  // match in the loop came from debug output.
  v.run_command_line("u first_item_status", images, names);
  EXPECT_FALSE(v.debug_mode);
  EXPECT_EQ(out.text().find("first_item_status"), std::string::npos);
}

TEST(LifecycleRuns, FailedConstructionRunReportsAndRestores) {
  if (!has_command_loop()) GTEST_SKIP() << "the command loop is not built";
  const unsigned int initial = kovo::exception_mode();
  kovo::exception_mode(2, true);
  {
    output_capture out;
    try {
      // "v 1" raises the verbosity before the error occurs, and the abort message looked for below
      // depends on that.
      vamo v("v 1 error boom", nullptr);
      ADD_FAILURE() << "construction should fail";
    } catch (const vamo_exception &e) {
      EXPECT_STREQ(e.what(), "*** Error in ./ *** boom");
    }
    EXPECT_NE(out.text().find("Abort V'AMO interpreter (caught exception).\n"), std::string::npos) << out.text();
  }
  {
    // At verbosity 0 the abort message is not printed.
    output_capture out;
    EXPECT_THROW(vamo("error quiet", nullptr), vamo_exception);
    EXPECT_EQ(out.text().find("Abort V'AMO interpreter"), std::string::npos) << out.text();
  }
  // Two constructions have failed by now, and each had to put back the mode it found.
  EXPECT_EQ(kovo::exception_mode(), 2U);
  kovo::exception_mode(initial, true);
}

} // namespace lifecycle_test
