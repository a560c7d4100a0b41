// Threads of the `parallel` command: set-up of a thread's interpreter from
// the interpreter that starts it, starting the threads with 8 MiB stacks,
// the thread body, and the join with its abort and error handling.
#include "interpreter/parallel.h"

#include <chrono>
#include <cstring>
#include <exception>

namespace vamo_lang {

namespace {

constexpr std::size_t thread_stack_size = 8 * 1024 * 1024;

} // namespace

// ---- Records ----

parallel_thread::parallel_thread() : interpreter(vamo::record_only_t{}) {
  own_bodies = interpreter.command_bodies;
  own_names = interpreter.command_names;
  own_flags = interpreter.command_argument_flags;
}

parallel_thread::~parallel_thread() {
  // The tables the interpreter used are the starting interpreter's: give it
  // its own back, so that it frees only what it owns.
  interpreter.command_bodies = own_bodies;
  interpreter.command_names = own_names;
  interpreter.command_argument_flags = own_flags;
  for (unsigned int s = 0; s < vamo::variable_slots; ++s) {
    interpreter.variable_values[s] = interpreter.variable_values_store + s;
    interpreter.variable_names[s] = interpreter.variable_names_store + s;
  }
}

void parallel_thread::set_up(vamo &parent, const Kovo<unsigned int> &parent_counts) {
  vamo &v = interpreter;
  // Command definitions: the starting interpreter's tables themselves.
  v.command_bodies = parent.command_bodies;
  v.command_names = parent.command_names;
  v.command_argument_flags = parent.command_argument_flags;

  // Variables: no local ones, copies of the global ones, the shared ones
  // in common.
  local_counts.assign(vamo::variable_slots, 1, 1, 1, 0U);
  const bool has_counts = parent_counts.data && parent_counts.size() >= vamo::variable_slots;
  for (unsigned int s = vamo::first_global_slot; s < vamo::first_shared_slot; ++s) {
    v.variable_values_store[s].assign(*parent.variable_values[s]);
    v.variable_names_store[s].assign(*parent.variable_names[s]);
    if (has_counts) local_counts[s] = parent_counts[s];
  }
  for (unsigned int s = vamo::first_shared_slot; s < vamo::variable_slots; ++s) {
    v.variable_values[s] = parent.variable_values[s];
    v.variable_names[s] = parent.variable_names[s];
  }

  // Call stack, with the thread's own scope.
  v.call_stack.assign(parent.call_stack);
  char scope[32];
  std::snprintf(scope, sizeof(scope), "*thread%u", index);
  v.call_stack.insert(kovo::make_text(scope));
  v.command_files.assign(parent.command_files);

  // Settings copied from the starting interpreter.
  v.status_text.assign(Kovo<char>(parent.status_text, false));
  v.light3d_texture.assign(Kovo<unsigned char>(parent.light3d_texture, false));
  v.focal_length3d = parent.focal_length3d;
  for (int k = 0; k < 3; ++k) v.light3d_position[k] = parent.light3d_position[k];
  v.specular_lightness3d = parent.specular_lightness3d;
  v.specular_shininess3d = parent.specular_shininess3d;
  v.render3d_mode = parent.render3d_mode;
  v.render3d_mode_dynamic = parent.render3d_mode_dynamic;
  v.double_sided3d = parent.double_sided3d;
  v.verbosity = parent.verbosity;
  v.debug_mode = parent.debug_mode;
  v.images_changed = parent.images_changed;
  v.newlines_other = parent.newlines_other;
  v.newlines_stdout = parent.newlines_stdout;
  v.debug_file = parent.debug_file;
  v.debug_line = parent.debug_line;
  v.start_time = parent.start_time;
  v.network_timeout = parent.network_timeout;
  v.extensionless_as_commands = parent.extensionless_as_commands;
  v.command_line = parent.command_line;

  // A thread's progress does not reach the front end; its abort flag is
  // its own (set from the starting interpreter's by the joining side).
  v.own_progress = 0.0f;
  v.progress_value = &v.own_progress;
  v.own_abort = parent.abort_flag && parent.abort_flag->load();
  v.abort_flag = &v.own_abort;
  v.thread_abort = false;
  v.run_starting = false;
  v.return_requested = false;
  v.quit_requested = false;
}

void parallel_thread::request_stop() {
  interpreter.thread_abort = true;
  interpreter.own_abort = true;
}

// ---- Thread body ----

void *run_parallel_thread(void *argument) {
  parallel_thread &record = *static_cast<parallel_thread *>(argument);
  vamo &interp = record.interpreter;
  {
    kovo::abort_flag_scope abort_scope(interp.abort_flag);
    interp.has_debug_info = false;
    unsigned int position = 0;
    bool failed = false;
    Kovo<char> command, message;
    try {
      interp.run_items(record.items, position, *record.images, *record.images_names,
                       *record.parent_images, *record.parent_images_names, record.local_counts,
                       nullptr, nullptr, record.selection);
    } catch (vamo_exception &e) {
      failed = true;
      kovo::make_text(e.command_name()).move_to(command);
      kovo::make_text(e.what()).move_to(message);
    } catch (...) {
      // Anything else (exhausted memory, say) ends the thread with an error
      // of its own interpreter rather than ending the process.
      std::string what = "unknown error";
      try {
        throw;
      } catch (std::exception &e) {
        what = e.what();
      } catch (...) {
      }
      failed = true;
      try {
        interp.throw_error(true, *record.images, nullptr, "parallel",
                           "Command 'parallel': Unexpected error in thread %u (%s).",
                           record.index, what.c_str());
      } catch (vamo_exception &e) {
        kovo::make_text(e.command_name()).move_to(command);
        kovo::make_text(e.what()).move_to(message);
      } catch (...) {
        kovo::make_text("parallel").move_to(command);
        kovo::make_text("Command 'parallel': Unexpected error in thread.").move_to(message);
      }
    }
    if (failed) {
      record.group->stop_all();
      record.error_command.assign();
      record.error_message.assign();
      command.move_to(record.error_command);
      message.move_to(record.error_message);
    }
  }
  record.group->notify_finished(record);
  return nullptr;
}

// ---- Groups ----

parallel_group::parallel_group(vamo &parent) : parent(parent) {}

parallel_group::~parallel_group() {
  // Never leave a thread running on lists that are about to go away.
  join(true);
}

std::size_t parallel_group::start(int &error) {
  error = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    parallel_thread &record = *records[i];
    pthread_attr_t attributes;
    bool has_attributes = !pthread_attr_init(&attributes);
    if (has_attributes && pthread_attr_setstacksize(&attributes, thread_stack_size)) {
      pthread_attr_destroy(&attributes);
      has_attributes = false;
    }
    {
      kovo::mutex_guard lock(kovo::kovo_lock::thread_join);
      record.running = true;
    }
    const int res = pthread_create(&record.thread, has_attributes ? &attributes : nullptr,
                                   run_parallel_thread, &record);
    if (has_attributes) pthread_attr_destroy(&attributes);
    if (res) {
      // This record and the following ones never run: nothing to join.
      kovo::mutex_guard lock(kovo::kovo_lock::thread_join);
      for (std::size_t j = i; j < records.size(); ++j) records[j]->running = false;
      error = res;
      return i;
    }
  }
  return records.size();
}

