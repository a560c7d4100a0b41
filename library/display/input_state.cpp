// The input state of a window: the named keys, the key histories, buttons
// and wheel with their broadcasts; the waits for input; the pacing waits of
// a window and of the whole process.
#include "library/display/display_internal.h"

#include <sys/time.h>

#include <chrono>

namespace kovo_library {

using namespace kovo_display_detail;

// Keeps a window's key, button and wheel state in relaxed atomics and lets other threads sleep
// until it changes. The setters store state, counters and is_event first and call
// broadcast_events() last; its release increment pairs with the acquire loads in the waits, so a
// waiter that sees the new count also sees the state. Press counters have a "taken" partner, and a
// press is pending while the two differ, so a quick press and release between two checks is still
// noticed. The pacing waits use the clock and no broadcasts. The order of this table fixes the
// index used for key_states and the key counters.
const unsigned int KovoDisplay::key_codes[KovoDisplay::key_count] = {
  0xFF1B,                                                                         // ESC
  0xFFBE, 0xFFBF, 0xFFC0, 0xFFC1, 0xFFC2, 0xFFC3, 0xFFC4, 0xFFC5, 0xFFC6, 0xFFC7, 0xFFC8, 0xFFC9, // F1-F12
  0xFF13,                                                                         // PAUSE
  '1', '2', '3', '4', '5', '6', '7', '8', '9', '0',
  0xFF08, 0xFF63, 0xFF50, 0xFF55, 0xFF09,                                         // BACKSPACE INSERT HOME PAGEUP TAB
  'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p',
  0xFFFF, 0xFF57, 0xFF56, 0xFFE5,                                                 // DELETE END PAGEDOWN CAPSLOCK
  'a', 's', 'd', 'f', 'g', 'h', 'j', 'k', 'l',
  0xFF0D, 0xFFE1,                                                                 // ENTER SHIFTLEFT
  'z', 'x', 'c', 'v', 'b', 'n', 'm',
  0xFFE2, 0xFF52, 0xFFE3, 0xFFEB, 0xFFE9,                 // SHIFTRIGHT ARROWUP CTRLLEFT APPLEFT ALT
  0x20, 0xFFEA, 0xFFEC, 0xFF67, 0xFFE4,                   // SPACE ALTGR APPRIGHT MENU CTRLRIGHT
  0xFF51, 0xFF54, 0xFF53,                                 // ARROWLEFT ARROWDOWN ARROWRIGHT
  0xFFB0, 0xFFB1, 0xFFB2, 0xFFB3, 0xFFB4, 0xFFB5, 0xFFB6, 0xFFB7, 0xFFB8, 0xFFB9, // PAD0-PAD9
  0xFFAB, 0xFFAD, 0xFFAA, 0xFFAF                          // PADADD PADSUB PADMUL PADDIV
};

namespace kovo {

void broadcast_events() {
  X11_info &X = X11_attr();
  // Counting comes before notifying, so that a woken waiter finds a changed count. The release
  // order publishes the relaxed stores made before it.
  X.event_generation.fetch_add(1, std::memory_order_release);
  X.event_condition.notify_all();
}

kovo_uint64 time_ms() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  // The microseconds are cut, not rounded: 12 s and 345678 us give 12345. This is wall-clock time
  // and can jump, so callers must cope with a smaller later value.
  return (kovo_uint64)tv.tv_sec * 1000 + (kovo_uint64)tv.tv_usec / 1000;
}

} // namespace kovo

