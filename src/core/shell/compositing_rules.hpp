#pragma once
// Whether WebKit's GL drawing would run on a GPU or on Mesa's CPU emulation of one.

#include <optional>
#include <string_view>

namespace orbilo::shell {

// Mesa draws on the CPU when LIBGL_ALWAYS_SOFTWARE is set to a true value, or when there is
// no GPU render node to open. `always_software` is that variable's value (nullopt when unset).
bool gl_renders_in_software(std::optional<std::string_view> always_software, bool has_render_node);

}  // namespace orbilo::shell
