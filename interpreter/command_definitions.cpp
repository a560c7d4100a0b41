// The parser of command definitions: definition texts and command files fill
// the three hash-bucketed custom-command tables (names, bodies, argument
// flags); the record of the command files read with debug information.
#include "interpreter/vamo.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

namespace vamo_lang {

namespace {

// Bytes that separate items: 2..22 and 30..32 (the control bytes 23..29 and
// the debug-marker byte 1 are not blanks).
inline bool is_blank(char c) {
  const unsigned char u = (unsigned char)c;
  return (u >= 2 && u <= 22) || (u >= 30 && u <= 32);
}

// White space as the C library's scanner skips it.
inline bool is_scan_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

using kovo::is_name_char;

constexpr unsigned int max_name_length = 255;

// Splits a definition line into name and body: a run of name characters
// (at most 255), optional white space, ':', optional white space, the rest.
bool scan_definition(const std::string &line, std::string &name, std::string &body) {
  std::size_t i = 0;
  while (i < line.size() && is_name_char(line[i])) ++i;
  if (!i || i > max_name_length) return false;
  std::size_t j = i;
  while (j < line.size() && is_scan_space(line[j])) ++j;
  if (j >= line.size() || line[j] != ':') return false;
  ++j;
  while (j < line.size() && is_scan_space(line[j])) ++j;
  name.assign(line, 0, i);
  body.assign(line, j, std::string::npos);
  return true;
}

// Debug marker of a line: byte 1, the line number in lower-case hexadecimal,
// ",<file index>" when several files are recorded, and a space.
std::string debug_marker(unsigned int line, unsigned int n_files) {
  char buf[32];
  if (n_files > 1) std::snprintf(buf, sizeof(buf), "%c%x,%x ", 1, line, n_files - 1);
  else std::snprintf(buf, sizeof(buf), "%c%x ", 1, line);
  return buf;
}

// Builds the stored-list value of `_path_commands` from the recorded files:
// one empty image per file, then the names image ("QVZ", NUL, each name and
// its NUL) as a column, serialised without compression behind the header
// byte 29, "*store/_path_commands" and a NUL.
Kovo<char> path_commands_value(const KovoList<char> &files) {
  std::string names("QVZ", 4);
  for (const Kovo<char> &f : files)
    names.append(f.data, f.size());
  KovoList<unsigned char> list(files.size + 1);
  Kovo<unsigned char>((const unsigned char *)names.data(), 1, (unsigned int)names.size(), 1, 1)
      .move_to(list[files.size]);
  const Kovo<unsigned char> bytes = list.get_serialize(false);
  char header[32];
  const int header_size = std::snprintf(header, sizeof(header), "%c*store/%s", 29, "_path_commands") + 1;
  Kovo<char> value((unsigned int)(header_size + bytes.size()), 1, 1, 1);
  std::memcpy(value.data, header, (std::size_t)header_size);
  std::memcpy(value.data + header_size, bytes.data, bytes.size());
  return value;
}

} // namespace

unsigned int vamo::command_bucket(const char *name) { return name_hash(name ? name : "") & 1023; }

namespace {

// Position of `name` in its bucket of the name table, or -1; the caller
// holds the tables' lock.
int search_command(const KovoList<char> *command_names, const char *name, unsigned int &bucket) {
  bucket = vamo::command_bucket(name);
  const KovoList<char> &names = command_names[bucket];
  int lo = 0, hi = (int)names.size - 1;
  while (lo <= hi) {
    const int middle = (lo + hi) / 2;
    const int cmp = std::strcmp(names[middle].data, name);
    if (!cmp) return middle;
    if (cmp < 0) lo = middle + 1;
    else hi = middle - 1;
  }
  return -1;
}

} // namespace

std::shared_mutex &vamo::command_tables_mutex() {
  static std::shared_mutex *const m = new std::shared_mutex(); // never destroyed
  return *m;
}

int vamo::find_command(const char *name, unsigned int &bucket) const {
  std::shared_lock<std::shared_mutex> lock(command_tables_mutex());
  return search_command(command_names, name ? name : "", bucket);
}

bool vamo::copy_command(const char *name, Kovo<char> &body, bool &takes_arguments) const {
  std::shared_lock<std::shared_mutex> lock(command_tables_mutex());
  unsigned int bucket = 0;
  const int pos = search_command(command_names, name ? name : "", bucket);
  if (pos < 0) return false;
  const Kovo<char> &text = command_bodies[bucket][(unsigned int)pos];
  if (text.data) body.assign(text.data, (unsigned int)strnlen(text.data, text.size()) + 1, 1, 1, 1, false);
  else body.assign("", 1, 1, 1, 1, false);
  const Kovo<char> &flag = command_argument_flags[bucket][(unsigned int)pos];
  takes_arguments = flag.data && flag.data[0];
  return true;
}

unsigned int vamo::count_commands() const {
  std::shared_lock<std::shared_mutex> lock(command_tables_mutex());
  unsigned int total = 0;
  for (unsigned int b = 0; b < command_buckets; ++b) total += command_bodies[b].size;
  return total;
}

KovoList<char> vamo::command_name_list() const {
  std::shared_lock<std::shared_mutex> lock(command_tables_mutex());
  KovoList<char> res;
  for (unsigned int b = 0; b < command_buckets; ++b)
    for (const Kovo<char> &name : command_names[b]) res.insert(name);
  return res;
}

bool vamo::remove_command(const char *name) {
  std::unique_lock<std::shared_mutex> lock(command_tables_mutex());
  unsigned int bucket = 0;
  const int pos = search_command(command_names, name ? name : "", bucket);
  if (pos < 0) return false;
  command_bodies[bucket].remove((unsigned int)pos);
  command_names[bucket].remove((unsigned int)pos);
  command_argument_flags[bucket].remove((unsigned int)pos);
  return true;
}

unsigned int vamo::remove_all_commands() {
  std::unique_lock<std::shared_mutex> lock(command_tables_mutex());
  unsigned int count = 0;
  for (unsigned int b = 0; b < command_buckets; ++b) {
    count += command_bodies[b].size;
    command_bodies[b].assign();
    command_names[b].assign();
    command_argument_flags[b].assign();
  }
  return count;
}

bool vamo::body_uses_arguments(const char *s) {
  if (!s) return false;
  for (const char *p = std::strchr(s, '$'); p; p = std::strchr(p + 1, '$')) {
    const char c = p[1];
    if (c == '#' || c == '*' || c == '=' || (c >= '1' && c <= '9')) return true;
    if (c == '-' && p[2] >= '1' && p[2] <= '9') return true;
    if (c == '"' && p[2] == '*' && p[3] == '"') return true;
    if (c == '{') {
      const char d = p[2];
      if ((d >= '1' && d <= '9') || d == '^') return true;
      if (d == '-' && p[3] >= '1' && p[3] <= '9') return true;
    }
  }
  return false;
}

vamo &vamo::define_commands(const char *text, const char *file_name, unsigned int *new_count,
                            unsigned int *replaced_count, bool *is_main) {
  if (!text || !*text) return *this;
  std::unique_lock<std::shared_mutex> lock(command_tables_mutex());

  if (file_name) {
    command_files.insert(kovo::make_text(file_name, std::strlen(file_name)));
    put_variable("_path_commands", path_commands_value(command_files));
  }
  const unsigned int n_files = command_files.size;
  if (new_count) *new_count = 0;
  if (replaced_count) *replaced_count = 0;
  if (is_main) *is_main = false;

  unsigned int line_number = 1;
  bool has_current = false, is_continued = false;
  unsigned int current_bucket = 0, current_pos = 0;
  std::string line, name, body;

  const char *p = text;
  while (*p) {
    // One line, without its newline; a line of any length is kept whole.
    const char *eol = std::strchr(p, '\n');
    const bool has_newline = eol != nullptr;
    if (!eol) eol = p + std::strlen(p);
    line.assign(p, (std::size_t)(eol - p));
    p = has_newline ? eol + 1 : eol;

    // Comments: a line beginning with '#', or from a '#' after a blank.
    if (!line.empty() && line[0] == '#') line.clear();
    else
      for (std::size_t i = 1; i < line.size(); ++i)
        if (line[i] == '#' && is_blank(line[i - 1])) {
          line.resize(i - 1);
          break;
        }

    // Trailing and leading blanks.
    std::size_t end = line.size();
    while (end && is_blank(line[end - 1])) --end;
    std::size_t begin = 0;
    while (begin < end && is_blank(line[begin])) ++begin;
    line = line.substr(begin, end - begin);

    bool continues = is_continued;
    if (!line.empty()) {
      // An odd number of trailing backslashes continues the line.
      std::size_t n_backslashes = 0;
      while (n_backslashes < line.size() && line[line.size() - 1 - n_backslashes] == '\\')
        ++n_backslashes;
      continues = n_backslashes % 2 == 1;
      if (continues) line.pop_back();

      if (!line.empty()) {
        // Definition or body line.
        bool is_definition = false;
        if (!is_continued && line.find(':') != std::string::npos && !(line[0] >= '0' && line[0] <= '9'))
          is_definition = scan_definition(line, name, body);
        if (!is_definition && !has_current) {
          // Text before the first definition is the body of `_main_`.
          is_definition = true;
          name = "_main_";
          body = line;
        }
        if (is_definition) {
          // Add or replace the command.
          if (is_main && name == "_main_") *is_main = true;
          unsigned int h;
          if (file_name) body.insert(0, debug_marker(line_number, n_files));
          int pos = search_command(command_names, name.c_str(), h);
          if (pos >= 0) {
            if (replaced_count) ++*replaced_count;
          } else {
            // Insertion point of the binary search: names stay sorted.
            const KovoList<char> &names = command_names[h];
            int lo = 0, hi = (int)names.size - 1;
            while (lo <= hi) {
              const int middle = (lo + hi) / 2;
              if (std::strcmp(names[middle].data, name.c_str()) < 0) lo = middle + 1;
              else hi = middle - 1;
            }
            pos = lo;
            command_names[h].insert(1, (unsigned int)pos);
            command_bodies[h].insert(1, (unsigned int)pos);
            command_argument_flags[h].insert(1, (unsigned int)pos);
            if (new_count) ++*new_count;
          }
          command_names[h][pos] = kovo::make_text(name.data(), name.size());
          command_argument_flags[h][pos] = Kovo<char>(1, 1, 1, 1, (char)body_uses_arguments(body.c_str()));
          command_bodies[h][pos] = kovo::make_text(body.data(), body.size());
          has_current = true;
          current_bucket = h;
          current_pos = (unsigned int)pos;
        } else {
          // A body line of the current command.
          Kovo<char> &old_body = command_bodies[current_bucket][current_pos];
          std::string joined(old_body.data, old_body.size() - 1);
          if (!is_continued) joined += ' ';
          if (file_name && !is_continued) joined += debug_marker(line_number, n_files);
          joined += line;
          if (body_uses_arguments(line.c_str())) command_argument_flags[current_bucket][current_pos][0] = 1;
          old_body = kovo::make_text(joined.data(), joined.size());
        }
      }
    }
    // Empty lines keep the continuation state.
    is_continued = continues;
    if (has_newline) ++line_number;
  }

  if (debug_mode) {
    // Spread of the commands over the hash buckets.
    double sum = 0, sum2 = 0;
    unsigned int min_size = ~0U, max_size = 0;
    std::string sizes;
    for (unsigned int i = 0; i < command_buckets; ++i) {
      const unsigned int s = command_bodies[i].size;
      sum += s;
      sum2 += (double)s * s;
      if (s < min_size) min_size = s;
      if (s > max_size) max_size = s;
      if (i) sizes += ',';
      sizes += std::to_string(s);
    }
    const double mean = sum / command_buckets;
    double variance = (sum2 - sum * sum / command_buckets) / (command_buckets - 1);
    if (variance < 0) variance = 0;
    if (sizes.size() > 512) sizes = sizes.substr(0, 254) + "(...)" + sizes.substr(sizes.size() - 253);
    lock.unlock();
    print_debug("%s", kovo::format("Distribution of command hashes: [ %s ], min = %u, max = %u, mean = %g, std = %g.",
                                          sizes.c_str(), min_size, max_size, mean, std::sqrt(variance))
                          .c_str());
  }
  return *this;
}

vamo &vamo::read_command_file(std::FILE *file, const char *file_name, unsigned int *new_count,
                              unsigned int *replaced_count, bool *is_main) {
  if (!file) return *this;
  std::string text;
  bool is_container = false;
  try {
    // A container of character images: their bytes in order, without the
    // NULs that end each text (they would hide the texts after them).
    KovoList<char> list;
    list.load_kovo(file);
    for (const Kovo<char> &img : list)
      for (std::size_t i = 0, n = img.data ? img.size() : 0; i < n; ++i)
        if (img[i]) text += img[i];
    is_container = true;
  } catch (...) {
    is_container = false;
  }
  if (!is_container) {
    // The normal case: a plain text file.
    std::rewind(file);
    if (std::fseek(file, 0, SEEK_END) != 0) return *this;
    const long size = std::ftell(file);
    std::rewind(file);
    if (size <= 0) return *this;
    text.resize((std::size_t)size);
    const std::size_t n = std::fread(&text[0], 1, (std::size_t)size, file);
    if (!n) return *this;
    text.resize(n);
  }
  // Bytes after an embedded NUL cannot be reached by the parser.
  define_commands(text.c_str(), file_name, new_count, replaced_count, is_main);
  return *this;
}

} // namespace vamo_lang
