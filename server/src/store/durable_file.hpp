#pragma once
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace orbilo::store {

// A shared lock on a file, held from its first byte until the transaction
// that names it has ended: a sweep of unnamed files (by this server or
// another one on the same folder) leaves a locked file alone.
class file_lock {
 public:
  explicit file_lock(int fd = -1) : fd_(fd) {}
  file_lock(file_lock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  file_lock& operator=(file_lock&& other) noexcept;
  file_lock(const file_lock&) = delete;
  ~file_lock();

 private:
  int fd_;
};

// Writes `bytes` to `path` so that neither a crash nor a full disk leaves half a file:
// into `path`.part, flushed to the disk, renamed into place, the folder flushed. On
// failure neither name is left behind. With `held`, the file is locked from the start
// and stays locked by `held`.
std::error_code write_file_durably(const std::string& path, std::string_view bytes, file_lock* held = nullptr);

// True when nobody holds a lock on the file: the caller then holds it
// alone in `held`, and may remove the file if nothing names it.
bool lock_alone(const std::string& path, file_lock& held);

// Flushes the folder that holds `path`, so that a name just made in it survives a crash.
std::error_code sync_folder_of(const std::string& path);

// The steps above, for tests that make one of them fail as a full disk would. The
// server never sets a fault.
enum class file_step { write, sync, rename, sync_folder };
using file_fault = std::error_code (*)(file_step);
void set_file_fault(file_fault fault);

}  // namespace orbilo::store
