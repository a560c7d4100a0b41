// Test harness of the launcher (see launcher_harness.h).
#include "launcher_harness.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX has programs declare this variable themselves; run_environment walks it up to its null
// end.
extern char **environ;

namespace fs = std::filesystem;

namespace havrel_test {

// Binary mode keeps the bytes as they are, and a file that cannot be opened reads as an empty
// string.
std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A final newline adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives "a",
// "" and "b".
std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Returns an empty string if the folder cannot be made, which SetUp checks through bundle.base.
std::string make_temp_folder(const std::string &parent) {
  std::string pattern = parent + "/havrel-test-XXXXXX";
  if (!mkdtemp(&pattern[0])) return "";
  // mkdtemp creates the folder with mode 0700; other users must be able to pass through it when
  // the launcher runs as kOtherUser.
  chmod(pattern.c_str(), 0755);
  char resolved[PATH_MAX];
  // Tests compare paths as text, so symbolic links in the parent path are resolved here once.
  return realpath(pattern.c_str(), resolved) ? resolved : pattern;
}

void write_file(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Gives an empty string if the path is missing or is not a link.
std::string link_target(const std::string &path) {
  char buffer[PATH_MAX];
  const ssize_t n = readlink(path.c_str(), buffer, sizeof(buffer));
  // readlink writes no terminating null, so the length has to come from n.
  return n < 0 ? "" : std::string(buffer, n);
}

namespace {

// A capture file, already unlinked: only the descriptor refers to it.
int capture_file() {
  // mkstemp replaces the X characters in place, so this must be a writable array.
  char name[] = "/tmp/havrel-capture-XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) unlink(name);
  return fd;
}

// Closes the descriptor, so it can be called once per capture; a failed capture (-1) reads as
// empty text.
std::string read_back(int fd) {
  std::string text;
  if (fd < 0) return text;
  // The child's copies made by fork and dup2 share this file offset, which stands after the last
  // byte written.
  lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof(buffer))) > 0) text.append(buffer, n);
  close(fd);
  return text;
}

// Gives the test's own environment with the entries of over put in place of those with the same
// name.
std::vector<std::string> run_environment(const std::vector<std::string> &over) {
  std::vector<std::string> env;
  for (char **e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // The comparison includes the equals sign, so only whole names match: for an inherited PATH,
    // "PATH=/x" replaces it but "PATH_X=1" does not.
    for (const std::string &o : over) replaced |= o.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), over.begin(), over.end());
  return env;
}

// The pointers refer into the given strings, which must stay alive and unchanged until execve; the
// closing null is the end mark it requires.
std::vector<char *> c_vector(std::vector<std::string> &strings) {
  std::vector<char *> v;
  for (std::string &s : strings) v.push_back(&s[0]);
  v.push_back(nullptr);
  return v;
}

// Runs in the forked child and leaves by _exit, so the parent's exit handlers and buffered output
// are not run or written twice. The codes 120, 121 and 122 tell a failed chdir, change of user and
// execve apart.
[[noreturn]] void exec_child(const Invocation &call, int out, int err, std::vector<std::string> &argv,
                             std::vector<std::string> &env) {
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  if (!call.cwd.empty() && chdir(call.cwd.c_str()) != 0) _exit(120);
  if (call.user != static_cast<uid_t>(-1)) {
    // The user goes last: once root is given up, the process may no longer change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(call.user) != 0 || setuid(call.user) != 0) _exit(121);
  }
  std::vector<char *> cargv = c_vector(argv), cenv = c_vector(env);
  execve(call.program.c_str(), cargv.data(), cenv.data());
  _exit(122);
}

}  // namespace