namespace {

// Pushes 'code' on a history: the entries move one place towards the end.
void push(std::atomic<unsigned int> *history, unsigned int code) {
  // Runs from the oldest entry down, so each value is copied before it is overwritten; the other
  // direction would spread history[0] over the whole array. The last entry drops out.
  for (unsigned int k = KovoDisplay::history_size - 1; k > 0; --k)
    history[k].store(history[k - 1].load(std::memory_order_relaxed), std::memory_order_relaxed);
  history[0].store(code, std::memory_order_relaxed);
}

// One step of a steady rhythm of one call per 'milliseconds' on 'timer';
// returns the new timer. A late call (or a clock gone back) restarts it.
kovo_uint64 pace(kovo_uint64 timer, unsigned int milliseconds) {
  // A timer of 0 means no earlier call, so the first call waits about one full interval.
  if (!timer) timer = kovo::time_ms();
  const kovo_uint64 now = kovo::time_ms();
  // With timer 1000 and 40 ms, a call at 1010 sleeps 30 ms and returns 1040, even if the sleep ran
  // longer, so small delays do not add up. A call at 1040 or later returns its own time without
  // sleeping.
  if (now < timer || now >= timer + milliseconds) return now;
  sleep_ms((unsigned int)(timer + milliseconds - now));
  return timer + milliseconds;
}

// Sleeps until a broadcast after the one counted in 'generation'. The
// broadcasters take no lock, so each wait is bounded and the count retested.
void wait_broadcast_after(unsigned long generation) {
  kovo::X11_info &X = kovo::X11_attr();
  std::unique_lock<std::mutex> lock(X.event_mutex);
  // The caller must read 'generation' before it tests its condition. A broadcast after that read
  // then ends this loop at once; one that slips in between this test and the wait costs about 50
  // ms at most.
  while (X.event_generation.load(std::memory_order_acquire) == generation)
    X.event_condition.wait_for(lock, std::chrono::milliseconds(50));
}

} // namespace

namespace {

// The index of the named key of 'keysym', or key_count for none.
unsigned int named_key_index(unsigned int keysym) {
  // Letters are listed in lower case, so the code of 'Q' matches nothing. Callers must compare the
  // result with key_count before using it as an index.
  for (unsigned int k = 0; k < KovoDisplay::key_count; ++k)
    if (KovoDisplay::key_codes[k] == keysym) return k;
  return KovoDisplay::key_count;
}

bool is_control_flag_set(const KovoDisplay &disp) {
  // Both codes are in key_codes, so these indices are valid without a check. Being static, they
  // are searched for once.
  static const unsigned int control_left_index = named_key_index(0xFFE3),
                            control_right_index = named_key_index(0xFFE4);
  return disp.key_states[control_left_index].load(std::memory_order_relaxed) ||
         disp.key_states[control_right_index].load(std::memory_order_relaxed);
}

} // namespace

// With keysym 0 and is_pressed true, this only moves nonzero fronts back so that both histories
// start with 0, and clears is_event; nothing is broadcast. run_pass() uses it that way.
KovoDisplay &KovoDisplay::set_key_state(unsigned int keysym, bool is_pressed) {
  const unsigned int k = named_key_index(keysym);
  if (k < key_count) {
    // Stored before the control test below, so pressing a control key also counts as a control
    // press of that key.
    key_states[k].store(is_pressed, std::memory_order_relaxed);
    if (is_pressed) {
      if (is_control_flag_set(*this)) control_presses[k].fetch_add(1, std::memory_order_relaxed);
      key_presses[k].fetch_add(1, std::memory_order_relaxed);
    }
  }
  // A 0 in front is replaced by the next code instead of being pushed. Pressing 'a' gives keys a;
  // releasing it gives keys 0,a and released_keys a; pressing 'b' then gives keys b,a and
  // released_keys 0,a.
  if (is_pressed) {
    if (keys[0].load(std::memory_order_relaxed)) push(keys, keysym);
    else keys[0].store(keysym, std::memory_order_relaxed);
    if (released_keys[0].load(std::memory_order_relaxed)) push(released_keys, 0);
  } else {
    if (keys[0].load(std::memory_order_relaxed)) push(keys, 0);
    if (released_keys[0].load(std::memory_order_relaxed)) push(released_keys, keysym);
    else released_keys[0].store(keysym, std::memory_order_relaxed);
  }
  // Set before the broadcast, because woken waiters test this flag.
  is_event.store(keysym != 0, std::memory_order_relaxed);
  if (keysym) kovo::broadcast_events();
  return *this;
}

KovoDisplay &KovoDisplay::set_button_state(unsigned int button, bool is_pressed) {
  // Buttons 1, 2 and 3 become bits 1, 2 and 4. Another number gives 0, which leaves the mask as it
  // is, wakes nobody and keeps button - 1 from being used as an index.
  const unsigned int bit = button == 1 ? 1 : button == 2 ? 2 : button == 3 ? 4 : 0;
  if (is_pressed && bit) button_presses[button - 1].fetch_add(1, std::memory_order_relaxed);
  if (is_pressed) buttons.fetch_or(bit, std::memory_order_relaxed);
  else buttons.fetch_and(~bit, std::memory_order_relaxed);
  is_event.store(bit != 0, std::memory_order_relaxed);
  if (bit) kovo::broadcast_events();
  return *this;
}

