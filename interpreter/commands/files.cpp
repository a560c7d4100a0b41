// Commands on files other than images: files (the list of files or folders
// of a location, into the status text), delete (removes files) and camera
// (capture from a camera, which this build does not provide).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "interpreter/commands/forms.h"
#include "interpreter/commands/input.h"
#include "interpreter/loop_internal.h"
#include "library/io/external.h"

namespace vamo_lang {

// The empty body is enough: a call from another object file makes a linker take this one out of a
// static library, and the files_registrar object below comes with it.
void link_files_commands() {}

namespace {

using kovo_library::KovoIOException;

command_result run_files(command_context &ctx) {
  vamo &interp = ctx.interp;
  const std::string argument = ctx.fetch_argument();
  unsigned int mode = 5;
  std::string location = argument;
  // A location may carry a mode prefix: "2,/tmp" gives mode 2 and location "/tmp". The size test
  // demands at least one character after the comma, so "3," is a location itself, as is text
  // starting with "6,".
  if (argument.size() > 2 && argument[0] >= '0' && argument[0] <= '5' && argument[1] == ',') {
    mode = (unsigned int)(argument[0] - '0');
    location = argument.substr(2);
  }
  // The six modes pack two choices: mode % 3 picks the kind and mode > 2 sets the last flag of
  // kovo::files. The default 5 gives kind 2, "files and folders", with the flag set.
  const unsigned int kind = mode % 3;
  static const char *const kinds[] = { "files", "folders", "files and folders" };
  interp.print_message(ctx.images, "Get list of %s from location '%s'.", kinds[kind], location.c_str());
  std::string joined;
  bool first = true;
  const KovoList<char> entries = kovo::files(location.c_str(), kind, mode > 2);
  for (unsigned int k = 0; k < entries.size; ++k) {
    if (!first) joined += ',';
    first = false;
    joined += protect_controls(std::string(entries[k].data));
  }
  interp.status_text.assign();
  iocmd::name_text(joined).move_to(interp.status_text);
  return command_result::next_item;
}

command_result run_delete(command_context &ctx) {
  vamo &interp = ctx.interp;
  const std::string argument = ctx.fetch_argument();
  const std::vector<std::string> files = argument_forms::restored_fields(argument);
  const unsigned int n = (unsigned int)files.size();
  interp.print_message(ctx.images, "Delete file%s '%s' (%u file%s).", n == 1 ? "" : "s",
                       clip_text(argument.c_str()).c_str(), n, n == 1 ? "" : "s");
  // The result of std::remove is dropped, so a name that cannot be removed does not stop the ones
  // after it.
  for (const std::string &name : files) std::remove(name.c_str());
  return command_result::next_item;
}

// The argument is optional: it is peeked at first and consumed only if it fits a form and its
// values are in range. Otherwise it stays in place and the defaults, camera 0 and one image,
// apply.
command_result run_camera(command_context &ctx) {
  vamo &interp = ctx.interp;
  float v[5] = { 0, 1, 0, 0, 0 };
  {
    const std::string &argument = ctx.peek_argument();
    const char *const a = argument.c_str();
    // index[,count[,skip[,width,height]]]
    static const argument_forms::form forms[] = {
      { "%f%c", 1, 0 }, { "%f,%f%c", 2, 0 }, { "%f,%f,%f%c", 3, 0 }, { "%f,%f,%f,%f,%f%c", 5, 0 },
    };
    // Scanning goes into a scratch array because a form that fails may already have stored values:
    // "3,foo" leaves 3 in w[0], while v keeps its defaults.
    float w[5] = { 0, 1, 0, 0, 0 };
    void *const targets[] = { w, w + 1, w + 2, w + 3, w + 4 };
    const bool matches = argument_forms::match_form(a, forms, targets) >= 0;
    // Width and height must be both zero or both positive, so "0,1,0,640,0" is not taken as an
    // argument.
    if (matches && w[0] >= 0 && w[1] >= 0 && w[2] >= 0 &&
        ((w[3] == 0 && w[4] == 0) || (w[3] > 0 && w[4] > 0))) {
      std::copy(w, w + 5, v);
      ctx.consume_argument();
    }
  }
  double r[5];
  for (int k = 0; k < 5; ++k) r[k] = std::floor(v[k] + 0.5);
  const double index = r[0], count = r[1], skip = r[2], width = r[3], height = r[4];
  if (count == 0)
    interp.print_message(ctx.images, "Release camera #%g.", index);
  else {
    if (width != 0)
      interp.print_message(ctx.images, "Insert %g image%s from camera #%g, with %g frames skipping and resolution %gx%g.",
                           count, count > 1 ? "s" : "", index, skip, width, height);
    else
      interp.print_message(ctx.images, "Insert %g image%s from camera #%g, with %g frames skipping.", count,
                           count > 1 ? "s" : "", index, skip);
    if (count > 1) {
      // The console lock lasts to the end of this block, so it is released before the throw below.
      kovo::mutex_guard lock(kovo::kovo_lock::console);
      std::FILE *const out = kovo::output();
      std::fputc('\n', out);
      if (ctx.messages_on()) std::fprintf(out, "\r  > Image %u/%u        ", 1U, (unsigned int)count);
      std::fflush(out);
    }
  }
  throw KovoIOException("[instance(0,0,0,0,%p,non-shared)] Kovo<float>::load_camera(): This function requires "
                        "features from the OpenCV library ('-Dkovo_use_opencv' must be defined).",
                        (void *)nullptr);
}

const command_entry files_entries[] = {
  { "files", run_files },
  { "delete", run_delete },
  { "camera", run_camera },
};

const command_registrar files_registrar(files_entries);

} // namespace
} // namespace vamo_lang