// Output goes to files, not pipes, so a child that prints much cannot block while the parent only
// waits for its end.
RunResult run(const Invocation &call) {
  RunResult result;
  const int out = capture_file(), err = capture_file();
  std::vector<std::string> argv = {call.argv0.empty() ? call.program : call.argv0};
  argv.insert(argv.end(), call.args.begin(), call.args.end());
  std::vector<std::string> env = run_environment(call.env);
  const pid_t pid = fork();
  if (pid == 0) exec_child(call, out, err, argv, env);
  if (pid > 0) {
    int status = 0;
    bool done = false;
    // 3000 waits of 10 ms give the program about 30 seconds.
    for (int k = 0; k < 3000 && !done; ++k) {
      if (waitpid(pid, &status, WNOHANG) == pid) done = true;
      else usleep(10000);
    }
    // The second waitpid reaps the killed child. After a timeout or a death by signal,
    // result.status keeps its initial value.
    if (!done) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    } else if (WIFEXITED(status)) {
      result.status = WEXITSTATUS(status);
    }
  }
  result.out = read_back(out);
  result.err = read_back(err);
  return result;
}

// The blank after \x02 also ends the escape; a hex digit there would be read as part of it.
const char *const FakeBundle::kJunk = "junk that is no configuration\n\x01\x02 at all\n";

FakeBundle::FakeBundle(const std::string &launcher, const std::string &parent)
    : base(make_temp_folder(parent)), app(base + "/Havrel.app") {
  for (const char *folder : {"/Contents/MacOS", "/Contents/Resources/bin",
                             "/Contents/Resources/lib/gimp/2.0/interpreters",
                             "/Contents/Frameworks/python/bin", "/Contents/Frameworks/lib"})
    fs::create_directories(app + folder);
  // The parameter hides the method of the same name, hence this->.
  fs::copy_file(launcher, this->launcher());
  // The stub takes the host's place and leaves the record that read_host_record parses.
  fs::copy_file(HAVREL_STUB_HOST, host());
  chmod(this->launcher().c_str(), 0755);
  chmod(host().c_str(), 0755);
  write_file(pygimp(), kJunk);
}

FakeBundle::~FakeBundle() {
  // With an error code remove_all reports failures there and does not throw them out of the
  // destructor.
  std::error_code ignored;
  if (!base.empty()) fs::remove_all(base, ignored);
}

// A missing record means that the host was never started, so the record comes back as initialized.
HostRecord read_host_record(const std::string &path) {
  HostRecord record;
  if (access(path.c_str(), F_OK) != 0) return record;
  record.started = true;
  for (const std::string &line : split_lines(read_file(path))) {
    if (line.rfind("cwd=", 0) == 0) {
      record.cwd = line.substr(4);
    } else if (line.rfind("arg=", 0) == 0) {
      record.argv.push_back(line.substr(4));
    } else if (line.rfind("env=", 0) == 0) {
      // Only the first equals sign after the prefix splits: "env=A=b=c" stores "b=c" under A.
      const std::size_t eq = line.find('=', 4);
      if (eq != std::string::npos) record.env[line.substr(4, eq - 4)] = line.substr(eq + 1);
    }
  }
  return record;
}

