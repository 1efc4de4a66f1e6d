#include "core/bridge/origin_check.hpp"

namespace orbilo::bridge {

bool is_on_origin(std::string_view url, std::string_view origin) {
  if (!url.starts_with(origin)) return false;
  const auto rest = url.substr(origin.size());
  // The authority must end right where the origin does: only a path, query or fragment
  // (or nothing) may follow, never more host name, a port or user info.
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace orbilo::bridge
