// Support of the command loop: texts of items, control bytes, debug
// positions, block scopes on the call stack, the three loop stacks, the
// forward scans over items, text clipping and the guard against runaway
// recursion.
#include "interpreter/loop_internal.h"

#include <cstring>
#include <pthread.h>

namespace vamo_lang {

std::string clip_text(const char *text, std::size_t max) {
  if (!text) return std::string();
  const std::size_t length = std::strlen(text);
  if (length <= max) return std::string(text, length);
  // Head, "(...)" and tail: 38 + 5 + 37 for 80, 30 + 5 + 29 for 64.
  const std::size_t head = (max - 5) / 2 + ((max - 5) % 2), tail = max - 5 - head;
  return std::string(text, head) + "(...)" + std::string(text + length - tail, tail);
}

namespace loop {

bool item_is_marked(const Kovo<char> &item) {
  if (!item.data) return false;
  const std::size_t size = item.size();
  const std::size_t length = strnlen(item.data, size);
  return length + 1 < size && item.data[length + 1] != 0;
}

namespace {
inline bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
} // namespace

bool read_debug_item(const char *text, unsigned int &line, unsigned int &file) {
  const char *p = text + 1;
  if (!is_lower_hex(*p)) return false;
  unsigned int value = 0;
  for (; is_lower_hex(*p); ++p) value = value * 16 + (unsigned int)(*p <= '9' ? *p - '0' : *p - 'a' + 10);
  line = value;
  file = 0;
  if (*p == ',' && is_lower_hex(p[1])) {
    value = 0;
    for (++p; is_lower_hex(*p); ++p) value = value * 16 + (unsigned int)(*p <= '9' ? *p - '0' : *p - 'a' + 10);
    file = value;
  }
  return true;
}

// ---- Scopes ----

void push_scope(vamo &interp, const char *name) {
  std::string scope(name);
  if (interp.has_debug_info && interp.debug_line != ~0U)
    scope += "#" + std::to_string(interp.debug_line);
  interp.call_stack.insert(make_text(scope));
}

void pop_scope(vamo &interp) {
  if (interp.call_stack.size) interp.call_stack.remove();
}

const char *current_scope(const vamo &interp) {
  return interp.call_stack.size && interp.call_stack.back().data ? interp.call_stack.back().data : "";
}

void unwind_scopes(vamo &interp, unsigned int size) {
  while (interp.call_stack.size > size) {
    const char *const scope = current_scope(interp);
    if (is_block(scope, 'd')) drop_record(interp.do_count);
    else if (is_block(scope, 'f')) drop_record(interp.for_count);
    else if (is_block(scope, 'r')) drop_record(interp.repeat_count);
    interp.call_stack.remove();
  }
}

void clear_loop_stacks(vamo &interp) {
  interp.do_loops.assign();
  interp.for_loops.assign();
  interp.repeat_loops.assign();
  interp.do_count = interp.for_count = interp.repeat_count = 0;
}

// Records are rows of a (record size) x (capacity) image.
unsigned int *push_record(Kovo<unsigned int> &stack, unsigned int &count, unsigned int record_size) {
  const unsigned int capacity = stack.data && stack.width == record_size ? stack.height : 0;
  if (count >= capacity) {
    unsigned int new_capacity = 2 * capacity;
    if (new_capacity < 8) new_capacity = 8;
    Kovo<unsigned int> grown(record_size, new_capacity, 1, 1, 0U);
    if (count && capacity) std::memcpy(grown.data, stack.data, sizeof(unsigned int) * record_size * count);
    stack.assign();
    grown.move_to(stack);
  }
  unsigned int *const record = stack.data + (std::size_t)record_size * count;
  ++count;
  return record;
}

unsigned int *top_record(Kovo<unsigned int> &stack, unsigned int count, unsigned int record_size) {
  if (!count || !stack.data || stack.width != record_size || count > stack.height) return nullptr;
  return stack.data + (std::size_t)record_size * (count - 1);
}

// ---- Scans ----

const char *scan_text(const Kovo<char> &item) {
  const char *const text = item_text(item);
  return text[0] == '-' ? text + 1 : text;
}

unsigned int next_real_item(vamo &interp, const KovoList<char> &items, unsigned int index,
                            run_frame *frame) {
  unsigned int k = index + 1;
  while (k < items.size && is_debug_item(items[k])) {
    if (frame) {
      unsigned int line, file;
      if (read_debug_item(items[k].data, line, file)) {
        frame->has_pending_debug = true;
        frame->pending_debug_line = line;
        frame->pending_debug_file = file;
        interp.has_debug_info = true;
      }
    }
    ++k;
  }
  return k < items.size ? k : items.size;
}

namespace {
bool starts_with(const char *text, const char *prefix) {
  return !std::strncmp(text, prefix, std::strlen(prefix));
}
} // namespace

bool is_local_opener(const char *text) {
  if (text[0] == '+') ++text;
  else if (text[0] == '-' && text[1] == '-') text += 2;
  else if (text[0] == '-') ++text;
  return !std::strcmp(text, "local") || !std::strcmp(text, "l") || starts_with(text, "local.") ||
         starts_with(text, "l.") || starts_with(text, "local[") || starts_with(text, "l[");
}

bool is_local_closer(const char *text) {
  // One leading '-' is dropped; '+' and "--" make no closer.
  if (text[0] == '-' && text[1] != '-') ++text;
  return !std::strcmp(text, "endlocal") || !std::strcmp(text, "endl");
}

// ---- Recursion guard ----

namespace {

// Bytes of the calling thread's stack still free below the current frame,
// or ~0 when the bounds are unknown.
std::size_t free_stack_bytes() {
  static thread_local char *stack_low = nullptr;
  static thread_local char *stack_high = nullptr;
  static thread_local bool probed = false;
  if (!probed) {
    probed = true;
    pthread_attr_t attr;
    if (!pthread_getattr_np(pthread_self(), &attr)) {
      void *address = nullptr;
      std::size_t size = 0;
      if (!pthread_attr_getstack(&attr, &address, &size)) {
        stack_low = (char *)address;
        stack_high = stack_low + size;
      }
      pthread_attr_destroy(&attr);
    }
  }
  // The frame address, not a local's: instrumented builds may keep locals
  // on a separate stack.
  char *const here = (char *)__builtin_frame_address(0);
  if (!stack_low || here < stack_low || here >= stack_high) return ~(std::size_t)0;
  return (std::size_t)(here - stack_low);
}

// Reserve kept free for the commands of the deepest run and for the
// library calls they make.
constexpr std::size_t stack_reserve = 512 * 1024;

} // namespace

void check_stack_depth(vamo &interp, KovoList<float> &images) {
  if (interp.call_stack.size >= max_call_depth || free_stack_bytes() < stack_reserve)
    interp.throw_error(true, images, nullptr, nullptr, "Call stack overflow (infinite recursion?).");
}

} // namespace loop
} // namespace vamo_lang
