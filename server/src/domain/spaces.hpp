#pragma once
#include <cstdint>
#include <string>

#include "domain/access.hpp"
#include "domain/context.hpp"

namespace orbilo::domain {

// Workspace invitation codes and e-mailed project invitations both expire
// after 48 hours and work once.
constexpr std::int64_t invite_lifetime = 48 * 3600;

std::int64_t create_space(context& c, std::int64_t owner, const std::string& name);
std::int64_t create_space_checked(context& c, std::int64_t owner, const std::string& typed_name);
std::string create_invite_code(context& c, const membership& m, const std::string& role);
std::int64_t join_with_code(context& c, std::int64_t user, const std::string& code);
void accept_mailed_invites(context& c, std::int64_t user);
void delete_space(context& c, std::int64_t user, std::int64_t space, const std::string& typed_name);
void leave_space(context& c, std::int64_t user, std::int64_t space);

// Takes a person out of a workspace with everything only they could see.
void drop_member(context& c, std::int64_t space, std::int64_t person);

std::string normalize_code(const std::string& code);

}  // namespace orbilo::domain
