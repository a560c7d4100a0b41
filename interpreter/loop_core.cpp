// The command loop: runs a split command line item by item (debug items,
// substitution, the '+' prefix, shortcut and candidate names, selections and
// suffixes, the argument policy, the abort test, the dispatch), and ends
// every run: waiting for background work, checking for missing closers,
// the end display, translating library errors and aborts, restoring the
// verbosity and debug position and unregistering the run.
#include "interpreter/loop_internal.h"

#include <cmath>
#include <cstring>

namespace vamo_lang {

namespace {

using namespace loop;

const char *const vt_bold = "\x1b[1m";
const char *const vt_reset = "\x1b[0;0;0m";

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_selection_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '%' ||
         c == '+' || c == ',' || c == '-' || c == '.' || c == ':' || c == '^' || c == '_';
}

// Length of the shortcut name at the start of `t`, or 0 (a name recognised
// without table lookup, followed by the end, '[', or '.' then end or '.').
std::size_t shortcut_length(const char *t) {
  static const char *const long_forms[] = { "+3d", "-3d", "*3d", "/3d", "m*", "m/", "um", "!=",
                                            "fi",  "<<",  "<=",  "==",  ">=", ">>" };
  auto follows = [t](std::size_t l) {
    const char c = t[l];
    return !c || c == '[' || (c == '.' && (!t[l + 1] || t[l + 1] == '.'));
  };
  for (const char *form : long_forms) {
    const std::size_t l = std::strlen(form);
    if (!std::strncmp(t, form, l) && follows(l)) return l;
  }
  const char c = t[0];
  if (((c >= 'a' && c <= 'z') || std::strchr("%&^|*+-/<=>", c)) && c && follows(1)) return 1;
  return 0;
}

// Length of the candidate name at the start of `t`, or 0.
std::size_t candidate_length(const char *t) {
  std::size_t l = 0;
  while (l < 256 && is_name_char(t[l])) ++l;
  if (!l || l > 255 || (t[0] >= '0' && t[0] <= '9')) return 0;
  const char *const rest = t + l;
  if (!*rest) return l;
  if (rest[0] == '[' && rest[1]) return l;
  if (rest[0] == '.' && !rest[1]) return l;
  if (rest[0] == '.' && rest[1] == '.') return l;
  return 0;
}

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
    describe_images(interp, images, names, all);
    return;
  }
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
    show_images(interp, images, names, selection);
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

