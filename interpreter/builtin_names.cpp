// The names of the built-in commands, their first-character index and the
// one-character shortcuts, which the command loop uses to tell built-in
// commands from custom ones, and the rows they are derived from
// (interpreter/command_list.h), checked as they are compiled.
#include "interpreter/command_table.h"
#include "interpreter/vamo.h"

#include <atomic>
#include <cstring>

namespace vamo_lang {

namespace command_table {

namespace {
constexpr bool policy = true, plain = false;
} // namespace

constexpr row rows[vamo::builtin_command_count] = {
#define VAMO_COMMAND(name, long_name, when, form, policy_flag, kind) \
  { name, long_name, rewrite::when, forms::form, policy_flag, code::kind },
#include "interpreter/command_list.h"
#undef VAMO_COMMAND
};

namespace {

constexpr unsigned int row_count = vamo::builtin_command_count;

constexpr int compare(const char *a, const char *b) {
  while (*a && *a == *b) ++a, ++b;
  return (unsigned char)*a - (unsigned char)*b;
}

// Rank of a first-character group: ASCII, except that '^' and '|' come last.
constexpr int group_rank(char c) { return c == '^' ? 1000 : c == '|' ? 1001 : (unsigned char)c; }

constexpr bool rows_grouped_and_sorted() {
  for (unsigned int i = 1; i < row_count; ++i) {
    const char *const a = rows[i - 1].name, *const b = rows[i].name;
    if (!a[0] || !b[0]) return false;
    if (a[0] == b[0] ? compare(a, b) >= 0 : group_rank(a[0]) >= group_rank(b[0])) return false;
  }
  return true;
}
static_assert(rows_grouped_and_sorted(),
              "rows grouped by first character ('^' and '|' last) and sorted within a group");

constexpr const row *find_row(const char *name) {
  for (const row &r : rows)
    if (!compare(r.name, name)) return &r;
  return nullptr;
}

// A short name stands for a command with code, is rewritten in some form,
// and takes every form and no policy flag of its own; any other row has
// no long name and no rewriting.
constexpr bool row_is_sound(const row &r) {
  if (r.kind != code::alias) return !r.long_name && r.when == rewrite::never;
  if (!r.long_name || r.when == rewrite::never || r.form != forms::any || r.policy) return false;
  const row *const target = find_row(r.long_name);
  return target && target->kind == code::handler;
}

constexpr bool rows_sound() {
  for (const row &r : rows)
    if (!row_is_sound(r)) return false;
  return true;
}
static_assert(rows_sound(), "every short name stands for a command with code");

} // namespace

const row *find(const char *name) {
  const int index = vamo::find_builtin_command(name);
  return index < 0 ? nullptr : &rows[index];
}

} // namespace command_table

const char *const vamo::builtin_command_table[vamo::builtin_command_count] = {
#define VAMO_COMMAND(name, ...) name,
#include "interpreter/command_list.h"
#undef VAMO_COMMAND
};

namespace {

// The one-character shortcuts: the short names of one character.
struct shortcut_array {
  const char *entries[128];
};

constexpr shortcut_array make_shortcut_array() {
  shortcut_array a{};
  for (const command_table::row &r : command_table::rows)
    if (r.kind == command_table::code::alias && !r.name[1] && (unsigned char)r.name[0] < 128)
      a.entries[(unsigned char)r.name[0]] = r.long_name;
  return a;
}

constexpr shortcut_array shortcuts = make_shortcut_array();

} // namespace

const char *const vamo::shortcut_table[128] = {
#define VAMO_SHORTCUT_ROW(i)                                                                    \
  shortcuts.entries[i], shortcuts.entries[i + 1], shortcuts.entries[i + 2],                     \
      shortcuts.entries[i + 3], shortcuts.entries[i + 4], shortcuts.entries[i + 5],             \
      shortcuts.entries[i + 6], shortcuts.entries[i + 7]
  VAMO_SHORTCUT_ROW(0),   VAMO_SHORTCUT_ROW(8),   VAMO_SHORTCUT_ROW(16),  VAMO_SHORTCUT_ROW(24),
  VAMO_SHORTCUT_ROW(32),  VAMO_SHORTCUT_ROW(40),  VAMO_SHORTCUT_ROW(48),  VAMO_SHORTCUT_ROW(56),
  VAMO_SHORTCUT_ROW(64),  VAMO_SHORTCUT_ROW(72),  VAMO_SHORTCUT_ROW(80),  VAMO_SHORTCUT_ROW(88),
  VAMO_SHORTCUT_ROW(96),  VAMO_SHORTCUT_ROW(104), VAMO_SHORTCUT_ROW(112), VAMO_SHORTCUT_ROW(120),
#undef VAMO_SHORTCUT_ROW
};

Kovo<int> vamo::builtin_command_ranges;

namespace {
// Set once the index is complete, so readers need no lock afterwards.
std::atomic<bool> ranges_ready(false);
} // namespace

void vamo::build_builtin_command_ranges() {
  if (ranges_ready.load(std::memory_order_acquire)) return;
  kovo::mutex_guard lock(kovo::kovo_lock::builtin_index);
  if (builtin_command_ranges.data) return;
  Kovo<int> ranges(128, 2, 1, 1, -1);
  for (unsigned int i = 0; i < builtin_command_count; ++i) {
    const int c = (signed char)builtin_command_table[i][0];
    if (c < 0) continue; // no name begins with a byte of 128 or more
    if (ranges(c, 0) < 0) ranges(c, 0) = (int)i;
    ranges(c, 1) = (int)i;
  }
  ranges.move_to(builtin_command_ranges);
  ranges_ready.store(true, std::memory_order_release);
}

int vamo::find_builtin_command(const char *name) {
  if (!name || !*name) return -1;
  const int c = (signed char)name[0];
  if (c < 0) return -1;
  build_builtin_command_ranges();
  int lo = builtin_command_ranges(c, 0), hi = builtin_command_ranges(c, 1);
  if (lo < 0) return -1;
  while (lo <= hi) {
    const int middle = (lo + hi) / 2;
    const int cmp = std::strcmp(builtin_command_table[middle], name);
    if (!cmp) return middle;
    if (cmp < 0) lo = middle + 1;
    else hi = middle - 1;
  }
  return -1;
}

} // namespace vamo_lang
