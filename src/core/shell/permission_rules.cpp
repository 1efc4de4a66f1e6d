#include "core/shell/permission_rules.hpp"

#include "core/bridge/origin_check.hpp"

namespace orbilo::shell {

std::vector<permission_grant> host_permissions(std::string_view app_origin) {
  return {{permission_kind::notifications, std::string(app_origin)}};
}

bool grants(const std::vector<permission_grant>& list, permission_kind kind, std::string_view url) {
  if (kind == permission_kind::other) return false;
  for (const auto& grant : list) {
    if (grant.kind == kind && !grant.origin.empty() && bridge::is_on_origin(url, grant.origin)) return true;
  }
  return false;
}

std::vector<std::string> granted_origins(const std::vector<permission_grant>& list, permission_kind kind) {
  std::vector<std::string> origins;
  for (const auto& grant : list) {
    if (grant.kind == kind && kind != permission_kind::other) origins.push_back(grant.origin);
  }
  return origins;
}

}  // namespace orbilo::shell