KovoDisplay &KovoDisplay::set_wheel_state(int amount) {
  // Turns add up until clear_wheel(): +1, +1 and -1 leave 1.
  wheel.fetch_add(amount, std::memory_order_relaxed);
  is_event.store(amount != 0, std::memory_order_relaxed);
  if (amount) kovo::broadcast_events();
  return *this;
}

KovoDisplay &KovoDisplay::clear_events() {
  for (unsigned int k = 0; k < history_size; ++k) {
    keys[k].store(0, std::memory_order_relaxed);
    released_keys[k].store(0, std::memory_order_relaxed);
  }
  for (unsigned int k = 0; k < key_count; ++k) {
    key_states[k].store(false, std::memory_order_relaxed);
    // Pending presses are dropped by moving the marks up to the counters. The counters themselves
    // are not reset, as they only count upwards here.
    key_presses_seen[k].store(key_presses[k].load(std::memory_order_relaxed), std::memory_order_relaxed);
    key_presses_taken[k].store(key_presses[k].load(std::memory_order_relaxed), std::memory_order_relaxed);
    control_presses_taken[k].store(control_presses[k].load(std::memory_order_relaxed), std::memory_order_relaxed);
  }
  // Clearing counts as an event, so threads in wait_event() or wait_input() return and look at the
  // new state.
  is_event.store(true, std::memory_order_relaxed);
  kovo::broadcast_events();
  return *this;
}

KovoDisplay &KovoDisplay::clear_buttons() {
  for (unsigned int b = 0; b < 3; ++b)
    button_presses_taken[b].store(button_presses[b].load(std::memory_order_relaxed), std::memory_order_relaxed);
  buttons.store(0, std::memory_order_relaxed);
  is_event.store(true, std::memory_order_relaxed);
  kovo::broadcast_events();
  return *this;
}

KovoDisplay &KovoDisplay::clear_wheel() {
  wheel.store(0, std::memory_order_relaxed);
  is_event.store(true, std::memory_order_relaxed);
  kovo::broadcast_events();
  return *this;
}

// ---- The viewers' key and button checks ----

namespace {

// The key take_front_key() gives (0 for none), with its named-key index.
unsigned int front_key_of(const KovoDisplay &disp, unsigned int &index) {
  const unsigned int front = disp.keys[0].load(std::memory_order_relaxed);
  if (front) {
    // A key without a name is still returned, but with index key_count, since it has no counters.
    index = named_key_index(front);
    return front;
  }
  // A release pushes 0 in front, so a key that was pressed and let go since the last check sits in
  // second place. It is given only while it has a press not yet taken; otherwise the same old key
  // would be reported at each check.
  const unsigned int released = disp.keys[1].load(std::memory_order_relaxed);
  index = named_key_index(released);
  if (index < KovoDisplay::key_count && disp.key_presses[index].load(std::memory_order_relaxed) !=
                                          disp.key_presses_taken[index].load(std::memory_order_relaxed))
    return released;
  index = KovoDisplay::key_count;
  return 0;
}

} // namespace

// A key still held is returned on each call, a released one once. Several quick presses of one key
// before the call are taken together as one.
unsigned int KovoDisplay::take_front_key() {
  unsigned int index = key_count;
  const unsigned int key = front_key_of(*this, index);
  if (index < key_count)
    key_presses_taken[index].store(key_presses[index].load(std::memory_order_relaxed), std::memory_order_relaxed);
  return key;
}

bool KovoDisplay::has_pending_front_key() const {
  unsigned int index = key_count;
  // A held key that was already taken is not pending, and neither is an unnamed key, so
  // wait_input() can sleep while a key stays down.
  return front_key_of(*this, index) && index < key_count &&
         key_presses[index].load(std::memory_order_relaxed) != key_presses_taken[index].load(std::memory_order_relaxed);
}

KovoDisplay &KovoDisplay::take_key_presses() {
  for (unsigned int k = 0; k < key_count; ++k) {
    key_presses_taken[k].store(key_presses[k].load(std::memory_order_relaxed), std::memory_order_relaxed);
    control_presses_taken[k].store(control_presses[k].load(std::memory_order_relaxed), std::memory_order_relaxed);
  }
  return *this;
}

