// Threads of the `parallel` command: the per-thread record with its own
// interpreter, the group of records of one `parallel` item (background work
// of the run that started it), the thread body and the join.
//
// A thread's interpreter shares with the interpreter that started it the
// command tables (the same lists, under their reader-writer lock), the variables
// whose names begin with "__" (the shared_variables lock), the image and name lists
// of the run, and sees the starting interpreter's abort flag through the
// joining side; it has its own copies of everything else. Its own abort flag
// is what its command loop and the library operations it runs poll, so that
// `quit` in a thread ends that thread only.
#ifndef VAMO_INTERPRETER_PARALLEL_H
#define VAMO_INTERPRETER_PARALLEL_H

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <vector>

#include "interpreter/loop_context.h"

namespace vamo_lang {

class parallel_group;

// One command line of a `parallel` item, run in a thread of its own.
struct parallel_thread {
  KovoList<char> *images_names = nullptr;         // names of the run (shared)
  KovoList<char> *parent_images_names = nullptr;  // parent names of the run
  KovoList<char> items;                           // the thread's command line, split
  parallel_group *group = nullptr;                // the group holding this record
  KovoList<float> *images = nullptr;              // images of the run (shared)
  KovoList<float> *parent_images = nullptr;       // parent images of the run
  Kovo<unsigned int> local_counts;                // 2,048 per-slot counts
  const Kovo<unsigned int> *selection = nullptr;  // selection of the calling command
  bool running = false;                           // started and not yet joined (thread_join lock)
  Kovo<char> error_command;                       // command of the error that ended the thread
  Kovo<char> error_message;                       // its message ("" when none)
  vamo interpreter;                               // the thread's own interpreter
  pthread_t thread{};
  std::atomic<bool> finished{ false };            // the thread body has ended
  unsigned int index = 0;                         // position in the group

  parallel_thread();
  ~parallel_thread();
  parallel_thread(const parallel_thread &) = delete;
  parallel_thread &operator=(const parallel_thread &) = delete;

  // Prepares the interpreter from `parent` (tables, variables, call stack
  // with "*thread<index>", settings) for the run that has `parent_counts`
  // as its local variable counts.
  void set_up(vamo &parent, const Kovo<unsigned int> &parent_counts);
  // Tells the thread to stop before its next item and in the library
  // operation it runs.
  void request_stop();

private:
  // The interpreter's own command tables, put back before it is destroyed
  // (while the thread runs it uses the starting interpreter's).
  KovoList<char> *own_bodies = nullptr, *own_names = nullptr, *own_flags = nullptr;
  friend class parallel_group;
};

// The records of one `parallel` item, in the order of its command lines.
class parallel_group : public run_background {
public:
  // `parent` is the interpreter that starts the threads.
  explicit parallel_group(vamo &parent);
  ~parallel_group() override;

  std::vector<std::unique_ptr<parallel_thread>> records;

  // Starts the thread of every record, in order, with an 8 MiB stack. When
  // a thread cannot be started, the records from it on are not running and
  // the function returns the index of the first one, with the system's
  // error number in `error`; it returns records.size() when all started.
  std::size_t start(int &error);

  // Waits for every running record, in order (each joined once). With
  // `abort`, each running record is told to stop just before it is waited
  // for. While waiting, an abort of the starting interpreter is passed on
  // to every record. The images-changed flags are ORed into the parent's.
  void join(bool abort) override;
  // The first record, in order, that ended with an error.
  bool first_error(Kovo<char> &command, Kovo<char> &message) const override;

  // Called by a thread body when it ends.
  void notify_finished(parallel_thread &record);
  // Tells every record to stop.
  void stop_all();

private:
  vamo &parent;
  std::mutex finish_mutex;
  std::condition_variable finish_signal;
};

// The thread body: registers the thread's abort flag, runs the record's
// items on the run's lists and keeps the first error; stops the siblings
// when the run fails.
void *run_parallel_thread(void *record);

// Waits for the records of a group (see parallel_group::join).
void join_parallel_threads(parallel_group &group, bool abort);

} // namespace vamo_lang

#endif
