// The table of paths that a terminating signal removes.
#include "library/core/exchange_paths.h"

#include "library/core/utils.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace kovo_library {
namespace kovo {

  namespace {

    // Slots filled and emptied by the threads that own them, read by the
    // signal handler: a slot is read only while its state is 'ready'.
    enum slot_state { slot_free = 0, slot_busy = 1, slot_ready = 2 };

    constexpr int path_slots = 64, path_length = 4096;

    struct path_slot {
      std::atomic<int> state{ slot_free };
      bool folder = false;
      char path[path_length];
    };

    path_slot path_table[path_slots];

    // Removes the entries of an open folder, and empty subfolders; repeated
    // until a pass removes nothing, since removing while reading may skip
    // entries. System calls only (usable in a signal handler).
    void empty_folder(int fd) {
      alignas(8) char buffer[4096];
      for (int pass = 0; pass < 64; ++pass) {
        if (lseek(fd, 0, SEEK_SET) < 0) return;
        bool removed = false;
        for (;;) {
          const long n = syscall(SYS_getdents64, fd, buffer, sizeof(buffer));
          if (n <= 0) break;
          for (long at = 0; at < n;) {
            struct entry_head {
              unsigned long long ino;
              long long off;
              unsigned short reclen;
              unsigned char type;
              char name[1];
            };
            const entry_head *const e = reinterpret_cast<const entry_head *>(buffer + at);
            at += e->reclen;
            const char *const name = buffer + (at - e->reclen) + offsetof(entry_head, name);
            if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) continue;
            if (!unlinkat(fd, name, 0) || !unlinkat(fd, name, AT_REMOVEDIR)) removed = true;
          }
        }
        if (!removed) return;
      }
    }

  } // namespace

  void remove_recorded_paths() {
    for (path_slot &slot : path_table) {
      if (slot.state.load() != slot_ready) continue;
      if (slot.folder) {
        const int fd = open(slot.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
          empty_folder(fd);
          close(fd);
        }
        rmdir(slot.path);
      } else {
        unlink(slot.path);
      }
    }
  }

  bool record_exchange_path(const std::string &path, bool folder) {
    if (path.size() >= (std::size_t)path_length) return false;
    for (path_slot &slot : path_table) {
      int expected = slot_free;
      if (!slot.state.compare_exchange_strong(expected, slot_busy)) continue;
      std::memcpy(slot.path, path.c_str(), path.size() + 1);
      slot.folder = folder;
      slot.state.store(slot_ready);
      return true;
    }
    return false;
  }

  int create_recorded_file(const std::string &folder, const char *prefix, const std::string &suffix, int mode,
                           std::string &name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string candidate = folder + "/" + prefix + filenamerand() + suffix;
      const bool recorded = record_exchange_path(candidate, false);
      const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd >= 0) {
        name = candidate;
        return fd;
      }
      const int error = errno;
      if (recorded) forget_exchange_path(candidate);
      errno = error;
      if (error != EEXIST) return -1;
    }
    return -1;
  }

  void forget_exchange_path(const std::string &path) {
    for (path_slot &slot : path_table) {
      int expected = slot_ready;
      if (!slot.state.compare_exchange_strong(expected, slot_busy)) continue;
      const bool same = path == slot.path;
      slot.state.store(same ? slot_free : slot_ready);
      if (same) return;
    }
  }

} // namespace kovo
} // namespace kovo_library