bool KovoDisplay::is_control_pending(unsigned int keysym) const {
  // Control being down now is enough, whatever the key. Otherwise the key needs an untaken press
  // made while control was down.
  if (is_control_flag_set(*this)) return true;
  const unsigned int k = named_key_index(keysym);
  return k < key_count &&
         control_presses[k].load(std::memory_order_relaxed) != control_presses_taken[k].load(std::memory_order_relaxed);
}

bool KovoDisplay::take_control_press(unsigned int keysym) {
  // Must be read before the mark moves, or the press would already look taken.
  const bool res = is_control_pending(keysym);
  const unsigned int k = named_key_index(keysym);
  if (k < key_count)
    control_presses_taken[k].store(control_presses[k].load(std::memory_order_relaxed), std::memory_order_relaxed);
  return res;
}

unsigned int KovoDisplay::take_buttons(unsigned int *held) {
  unsigned int res = 0;
  for (unsigned int b = 0; b < 3; ++b) {
    // The same loaded value is compared and stored, so a press that arrives in between stays
    // pending for the next call.
    const unsigned int presses = button_presses[b].load(std::memory_order_relaxed);
    if (presses != button_presses_taken[b].load(std::memory_order_relaxed)) res |= 1U << b;
    button_presses_taken[b].store(presses, std::memory_order_relaxed);
  }
  const unsigned int now = buttons.load(std::memory_order_relaxed);
  if (held) *held = now;
  // With button 1 clicked and already released and button 2 held, this returns 3 while *held is 2.
  return res | now;
}

KovoDisplay &KovoDisplay::wait_input(unsigned int held_buttons) {
  kovo::X11_info &X = kovo::X11_attr();
  is_event.store(false, std::memory_order_relaxed);
  for (;;) {
    // Read before the conditions are tested, so a change made after the tests ends the wait below
    // at once.
    const unsigned long generation = X.event_generation.load(std::memory_order_acquire);
    if (is_event.load(std::memory_order_relaxed) || is_closed.load(std::memory_order_relaxed) || !connection())
      break;
    // 'held_buttons' is the mask the caller already knows; both a new button and a released one
    // differ from it.
    bool is_pending = has_pending_front_key() || buttons.load(std::memory_order_relaxed) != held_buttons;
    for (unsigned int b = 0; b < 3 && !is_pending; ++b)
      is_pending = button_presses[b].load(std::memory_order_relaxed) !=
                   button_presses_taken[b].load(std::memory_order_relaxed);
    if (is_pending) break;
    wait_broadcast_after(generation);
  }
  return *this;
}

void KovoDisplay::wait_all_events() {
  kovo::X11_info &X = kovo::X11_attr();
  if (!connection()) return;
  // The count belongs to no single window, so one broadcast about another window also ends this
  // wait.
  wait_broadcast_after(X.event_generation.load(std::memory_order_acquire));
}

KovoDisplay &KovoDisplay::wait_event() {
  kovo::X11_info &X = kovo::X11_attr();
  // Events from before this call are forgotten. Broadcasts that leave is_event unset only cause
  // another round of the loop.
  is_event.store(false, std::memory_order_relaxed);
  for (;;) {
    const unsigned long generation = X.event_generation.load(std::memory_order_acquire);
    if (is_event.load(std::memory_order_relaxed) || is_closed.load(std::memory_order_relaxed) || !connection())
      break;
    wait_broadcast_after(generation);
  }
  return *this;
}

KovoDisplay &KovoDisplay::wait(unsigned int milliseconds) {
  timer = pace(timer, milliseconds);
  return *this;
}

namespace kovo {

void wait_ms(unsigned int milliseconds) {
  static std::atomic<bool> is_started(false);
  static std::atomic<kovo_uint64> timer(0);
  // The acquire load pairs with the release store, so a thread that skips the lock sees a set
  // timer. The second test under the lock keeps a late thread from resetting it.
  if (!is_started.load(std::memory_order_acquire)) {
    mutex_guard lock(kovo_lock::wait_timer);
    if (!is_started.load(std::memory_order_relaxed)) {
      timer.store(time_ms(), std::memory_order_relaxed);
      is_started.store(true, std::memory_order_release);
    }
  }
  timer.store(pace(timer.load(std::memory_order_relaxed), milliseconds), std::memory_order_relaxed);
}

} // namespace kovo
} // namespace kovo_library
