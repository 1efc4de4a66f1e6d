#include "domain/snapshot.hpp"

#include <unordered_map>

#include "domain/spaces.hpp"

namespace orbilo::domain {
namespace {

using nlohmann::json;

void add_avatar(json& out, const std::optional<std::string>& seed, const std::optional<std::string>& thumb) {
  if (seed && !seed->empty()) out["avatar_seed"] = *seed;
  if (thumb && !thumb->empty()) out["avatar_url"] = *thumb;
}

json space_json(std::int64_t id, const std::string& name, const std::string& role) {
  return {{"id", id}, {"name", name}, {"role", role}};
}

}  // namespace

nlohmann::json build_snapshot(context& c, const membership& m) {
  auto& db = c.db;
  json out;
  {
    auto row = db.query("SELECT name FROM spaces WHERE id = ?", m.space);
    row.step();
    out["space"] = space_json(m.space, row.text(0), m.role);
  }
  {
    auto row = db.query("SELECT name, email, mfa_secret IS NOT NULL, avatar_seed, avatar_thumb FROM users WHERE id = ?",
                        m.user);
    row.step();
    json me{{"id", m.user}, {"name", row.text(0)}, {"email", row.text(1)}, {"mfa", row.int64(2) != 0}};
    add_avatar(me, row.opt_text(3), row.opt_text(4));
    out["me"] = std::move(me);
  }
  {
    json spaces = json::array();
    auto rows = db.query(
        "SELECT s.id, s.name, m.role FROM memberships m JOIN spaces s ON s.id = m.space WHERE m.user = ? ORDER BY s.id",
        m.user);
    while (rows.step()) spaces.push_back(space_json(rows.int64(0), rows.text(1), rows.text(2)));
    out["spaces"] = std::move(spaces);
  }

  std::set<std::int64_t> visible_projects;
  auto guest_of = m.is_guest() ? guest_project_ids(db, m.space, m.user) : std::set<std::int64_t>{};
  {
    // Newest first, so that a project just created is the one the client opens.
    json projects = json::array();
    auto rows = db.query("SELECT id, name, code, color FROM projects WHERE space = ? ORDER BY id DESC", m.space);
    while (rows.step()) {
      auto id = rows.int64(0);
      if (m.is_guest() && !guest_of.count(id)) continue;
      visible_projects.insert(id);
      projects.push_back({{"id", id}, {"name", rows.text(1)}, {"code", rows.text(2)}, {"color", rows.text(3)}});
    }
    out["projects"] = std::move(projects);
  }
  {
    std::unordered_map<std::int64_t, json> guest_lists;
    auto grants = db.query(
        "SELECT g.user, g.project FROM guest_projects g JOIN projects p ON p.id = g.project WHERE p.space = ? "
        "ORDER BY g.project",
        m.space);
    while (grants.step()) {
      auto& list = guest_lists[grants.int64(0)];
      if (list.is_null()) list = json::array();
      list.push_back(grants.int64(1));
    }
    json members = json::array();
    auto rows = db.query(
        "SELECT u.id, u.name, m.role, u.avatar_seed, u.avatar_thumb FROM memberships m JOIN users u ON u.id = m.user "
        "WHERE m.space = ? ORDER BY CASE m.role WHEN 'owner' THEN 0 ELSE 1 END, u.name COLLATE NOCASE, u.id",
        m.space);
    while (rows.step()) {
      json member{{"id", rows.int64(0)}, {"name", rows.text(1)}, {"role", rows.text(2)}};
      if (rows.text(2) == "guest") {
        auto it = guest_lists.find(rows.int64(0));
        member["projects"] = it == guest_lists.end() ? json::array() : it->second;
      }
      add_avatar(member, rows.opt_text(3), rows.opt_text(4));
      members.push_back(std::move(member));
    }
    out["members"] = std::move(members);
  }

  std::unordered_map<std::int64_t, json> assignees, attachments;
  {
    auto rows = db.query(
        "SELECT a.task, a.user FROM task_assignees a JOIN tasks t ON t.id = a.task WHERE t.space = ? "
        "ORDER BY a.task, a.position",
        m.space);
    while (rows.step()) {
      auto& list = assignees[rows.int64(0)];
      if (list.is_null()) list = json::array();
      list.push_back(rows.int64(1));
    }
  }
  {
    auto rows = db.query(
        "SELECT a.task, a.id, a.name, a.uploader, a.size FROM attachments a JOIN tasks t ON t.id = a.task "
        "WHERE t.space = ? ORDER BY a.id",
        m.space);
    while (rows.step()) {
      auto& list = attachments[rows.int64(0)];
      if (list.is_null()) list = json::array();
      list.push_back({{"id", rows.int64(1)}, {"name", rows.text(2)}, {"uploader", rows.int64(3)}, {"size", rows.int64(4)}});
    }
  }
  std::set<std::int64_t> visible_tasks;
  {
    json tasks = json::array();
    auto rows = db.query(
        "SELECT id, version, project, title, description, description_html, priority, status, start_date, due, tag, "
        "creator, checks, art FROM tasks WHERE space = ? ORDER BY id",
        m.space);
    while (rows.step()) {
      auto id = rows.int64(0);
      auto project = rows.opt_int64(2);
      auto creator = rows.int64(11);
      if (project ? !visible_projects.count(*project) : creator != m.user) continue;
      visible_tasks.insert(id);
      auto it = assignees.find(id);
      json list = it == assignees.end() ? json::array() : it->second;
      json task{{"id", id},
                {"version", rows.int64(1)},
                {"project", project ? json(*project) : json(nullptr)},
                {"title", rows.text(3)},
                {"description", rows.text(4)},
                {"description_html", rows.is_null(5) ? json(nullptr) : json(rows.text(5))},
                {"priority", rows.text(6)},
                {"status", rows.text(7)},
                {"assignee", list.empty() ? json(nullptr) : list[0]},
                {"assignees", list},
                {"start_date", rows.is_null(8) ? json(nullptr) : json(rows.text(8))},
                {"due", rows.is_null(9) ? json(nullptr) : json(rows.text(9))},
                {"tag", rows.text(10)},
                {"creator", creator},
                {"checks", json::parse(rows.text(12), nullptr, false)}};
      if (task["checks"].is_discarded()) task["checks"] = json::array();
      auto at = attachments.find(id);
      task["attachments"] = at == attachments.end() ? json::array() : at->second;
      if (!rows.is_null(13)) task["art"] = rows.text(13);
      tasks.push_back(std::move(task));
    }
    out["tasks"] = std::move(tasks);
  }
  {
    json feed = json::array();
    auto rows = db.query("SELECT id, task, kind, author, body, created_at FROM feed WHERE space = ? ORDER BY created_at DESC, id DESC",
                         m.space);
    while (rows.step()) {
      if (!visible_tasks.count(rows.int64(1))) continue;
      feed.push_back({{"id", rows.int64(0)},
                      {"task", rows.int64(1)},
                      {"kind", rows.text(2)},
                      {"author", rows.int64(3)},
                      {"body", rows.text(4)},
                      {"created_at", rows.text(5)}});
    }
    out["feed"] = std::move(feed);
  }
  out["realtime"] = "";
  out["attachmentMaxBytes"] = c.cfg.attachment_max_bytes;
  out["avatarMaxBytes"] = c.cfg.avatar_max_bytes;
  out["multipleAssignees"] = c.cfg.multiple_assignees;
  out["connected"] = json::array();
  out["configured"] = json::array();
  return out;
}

std::int64_t default_space(context& c, std::int64_t user) {
  auto chosen = c.db.scalar(
      "SELECT u.default_space FROM users u JOIN memberships m ON m.space = u.default_space AND m.user = u.id "
      "WHERE u.id = ?",
      user);
  if (chosen) return *chosen;
  if (auto first = c.db.scalar("SELECT min(space) FROM memberships WHERE user = ?", user)) return *first;
  return create_space(c, user, "My Workspace");
}

void remember_space(context& c, std::int64_t user, std::int64_t space) {
  // Read first: `state` runs in a read transaction and should stay one.
  if (c.db.scalar("SELECT 1 FROM users WHERE id = ? AND default_space = ?", user, space)) return;
  c.db.run("UPDATE users SET default_space = ? WHERE id = ?", space, user);
}

}  // namespace orbilo::domain