void parallel_group::stop_all() {
  for (std::unique_ptr<parallel_thread> &record : records)
    if (record) record->request_stop();
}

void parallel_group::notify_finished(parallel_thread &record) {
  {
    std::lock_guard<std::mutex> lock(finish_mutex);
    record.finished = true;
  }
  finish_signal.notify_all();
}

void parallel_group::join(bool abort) {
  for (std::unique_ptr<parallel_thread> &pointer : records) {
    if (!pointer) continue;
    parallel_thread &record = *pointer;
    bool was_running;
    {
      kovo::mutex_guard lock(kovo::kovo_lock::thread_join);
      was_running = record.running;
      if (was_running && abort) record.request_stop();
      record.running = false;
    }
    if (was_running) {
      {
        std::unique_lock<std::mutex> lock(finish_mutex);
        while (!record.finished) {
          // An abort of the starting interpreter reaches every thread.
          if (parent.abort_flag && parent.abort_flag->load()) stop_all();
          finish_signal.wait_for(lock, std::chrono::milliseconds(20));
        }
      }
      pthread_join(record.thread, nullptr);
    }
    if (record.interpreter.images_changed) parent.images_changed = true;
  }
}

bool parallel_group::first_error(Kovo<char> &command, Kovo<char> &message) const {
  for (const std::unique_ptr<parallel_thread> &record : records)
    if (record && record->error_message.data && *record->error_message.data) {
      command.assign(Kovo<char>(record->error_command, false));
      message.assign(Kovo<char>(record->error_message, false));
      return true;
    }
  return false;
}

void join_parallel_threads(parallel_group &group, bool abort) { group.join(abort); }

} // namespace vamo_lang
