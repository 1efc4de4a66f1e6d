#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings.hpp"
#include "store/database.hpp"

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

// An invitation is written to the outbox folder in two steps, so that a mail
// relay (or a person) only ever finds mail whose code works: staged inside the
// transaction that stores the code (a full disk still fails the address), and
// made an .eml message once that transaction has committed. A transaction that
// fails, or runs again after a collision, leaves no message behind.
//
// The staged file's name carries the code's hash, so that a stop between the
// commit and sending can be finished at the next start.
// Nothing when the mail could not be written.
std::optional<std::string> stage_invitation(const settings& cfg, const mail_invite& letter, std::int64_t now,
                                            const std::string& code_hash);
// After the commit: each staged mail becomes a message. Another server that
// started meanwhile may have done it already.
void send_staged_mail(const settings& cfg, const std::vector<std::string>& staged);
// After a failed or rolled-back transaction.
void drop_staged_mail(const settings& cfg, const std::vector<std::string>& staged);

// Staged mail older than this belongs to no transaction still running: none
// lasts this long (the busy wait is seconds), on this or another server.
constexpr std::int64_t staged_mail_grace = 3600;
// At start: staged mail whose invitation was committed is sent, and staged mail
// of no invitation, older than the grace, is removed. Returns how many were sent.
int finish_staged_mail(store::database& db, const settings& cfg, std::int64_t now);

}  // namespace orbilo::domain
