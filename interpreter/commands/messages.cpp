// Process-setting commands: `mutex` (the 256 user mutexes shared by every
// interpreter of the process), `network` (the load-from-network switch and
// time-out), `srand` (the library's random seed), `exec` (a shell command
// line) and `progress` (the progress value the front end polls). The
// message and verbosity commands (verbose, debug, echo, warn, error) are
// the loop's own.
#include "interpreter/commands/custom.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"
#include "library/io/external.h"

extern char **environ;

namespace vamo_lang {

namespace {

std::atomic<bool> &network_switch() {
  static std::atomic<bool> enabled{ true };
  return enabled;
}

// ---- User mutexes ----
//
// A user mutex belongs to the thread that locked it. Locking one that the
// thread already holds does nothing (locks do not nest); unlocking one that
// is not locked does nothing; unlocking one that another thread holds is an
// error. A thread that ends releases the user mutexes it still holds, and a
// thread waiting for a user mutex still sees the abort of its run.

struct user_mutex {
  bool locked = false;
  std::thread::id owner;
};

struct user_mutex_table {
  std::mutex guard;
  std::condition_variable released;
  user_mutex entries[256];
};

user_mutex_table &user_mutexes() {
  static user_mutex_table *const table = new user_mutex_table(); // never destroyed
  return *table;
}

void release_user_mutex(unsigned int index) {
  user_mutex_table &table = user_mutexes();
  {
    std::lock_guard<std::mutex> lock(table.guard);
    table.entries[index].locked = false;
  }
  table.released.notify_all();
}

// The user mutexes the calling thread holds, released when it ends.
struct held_mutexes {
  std::vector<unsigned int> indices;
  ~held_mutexes() {
    for (unsigned int index : indices) {
      user_mutex_table &table = user_mutexes();
      bool owned;
      {
        std::lock_guard<std::mutex> lock(table.guard);
        owned = table.entries[index].locked && table.entries[index].owner == std::this_thread::get_id();
      }
      if (owned) release_user_mutex(index);
    }
  }
};
thread_local held_mutexes this_thread_mutexes;

// Locks a user mutex, waiting for it; stops the run (KovoAbortException)
// when it is aborted first.
void lock_user_mutex(vamo &interp, unsigned int index) {
  user_mutex_table &table = user_mutexes();
  user_mutex &entry = table.entries[index];
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock<std::mutex> lock(table.guard);
  if (entry.locked && entry.owner == self) return;
  while (entry.locked) {
    loop::test_run_abort(interp);
    table.released.wait_for(lock, std::chrono::milliseconds(20));
  }
  entry.locked = true;
  entry.owner = self;
  lock.unlock();
  std::vector<unsigned int> &held = this_thread_mutexes.indices;
  held.erase(std::remove(held.begin(), held.end(), index), held.end());
  held.push_back(index);
}

// Unlocks a user mutex; false when another thread holds it.
bool unlock_user_mutex(unsigned int index) {
  user_mutex_table &table = user_mutexes();
  user_mutex &entry = table.entries[index];
  {
    std::lock_guard<std::mutex> lock(table.guard);
    if (!entry.locked) return true;
    if (entry.owner != std::this_thread::get_id()) return false;
  }
  release_user_mutex(index);
  std::vector<unsigned int> &held = this_thread_mutexes.indices;
  held.erase(std::remove(held.begin(), held.end(), index), held.end());
  return true;
}

command_result run_mutex(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument();
  // index[,lock]
  static const argument_forms::form forms[] = { { "%u%c", 1, 0 }, { "%u,%u%c", 2, 0 } };
  unsigned int index = 0, mode = 1;
  void *const targets[] = { &index, &mode };
  if (argument_forms::match_form(argument.c_str(), forms, targets) < 0) ctx.argument_error();
  if (index > 255 || mode > 1) ctx.argument_error();
  ctx.interp.print_message(ctx.images, "%s mutex #%u.", mode ? "Lock" : "Unlock", index);
  if (mode) {
    lock_user_mutex(ctx.interp, index);
  } else if (!unlock_user_mutex(index))
    ctx.error("Command 'mutex': Mutex #%u is locked by another thread.", index);
  return command_result::next_item;
}

// ---- network ----

command_result run_network(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument();
  int value = 0;
  if (!argument_forms::read_number(argument, value) || value < -1) ctx.argument_error();
  vamo &interp = ctx.interp;
  if (value == -1) interp.print_message(ctx.images, "Disable load-from-network.");
  else if (!value) interp.print_message(ctx.images, "Enable load-from-network, with no timeout.");
  else interp.print_message(ctx.images, "Enable load-from-network, with %ds timeout.", value);
  network_switch() = value != -1;
  kovo::network_mode(value != -1);
  if (value != -1) interp.network_timeout = value;
  return command_result::next_item;
}

// ---- srand ----

command_result run_srand(command_context &ctx) {
  vamo &interp = ctx.interp;
  const std::string &argument = ctx.peek_argument();
  double value = 0;
  if (argument_forms::read_number(argument, value)) {
    // Rounded half up, then the low 32 bits of the 64-bit integer (the
    // values no 64-bit integer holds saturate; NaN gives 0).
    const double rounded = std::floor(value + 0.5);
    std::int64_t whole = 0;
    if (std::isnan(rounded)) whole = 0;
    else if (rounded >= 9223372036854775807.0) whole = INT64_MAX;
    else if (rounded <= -9223372036854775808.0) whole = INT64_MIN;
    else whole = (std::int64_t)rounded;
    const unsigned int seed = (unsigned int)(std::uint64_t)whole;
    interp.print_message(ctx.images, "Set random generator seed to %u.", seed);
    kovo::srand((std::uint64_t)seed);
    ctx.consume_argument();
  } else {
    interp.print_message(ctx.images, "Set random generator seed to random.");
    kovo::srand();
  }
  return command_result::next_item;
}

// ---- exec ----

// Runs a shell command line as the C library's system() does (same result
// value: the wait status, -1 when no process could be made), with an
// argument vector and, unless `verbose`, the output of the whole command
// line discarded. The command runs in a process group of its own; while it
// runs, the run's abort test is polled, and when the run is to stop the group
// is ended (SIGTERM, then SIGKILL after a grace period) and the run stops.
int run_shell(const std::string &command_line, bool verbose, const vamo &interp) {
  // Started contained: the command ends with the process, even when the
  // process is killed, and a terminating signal ends its group.
  const std::string shell = kovo::find_in_path("sh");
  if (shell.empty()) return 127 << 8;
  kovo::child_stream in, out, err;
  in.kind = kovo::child_stream::keep;
  if (verbose) out.kind = err.kind = kovo::child_stream::keep;
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = kovo::start_contained(shell, { "sh", "-c", command_line }, in, out, err);
  if (pid < 0) return -1;
  struct forget_at_end {
    pid_t pid;
    ~forget_at_end() { kovo::forget_contained(pid); }
  } forget{ pid };

  using clock = std::chrono::steady_clock;
  const auto grace = std::chrono::milliseconds(500);
  auto pause = std::chrono::microseconds(500);
  bool stopping = false, killed = false;
  clock::time_point stop_time;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      status = -1;
      break;
    }
    if (!stopping && loop::is_run_aborted(interp)) {
      kill(-pid, SIGTERM);
      stopping = true;
      stop_time = clock::now();
    } else if (stopping && !killed && clock::now() - stop_time >= grace) {
      kill(-pid, SIGKILL);
      killed = true;
    }
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(10)) pause *= 2;
  }
  if (stopping) {
    // What the shell left of its group goes as well.
    kill(-pid, SIGKILL);
    loop::test_run_abort(interp);
  }
  return status;
}

