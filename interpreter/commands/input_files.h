// The file forms of the input command: format prefixes, downloads, the
// dispatch by extension to the readers that the command drives itself
// (container crops, named lists, raw data, YUV, TIFF frames, PDF, video,
// 3D objects, command files), to custom "input_" commands and to the
// library's reader, and the names of the images read.
#ifndef VAMO_INTERPRETER_CMD_INPUT_FILES_H
#define VAMO_INTERPRETER_CMD_INPUT_FILES_H

#include <string>
#include <vector>

#include "interpreter/loop_context.h"

namespace vamo_lang {
namespace iocmd {

class file_input {
public:
  // `argument`: the argument as fetched; `text`: the file text (control
  // bytes restored, copies suffix cut). New images and names are appended
  // to `images` and `names`; temporary files made are added to
  // `temporaries` (the caller removes them).
  file_input(command_context &ctx, const std::string &argument, const std::string &text, bool is_explicit,
             const std::string &position_display, KovoList<float> &images, KovoList<char> &names,
             std::vector<std::string> &temporaries);
  file_input(const file_input &) = delete;
  file_input &operator=(const file_input &) = delete;

  // Reads the file. Returns false when it was a command file (no image to
  // insert and no log line to complete).
  bool run();

private:
  command_context &ctx;
  vamo &interp;
  const std::string &argument, &text;
  bool is_explicit;
  const std::string &position_display;
  KovoList<float> &images;
  KovoList<char> &names;
  std::vector<std::string> &temporaries;

  std::string prefix;     // format prefix, or ""
  std::string path;       // path as written
  std::string options;    // options, or ""
  std::string read_path;  // name of the file actually read
  std::string extension;  // lower-case extension of read_path
  bool is_downloaded = false;
  bool has_names = false; // names came with the images

  void parse();
  void make_prefixed_name();
  void download();
  bool may_be_command_file() const;
  bool dispatch();
  bool read_command_file();
  void read_container();
  void read_named_list();
  void read_video();
  void read_raw();
  void read_yuv();
  void read_tiff();
  void read_pdf();
  void read_off();
  bool read_with_custom_command();
  void read_generic();
  void take_names_image();
  void name_images();
  [[noreturn]] void options_error(const char *format);
};

} // namespace iocmd
} // namespace vamo_lang

#endif
