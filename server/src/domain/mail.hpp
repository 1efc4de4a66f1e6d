#pragma once
#include <cstdint>
#include <optional>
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

// The invitation as an RFC 5322 message with CRLF line ends: names never
// reach a header or the body with a line break of their own, and non-ASCII
// header text travels as RFC 2047 encoded words. Nothing when the address
// cannot be written as a mailbox (a domain that is no dot-atom).
std::optional<std::string> invitation_message(const std::string& from, const mail_invite& letter, std::int64_t now,
                                              const std::string& unique);

// Writes the invitation as an .eml file into the outbox folder, where a
// mail relay (or a person) picks it up. False when it could not be written.
bool write_invitation(const settings& cfg, const mail_invite& letter, std::int64_t now);

}  // namespace orbilo::domain
