#pragma once
#include <string>
#include <string_view>
#include <system_error>

namespace orbilo::store {

// Writes `bytes` to `path` so that neither a crash nor a full disk leaves half a file:
// into `path`.part, flushed to the disk, renamed into place, the folder flushed. On
// failure neither name is left behind.
std::error_code write_file_durably(const std::string& path, std::string_view bytes);

// The steps above, for tests that make one of them fail as a full disk would. The
// server never sets a fault.
enum class file_step { write, sync, rename, sync_folder };
using file_fault = std::error_code (*)(file_step);
void set_file_fault(file_fault fault);

}  // namespace orbilo::store
