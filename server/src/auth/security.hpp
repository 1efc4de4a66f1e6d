#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "domain/context.hpp"
#include "limits/sign_in_guard.hpp"

namespace orbilo::auth {

// A set-up proof stays good this long after the set-up key was shown.
constexpr std::int64_t proof_lifetime = 600;

// The `security` action: steps setup, confirm and disable, each behind the
// current password. Wrong passwords and codes are throttled per account and
// address, so a stolen session cannot guess its way to turning two-factor
// sign-in off, nor make the account's owner wait elsewhere.
nlohmann::json security_step(domain::context& c, limits::sign_in_guard& sign_ins, std::int64_t user,
                             const nlohmann::json& body, const std::string& peer);

enum class second_factor { ok, recovery_used, wrong };
// Checks a sign-in code: a fresh authenticator code, or the one-time
// recovery code, which turns two-factor sign-in off.
second_factor check_second_factor(domain::context& c, std::int64_t user, const std::string& code);

bool has_two_factor(domain::context& c, std::int64_t user);

}  // namespace orbilo::auth
