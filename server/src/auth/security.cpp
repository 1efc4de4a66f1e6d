#include "auth/security.hpp"

#include "auth/crypto.hpp"
#include "auth/passwords.hpp"
#include "auth/totp.hpp"
#include "domain/errors.hpp"
#include "domain/spaces.hpp"

namespace orbilo::auth {
namespace {

using domain::fail;
using nlohmann::json;

std::string field(const json& body, const char* key) {
  auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string make_recovery_code() {
  auto raw = base32(random_bytes(10));
  return raw.substr(0, 4) + "-" + raw.substr(4, 4) + "-" + raw.substr(8, 4) + "-" + raw.substr(12, 4);
}

// The secret of a user who has two-factor sign-in on, unsealed.
std::optional<std::string> stored_secret(domain::context& c, std::int64_t user) {
  auto row = c.db.query("SELECT mfa_secret FROM users WHERE id = ?", user);
  if (!row.step() || row.is_null(0)) return std::nullopt;
  return open_sealed(c.key, row.text(0));
}

std::int64_t last_step(domain::context& c, std::int64_t user) {
  return c.db.scalar("SELECT mfa_last_step FROM users WHERE id = ?", user).value_or(0);
}

}  // namespace

bool has_two_factor(domain::context& c, std::int64_t user) {
  return c.db.scalar("SELECT 1 FROM users WHERE id = ? AND mfa_secret IS NOT NULL", user).has_value();
}

second_factor check_second_factor(domain::context& c, std::int64_t user, const std::string& code) {
  if (!has_two_factor(c, user)) return second_factor::ok;
  // A secret that no longer opens (the server key was replaced) leaves only
  // the recovery code; it never lets a sign-in through without a code.
  if (auto secret = stored_secret(c, user)) {
    if (auto step = totp_match(*secret, code, c.now, last_step(c, user))) {
      c.db.run("UPDATE users SET mfa_last_step = ? WHERE id = ?", *step, user);
      return second_factor::ok;
    }
  }
  auto row = c.db.query("SELECT mfa_recovery FROM users WHERE id = ?", user);
  if (row.step() && !row.is_null(0) && !code.empty() &&
      equal_constant_time(row.text(0), hash_token(domain::normalize_code(code)))) {
    c.db.run("UPDATE users SET mfa_secret = NULL, mfa_recovery = NULL, mfa_last_step = 0 WHERE id = ?", user);
    return second_factor::recovery_used;
  }
  return second_factor::wrong;
}

json security_step(domain::context& c, limits::sign_in_guard& sign_ins, std::int64_t user, const json& body,
                   const std::string& peer) {
  auto step = field(body, "step");
  auto password = field(body, "password");
  auto row = c.db.query("SELECT password_hash FROM users WHERE id = ?", user);
  if (!row.step()) fail(401, "Please sign in.");
  if (password.empty()) fail(422, "Enter your current password.");
  auto subject = "security:" + std::to_string(user);
  if (auto wait = sign_ins.wait(subject, peer, c.now))
    fail(429, "Too many wrong passwords or codes. Wait " + limits::wait_phrase(*wait) + " and try again.");
  auto refuse = [&](const std::string& message) {
    sign_ins.failed(subject, peer, c.now);
    fail(422, message);
  };
  if (!verify_password(row.text(0), password)) refuse("The current password is not correct.");
  bool enabled = has_two_factor(c, user);

  if (step == "setup") {
    if (enabled) fail(422, "Two-factor authentication is already on.");
    auto secret = random_bytes(20);
    json sealed{{"user", user}, {"secret", base64url(secret)}, {"expires", c.now + proof_lifetime}};
    return {{"secret", base32(secret)}, {"proof", seal(c.key, sealed.dump())}};
  }
  if (step == "confirm") {
    if (enabled) fail(422, "Two-factor authentication is already on.");
    auto opened = open_sealed(c.key, field(body, "proof"));
    json proof = opened ? json::parse(*opened, nullptr, false) : json();
    if (!proof.is_object() || proof.value("user", std::int64_t{0}) != user)
      fail(422, "Start the set-up again: this set-up key is not valid.");
    if (proof.value("expires", std::int64_t{0}) <= c.now)
      fail(422, "The set-up key expired. Start the set-up again.");
    auto secret = from_base64url(proof.value("secret", std::string()));
    if (!secret) fail(422, "Start the set-up again: this set-up key is not valid.");
    auto matched = totp_match(*secret, field(body, "otp"), c.now, 0);
    if (!matched) refuse("The authenticator code is not correct. Enter the current code from your app.");
    auto recovery = make_recovery_code();
    c.db.run("UPDATE users SET mfa_secret = ?, mfa_recovery = ?, mfa_last_step = ? WHERE id = ?",
             seal(c.key, *secret), hash_token(domain::normalize_code(recovery)), *matched, user);
    sign_ins.succeeded(subject, peer, c.now);
    return {{"backup", recovery}};
  }
  if (step == "disable") {
    if (!enabled) fail(422, "Two-factor authentication is already off.");
    auto secret = stored_secret(c, user);
    if (!secret || !totp_match(*secret, field(body, "otp"), c.now, last_step(c, user)))
      refuse("The authenticator code is not correct. Enter a fresh code from your app.");
    c.db.run("UPDATE users SET mfa_secret = NULL, mfa_recovery = NULL, mfa_last_step = 0 WHERE id = ?", user);
    sign_ins.succeeded(subject, peer, c.now);
    return {{"ok", true}};
  }
  fail(400, "Unknown security step.");
}

}  // namespace orbilo::auth
