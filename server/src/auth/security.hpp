#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "auth/throttle.hpp"
#include "domain/context.hpp"

namespace orbilo::auth {

// A set-up proof stays good this long after the set-up key was shown.
constexpr std::int64_t proof_lifetime = 600;

// The `security` action: steps setup, confirm and disable, each behind the
// current password. Wrong passwords and codes are throttled per account, so a
// stolen session cannot guess its way to turning two-factor sign-in off.
nlohmann::json security_step(domain::context& c, login_throttle& throttle, std::int64_t user,
                             const nlohmann::json& body);

enum class second_factor { ok, recovery_used, wrong };
// Checks a sign-in code: a fresh authenticator code, or the one-time
// recovery code, which turns two-factor sign-in off.
second_factor check_second_factor(domain::context& c, std::int64_t user, const std::string& code);

bool has_two_factor(domain::context& c, std::int64_t user);

}  // namespace orbilo::auth
