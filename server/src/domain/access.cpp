#include "domain/access.hpp"

#include "domain/errors.hpp"

namespace orbilo::domain {

std::optional<membership> find_membership(store::database& db, std::int64_t space, std::int64_t user) {
  auto row = db.query("SELECT role FROM memberships WHERE space = ? AND user = ?", space, user);
  if (!row.step()) return std::nullopt;
  return membership{space, user, row.text(0)};
}

namespace {

membership member_or_refuse(const std::optional<membership>& m) {
  if (!m) fail(403, "You don't have access to this workspace. Ask its owner for an invitation.");
  return *m;
}

}  // namespace

membership require_member(store::database& db, std::int64_t space, std::int64_t user) {
  return member_or_refuse(find_membership(db, space, user));
}

membership require_member_now(store::database& db, std::int64_t space, std::int64_t user) {
  // The share lock waits for a removal in progress, and a row that changed
  // after this transaction's snapshot fails it as a conflict, to be run again.
  auto row = db.query("SELECT role FROM memberships WHERE space = ? AND user = ? FOR SHARE", space, user);
  if (!row.step()) return member_or_refuse(std::nullopt);
  return membership{space, user, row.text(0)};
}

void require_writer(const membership& m) {
  if (m.is_viewer()) fail(403, "Viewers can only read this workspace.");
}

void require_owner(const membership& m, const char* what) {
  if (!m.is_owner()) fail(403, std::string("Only the workspace owner can ") + what + ".");
}

void require_not_guest(const membership& m, const char* what) {
  require_writer(m);
  if (m.is_guest()) fail(403, std::string("Guests can't ") + what + ".");
}

std::set<std::int64_t> guest_project_ids(store::database& db, std::int64_t space, std::int64_t user) {
  std::set<std::int64_t> out;
  auto rows = db.query(
      "SELECT g.project FROM guest_projects g JOIN projects p ON p.id = g.project WHERE p.space = ? AND g.user = ?",
      space, user);
  while (rows.step()) out.insert(rows.int64(0));
  return out;
}

bool sees_project(store::database& db, const membership& m, std::int64_t project) {
  if (!db.scalar("SELECT 1 FROM projects WHERE id = ? AND space = ?", project, m.space)) return false;
  if (!m.is_guest()) return true;
  return db.scalar("SELECT 1 FROM guest_projects WHERE project = ? AND user = ?", project, m.user).has_value();
}

task_ref require_visible_task(store::database& db, const membership& m, std::int64_t task) {
  auto row = db.query("SELECT id, project, creator, version FROM tasks WHERE id = ? AND space = ?", task, m.space);
  if (!row.step()) fail(404, "This task no longer exists.");
  task_ref t{row.int64(0), row.opt_int64(1), row.int64(2), row.int64(3)};
  bool visible = t.project ? sees_project(db, m, *t.project) : t.creator == m.user;
  if (!visible) fail(404, "This task no longer exists.");
  return t;
}

}  // namespace orbilo::domain
