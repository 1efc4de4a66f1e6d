#pragma once
#include <cstdint>

#include <nlohmann/json.hpp>

#include "auth/sessions.hpp"
#include "domain/context.hpp"

namespace orbilo::live {

// The `channel` action: signs a connection's subscription to a workspace's
// channel, for members of that workspace only.
nlohmann::json authorize_channel(domain::context& c, const auth::principal& who, const nlohmann::json& body);

}  // namespace orbilo::live
