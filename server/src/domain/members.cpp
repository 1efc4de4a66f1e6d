#include "domain/members.hpp"

#include <set>

#include "auth/crypto.hpp"
#include "domain/errors.hpp"
#include "domain/mail.hpp"
#include "domain/spaces.hpp"
#include "domain/text.hpp"

namespace orbilo::domain {
namespace {
constexpr std::size_t invite_batch_max = 25;
}

invite_result invite_to_project(context& c, const membership& m, std::int64_t project,
                                const std::vector<std::string>& emails) {
  require_owner(m, "invite people");
  auto row = c.db.query(
      "SELECT p.name, s.name, u.name FROM projects p JOIN spaces s ON s.id = p.space JOIN users u ON u.id = ? "
      "WHERE p.id = ? AND p.space = ?",
      m.user, project, m.space);
  if (!row.step()) fail(404, "This project no longer exists.");
  mail_invite letter{row.text(0), row.text(1), row.text(2), "", "", c.now + invite_lifetime};

  std::vector<std::string> list;
  std::set<std::string> seen;
  for (auto& raw : emails) {
    auto address = lower(trim(raw));
    if (seen.insert(address).second) list.push_back(address);
  }
  if (list.empty() || list.size() > invite_batch_max)
    fail(422, "Enter 1–25 valid email addresses. Remove any highlighted addresses.");
  for (auto& address : list)
    if (!valid_email(address)) fail(422, "Enter 1–25 valid email addresses. Remove any highlighted addresses.");

  invite_result out;
  for (auto& address : list) {
    auto user = c.db.scalar("SELECT id FROM users WHERE email = ?", address);
    if (user) {
      auto who = find_membership(c.db, m.space, *user);
      bool has_access =
          who && (!who->is_guest() ||
                  c.db.scalar("SELECT 1 FROM guest_projects WHERE project = ? AND user = ?", project, *user));
      if (has_access) {
        out.existing.push_back(address);
        continue;
      }
    }
    auto code = auth::base32(auth::random_bytes(10));
    letter.to = address;
    letter.code = code.substr(0, 4) + "-" + code.substr(4, 4) + "-" + code.substr(8, 4) + "-" + code.substr(12, 4);
    auto hash = auth::hash_token(code);
    auto staged = stage_invitation(c.cfg, letter, c.now, hash);
    if (!staged) {
      out.failed.push_back(address);
      continue;
    }
    c.staged_mail.push_back(*staged);
    c.db.run(
        "INSERT INTO invites(hash, space, project, email, role, created_by, expires_at) "
        "VALUES (?, ?, ?, ?, 'guest', ?, ?)",
        hash, m.space, project, address, m.user, c.now + invite_lifetime);
    out.sent++;
  }
  return out;
}

void remove_member(context& c, const membership& m, std::int64_t person) {
  require_owner(m, "remove members");
  if (person == m.user) fail(422, "You can't remove yourself. Delete the workspace instead.");
  auto target = find_membership(c.db, m.space, person);
  if (!target) fail(404, "This person is no longer a member of the workspace.");
  if (target->is_owner()) fail(422, "The workspace owner can't be removed.");
  drop_member(c, m.space, person);
}

std::int64_t create_project(context& c, const membership& m, const std::string& typed_name,
                            const std::string& code, const std::string& color) {
  require_not_guest(m, "create projects");
  auto name = trim(typed_name);
  if (name.empty()) fail(422, "Enter a name for the project.");
  if (char_count(name) > 80) fail(422, "Keep the project name to 80 characters or fewer.");
  if (!valid_project_code(code)) fail(422, "Use a project code of 2 to 8 letters or numbers starting with a letter.");
  if (!valid_color(color)) fail(422, "Choose one of the project colours.");
  if (c.db.scalar("SELECT 1 FROM projects WHERE space = ? AND code = ?", m.space, code))
    fail(422, "Another project of this workspace already uses the code " + code + ". Choose another code.");
  return c.db.insert("INSERT INTO projects(space, name, code, color, created_at) VALUES (?, ?, ?, ?, ?)", m.space, name, code,
           color, iso_time(c.now));
}

void delete_project(context& c, const membership& m, std::int64_t project, const std::string& typed_code) {
  require_owner(m, "delete projects");
  auto row = c.db.query("SELECT code FROM projects WHERE id = ? AND space = ?", project, m.space);
  if (!row.step()) fail(404, "This project no longer exists.");
  if (typed_code != row.text(0)) fail(422, "Type the project code exactly to confirm.");
  auto files = c.db.query("SELECT a.file FROM attachments a JOIN tasks t ON t.id = a.task WHERE t.project = ?", project);
  while (files.step()) c.doomed_files.push_back(files.text(0));
  c.db.run("DELETE FROM projects WHERE id = ?", project);
}

}  // namespace orbilo::domain
