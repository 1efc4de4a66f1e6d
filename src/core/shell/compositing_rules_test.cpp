/*
 * Checks that a true switch value means software drawing even with a render node, and that
 * otherwise the render node alone decides.
 */
#include "core/shell/compositing_rules.hpp"

#include <gtest/gtest.h>

namespace orbilo::shell {
namespace {

TEST(GlRendersInSoftware, FollowsTheRenderNodeAndMesasSoftwareSwitch) {
  struct row {
    std::optional<std::string_view> always_software;
    bool has_render_node;
    bool software;
  };
  const row rows[] = {
      {std::nullopt, true, false},
      {std::nullopt, false, true},
      {"1", true, true},
      {"TRUE", true, true},
      {"yes", true, true},
      {"0", true, false},
      {"false", true, false},
      {"", true, false},
      {"maybe", true, false},
      {"0", false, true},
  };
  for (const auto& r : rows) {
    // The message carries the row's inputs, since all rows fail at this same line.
    EXPECT_EQ(gl_renders_in_software(r.always_software, r.has_render_node), r.software)
        << (r.always_software ? *r.always_software : "(unset)") << " render node " << r.has_render_node;
  }
}

}  // namespace
}  // namespace orbilo::shell