command_result run_exec(command_context &ctx) {
  vamo &interp = ctx.interp;
  std::vector<char> buffer;
  {
    const std::string &argument = ctx.fetch_argument();
    buffer.assign(argument.begin(), argument.end());
    buffer.push_back(0);
  }
  kovo::unescape(buffer.data());
  restore_controls(buffer.data());
  std::string text(buffer.data());
  bool verbose = true;
  argument_forms::take_flag_prefix(text, verbose);
  interp.print_message(ctx.images, "Execute external command '%s' %s", clip_text(text.c_str()).c_str(),
                       verbose ? "in verbose mode.\n" : ".");
  int result = -1;
  if (!text.empty()) {
    kovo::mutex_guard lock(kovo::kovo_lock::external_programs);
    result = run_shell(text, verbose, interp);
  }
  char status[32];
  std::snprintf(status, sizeof(status), "%d", result);
  interp.status_text.assign();
  loop::make_text(status).move_to(interp.status_text);
  if (result) interp.print_message(ctx.images, "Command 'exec' returned error code '%d'.", result);
  return command_result::next_item;
}

// ---- progress ----

command_result run_progress(command_context &ctx) {
  vamo &interp = ctx.interp;
  const std::string &argument = ctx.fetch_argument();
  double value = 0;
  if (!argument_forms::read_number(argument, value)) {
    std::string expression(argument);
    restore_controls(expression);
    Kovo<float> no_image;
    Kovo<float> &reference = ctx.images.size ? ctx.images.back() : no_image;
    try {
      value = reference.eval(&reference, expression.c_str(), &ctx.images, &ctx.images);
    } catch (KovoException &e) {
      const char *message = e.what();
      if (const char *const colon = std::strstr(message, ": ")) message = colon + 2;
      const std::string kept(message);
      ctx.error("Command 'progress': Invalid argument '%s': %s",
                clip_text(expression.c_str(), 64).c_str(), kept.c_str());
    }
  }
  if (std::isnan(value) || value < 0) {
    value = -1;
    interp.print_message(ctx.images, "Disable progress index.");
  } else {
    if (value > 100) value = 100;
    interp.print_message(ctx.images, "Set progress index to %g%%.", value);
  }
  *interp.progress_value = (float)value;
  return command_result::next_item;
}

const command_entry message_commands[] = {
  { "mutex", run_mutex },       { "network", run_network }, { "srand", run_srand },
  { "exec", run_exec },         { "progress", run_progress },
};
const command_registrar messages_registrar(message_commands);

} // namespace

bool network_enabled() { return network_switch().load(); }

void link_message_commands() {}

} // namespace vamo_lang