// Exit steps 1 to 6 of a run that ended without exception.
void normal_exit(vamo &interp, run_frame &frame, KovoList<float> &images, KovoList<char> &names,
                 Kovo<unsigned int> &local_counts, unsigned int stack_size_at_entry) {
  // 1. Background work, and its first error.
  join_background(frame, false);
  for (std::unique_ptr<run_background> &work : frame.background) {
    Kovo<char> command, message;
    if (work && work->first_error(command, message) && message.data && *message.data)
      throw vamo_exception(command.data, message.data);
  }
  frame.background.clear();
  // 2. Consistency.
  if (images.size != names.size)
    interp.throw_error(true, images, nullptr, nullptr,
                       "Internal error: Images (%u) and images names (%u) have different size, "
                       "at return point.",
                       images.size, names.size);
  if (!interp.call_stack.size)
    interp.throw_error(true, images, nullptr, nullptr,
                       "Internal error: Empty call stack at return point.");
  // 3. Scopes left by return or quit, or a missing closer.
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
  // 4. End display.
  if (interp.verbosity >= 1 && interp.images_changed && !interp.quit_requested &&
      !interp.return_requested && interp.call_stack.size == 1 && images.size)
    end_display(interp, images, names, local_counts);
  // 5.
  if (interp.debug_mode)
    interp.print_debug(images, "%sExit scope '%s/'.%s\n", vt_bold, current_scope(interp), vt_reset);
  // 6.
  if (interp.call_stack.size == 1) {
    if (interp.quit_requested) {
      if (interp.verbosity > 0 || interp.debug_mode) {
        kovo::mutex_guard lock(29);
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
  static const char open_prefix[] = "kovo::fopen(): Failed to open file '";
  static const char open_suffix[] = "' with mode 'rb'.";
  const std::size_t lp = sizeof(open_prefix) - 1, ls = sizeof(open_suffix) - 1;
  if (text.size() >= lp + ls && !text.compare(0, lp, open_prefix) &&
      !text.compare(text.size() - ls, ls, open_suffix))
    interp.throw_error(true, images, nullptr, name.empty() ? nullptr : name.c_str(),
                       "Unknown filename '%s'.", text.substr(lp, text.size() - lp - ls).c_str());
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

namespace loop {

// One item: steps 1 to 18 of the item loop. Returns false when the run must
// stop (the items ended or a command left the run).
bool run_item(vamo &interp, run_frame &frame, KovoList<char> &items, unsigned int &position,
              KovoList<float> &images, KovoList<char> &names, KovoList<float> &parent_images,
              KovoList<char> &parent_names, Kovo<unsigned int> &local_counts, bool *is_noarg,
              const char *parent_arguments, const Kovo<unsigned int> *selection) {
  // 1.
  frame.command_name.clear();
  if (frame.has_pending_debug) {
    interp.debug_line = frame.pending_debug_line;
    interp.debug_file = frame.pending_debug_file;
    frame.has_pending_debug = false;
  }
  frame.item_start = position;
  // 2. Debug-information items.
  while (is_debug_item(items[position])) {
    unsigned int line, file;
    if (read_debug_item(items[position].data, line, file)) {
      interp.debug_line = line;
      interp.debug_file = file;
      interp.has_debug_info = true;
    }
    if (++position >= items.size) return false;
  }
  // 3. Consistency, in debug mode.
  if (interp.debug_mode) {
    if (images.size != names.size)
      interp.throw_error("Internal error: Images (%u) and images names (%u) have different size.",
                         images.size, names.size);
    if (!interp.call_stack.size) interp.throw_error("Internal error: Empty call stack.");
    if (interp.call_stack.size >= 64) interp.throw_error("Call stack overflow (infinite recursion?).");
  }

  command_context ctx(interp, frame, items, position, images, names, parent_images, parent_names,
                      local_counts, is_noarg, parent_arguments, selection);
  ctx.item_index = position;
  // 4. Item source.
  if (frame.run_main_next) {
    frame.run_main_next = false;
    ctx.is_main_call = true;
    ctx.item_as_written = "_main_";
  } else {
    ctx.item_as_written = item_text(items[position]);
    ctx.item_is_marked = item_is_marked(items[position]);
  }
  // 5. The argument item.
  ctx.argument_index = next_real_item(interp, items, position, &frame);
  if (ctx.argument_index < items.size) {
    ctx.argument_raw = item_text(items[ctx.argument_index]);
    ctx.argument_is_marked = item_is_marked(items[ctx.argument_index]);
  }
  // 6. Substitution.
  if (ctx.item_is_marked) {
    const Kovo<char> expanded = expand_item(interp, ctx.item_as_written.c_str(), images, names,
                                            parent_images, parent_names, local_counts, selection,
                                            false);
    ctx.item_text = expanded.data ? expanded.data : "";
  } else
    ctx.item_text = ctx.item_as_written;
  // 7. Prefix.
  if (ctx.item_text == ",") {
    ++position;
    return true;
  }
  const char *t = ctx.item_text.c_str();
  if ((t[0] == '+' || t[0] == '-') && t[1] && t[1] != '.' && t[1] != '[' &&
      !(t[1] == '3' && t[2] == 'd')) {
    ctx.is_plus = t[0] == '+';
    ++t;
  }
  ctx.command_text = t;

  // 8, 9. Built-in or custom name.
  item_kind kind = item_kind::none;
  unsigned int bucket = 0;
  int index = -1;
  std::size_t length = shortcut_length(t);
  if (length) kind = item_kind::builtin;
  else if ((length = candidate_length(t))) {
    const std::string candidate(t, length);
    if (vamo::find_builtin_command(candidate.c_str()) >= 0) kind = item_kind::builtin;
    else if ((index = interp.find_command(candidate.c_str(), bucket)) >= 0) kind = item_kind::custom;
  }

  // 10. Selection and suffix.
  bool is_command = kind != item_kind::none;
  if (is_command) {
    restore_controls(ctx.command_text);
    const std::string &c = ctx.command_text;
    const std::size_t bracket = c.find('[');
    std::string name = c.substr(0, std::min(bracket, (std::size_t)255));
    if (bracket == std::string::npos) {
      if (name.size() >= 2 && name.back() == '.') {
        std::size_t dots = 0;
        while (dots < name.size() && name[name.size() - 1 - dots] == '.') ++dots;
        if (dots >= 4 || dots == name.size()) is_command = false;
        else {
          ctx.selection_text = "-" + std::to_string(dots);
          ctx.is_implicit_selection = false;
          name.erase(name.size() - dots);
        }
      }
    } else if (bracket < 256 && c.compare(bracket, std::string::npos, "[]") == 0) {
      ctx.is_implicit_selection = false; // explicit empty selection
    } else if (bracket < 256 && c.size() > bracket + 2 && c.back() == ']') {
      const std::string inside = c.substr(bracket + 1, c.size() - bracket - 2);
      bool valid = true;
      for (char ch : inside)
        if (!is_selection_char(ch)) valid = false;
      if (valid) {
        ctx.selection_text = inside;
        ctx.is_implicit_selection = false;
      } else
        is_command = false;
    } else
      is_command = false;
    if (is_command) {
      ctx.written_name = name;
      // A name that differs from the candidate (as "blur..x") is looked up again.
      if (kind == item_kind::builtin && !shortcut_length(t) &&
          vamo::find_builtin_command(name.c_str()) < 0) {
        kind = (index = interp.find_command(name.c_str(), bucket)) >= 0 ? item_kind::custom
                                                                        : item_kind::none;
      } else if (kind == item_kind::custom && name != std::string(t, length)) {
        if (vamo::find_builtin_command(name.c_str()) >= 0) kind = item_kind::builtin;
        else if ((index = interp.find_command(name.c_str(), bucket)) < 0) kind = item_kind::none;
      }
      is_command = kind != item_kind::none;
    }
  }
  if (!is_command) {
    kind = item_kind::none;
    ctx.written_name = ctx.command_text;
    ctx.selection_text.clear();
    ctx.is_implicit_selection = true;
  }
  const std::string &written = ctx.written_name;
  if (is_command) {
    // Selections of names that select other things than images.
    unsigned int n = images.size;
    const KovoList<char> *selection_names = &names;
    KovoList<char> no_names;
    if (!ctx.is_plus) {
      if (written == "wait" || written == "cursor") {
        n = 10;
        selection_names = &no_names;
      } else if (written == "e" || written == "echo" || written == "error" || written == "warn") {
        n = interp.call_stack.size;
        selection_names = &no_names;
      } else if (written == "i" || written == "input") {
        n = images.size + 1;
      } else if (written == "pass") {
        n = parent_images.size;
        selection_names = &parent_names;
      }
    }
    if (ctx.is_implicit_selection) {
      const unsigned int all = !ctx.is_plus && written == "pass" ? parent_images.size : images.size;
      if (all) {
        ctx.selection.assign(1, all, 1, 1);
        for (unsigned int i = 0; i < all; ++i) ctx.selection[i] = i;
      }
    } else if (!ctx.selection_text.empty())
      ctx.selection = interp.parse_selection(ctx.selection_text.c_str(), n, *selection_names,
                                             written.c_str(), true);
  } else if (images.size) {
    ctx.selection.assign(1, images.size, 1, 1);
    for (unsigned int i = 0; i < images.size; ++i) ctx.selection[i] = i;
  }

  // 11.
  position = ctx.argument_index;

  // 12. Policy flags.
  if (is_command) {
    const std::string &c = ctx.command_text;
    const bool plus = ctx.is_plus;
    if (!plus && (c == "v" || c == "verbose")) ctx.is_verbose = true;
    else if (written == "e" || written == "echo") ctx.is_echo = true;
    else if (!plus && written == "error") ctx.is_error = true;
    else if (written == "warn") ctx.is_warn = true;
    else if (!plus && (written == "i" || written == "input")) ctx.is_input = true;
    else if (!plus && c == "check") ctx.is_check = true;
    else if (!plus && c == "skip") ctx.is_skip = true;
  }

  // 13. Verbosity, before any message of this item.
  if (ctx.is_verbose) {
    ctx.verbosity_before = interp.verbosity;
    if (ctx.argument_raw == "-" || ctx.argument_raw == "+") {
      ctx.verbose_change = ctx.argument_raw[0];
      interp.verbosity += ctx.verbose_change == '+' ? 1 : -1;
    } else {
      const std::string &arg = ctx.fetch_argument();
      float value = 0;
      char end = 0;
      if (arg == "-" || arg == "+") {
        ctx.verbose_change = arg[0];
        interp.verbosity += ctx.verbose_change == '+' ? 1 : -1;
      } else if (kovo::sscanf_locked(arg.c_str(), "%f%c", &value, &end) == 1) {
        ctx.verbose_change = '=';
        const double level = std::floor((double)value + 0.5);
        interp.verbosity = level >= 2147483647.0 ? 2147483647
                         : level <= -2147483648.0 ? (int)-2147483647 - 1
                         : (int)level;
      } else
        interp.throw_error(true, images, nullptr, "verbose", "Command '%s': Invalid argument '%s'.",
                           "verbose", clip_text(arg.c_str()).c_str());
    }
  }

  // 14. Selection display text and the debug line of the item.
  if (interp.debug_mode ||
      (interp.verbosity > 0 && !ctx.is_check && !ctx.is_skip && !ctx.is_verbose && !ctx.is_echo &&
       !ctx.is_error && !ctx.is_warn)) {
    Kovo<char> display;
    vamo::format_selection(ctx.selection, names, 1, display);
    ctx.selection_display = display.data ? display.data : "";
  }
  if (interp.debug_mode) {
    if (ctx.command_text != ctx.item_as_written)
      interp.print_debug(images, "Item '%s' -> '%s', selection%s.", ctx.item_as_written.c_str(),
                         ctx.command_text.c_str(), ctx.selection_display.c_str());
    else
      interp.print_debug(images, "Item '%s', selection%s.", ctx.item_as_written.c_str(),
                         ctx.selection_display.c_str());
  }
  // 15.
  if (interp.run_starting) {
    interp.print_message(images, "Start V'AMO interpreter.");
    interp.run_starting = false;
  }
  // 16. Abort test.
  if (interp.abort_flag->load() || interp.thread_abort.load()) throw KovoAbortException();
  // 17. Dispatch.
  const command_result result =
      dispatch_item(ctx, kind, bucket, index < 0 ? 0U : (unsigned int)index);
  // 18.
  return result != command_result::leave_run;
}

} // namespace loop

vamo &vamo::run_items(KovoList<char> &items, unsigned int &position, KovoList<float> &images,
                      KovoList<char> &names, KovoList<float> &parent_images,
                      KovoList<char> &parent_names, Kovo<unsigned int> &local_counts,
                      bool *is_noarg, const char *parent_arguments,
                      const Kovo<unsigned int> *selection) {
  // 1. Nothing to run outside a block.
  const char *const scope = current_scope(*this);
  if (scope[0] != '*' && position >= items.size) {
    if (debug_mode) print_debug(images, "Return from empty command '%s/'.", scope);
    return *this;
  }
  check_stack_depth(*this, images);
  // 2. Registration.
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
      // 3. As many names as images.
      if (names.size > images.size) names.remove(images.size, names.size - 1);
      while (names.size < images.size) names.insert(make_text("[unnamed]"));
      // 4.
      if (debug_mode) {
        if (run_starting) {
          print_debug(images, "Start V'AMO interpreter (in debug mode).");
          print_debug(images, "Initial command line: '%s'.", command_line ? command_line : "");
          if (command_line) split_command_line(command_line);
        }
        print_debug(images, "%sEnter scope '%s/'.%s", vt_bold, current_scope(*this), vt_reset);
        run_starting = false;
      }
      // 6.
      if (!items.size && run_starting) {
        print_message(images, "Start V'AMO interpreter.");
        run_starting = false;
      }
      // Item loop.
      while (position < items.size && !quit_requested && !return_requested)
        if (!run_item(*this, frame, items, position, images, names, parent_images, parent_names,
                      local_counts, is_noarg, parent_arguments, selection))
          break;
      // Exit, steps 1 to 7.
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
  // 8.
  if (frame.left_by_endlocal && frame.has_pending_debug) {
    debug_line = frame.pending_debug_line;
    debug_file = frame.pending_debug_file;
  } else if (!frame.left_by_endlocal)
    debug_line = debug_line_at_entry;
  // 9, 10.
  unregister();
  return *this;
}

} // namespace vamo_lang
