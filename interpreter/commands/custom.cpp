// Commands on the interpreter's commands and variables: `command` (add
// definitions from a file, a web address or a text), `uncommand` (remove
// them), `pass` (bring images of the calling scope into the current one) and
// `store` (move images into a variable). `status` and `noarg` are the loop's.
#include "interpreter/commands/custom.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"
#include "library/io/external.h"
#include "library/io/other_formats.h"

namespace vamo_lang {

namespace {

using loop::make_text;

// ---- command ----

bool is_directory(const char *path) {
  struct stat info;
  // stat() returns 0 on success, so a path that does not exist gives false here and goes on to
  // fopen(). The test is needed because fopen() with "rb" can succeed on a directory and fail only
  // once it is read.
  return !stat(path, &info) && S_ISDIR(info.st_mode);
}

bool is_web_address(const char *text) {
  return !strncasecmp(text, "http://", 7) || !strncasecmp(text, "https://", 8);
}


// Completes the open log line of `command` or `uncommand`.
void complete_line(const char *format, ...) KOVO_PRINTF(1, 2);
// Prints whether or not messages are on, so callers test ctx.messages_on() first. The console lock
// covers both the print and the flush, which keeps output from other threads that take the lock
// out of the middle of the piece.
void complete_line(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  {
    kovo::mutex_guard lock(kovo::kovo_lock::console);
    std::vfprintf(kovo::output(), format, ap);
    std::fflush(kovo::output());
  }
  va_end(ap);
}

// Reads an open command file and closes it.
void read_definitions(vamo &interp, std::FILE *file, const char *name, unsigned int &new_count,
                      unsigned int &replaced_count) {
  // This function owns `file` from the call on: it is closed when parsing throws as well as on the
  // normal path, so a caller must not close it again.
  try {
    interp.read_command_file(file, name, &new_count, &replaced_count);
  } catch (...) {
    std::fclose(file);
    throw;
  }
  // The definitions are already in the interpreter at this point, so a failed close is only a
  // warning and the command still counts as done.
  if (std::fclose(file)) kovo::warn("kovo::fclose(): Error code %d returned during file closing.", errno);
}

// Tries three readings of the argument in order: a file that can be opened, a web address, then
// the definitions themselves. An existing file therefore wins over a text that could also be
// parsed as a definition. All three branches fill the same two counters, which complete the log
// line at the end.
command_result run_command(command_context &ctx) {
  vamo &interp = ctx.interp;
  std::string text = ctx.fetch_argument();
  restore_controls(text);
  // The interpreter's debug mode is the default; take_flag_prefix gets both variables by
  // reference, so the text used below is what it leaves.
  bool with_debug_info = interp.debug_mode;
  argument_forms::take_flag_prefix(text, with_debug_info);
  const std::string shown = ctx.messages_on() ? clip_text(text.c_str()) : std::string();
  unsigned int new_count = 0, replaced_count = 0;

  std::FILE *const file = is_directory(text.c_str()) ? nullptr : std::fopen(text.c_str(), "rb");
  if (file) {
    interp.print_message(ctx.images, "Import commands from file '%s'%s", shown.c_str(),
                         with_debug_info ? " with debug info" : "");
    // A null name stands for no debug info; otherwise the definitions are read with the path they
    // came from.
    read_definitions(interp, file, with_debug_info ? text.c_str() : nullptr, new_count, replaced_count);
  } else if (is_web_address(text.c_str())) {
    interp.print_message(ctx.images, "Import commands from URL '%s'%s", shown.c_str(),
                         with_debug_info ? " with debug info" : "");
    // Definitions are code: fetched over HTTPS only, never in the clear.
    if (strncasecmp(text.c_str(), "https://", 8))
      ctx.error("Command 'command': Unable to load custom command file '%s' from network.",
                clip_text(text.c_str()).c_str());
    char local[256] = { 0 };
    // Writes the path of the downloaded file into `local`. The timeout is tested before the cast
    // because a negative value would turn into a huge unsigned one: -1 would become 4294967295
    // instead of 0.
    kovo::load_network_https(text.c_str(), local,
                             interp.network_timeout > 0 ? (unsigned int)interp.network_timeout : 0U);
    std::FILE *const downloaded = std::fopen(local, "rb");
    if (!downloaded) {
      std::remove(local);
      ctx.error("Command 'command': Unable to load custom command file '%s' from network.",
                shown.c_str());
    }
    // The downloaded definitions are read quietly.
    Kovo<char> status(interp.status_text, false);
    // Reading definitions may change the status text, and the user's settings would make it print,
    // so all three are saved here and put back by `restore`.
    const int verbosity = interp.verbosity;
    const bool debug_mode = interp.debug_mode;
    interp.verbosity = 0;
    interp.debug_mode = false;
    // Run on success and on failure alike. read_definitions has closed the downloaded file by then
    // in both cases, so the temporary copy can be removed here.
    auto restore = [&]() {
      interp.status_text.assign();
      status.move_to(interp.status_text);
      interp.verbosity = verbosity;
      interp.debug_mode = debug_mode;
      std::remove(local);
    };
    try {
      // With debug info, the name passed is the web address and not the temporary path, which is
      // about to be deleted.
      read_definitions(interp, downloaded, with_debug_info ? text.c_str() : nullptr, new_count,
                       replaced_count);
    } catch (...) {
      restore();
      throw;
    }
    restore();
  } else {
    interp.print_message(ctx.images, "Import custom commands from expression '%s'", shown.c_str());
    // kovo::unescape rewrites a C string in place, so it gets a writable copy of the text with its
    // own terminating NUL.
    std::vector<char> definitions(text.begin(), text.end());
    definitions.push_back(0);
    kovo::unescape(definitions.data());
    // The name is null here whatever with_debug_info says, since a text given on the command line
    // has no source file.
    interp.define_commands(definitions.data(), nullptr, &new_count, &replaced_count);
  }

  if (ctx.messages_on()) {
    // Counted after the definitions were added, so the total includes them. With 3 new and 1
    // replaced the line ends in "(3 new, 1 replaced, total: ...)"; when nothing was new, the last
    // form is used, even for 0 replaced.
    const unsigned int total = interp.count_commands();
    if (new_count && replaced_count)
      complete_line(" (%u new, %u replaced, total: %u).", new_count, replaced_count, total);
    else if (new_count)
      complete_line(" (%u new, total: %u).", new_count, total);
    else
      complete_line(" (%u replaced, total: %u).", replaced_count, total);
  }
  return command_result::next_item;
}

// ---- uncommand ----

command_result run_uncommand(command_context &ctx) {
  // "*" removes everything; any other argument is a list of names separated by commas. The "*"
  // form logs after the removal because its message needs the count, while the list form opens its
  // line first and completes it with the results.
  vamo &interp = ctx.interp;
  const std::string text = ctx.fetch_argument();
  if (text == "*") {
    const unsigned int count = interp.remove_all_commands();
    interp.print_message(ctx.images, "Discard definitions of all custom commands (%u command%s).",
                         count, count > 1 ? "s" : "");
    return command_result::next_item;
  }
  // Split before restore_controls runs on each name, so a character that it brings back cannot act
  // as a separator.
  const std::vector<std::string> names = argument_forms::split_at_commas(text);
  const char *const plural = names.size() > 1 ? "s" : "";
  unsigned int found = 0, left = 0;
  interp.print_message(ctx.images, "Discard definition%s of custom command%s '%s'", plural, plural,
                       clip_text(text.c_str()).c_str());
  // Taken by value because restore_controls changes the string. Empty names are skipped, and a
  // name with no definition is not an error: it just does not add to `found`.
  for (std::string name : names) {
    restore_controls(name);
    if (!name.empty() && interp.remove_command(name.c_str())) ++found;
  }
  left = interp.count_commands();
  if (ctx.messages_on())
    complete_line(" (%u found, %u command%s left).", found, left, left > 1 ? "s" : "");
  return command_result::next_item;
}

// ---- pass ----

command_result run_pass(command_context &ctx) {
  // The selection holds indices into the calling scope's list (ctx.parent_images), not into the
  // current one. Mode -1 inserts nothing, 0 copies, 1 shares, and 2, the default, shares what it
  // can and copies images that are already lent.
  vamo &interp = ctx.interp;
  const std::string &argument = ctx.peek_argument();
  int mode = 2, value = 0;
  // The argument is consumed only when it is a number from -1 to 2. Anything else, such as "5" or
  // the name of a command, stays in place as the next item and mode 2 applies.
  if (argument_forms::read_number(argument, value) && value >= -1 && value <= 2) {
    mode = value;
    ctx.consume_argument();
  }
  const Kovo<unsigned int> &selection = ctx.selection;
  const unsigned int count = selection.data ? (unsigned int)selection.size() : 0;
  if (mode == -1)
    interp.print_message(ctx.images, "Return ind%s of image%s from parent context.",
                         count == 1 ? "ex" : "ices", ctx.selection_display.c_str());
  else
    interp.print_message(ctx.images, "Insert image%s from parent context %s%s.",
                         ctx.selection_display.c_str(),
                         mode == 0 ? "in non-shared state"
                         : mode == 1 ? "in shared state"
                                     : "using adaptive state",
                         count > 1 ? "s" : "");
  if (mode != -1)
    for (unsigned int k = 0; k < count; ++k) {
      const unsigned int index = selection[k];
      const Kovo<float> &slot = ctx.parent_images[index];
      if (loop::is_in_use(slot)) {
        // A lent image: the current image that now holds its buffer.
        const float *const lent = loop::lent_buffer(slot);
        // The list size serves as "not found", since no valid index can equal it.
        unsigned int holder = ctx.images.size;
        for (unsigned int i = 0; i < ctx.images.size; ++i)
          if (ctx.images[i].data == lent) {
            holder = i;
            break;
          }
        if (holder == ctx.images.size)
          ctx.error("Command 'pass': Unreferenced image [%d] from parent context (has been "
                    "re-allocated in current context or reserved by another thread).",
                    (int)index);
        Kovo<char> name = get_mark_copy_name(ctx.names[holder]);
        // Only mode 1 shares a lent image; modes 0 and 2 copy it. The position ~0U appends, which
        // matches the name being moved to the end of ctx.names on the next line.
        ctx.images.insert(ctx.images[holder], ~0U, mode == 1);
        name.move_to(ctx.names);
      } else {
        Kovo<char> name = get_mark_copy_name(ctx.parent_names[index]);
        // Here the parent still holds its own buffer, so modes 1 and 2 both share it and only mode
        // 0 copies.
        ctx.images.insert(slot, ~0U, mode != 0);
        name.move_to(ctx.names);
      }
    }
  // The status text lists the selected parent indices.
  std::string indices;
  // Done in every mode, and it is the whole result of mode -1. Selected images 0, 2 and 5 give
  // "0,2,5"; an empty selection gives an empty text.
  for (unsigned int k = 0; k < count; ++k) {
    if (k) indices += ',';
    indices += std::to_string(selection[k]);
  }
  interp.status_text.assign();
  make_text(indices).move_to(interp.status_text);
  interp.images_changed = true;
  return command_result::next_item;
}

// ---- store ----

// The names image of a stored list: "QVZ", a NUL, then each name with its
// NUL, as one column of signed 8-bit values.
Kovo<float> names_image(const std::vector<std::string> &names) {
  // The explicit length 4 keeps the NUL after the three letters. A single name "ab" gives 4 + 3 =
  // 7 bytes, hence an image 1 wide and 7 high.
  std::string bytes("QVZ", 4);
  for (const std::string &name : names) bytes.append(name.c_str(), name.size() + 1);
  Kovo<float> res(1, (unsigned int)bytes.size(), 1, 1);
  // The cast through signed char fixes the sign on every platform: a byte of 233 is stored as -23,
  // so a reader has to expect negative values in names that are not plain ASCII.
  for (std::size_t k = 0; k < bytes.size(); ++k) res[k] = (float)(signed char)bytes[k];
  return res;
}

// Checks everything first, then serialises all values, then sets the variables, and removes the
// images last. Keep that order: an error in an earlier step must leave both the list and the
// variables untouched.
command_result run_store(command_context &ctx) {
  vamo &interp = ctx.interp;
  const std::string argument = ctx.fetch_argument();
  // [compressed,]names
  static const argument_forms::form flagged_forms[] = { { "%u,%4095[,a-zA-Z0-9_]%c", 2, 0 } };
  // The flagged form is tried first, so "1,a,b" gives flag 1 and names "a,b". "a,b" does not start
  // with a number and falls through to this form, with flag 0.
  static const argument_forms::form plain_forms[] = { { "%4095[,a-zA-Z0-9_]%c", 1, 0 } };
  std::vector<char> buffer(4096, 0);
  unsigned int flag = 0;
  void *const flagged_targets[] = { &flag, buffer.data() };
  void *const plain_targets[] = { buffer.data() };
  bool valid = argument_forms::match_form(argument.c_str(), flagged_forms, flagged_targets) >= 0;
  if (!valid) {
    // The failed attempt may already have written a number into `flag`.
    flag = 0;
    valid = argument_forms::match_form(argument.c_str(), plain_forms, plain_targets) >= 0;
  }
  const std::string names_text(buffer.data());
  if (!valid || flag > 1 || names_text.empty() || names_text[0] == ',' ||
      (names_text[0] >= '0' && names_text[0] <= '9'))
    ctx.argument_error();
  // Skips the flag and its comma for the messages: "1,a,b" is shown as 'a,b'. Names cannot begin
  // with a digit, so a valid argument that does has a flag.
  const std::string shown =
      clip_text(argument[0] == '0' || argument[0] == '1' ? argument.c_str() + 2 : argument.c_str());

  // The names, k of them (an empty one is refused before any image moves).
  const std::vector<std::string> names = argument_forms::split_fields(names_text);
  const std::size_t k = names.size();
  interp.print_message(ctx.images, "Store image%s as %s variable%s '%s'", ctx.selection_display.c_str(),
                       flag ? "compressed" : "", k > 1 ? "s" : "", shown.c_str());
  const Kovo<unsigned int> &selection = ctx.selection;
  const unsigned int count = selection.data ? (unsigned int)selection.size() : 0;
  // Either one name takes all selected images together, or there is one name per image. Three
  // selected images accept "a" or "a,b,c", but not "a,b".
  if (k != 1 && k != count)
    ctx.error("Command 'store': Specified arguments '%s' do not match numbers of selected images.",
              shown.c_str());
  for (const std::string &name : names)
    if (name.empty())
      ctx.error("Command 'store': Empty variable name specified in arguments '%s'.", shown.c_str());

  // The values are built from copies, so that a failure leaves the images
  // where they are; the images leave the list only once they are stored.
  std::vector<std::string> image_names;
  KovoList<float> collected(count);
  for (unsigned int j = 0; j < count; ++j) {
    const unsigned int index = selection[j];
    // Shares the buffer instead of copying pixels; the values themselves become independent copies
    // when stored_value serialises them.
    collected[j].assign(ctx.images[index], true);
    const Kovo<char> &name = ctx.names[index];
    image_names.push_back(name.data ? name.data : "");
  }
  std::vector<Kovo<char>> values;
  // The names image goes in as the last entry of the list: three images stored under one name make
  // a list of four, and an image stored under its own name makes a list of two.
  if (k == 1) {
    KovoList<float> list;
    list.assign(collected, true);
    names_image(image_names).move_to(list);
    values.push_back(stored_value(names[0], list, flag == 1));
  } else
    for (std::size_t j = 0; j < k; ++j) {
      KovoList<float> list;
      list.insert(collected[(unsigned int)j], ~0U, true);
      names_image({ image_names[j] }).move_to(list);
      values.push_back(stored_value(names[j], list, flag == 1));
    }
  // Drops the shared views before erase_images can free the buffers they point to.
  collected.assign();
  for (std::size_t j = 0; j < values.size(); ++j)
    interp.put_variable(names[j].c_str(), values[j], ctx.local_counts.data);
  // The test on `count` also protects `count - 1`, which would wrap around for an empty selection.
  // In '+' mode the images stay in the list.
  if (!ctx.is_plus && count) loop::erase_images(interp, ctx.images, ctx.names, selection, 0, count - 1);
  return command_result::next_item;
}

const command_entry custom_commands[] = {
  { "command", run_command },
  { "uncommand", run_uncommand },
  { "pass", run_pass },
  { "store", run_store },
};
// Constructed during static initialisation, which is what enters the table above in the
// interpreter's commands.
const command_registrar custom_registrar(custom_commands);

} // namespace

// The value of a stored variable: byte 29, "*store/", the name, a NUL and
// the serialised list.
Kovo<char> stored_value(const std::string &name, const KovoList<float> &list, bool compressed) {
  // The NUL ends the name, and the size is kept by the image because the serialised bytes may
  // contain zeros themselves. For the name "ab" the header has 1 + 7 + 2 = 10 bytes, the NUL sits
  // at offset 10 and the list starts at 11.
  const Kovo<unsigned char> bytes = list.get_serialize(compressed);
  const std::string header = std::string(1, (char)29) + "*store/" + name;
  const std::size_t size = header.size() + 1 + (bytes.data ? bytes.size() : 0);
  Kovo<char> value((unsigned int)size, 1, 1, 1);
  std::memcpy(value.data, header.c_str(), header.size() + 1);
  if (bytes.data) std::memcpy(value.data + header.size() + 1, bytes.data, bytes.size());
  return value;
}

// Empty on purpose: a linker takes an object out of a static library only when some symbol of it
// is referenced, and this is that symbol. Without it, custom_registrar could be left out and its
// commands would be unknown.
void link_custom_commands() {}

} // namespace vamo_lang
