#pragma once
// The refresh token passes through the bridge's own buffers on its way to and from the
// store; they are overwritten before they are released.

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace orbilo::bridge {

void wipe(std::string& text);

// Wipes every string inside a parsed JSON value.
void wipe(nlohmann::json& value);

}  // namespace orbilo::bridge
