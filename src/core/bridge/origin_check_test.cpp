/*
 * Runs the origin check over a table of addresses against one fixed origin. The accepted rows
 * cover each way an address may go on after the origin; the refused ones either differ inside the
 * origin or continue the authority past it.
 */
#include "core/bridge/origin_check.hpp"

#include <gtest/gtest.h>

namespace orbilo::bridge {
namespace {

TEST(IsOnOrigin, AcceptsOnlyTheExactOrigin) {
  constexpr std::string_view origin = "orbilo://orbilo.localhost";
  const std::pair<std::string_view, bool> rows[] = {
      {"orbilo://orbilo.localhost", true},
      {"orbilo://orbilo.localhost/", true},
      {"orbilo://orbilo.localhost/index.html?x#y", true},
      {"orbilo://orbilo.localhost?x", true},
      {"orbilo://orbilo.localhost#y", true},
      // Refused:
      {"orbilo://orbilo.localhost.evil.test/", false},
      {"orbilo://orbilo.localhostx/", false},
      {"orbilo://orbilo.localhost:8080/", false},
      {"orbilo://orbilo.localhost@evil.test/", false},
      {"orbilo://evil.orbilo.localhost/", false},
      {"orbilo://localhost/", false},
      {"https://orbilo.localhost/", false},
      {"http://orbilo.localhost/", false},
      {"orbilo:orbilo.localhost/", false},
      {"about:blank", false},
      {"data:text/html,hi", false},
      {"blob:orbilo://orbilo.localhost/1234", false},
      {"", false},
  };
  for (const auto& [url, accepted] : rows) EXPECT_EQ(is_on_origin(url, origin), accepted) << url;
}

}  // namespace
}  // namespace orbilo::bridge
