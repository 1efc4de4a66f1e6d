#include "domain/spaces.hpp"

#include "auth/crypto.hpp"
#include "domain/errors.hpp"
#include "domain/files.hpp"
#include "domain/text.hpp"

namespace orbilo::domain {
namespace {

constexpr std::size_t space_name_max = 70;

std::int64_t workspace_count(context& c, std::int64_t user) {
  return c.db.scalar("SELECT count(*) FROM memberships WHERE user = ?", user).value_or(0);
}

void require_another_workspace(context& c, std::int64_t user) {
  if (workspace_count(c, user) < 2) fail(422, "Keep at least one workspace. Create or join another first.");
}

void grant(context& c, std::int64_t user, std::int64_t space, const std::string& role,
           std::optional<std::int64_t> project) {
  auto existing = find_membership(c.db, space, user);
  if (!existing)
    c.db.run("INSERT INTO memberships(space, user, role, joined_at) VALUES (?, ?, ?, ?)", space, user, role,
             iso_time(c.now));
  auto effective = existing ? existing->role : role;
  if (project && effective == "guest")
    c.db.run("INSERT INTO guest_projects(project, user) VALUES (?, ?) ON CONFLICT DO NOTHING", *project, user);
}

}  // namespace

std::string normalize_code(const std::string& code) {
  std::string out;
  for (char ch : code) {
    if (ch == '-' || ch == ' ' || ch == '\t') continue;
    out += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
  }
  return out;
}

std::int64_t create_space(context& c, std::int64_t owner, const std::string& name) {
  auto space = c.db.insert("INSERT INTO spaces(name, created_at) VALUES (?, ?)", name, iso_time(c.now));
  c.db.run("INSERT INTO memberships(space, user, role, joined_at) VALUES (?, ?, 'owner', ?)", space, owner,
           iso_time(c.now));
  return space;
}

std::int64_t create_space_checked(context& c, std::int64_t owner, const std::string& typed_name) {
  auto name = trim(typed_name);
  if (name.empty()) fail(422, "Enter a name for the workspace.");
  if (char_count(name) > space_name_max) fail(422, "Keep the workspace name to 70 characters or fewer.");
  return create_space(c, owner, name);
}

std::string create_invite_code(context& c, const membership& m, const std::string& role) {
  require_owner(m, "create invitation codes");
  if (role != "member" && role != "viewer") fail(422, "Choose the role Member or Viewer for the invitation.");
  auto raw = auth::base32(auth::random_bytes(10));  // 16 characters
  c.db.run("INSERT INTO invites(hash, space, role, created_by, expires_at) VALUES (?, ?, ?, ?, ?)",
           auth::hash_token(raw), m.space, role, m.user, c.now + invite_lifetime);
  return raw.substr(0, 4) + "-" + raw.substr(4, 4) + "-" + raw.substr(8, 4) + "-" + raw.substr(12, 4);
}

std::int64_t join_with_code(context& c, std::int64_t user, const std::string& code) {
  auto normalized = normalize_code(code);
  if (normalized.empty()) fail(422, "Enter the invitation code you were given.");
  auto row = c.db.query(
      "SELECT hash, space, project, email, role, expires_at, used_at FROM invites WHERE hash = ?",
      auth::hash_token(normalized));
  if (!row.step()) fail(422, "This invitation code is not valid. Check the code and try again.");
  if (!row.is_null(6)) fail(422, "This invitation code has already been used. Ask the workspace owner for a new one.");
  if (row.int64(5) <= c.now) fail(422, "This invitation code has expired. Ask the workspace owner for a new one.");
  auto hash = row.text(0);
  auto space = row.int64(1);
  auto project = row.opt_int64(2);
  auto email = row.opt_text(3);
  auto role = row.text(4);
  if (email) {
    auto mine = c.db.query("SELECT email FROM users WHERE id = ?", user);
    mine.step();
    if (lower(mine.text(0)) != lower(*email)) fail(422, "This invitation was sent to another email address.");
  }
  if (!project && find_membership(c.db, space, user)) fail(422, "You are already a member of this workspace.");
  grant(c, user, space, role, project);
  c.db.run("UPDATE invites SET used_at = ? WHERE hash = ?", iso_time(c.now), hash);
  return space;
}

void accept_mailed_invites(context& c, std::int64_t user) {
  // Cheap read first: this runs on every snapshot fetch.
  if (!c.db.scalar("SELECT 1 FROM invites i JOIN users u ON u.email = i.email WHERE u.id = ? AND i.used_at IS NULL "
                   "AND i.expires_at > ?",
                   user, c.now))
    return;
  struct pending {
    std::string hash;
    std::int64_t space;
    std::optional<std::int64_t> project;
    std::string role;
  };
  std::vector<pending> list;
  {
    auto rows = c.db.query(
        "SELECT i.hash, i.space, i.project, i.role FROM invites i JOIN users u ON u.email = i.email "
        "WHERE u.id = ? AND i.used_at IS NULL AND i.expires_at > ?",
        user, c.now);
    while (rows.step()) list.push_back({rows.text(0), rows.int64(1), rows.opt_int64(2), rows.text(3)});
  }
  for (auto& p : list) {
    grant(c, user, p.space, p.role, p.project);
    c.db.run("UPDATE invites SET used_at = ? WHERE hash = ?", iso_time(c.now), p.hash);
    c.changed_spaces.push_back(p.space);  // the team that grew sees the newcomer at once
  }
}

void drop_member(context& c, std::int64_t space, std::int64_t person) {
  c.db.run("DELETE FROM task_assignees WHERE user = ? AND task IN (SELECT id FROM tasks WHERE space = ?)", person,
           space);
  c.db.run("DELETE FROM guest_projects WHERE user = ? AND project IN (SELECT id FROM projects WHERE space = ?)",
           person, space);
  forget_task_files(c, "SELECT a.file FROM attachments a JOIN tasks t ON t.id = a.task "
                       "WHERE t.space = ? AND t.project IS NULL AND t.creator = ?",
                    space, person);
  c.db.run("DELETE FROM tasks WHERE space = ? AND project IS NULL AND creator = ?", space, person);
  c.db.run("DELETE FROM memberships WHERE space = ? AND user = ?", space, person);
  c.lost_memberships.emplace_back(space, person);
}

void delete_space(context& c, std::int64_t user, std::int64_t space, const std::string& typed_name) {
  auto m = require_member(c.db, space, user);
  require_owner(m, "delete the workspace");
  require_another_workspace(c, user);
  auto row = c.db.query("SELECT name FROM spaces WHERE id = ?", space);
  row.step();
  if (trim(typed_name) != row.text(0)) fail(422, "Type the workspace name exactly to confirm.");
  forget_task_files(c, "SELECT a.file FROM attachments a JOIN tasks t ON t.id = a.task WHERE t.space = ?", space);
  {
    auto members = c.db.query("SELECT user FROM memberships WHERE space = ?", space);
    while (members.step()) c.lost_memberships.emplace_back(space, members.int64(0));
  }
  c.db.run("DELETE FROM spaces WHERE id = ?", space);
}

void leave_space(context& c, std::int64_t user, std::int64_t space) {
  auto m = require_member(c.db, space, user);
  if (m.is_owner()) fail(422, "Owners can't leave their workspace. Delete it instead.");
  require_another_workspace(c, user);
  drop_member(c, space, user);
}

}  // namespace orbilo::domain
