#pragma once

#include <string_view>

namespace orbilo::shell {

// The sources of page/main_world.js and page/isolated_world.js, compiled in.
extern const std::string_view main_world_script;
extern const std::string_view isolated_world_script;

}  // namespace orbilo::shell
