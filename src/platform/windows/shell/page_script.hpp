#pragma once

#include <string_view>

namespace orbilo::shell {

// The source of page/bridge.js, compiled in.
extern const std::string_view page_script;

}  // namespace orbilo::shell
