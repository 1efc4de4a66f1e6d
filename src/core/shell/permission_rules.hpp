#pragma once
// What the page may have of the platform beyond the web itself: the permission list of the
// application context, and the rule every request of a page is decided by.

#include <string>
#include <string_view>
#include <vector>

namespace orbilo::shell {

// The kinds of request a web view raises; the host grants none but the ones it lists.
enum class permission_kind { notifications, other };

struct permission_grant {
  permission_kind kind;
  std::string origin;  // the one origin granted, compared whole
};

// Desktop notifications for the app origin, and nothing else for anyone.
std::vector<permission_grant> host_permissions(std::string_view app_origin);

// True when the list grants `kind` to the page at `url`: the same scheme, host and port as
// a grant of that kind. Any other page, a frame of another origin or a lookalike host
// included, is refused, and so is every kind the list does not name.
bool grants(const std::vector<permission_grant>& list, permission_kind kind, std::string_view url);

// The origins the list grants `kind` to, for a web view that is told them ahead of any request.
std::vector<std::string> granted_origins(const std::vector<permission_grant>& list, permission_kind kind);

}  // namespace orbilo::shell
