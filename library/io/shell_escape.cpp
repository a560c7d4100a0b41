// Escaping a string image for a double-quoted argument of a shell command
// line. No command line of the library goes through a shell; the transform
// serves scripts that build such lines themselves.
#include <vector>

#include "library/core/exception.h"
#include "library/io/external.h"

namespace kovo_library {
namespace kovo {

  Kovo<char> &escape_for_shell(Kovo<char> &str) {
    if (str.is_empty()) return str;
    const std::size_t n = str.size();
    std::vector<char> res;
    res.reserve(n + n / 4);
    for (std::size_t i = 0; i < n; ++i) {
      const char c = str.data[i];
      switch (c) {
      case '\\': case '"': case '$': case '`':
        res.push_back('\\');
        res.push_back(c);
        break;
      case '!':
        // Ends the quoted text, gives '!' escaped outside it, opens a new one.
        res.insert(res.end(), { '"', '\\', '!', '"' });
        break;
      default:
        res.push_back(c);
      }
    }
    if (res.size() == n && str.width == n) return str;
    if (res.size() > 0xFFFFFFFFULL)
      throw_image<KovoInstanceException>(str, "escape_for_shell(): Escaped text of %zu characters is too long.",
                                         res.size());
    Kovo<char> joined(res.data(), (unsigned int)res.size(), 1, 1, 1);
    if (str.is_shared) str.assign(joined);
    else joined.swap(str);
    return str;
  }

} // namespace kovo
} // namespace kovo_library
