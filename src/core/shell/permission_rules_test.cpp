#include "core/shell/permission_rules.hpp"

#include <gtest/gtest.h>

#include "core/app/origin.hpp"

namespace orbilo::shell {
namespace {

TEST(HostPermissions, GrantNotificationsToTheAppOriginOnly) {
  for (const std::string_view origin : {app::linux_app_origin, app::windows_app_origin}) {
    const auto list = host_permissions(origin);
    const std::pair<std::string, bool> rows[] = {
        {std::string(origin) + "/index.html", true},
        {std::string(origin) + "/", true},
        {std::string(origin), true},
        // Refused:
        {std::string(origin) + ".evil.test/", false},
        {std::string(origin) + ":8443/", false},
        {"https://github.com/login", false},
        {"https://localhost:8443/", false},
        {"about:blank", false},
        {"data:text/html,hi", false},
        {"blob:" + std::string(origin) + "/1234", false},
        {"", false},
    };
    for (const auto& [url, granted] : rows) EXPECT_EQ(grants(list, permission_kind::notifications, url), granted) << url;
    EXPECT_FALSE(grants(list, permission_kind::other, std::string(origin) + "/index.html"));
    EXPECT_EQ(granted_origins(list, permission_kind::notifications), std::vector<std::string>{std::string(origin)});
    EXPECT_TRUE(granted_origins(list, permission_kind::other).empty());
  }
}

TEST(HostPermissions, AnEmptyListOrOriginGrantsNothing) {
  EXPECT_FALSE(grants({}, permission_kind::notifications, "orbilo://orbilo.localhost/"));
  EXPECT_FALSE(grants({{permission_kind::notifications, ""}}, permission_kind::notifications, "orbilo://x/"));
  EXPECT_FALSE(grants({{permission_kind::other, "orbilo://orbilo.localhost"}}, permission_kind::other, "orbilo://orbilo.localhost/"));
}

}  // namespace
}  // namespace orbilo::shell
