// Command-line splitting: cutting a command line into items (blanks, double
// quotes, escapes, control bytes, substitution marks), the base name of a
// path or image name, and the growing-buffer append helpers.
#include "interpreter/vamo.h"

#include <cstring>

namespace vamo_lang {

namespace {

// Cuts a command line into NUL-terminated items in one left-to-right scan; a path helper and two
// append helpers stand apart from it. Protected characters are written as bytes between 23 and 28,
// which the blank test below leaves out, so they stay inside their item. Byte 1 is left out too,
// because it opens a debug marker. An item whose text needs substitution also gets a byte 1 after
// its NUL.
inline bool is_blank(unsigned char c) { return (c >= 2 && c <= 22) || (c >= 30 && c <= 32); }
inline bool is_lower_hex(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Whether a dot at `p` stands for an image (and so needs substitution):
// it starts the text or follows a blank or ',', and is followed by one of
// the image shortcuts ".", "..", "..." or their "x<count>" forms.
bool is_image_dot(const char *text, const char *p) {
  if (p != text) {
    const unsigned char prev = (unsigned char)p[-1];
    if (!is_blank(prev) && prev != ',') return false;
  }
  const unsigned char *q = (const unsigned char *)p + 1;
  auto ends = [](unsigned char c) { return !c || is_blank(c) || c == ','; };
  if (ends(q[0])) return true;
  if (q[0] == '.' && ends(q[1])) return true;
  if (q[0] == '.' && q[1] == '.' && (ends(q[2]) || q[2] == '.')) return true;
  if (q[0] == 'x' && is_digit(q[1])) return true;
  if (q[0] == '.' && q[1] == 'x' && is_digit(q[2])) return true;
  if (q[0] == '.' && q[1] == '.' && q[2] == 'x' && is_digit(q[3])) return true;
  return false;
}

// Reads a lower-case hexadecimal number; advances `p`.
unsigned int read_hex(const char *&p) {
  unsigned int value = 0;
  while (is_lower_hex((unsigned char)*p)) {
    const unsigned char c = (unsigned char)*p;
    value = value * 16 + (c <= '9' ? c - '0' : c - 'a' + 10);
    ++p;
  }
  return value;
}

} // namespace

KovoList<char> vamo::split_command_line(const char *text) const {
  vamo &self = const_cast<vamo &>(*this);
  KovoList<char> items;
  if (!text || !*text) return items;

  const char *p = text;
  while (*p && is_blank((unsigned char)*p)) ++p;
  const std::size_t rest = std::strlen(p);
  // No step writes more bytes than it reads, so the remaining length is enough for the text; the
  // two extra bytes are for the NUL and the mark that end_item adds.
  Kovo<char> work((unsigned int)(rest + 2), 1, 1, 1);
  char *const buffer = work.data;
  char *w = buffer;
  bool in_quotes = false, marked = false;

  auto end_item = [&]() {
    *(w++) = 0;
    // The mark sits behind the NUL, so string functions do not see it and the width tells: $x
    // becomes '$', 'x', 0, 1 with width 4, while ab has width 3.
    if (marked) *(w++) = 1;
    Kovo<char> item(buffer, (unsigned int)(w - buffer), 1, 1, 1, false);
    item.move_to(items);
    w = buffer;
    marked = false;
  };

  bool unclosed = false;
  while (*p) {
    const unsigned char c = (unsigned char)*p;
    // Escapes are handled before the quote state, so they work the same inside and outside quotes,
    // and an escaped quote neither opens nor closes anything.
    if (c == '\\') {
      const unsigned char n = (unsigned char)p[1];
      if (!n) {
        *(w++) = '\\';
        ++p;
        // Stopping here keeps the p += 2 below from stepping over the terminating NUL.
        break;
      }
      switch (n) {
      case ' ': *(w++) = ' '; break;
      case '$': *(w++) = 23; break;
      case '{': *(w++) = 24; break;
      case '}': *(w++) = 25; break;
      case ',': *(w++) = 26; break;
      case '"': *(w++) = 28; break;
      // Other pairs are kept whole and both bytes are consumed, so after two backslashes a quote
      // is not escaped and still toggles the quote state.
      default:
        *(w++) = '\\';
        *(w++) = (char)n;
      }
      p += 2;
      continue;
    }
    if (in_quotes) {
      if (c == 1) {
        // Debug marker inside quotes: dropped up to and including the next space.
        while (*p && *p != ' ') ++p;
        if (!*p) {
          unclosed = true;
          break;
        }
        ++p;
        continue;
      }
      switch (c) {
      case '"': in_quotes = false; break;
      case '$':
        // In quotes, $? is the one form that stays live and marks the item; other dollars, commas
        // and braces become protected bytes.
        if (p[1] == '?') {
          *(w++) = '$';
          marked = true;
        } else
          *(w++) = 23;
        break;
      case ',': *(w++) = 26; break;
      case '{': *(w++) = 24; break;
      case '}': *(w++) = 25; break;
      default: *(w++) = (char)c;
      }
      ++p;
      continue;
    }
    if (c == '"') {
      in_quotes = true;
      ++p;
    } else if (is_blank(c)) {
      // A pair of empty quotes writes nothing, so standing alone it yields no item.
      if (w != buffer) end_item();
      while (*p && is_blank((unsigned char)*p)) ++p;
    } else {
      if (c == '$' || c == '{' || c == '}' || (c == '.' && is_image_dot(text, p))) marked = true;
      *(w++) = (char)c;
      ++p;
    }
  }
  if (in_quotes || unclosed) {
    // Report the whole text, without its debug markers; the first marker
    // gives the debug position.
    const std::size_t length = std::strlen(text);
    Kovo<char> cleaned((unsigned int)length + 1, 1, 1, 1);
    char *o = cleaned.data;
    bool position_taken = false;
    for (const char *q = text; *q;) {
      if (*q == 1) {
        const char *r = q + 1;
        if (!position_taken && is_lower_hex((unsigned char)*r)) {
          // After byte 1, the digits 1f,2 give debug_line 31 and debug_file 2; without the comma
          // part the file becomes 0.
          self.debug_line = read_hex(r);
          if (*r == ',' && is_lower_hex((unsigned char)r[1])) {
            ++r;
            self.debug_file = read_hex(r);
          } else
            self.debug_file = 0;
          self.has_debug_info = true;
          position_taken = true;
        }
        while (*q && *q != ' ') ++q;
        if (*q) ++q;
      } else
        *(o++) = *(q++);
    }
    *o = 0;
    self.throw_error("Invalid command line: Double quotes are not closed, in expression '%s'.",
                     cleaned.data);
  }
  if (w != buffer) end_item();

  if (debug_mode) {
    self.print_debug("Decompose command line into %u items: ", items.size);
    for (unsigned int i = 0; i < items.size; ++i) {
      const char *const item = items.data[i].data;
      if (item[0] == 1) {
        if (item[1])
          self.print_debug("  item[%u] = (debug info 0x%s)", i, item + 1);
        else
          self.print_debug("  item[%u] = (undefined debug info)", i);
      } else
        self.print_debug("  item[%u] = '%s'", i, item);
    }
  }
  return items;
}

// The result points into the caller's text or at a static empty string, so nothing is to be freed
// and it must not outlive the text.
const char *vamo::base_name(const char *text) {
  static const char empty[] = "";
  if (!text || !*text) return empty;
  const std::size_t length = std::strlen(text);
  std::size_t last = length - 1;
  // A copy suffix "_c<digits>" (first digit not 0) does not count as the end.
  {
    std::size_t k = length;
    while (k > 0 && is_digit((unsigned char)text[k - 1])) --k;
    // For img_c12, k stops at 5 and last becomes 2, the g. The k - 1 >= 3 test keeps k - 3 from
    // going below 1.
    if (k < length && k >= 2 && text[k] != '0' && text[k - 1] == 'c' && text[k - 2] == '_' &&
        k - 1 >= 3)
      last = k - 3;
  }
  // A bracketed text is returned whole, so slashes inside it do not cut it; [x]_c2 qualifies too,
  // because last lands on the bracket.
  if (text[0] == '[' && (text[last] == ']' || text[last] == '.')) return text;
  const char *start = text;
  const char *const slash = std::strrchr(text, '/');
  if (slash) start = slash + 1;
  const char *const backslash = std::strrchr(start, '\\');
  if (backslash) start = backslash + 1;
  return start;
}

// ---- Append helpers ----

Kovo<char> &append_string_at(const Kovo<char> &piece, Kovo<char> &buffer, char *&pos) {
  const unsigned int n = piece.width;
  if (!n || !piece.data) return buffer;
  const unsigned long long size =
      (unsigned long long)buffer.width * buffer.height * buffer.depth * buffer.spectrum;
  // The position is kept as an offset because growing replaces the storage pos points into; a null
  // pos means the start.
  const unsigned long long offset = buffer.data && pos ? (unsigned long long)(pos - buffer.data) : 0;
  // The >= leaves at least one byte free after the piece. With size 10, offset 8 and 4 bytes to
  // add, 12 >= 10 grows the buffer to 4 + 15 + 1 = 20.
  if (offset + n >= size) {
    const unsigned int old_width = (unsigned int)size;
    const unsigned int new_width = n + (3 * old_width) / 2 + 1;
    Kovo<char> grown(new_width, 1, 1, 1);
    if (old_width) std::memcpy(grown.data, buffer.data, old_width);
    buffer.assign();
    grown.move_to(buffer);
  }
  pos = buffer.data + offset;
  std::memcpy(pos, piece.data, n);
  pos += n;
  return buffer;
}

Kovo<char> &append_char_at(char c, Kovo<char> &buffer, char *&pos) {
  const unsigned long long size =
      (unsigned long long)buffer.width * buffer.height * buffer.depth * buffer.spectrum;
  const unsigned long long offset = buffer.data && pos ? (unsigned long long)(pos - buffer.data) : 0;
  if (offset + 1 >= size) {
    const unsigned int old_width = (unsigned int)size;
    // The + 2 makes growth from an empty buffer work: size 0 gives width 2, one byte for c and one
    // spare.
    const unsigned int new_width = (3 * old_width) / 2 + 2;
    Kovo<char> grown(new_width, 1, 1, 1);
    if (old_width) std::memcpy(grown.data, buffer.data, old_width);
    buffer.assign();
    grown.move_to(buffer);
  }
  pos = buffer.data + offset;
  *(pos++) = c;
  return buffer;
}

} // namespace vamo_lang
