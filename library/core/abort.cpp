// The abort-flag registry: one entry per thread, guarded by the abort_flags lock.
#include "library/core/abort.h"

#include <thread>
#include <utility>
#include <vector>

namespace kovo_library {
namespace kovo {

namespace {

// Holds at most one entry per thread id, since entries are added only after a failed lookup under
// the same lock. The flags are not owned and must outlive their registration.
typedef std::vector<std::pair<std::thread::id, const std::atomic<bool> *>> registry_t;

registry_t &registry() {
  // Never destroyed: threads still running at process exit may poll it.
  static registry_t *const entries = new registry_t;
  return *entries;
}

// Lets lookups return a pointer that is never null, so abort_poll can dereference it unchecked.
const std::atomic<bool> *static_false_flag() {
  static const std::atomic<bool> flag(false);
  return &flag;
}

registry_t::iterator find_entry(registry_t &entries, std::thread::id id) {
  for (auto it = entries.begin(); it != entries.end(); ++it)
    if (it->first == id) return it;
  return entries.end();
}

} // namespace

// A null flag only reads: a thread without an entry gets the shared false flag and no entry is
// added.
const std::atomic<bool> *current_abort_flag(const std::atomic<bool> *flag) {
  const std::thread::id id = std::this_thread::get_id();
  mutex_guard guard(kovo_lock::abort_flags);
  registry_t &entries = registry();
  const auto it = find_entry(entries, id);
  if (it != entries.end()) {
    if (flag) it->second = flag;
    return it->second;
  }
  if (flag) {
    entries.emplace_back(id, flag);
    return flag;
  }
  return static_false_flag();
}

void remove_abort_flag() {
  const std::thread::id id = std::this_thread::get_id();
  mutex_guard guard(kovo_lock::abort_flags);
  registry_t &entries = registry();
  const auto it = find_entry(entries, id);
  if (it != entries.end()) entries.erase(it);
}

abort_flag_scope::abort_flag_scope(const std::atomic<bool> *flag) : previous(nullptr), had_previous(false) {
  const std::thread::id id = std::this_thread::get_id();
  mutex_guard guard(kovo_lock::abort_flags);
  registry_t &entries = registry();
  const auto it = find_entry(entries, id);
  if (it != entries.end()) {
    had_previous = true;
    previous = it->second;
    // A null flag hides the outer one rather than keeping it, so polls made inside this scope see
    // false.
    it->second = flag ? flag : static_false_flag();
  } else entries.emplace_back(id, flag ? flag : static_false_flag());
}

// Searches again because the entry may have moved or been removed since construction. It must run
// on the constructing thread, and nested scopes must end in reverse order: with A registered, then
// B, ending B puts A back and ending A erases the entry.
abort_flag_scope::~abort_flag_scope() {
  const std::thread::id id = std::this_thread::get_id();
  mutex_guard guard(kovo_lock::abort_flags);
  registry_t &entries = registry();
  const auto it = find_entry(entries, id);
  if (had_previous) {
    // Reached when remove_abort_flag() ran inside the scope: the outer registration is added anew.
    if (it != entries.end()) it->second = previous;
    else entries.emplace_back(id, previous);
  } else if (it != entries.end()) entries.erase(it);
}

} // namespace kovo
} // namespace kovo_library
