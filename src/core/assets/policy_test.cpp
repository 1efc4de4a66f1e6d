#include "core/assets/policy.hpp"

#include <gtest/gtest.h>

#include "core/app/context.hpp"

namespace orbilo::assets {
namespace {

using kind = hash_source::kind;

TEST(BuildPolicy, MergesHashesIntoTheirDirectives) {
  const std::string_view globals[] = {"'sha256-G1='", "'sha256-G2='"};
  const hash_source doc_script[] = {{kind::script, "'sha256-D='"}};
  const hash_source doc_style[] = {{kind::style, "'sha256-S='"}};
  const struct {
    std::string name;
    std::string policy;
    std::span<const std::string_view> globals;
    std::span<const hash_source> doc;
    std::string served;
  } rows[] = {
      {"no hashes leave the policy as it is", "default-src 'self'; img-src data:", {}, {},
       "default-src 'self'; img-src data:"},
      {"script-src is created with 'self' first", "default-src 'self'", globals, {},
       "default-src 'self'; script-src 'self' 'sha256-G1=' 'sha256-G2='"},
      {"'self' is appended to an existing script-src", "script-src https://cdn.test; default-src 'none'", globals, {},
       "script-src https://cdn.test 'self' 'sha256-G1=' 'sha256-G2='; default-src 'none'"},
      {"'self' is not repeated", "script-src 'self' blob:", globals, {},
       "script-src 'self' blob: 'sha256-G1=' 'sha256-G2='"},
      {"document script hashes follow the global ones", "default-src 'self'", globals, doc_script,
       "default-src 'self'; script-src 'self' 'sha256-G1=' 'sha256-G2=' 'sha256-D='"},
      {"style hashes go to style-src only", "style-src 'unsafe-inline'", {}, doc_style,
       "style-src 'unsafe-inline' 'self' 'sha256-S='"},
      {"spacing and empty directives are normalised", "  default-src   'self' ;; img-src  data: ;", {}, {},
       "default-src 'self'; img-src data:"},
  };
  for (const auto& r : rows) EXPECT_EQ(build_policy(r.policy, r.globals, r.doc), r.served) << r.name;
}

TEST(BuildPolicy, ServedClientPolicyAllowsOnlyItsOwnScripts) {
  const std::string_view globals[] = {"'sha256-G1='", "'sha256-G2='"};
  EXPECT_EQ(build_policy(app::content_policy_for("https://localhost:8443", app::linux_bridge_sources), globals, {}),
            "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; font-src 'self' data:; "
            "connect-src 'self' https://localhost:8443 wss://localhost:8443; "
            "frame-src 'none'; child-src 'none'; script-src 'self' 'sha256-G1=' 'sha256-G2='");
}

}  // namespace
}  // namespace orbilo::assets
