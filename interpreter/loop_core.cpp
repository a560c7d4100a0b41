// The command loop: runs a split command line item by item (debug items,
// substitution, the '+' prefix, shortcut and candidate names, selections and
// suffixes, the argument policy, the abort test, the dispatch), and ends
// every run: waiting for background work, checking for missing closers,
// the end display, translating library errors and aborts, restoring the
// verbosity and debug position and unregistering the run.
#include "interpreter/loop_internal.h"
#include "interpreter/terminal_styles.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

namespace vamo_lang {

namespace {

using namespace loop;

// Waits for the background work of a run.
void join_background(run_frame &frame, bool abort) {
  for (std::unique_ptr<run_background> &work : frame.background)
    if (work) work->join(abort);
}

// The end display of a root run whose images changed (host "cli").
void end_display(vamo &interp, KovoList<float> &images, KovoList<char> &names,
                 Kovo<unsigned int> &local_counts) {
  const Kovo<char> host = interp.lookup_variable("_host", local_counts.data);
  if (!host.data || std::strcmp(host.data, "cli")) return;
  Kovo<unsigned int> all(1, images.size, 1, 1);
  for (unsigned int i = 0; i < images.size; ++i) all[i] = i;
  if (!vamo::has_screen()) {
    interp.describe_images(images, names, all, true);
    return;
  }
  if (kovo_library::KovoDisplay *const first = interp.display_window(0)) first->close_window();
  // 3D objects and other images, in their order.
  std::vector<unsigned int> objects, others;
  for (unsigned int i = 0; i < images.size; ++i) {
    const bool is_object = is_3d_object(images[i]);
    (is_object ? objects : others).push_back(i);
  }
  auto show_objects = [&]() {
    if (objects.empty()) return;
    std::string line = "d3d[";
    for (std::size_t k = 0; k < objects.size(); ++k) line += (k ? "," : "") + std::to_string(objects[k]);
    line += "]";
    KovoList<char> items = interp.split_command_line(line.c_str());
    interp.call_stack.insert(make_text(""));
    unsigned int position = 0;
    try {
      interp.run_items(items, position, images, names, images, names, local_counts, nullptr,
                       nullptr, nullptr);
    } catch (...) {
      pop_scope(interp);
      throw;
    }
    pop_scope(interp);
  };
  auto show_others = [&]() {
    if (others.empty()) return;
    Kovo<unsigned int> selection(1, (unsigned int)others.size(), 1, 1);
    for (std::size_t k = 0; k < others.size(); ++k) selection[k] = others[k];
    interp.show_images(images, names, selection, ~0U, ~0U, ~0U, false);
  };
  if (!objects.empty() && objects.front() == 0) {
    show_objects();
    show_others();
  } else {
    show_others();
    show_objects();
  }
}

// Whether a scope name reads '*', lower-case letters, '#' and a number.
bool scope_line(const char *scope, unsigned int &line) {
  if (scope[0] != '*') return false;
  const char *p = scope + 1;
  while (*p >= 'a' && *p <= 'z') ++p;
  if (p == scope + 1 || *p != '#' || !(p[1] >= '0' && p[1] <= '9')) return false;
  unsigned long value = 0;
  for (++p; *p >= '0' && *p <= '9'; ++p) value = value * 10 + (unsigned long)(*p - '0');
  if (*p) return false;
  line = (unsigned int)value;
  return true;
}

// The exit of a run that ended without exception: background work joined,
// consistency checked, scopes closed, end display, debug and end messages.
void normal_exit(vamo &interp, run_frame &frame, KovoList<float> &images, KovoList<char> &names,
                 Kovo<unsigned int> &local_counts, unsigned int stack_size_at_entry) {
  // Background work, and its first error; after `quit` the work is asked
  // to stop first.
  join_background(frame, interp.quit_requested);
  for (std::unique_ptr<run_background> &work : frame.background) {
    Kovo<char> command, message;
    if (work && work->first_error(command, message) && message.data && *message.data)
      throw vamo_exception(command.data, message.data);
  }
  frame.background.clear();
  // Consistency of the lists and of the call stack.
  if (images.size != names.size)
    interp.throw_error(true, images, nullptr, nullptr,
                       "Internal error: Images (%u) and images names (%u) have different size, "
                       "at return point.",
                       images.size, names.size);
  if (!interp.call_stack.size)
    interp.throw_error(true, images, nullptr, nullptr,
                       "Internal error: Empty call stack at return point.");
  // Scopes left by return or quit, or a missing closer.
  if (interp.quit_requested || interp.return_requested)
    unwind_scopes(interp, stack_size_at_entry);
  else {
    const char *const scope = current_scope(interp);
    const char *closer = nullptr, *opener = nullptr;
    if (scope[0] == '*') switch (scope[1]) {
      case 'd': closer = "while"; opener = "do"; break;
      case 'f': closer = "done"; opener = "for"; break;
      case 'i': closer = "endif"; opener = "if"; break;
      case 'r': closer = "done"; opener = "repeat"; break;
      case 'l':
        if (!frame.left_by_endlocal) {
          closer = "endlocal";
          opener = "local";
        }
        break;
      default: break;
      }
    if (closer) {
      unsigned int line = 0;
      if (scope_line(scope, line))
        interp.throw_error(true, images, nullptr, nullptr,
                           "A '%s' command is missing (for '%s', line #%u), before return point.",
                           closer, opener, line);
      interp.throw_error(true, images, nullptr, nullptr,
                         "A '%s' command is missing, before return point.", closer);
    }
  }
  // End display of the changed images at the outermost level.
  if (interp.verbosity >= 1 && interp.images_changed && !interp.quit_requested &&
      !interp.return_requested && interp.call_stack.size == 1 && images.size)
    end_display(interp, images, names, local_counts);
  // Debug trace of the scope left.
  if (interp.debug_mode)
    interp.print_debug(images, "%sExit scope '%s/'.%s\n", vt_bold, current_scope(interp), vt_reset);
  // End of the outermost run: a closing newline after `quit`, else the
  // end message.
  if (interp.call_stack.size == 1) {
    if (interp.quit_requested) {
      if (interp.verbosity > 0 || interp.debug_mode) {
        kovo::mutex_guard lock(kovo::kovo_lock::console);
        std::fputc('\n', kovo::output());
        std::fflush(kovo::output());
      }
    } else {
      interp.print_message(images, "End V'AMO interpreter.\n");
      interp.quit_requested = true;
    }
  }
}

// Translation of a library error raised by the command `name`.
[[noreturn]] void translate_library_error(vamo &interp, KovoList<float> &images, const char *what,
                                          const std::string &name) {
  std::string text(what ? what : "");
  if (!text.compare(0, 19, "[vamo_math_parser] ")) text.erase(0, 19);
  // A file that cannot be read is an unknown file name; the system's reason
  // that follows the library's message stays, unless it only says that the
  // file does not exist.
  static const char open_prefix[] = "kovo::fopen(): Failed to open file '";
  static const char open_suffix[] = "' with mode 'rb'.";
  const std::size_t lp = sizeof(open_prefix) - 1, ls = sizeof(open_suffix) - 1;
  const std::size_t suffix_at = text.rfind(open_suffix);
  if (!text.compare(0, lp, open_prefix) && suffix_at != std::string::npos && suffix_at >= lp) {
    std::string reason = text.substr(suffix_at + ls);
    if (reason == kovo::system_reason(ENOENT)) reason.clear();
    if (reason.empty() || reason[0] == ' ')
      interp.throw_error(true, images, nullptr, name.empty() ? nullptr : name.c_str(), "Unknown filename '%s'.%s",
                         text.substr(lp, suffix_at - lp).c_str(), reason.c_str());
  }
  // The library's name becomes the interpreter's in the prefixes of image
  // methods, list methods and free functions.
  static const char *const markers[] = { "Kovo<", "KovoList<", "kovo:" };
  for (const char *marker : markers)
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + 1))
      text.replace(at, 4, "vamo");
  if (name.empty()) interp.throw_error(true, images, nullptr, nullptr, "%s", text.c_str());
  // An image method's message, with or without its instance prefix, loses
  // everything up to its method name.
  bool is_image_method = !text.compare(0, 5, "vamo<");
  if (!is_image_method && !text.compare(0, 10, "[instance(")) {
    const std::size_t close = text.find("] ");
    is_image_method = close != std::string::npos && !text.compare(close + 2, 5, "vamo<");
  }
  if (is_image_method) {
    const std::size_t frame = text.find(">: ");  // run-time errors of expressions: "vamo<T>: "
    const std::size_t cut = text.find("(): ");
    if (frame != std::string::npos && frame < cut && frame < text.find("::")) text.erase(0, frame + 3);
    else if (cut != std::string::npos) text.erase(0, cut + 4);
  }
  interp.throw_error(true, images, nullptr, name.c_str(), "Command '%s': %s", name.c_str(),
                     text.c_str());
}

} // namespace

