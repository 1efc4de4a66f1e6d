#include "domain/accounts.hpp"

#include "auth/passwords.hpp"
#include "auth/security.hpp"
#include "domain/errors.hpp"
#include "domain/spaces.hpp"
#include "domain/text.hpp"

namespace orbilo::domain {
namespace {

using nlohmann::json;

std::string field(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return {};
  if (!it->is_string()) fail(400, std::string("The field ") + key + " must be text.");
  return it->get<std::string>();
}

std::string device_name(const json& body) {
  auto name = trim(field(body, "device"));
  if (name.empty()) return "Unnamed device";
  return truncate_chars(name, 80);
}

std::string wait_message(std::int64_t seconds) {
  return "Too many sign-in attempts. Wait " + limits::wait_phrase(seconds) + " and try again.";
}

auth::token_pair register_user(context& c, const json& body, const std::string& email, const std::string& password) {
  auto name = trim(field(body, "name"));
  if (name.empty()) fail(422, "Enter your name.");
  if (char_count(name) > 80) fail(422, "Keep your name to 80 characters or fewer.");
  if (password.size() < password_min) fail(422, "Choose a password of at least 6 characters.");
  if (c.db.scalar("SELECT 1 FROM users WHERE email = ?", email))
    fail(422, "An account with this email address already exists. Sign in instead.");
  auto workspace = trim(field(body, "workspace"));
  if (char_count(workspace) > 70) fail(422, "Keep the workspace name to 70 characters or fewer.");
  auto user = create_user(c, email, name, auth::hash_password(password));
  auto space = create_space(c, user, workspace.empty() ? "My Workspace" : workspace);
  c.db.run("UPDATE users SET default_space = ? WHERE id = ?", space, user);
  accept_mailed_invites(c, user);
  return auth::open_session(c.db, c.key, user, device_name(body), c.now, c.cfg.access_ttl_seconds);
}

}  // namespace

std::int64_t create_user(context& c, const std::string& email, const std::string& name,
                         const std::string& password_hash) {
  return c.db.insert("INSERT INTO users(email, name, password_hash, created_at) VALUES (?, ?, ?, ?)", lower(email), name,
           password_hash, iso_time(c.now));
}

auth::token_pair login(context& c, limits::sign_in_guard& sign_ins, limits::registration_limit& registrations,
                       const json& body, const std::string& peer) {
  if (!body.is_object()) fail(400, "The request body must be a JSON object.");
  auto email = lower(trim(field(body, "email")));
  auto password = field(body, "password");
  bool registering = body.contains("register") && body["register"].is_boolean() && body["register"].get<bool>();
  if (!valid_email(email)) fail(422, "Enter a valid email address.");
  if (password.empty()) fail(422, "Enter your password.");
  if (password.size() > password_max) fail(422, "This password is too long.");
  if (registering) {
    if (auto wait = registrations.wait(peer, c.now))
      fail(429, "Too many new accounts from this address. Wait " + limits::wait_phrase(*wait) + " and try again.");
    auto tokens = register_user(c, body, email, password);
    c.on_commit.push_back([&registrations, peer, now = c.now] { registrations.registered(peer, now); });
    return tokens;
  }

  // Weighed only when this address's own failures allow it: those of other
  // addresses never refuse the right password.
  if (auto wait = sign_ins.wait(email, peer, c.now)) fail(429, wait_message(*wait));

  auto row = c.db.query("SELECT id, password_hash FROM users WHERE email = ?", email);
  bool found = row.step();
  // A missing account costs the same hashing work as a wrong password, so
  // timing tells nothing about which addresses exist.
  static const std::string dummy = auth::hash_password("not a real password");
  bool ok = auth::verify_password(found ? row.text(1) : dummy, password) && found;
  if (!ok) {
    sign_ins.failed(email, peer, c.now);
    fail(401, "The email address or password is not correct.");
  }
  auto user = row.int64(0);
  if (auth::has_two_factor(c, user)) {
    auto otp = trim(field(body, "otp"));
    if (otp.empty()) fail(422, verification_message, "verification_required");
    if (auth::check_second_factor(c, user, otp) == auth::second_factor::wrong) {
      sign_ins.failed(email, peer, c.now);
      fail(422, verification_message, "verification_required");
    }
  }
  sign_ins.succeeded(email, peer, c.now);
  accept_mailed_invites(c, user);
  return auth::open_session(c.db, c.key, user, device_name(body), c.now, c.cfg.access_ttl_seconds);
}

json list_devices(context& c, std::int64_t user) {
  json out = json::array();
  auto rows = c.db.query("SELECT id, name, updated_at FROM sessions WHERE user = ? ORDER BY updated_at DESC, id DESC",
                         user);
  while (rows.step()) {
    auto stamp = rows.text(2);  // 2026-12-18T21:48:10Z shown as 2026-12-18 21:48
    std::string shown = stamp.size() >= 16 ? stamp.substr(0, 10) + " " + stamp.substr(11, 5) : stamp;
    out.push_back({{"id", rows.int64(0)}, {"name", rows.text(1)}, {"updated_at", shown}});
  }
  return out;
}

void revoke_device(context& c, std::int64_t user, std::int64_t device) {
  c.db.run("DELETE FROM sessions WHERE id = ? AND user = ?", device, user);
  if (c.db.changes() == 0) fail(404, "This device is no longer signed in.");
  c.ended_sessions.push_back(device);
}

}  // namespace orbilo::domain
