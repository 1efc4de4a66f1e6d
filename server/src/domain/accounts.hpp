#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "auth/sessions.hpp"
#include "domain/context.hpp"
#include "limits/registrations.hpp"
#include "limits/sign_in_guard.hpp"

namespace orbilo::domain {

constexpr std::size_t password_min = 6;
constexpr std::size_t password_max = 1024;  // argon2 takes any length; this bounds the work
constexpr const char* verification_message = "Enter a fresh authenticator code or your recovery code.";

// Sign-in or registration; answers the device session's two tokens.
auth::token_pair login(context& c, limits::sign_in_guard& sign_ins, limits::registration_limit& registrations,
                       const nlohmann::json& body, const std::string& peer);

std::int64_t create_user(context& c, const std::string& email, const std::string& name, const std::string& password_hash);

nlohmann::json list_devices(context& c, std::int64_t user);
void revoke_device(context& c, std::int64_t user, std::int64_t device);

}  // namespace orbilo::domain