vamo &vamo::run_items(KovoList<char> &items, unsigned int &position, KovoList<float> &images,
                      KovoList<char> &names, KovoList<float> &parent_images,
                      KovoList<char> &parent_names, Kovo<unsigned int> &local_counts,
                      bool *is_noarg, const char *parent_arguments,
                      const Kovo<unsigned int> *selection) {
  // Nothing to run outside a block.
  const char *const scope = current_scope(*this);
  if (scope[0] != '*' && position >= items.size) {
    if (debug_mode) print_debug(images, "Return from empty command '%s/'.", scope);
    return *this;
  }
  check_stack_depth(*this, images);
  // Registration as a running instance (for the expression hooks).
  const bool registered = push_running_instance(this, &images, &names, &parent_images,
                                                &parent_names, &local_counts, selection);
  auto unregister = [&]() {
    if (registered)
      pop_running_instance(this, &images, &names, &parent_images, &parent_names, &local_counts,
                           selection);
  };
  run_frame frame;
  const int verbosity_at_entry = verbosity;
  const unsigned int stack_size_at_entry = call_stack.size;
  const unsigned int debug_line_at_entry = debug_line;
  try {
    try {
      // As many names as images.
      if (names.size > images.size) names.remove(images.size, names.size - 1);
      while (names.size < images.size) names.insert(make_text("[unnamed]"));
      // Debug trace of the start and of the scope entered.
      if (debug_mode) {
        if (run_starting) {
          print_debug(images, "Start V'AMO interpreter (in debug mode).");
          print_debug(images, "Initial command line: '%s'.", command_line ? command_line : "");
          if (command_line) split_command_line(command_line);
        }
        print_debug(images, "%sEnter scope '%s/'.%s", vt_bold, current_scope(*this), vt_reset);
        run_starting = false;
      }
      // Start message of an empty command line.
      if (!items.size && run_starting) {
        print_message(images, "Start V'AMO interpreter.");
        run_starting = false;
      }
      // Item loop.
      while (position < items.size && !quit_requested && !return_requested)
        if (!run_item(*this, frame, items, position, images, names, parent_images, parent_names,
                      local_counts, is_noarg, parent_arguments, selection))
          break;
      // Normal exit.
      normal_exit(*this, frame, images, names, local_counts, stack_size_at_entry);
      verbosity = verbosity_at_entry;
    } catch (KovoAbortException &) {
      join_background(frame, true);
      frame.background.clear();
      if (verbosity > 1 || debug_mode)
        print_message(images, "Abort V'AMO interpreter (caught abort signal).");
      clear_loop_stacks(*this);
      position = items.size;
      images_changed = false;
      quit_requested = true;
    } catch (KovoException &e) {
      join_background(frame, true);
      frame.background.clear();
      translate_library_error(*this, images, e.what(), frame.command_name);
    } catch (std::bad_alloc &) {
      // Memory ran out outside the library's own checks (texts, tables).
      join_background(frame, true);
      frame.background.clear();
      translate_library_error(*this, images, "Failed to allocate memory.", frame.command_name);
    }
  } catch (vamo_exception &) {
    join_background(frame, true);
    unwind_scopes(*this, stack_size_at_entry);
    unregister();
    throw;
  } catch (...) {
    join_background(frame, true);
    unwind_scopes(*this, stack_size_at_entry);
    unregister();
    throw;
  }
  // The debug position: the pending one after `endlocal`, else the one at
  // entry.
  if (frame.left_by_endlocal && frame.has_pending_debug) {
    debug_line = frame.pending_debug_line;
    debug_file = frame.pending_debug_file;
  } else if (!frame.left_by_endlocal)
    debug_line = debug_line_at_entry;
  // Registration withdrawn.
  unregister();
  return *this;
}

} // namespace vamo_lang