std::vector<std::string> folder_entries(const std::string &folder) {
  std::vector<std::string> names;
  if (DIR *dir = opendir(folder.c_str())) {
    while (const dirent *entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  // readdir promises no order, so sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> launcher_logs(const std::string &folder) {
  // regex_match needs the whole name to fit, and the static pattern is compiled only once.
  static const std::regex pattern(
      R"(runGIMP-2\.10\.24-\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}-[A-Za-z0-9]{6}\.log)");
  std::vector<std::string> logs;
  for (const std::string &name : folder_entries(folder))
    if (std::regex_match(name, pattern)) logs.push_back(name);
  return logs;
}

// The lines start at the Appdir line, which is the third in the log, and must match to the
// character, trailing blanks included.
std::vector<std::string> expected_start_lines(const ExpectedStart &e) {
  const std::string fw = e.app + "/Contents/Frameworks";
  std::vector<std::string> lines = {
      "Current Appdir is " + e.app,
      kRule,
      "The current working directory is " + e.cwd,
      "Gimp version is 2.10.24",
      kRule,
      "PATH=" + e.app + "/Contents/Resources/bin:" + fw + ":" + fw + "/python:/usr/bin",
      "GEGL_PATH=" + e.app + "/Contents/Resources/lib/gegl-0.4",
      "BABL_PATH=" + e.app + "/Contents/Resources/lib/babl-0.1",
      "FONTCONFIG_PATH=" + fw + "/etc/fonts",
      "GTK_PATH=" + fw + "/lib/gtk-2.0/2.10.0",
      "GDK_PIXBUF_MODULE_FILE=" + fw + "/lib/gdk-pixbuf-2.0/2.10.0/loaders.cache",
      "GDK_PIXBUF_MODULEDIR=" + fw + "/lib/gdk-pixbuf-2.0/2.10.0/loaders",
      "LF_DB=" + fw + "/share/lensfun",
      "NUFRAW_LOCALEDIR=" + fw + "/nufraw/share/locale",
  };
  if (e.old_links) {
    lines.push_back("Deleted old mount point " + e.root + "/Havrel-2.10.24 successfully!");
    lines.push_back("Deleted old mount point " + e.root + "/lib-std successfully!");
    lines.push_back("Deleted old mount point " + e.root + "/gimplib-std successfully!");
  } else {
    // Unlike the two messages below, this one ends without a blank.
    lines.push_back("Unable to delete old mount point " + e.root + "/Havrel-2.10.24");
    lines.push_back("Unable to delete old mount point " + e.root + "/lib-std ");
    lines.push_back("Unable to delete old mount point " + e.root + "/gimplib-std ");
  }
  lines.push_back("Symlinked " + e.app + " successfully!");
  lines.push_back("Modifying pygimp.interp in relation to current location ...");
  lines.push_back("Modified pygimp.interp successfully.");
  // The additions bind tighter than the conditional, so each branch is a complete line.
  lines.push_back(e.folder_exists ? "Unable to create " + e.root + "/mytmpfolder! "
                                  : "Created " + e.root + "/mytmpfolder successfully! ");
  lines.push_back("The passed ARGs string is " + e.args);
  lines.push_back("Starting Gimp ... ");
  return lines;
}

// The check runs in a child because giving up root cannot be undone. A caller without root fails
// at setgroups and gets false.
bool other_user_can_use(const std::string &folder, const std::string &program) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(1);
    // access checks the real user, which setuid has changed too when called by root.
    _exit(access(folder.c_str(), W_OK | X_OK) == 0 && access(program.c_str(), X_OK) == 0 ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const std::string LauncherTest::kRoot = HAVREL_TEST_TMP_ROOT;
// The planted PATH and GEGL_PATH differ from the values in expected_start_lines, so an inherited
// value that slips through shows up in the log.
const std::vector<std::string> LauncherTest::kPlantedEnv = {
    "PATH=/planted/bin:/usr/local/bin:/usr/bin:/bin", "GEGL_PATH=/planted/gegl",
    "SECRET=s3cr3t", "HAVREL_PROBE=passed through"};

LauncherTest::LauncherTest() : bundle(HAVREL_TEST_LAUNCHER, fs::temp_directory_path().string()) {}

void LauncherTest::SetUp() {
  ASSERT_FALSE(bundle.base.empty());
  std::error_code ignored;
  // Leftovers of an earlier test must go: mkdir fails on an existing folder, and only_log_path
  // counts the logs in it.
  fs::remove_all(kRoot, ignored);
  ASSERT_EQ(mkdir(kRoot.c_str(), 0755), 0) << std::strerror(errno);
  // Like /tmp: everyone may create entries, only owners may remove them.
  ASSERT_EQ(chmod(kRoot.c_str(), 01777), 0);
}

RunResult LauncherTest::start(const std::vector<std::string> &args, uid_t user) {
  Invocation call;
  call.program = bundle.launcher();
  call.args = args;
  // A fixed working folder makes the one reported in the log predictable.
  call.cwd = bundle.base;
  call.env = kPlantedEnv;
  call.user = user;
  return run(call);
}

// Any other number of logs fails the test but does not stop it; the empty path then gives
// only_log_lines an empty list, so callers check the size before indexing.
std::string LauncherTest::only_log_path() {
  const std::vector<std::string> logs = launcher_logs(kRoot);
  EXPECT_EQ(logs.size(), 1u) << "logs in the root: " << logs.size();
  return logs.size() == 1 ? kRoot + "/" + logs[0] : "";
}

std::vector<std::string> LauncherTest::only_log_lines() {
  const std::string path = only_log_path();
  return path.empty() ? std::vector<std::string>{} : split_lines(read_file(path));
}

}  // namespace havrel_test
