#pragma once
#include <cstdint>
#include <string>

#include "settings.hpp"

namespace orbilo::domain {

struct mail_invite {
  std::string project;
  std::string space;
  std::string inviter;
  std::string to;
  std::string code;
  std::int64_t expires;
};

// Writes the invitation as an .eml file into the outbox folder, where a
// mail relay (or a person) picks it up. False when it could not be written.
bool write_invitation(const settings& cfg, const mail_invite& letter, std::int64_t now);

}  // namespace orbilo::domain
