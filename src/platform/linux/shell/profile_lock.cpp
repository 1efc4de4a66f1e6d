#include "platform/linux/shell/profile_lock.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <unistd.h>

namespace orbilo::shell {

bool claim_profile(const char* dir) {
  if (g_mkdir_with_parents(dir, 0700) != 0) return false;
  g_autofree char* path = g_build_filename(dir, "instance.lock", nullptr);
  // Close-on-exec: the web view's helper processes must not keep the lock after we end.
  const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  // Never closed: the system lets go of the lock however the process ends.
  return true;
}

}  // namespace orbilo::shell
