#include "core/shell/compositing_rules.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace orbilo::shell {
namespace {

// Mesa's reading of a boolean variable: these spellings in any case, else the default (false).
bool mesa_true(std::string_view value) {
  std::string lower(value);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  constexpr std::array<std::string_view, 5> yes = {"1", "y", "yes", "t", "true"};
  return std::find(yes.begin(), yes.end(), lower) != yes.end();
}

}  // namespace

bool gl_renders_in_software(std::optional<std::string_view> always_software, bool has_render_node) {
  if (always_software && mesa_true(*always_software)) return true;
  return !has_render_node;
}

}  // namespace orbilo::shell
