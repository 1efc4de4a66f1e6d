#include "domain/snapshot.hpp"

#include <algorithm>
#include <unordered_map>

#include "domain/spaces.hpp"

namespace orbilo::domain {
namespace {

constexpr std::int64_t feed_notes_shown = 500;

void avatar(json_writer& w, const std::optional<std::string>& seed, const std::optional<std::string>& thumb) {
  if (seed && !seed->empty()) w.key("avatar_seed").value(*seed);
  if (thumb && !thumb->empty()) w.key("avatar_url").value(*thumb);
}

void space_record(json_writer& w, std::int64_t id, const std::string& name, const std::string& role) {
  w.begin_object().key("id").value(id).key("name").value(name).key("role").value(role).end_object();
}

// Written only when set.
void optional_text(json_writer& w, const char* key, const store::statement& row, int column) {
  if (!row.is_null(column)) w.key(key).value(row.view(column));
}

void opt_text(json_writer& w, const char* key, const store::statement& row, int column) {
  w.key(key);
  if (row.is_null(column)) w.null();
  else w.value(row.view(column));
}

using id_lists = std::unordered_map<std::int64_t, std::vector<std::int64_t>>;

void id_list(json_writer& w, const std::vector<std::int64_t>* ids) {
  w.begin_array();
  if (ids)
    for (auto id : *ids) w.value(id);
  w.end_array();
}

}  // namespace

void write_workspace_part(context& c, const snapshot_view& view, json_writer& w) {
  auto& db = c.db;
  w.begin_object();
  std::set<std::int64_t> visible_projects;
  {
    // Newest first, so that a project just created is the one the client opens.
    w.key("projects").begin_array();
    auto rows = db.query(
        "SELECT id, name, code, color, provider, repo, sync, sync_error, url FROM projects WHERE space = ? "
        "ORDER BY id DESC",
        view.space);
    while (rows.step()) {
      auto id = rows.int64(0);
      if (!view.sees_project(id)) continue;
      visible_projects.insert(id);
      w.begin_object().key("id").value(id).key("name").value(rows.text(1)).key("code").value(rows.text(2));
      w.key("color").value(rows.text(3));
      if (!rows.is_null(4)) {
        w.key("provider").value(rows.text(4));
        optional_text(w, "repo", rows, 5);
        optional_text(w, "sync", rows, 6);
        optional_text(w, "error", rows, 7);
        optional_text(w, "url", rows, 8);
      }
      w.end_object();
    }
    w.end_array();
  }
  {
    id_lists guest_lists;
    auto grants = db.query(
        "SELECT g.user, g.project FROM guest_projects g JOIN projects p ON p.id = g.project WHERE p.space = ? "
        "ORDER BY g.project",
        view.space);
    while (grants.step()) guest_lists[grants.int64(0)].push_back(grants.int64(1));
    w.key("members").begin_array();
    auto rows = db.query(
        "SELECT u.id, u.name, m.role, u.avatar_seed, u.avatar_thumb FROM memberships m JOIN users u ON u.id = m.user "
        "WHERE m.space = ? ORDER BY CASE m.role WHEN 'owner' THEN 0 ELSE 1 END, lower(u.name), u.id",
        view.space);
    while (rows.step()) {
      auto id = rows.int64(0);
      w.begin_object().key("id").value(id).key("name").value(rows.text(1)).key("role").value(rows.text(2));
      if (rows.view(2) == "guest") {
        auto it = guest_lists.find(id);
        w.key("projects");
        id_list(w, it == guest_lists.end() ? nullptr : &it->second);
      }
      avatar(w, rows.opt_text(3), rows.opt_text(4));
      w.end_object();
    }
    w.end_array();
  }

  // Every assignment of the workspace in one flat list, sorted by task and position,
  // walked beside the tasks (read in id order): no temporary B-tree in SQLite, no
  // list per task here.
  struct assignment {
    std::int64_t task, position, user;
    bool operator<(const assignment& o) const { return task != o.task ? task < o.task : position < o.position; }
  };
  std::vector<assignment> assignments;
  {
    auto rows = db.query(
        "SELECT a.task, a.position, a.user FROM task_assignees a JOIN tasks t ON t.id = a.task WHERE t.space = ?",
        view.space);
    while (rows.step()) assignments.push_back({rows.int64(0), rows.int64(1), rows.int64(2)});
    std::sort(assignments.begin(), assignments.end());
  }
  std::unordered_map<std::int64_t, std::string> attachments;  // task -> JSON list items
  {
    auto rows = db.query(
        "SELECT a.task, a.id, a.name, a.uploader, a.size FROM attachments a JOIN tasks t ON t.id = a.task "
        "WHERE t.space = ? ORDER BY a.id",
        view.space);
    while (rows.step()) {
      json_writer item;
      item.begin_object().key("id").value(rows.int64(1)).key("name").value(rows.text(2));
      item.key("uploader").value(rows.int64(3)).key("size").value(rows.int64(4)).end_object();
      auto& list = attachments[rows.int64(0)];
      if (!list.empty()) list += ',';
      list += item.text();
    }
  }
  std::vector<std::int64_t> visible_tasks;  // ascending, as the tasks are read
  auto next_assignment = assignments.begin();
  {
    w.key("tasks").begin_array();
    auto rows = db.query(
        "SELECT id, version, project, title, description, description_html, priority, status, start_date, due, tag, "
        "creator, checks, art, issue, issue_url, sync, sync_error FROM tasks WHERE space = ? ORDER BY id",
        view.space);
    while (rows.step()) {
      auto id = rows.int64(0);
      auto project = rows.opt_int64(2);
      auto creator = rows.int64(11);
      if (project ? !visible_projects.count(*project) : creator != view.personal) continue;
      visible_tasks.push_back(id);
      while (next_assignment != assignments.end() && next_assignment->task < id) ++next_assignment;
      auto first_assignment = next_assignment;
      while (next_assignment != assignments.end() && next_assignment->task == id) ++next_assignment;
      w.begin_object().key("id").value(id).key("version").value(rows.int64(1)).key("project");
      if (project) w.value(*project);
      else w.null();
      w.key("title").value(rows.view(3)).key("description").value(rows.view(4));
      opt_text(w, "description_html", rows, 5);
      w.key("priority").value(rows.view(6)).key("status").value(rows.view(7)).key("assignee");
      if (first_assignment != next_assignment) w.value(first_assignment->user);
      else w.null();
      w.key("assignees").begin_array();
      for (auto a = first_assignment; a != next_assignment; ++a) w.value(a->user);
      w.end_array();
      opt_text(w, "start_date", rows, 8);
      opt_text(w, "due", rows, 9);
      w.key("tag").value(rows.view(10)).key("creator").value(creator);
      // The checklist is stored as JSON this server wrote itself.
      w.key("checks").raw(rows.view(12));
      auto at = attachments.find(id);
      w.key("attachments");
      if (at == attachments.end()) w.raw("[]");
      else w.raw("[" + at->second + "]");
      if (!rows.is_null(13)) w.key("art").value(rows.view(13));
      if (!rows.is_null(14)) w.key("issue").value(rows.int64(14));
      optional_text(w, "url", rows, 15);
      optional_text(w, "sync", rows, 16);
      optional_text(w, "error", rows, 17);
      w.end_object();
    }
    w.end_array();
  }
  {
    w.key("feed").begin_array();
    // Every comment (cards count them, the editor lists them) and the newest activity
    // notes: a long-lived workspace gathers notes without end, and the inbox is read from the top.
    auto rows = db.query(
        "SELECT id, task, kind, author, body, created_at FROM feed WHERE space = ?1 AND (kind = 'comment' OR id IN "
        "(SELECT id FROM feed WHERE space = ?1 AND kind <> 'comment' ORDER BY created_at DESC, id DESC LIMIT ?2)) "
        "ORDER BY created_at DESC, id DESC",
        view.space, feed_notes_shown);
    while (rows.step()) {
      if (!std::binary_search(visible_tasks.begin(), visible_tasks.end(), rows.int64(1))) continue;
      w.begin_object().key("id").value(rows.int64(0)).key("task").value(rows.int64(1)).key("kind").value(rows.view(2));
      w.key("author").value(rows.int64(3)).key("body").value(rows.view(4)).key("created_at").value(rows.view(5));
      w.end_object();
    }
    w.end_array();
  }
  w.key("realtime").value(c.cfg.live_key);
  w.key("attachmentMaxBytes").value(static_cast<std::uint64_t>(c.cfg.attachment_max_bytes));
  w.key("avatarMaxBytes").value(static_cast<std::uint64_t>(c.cfg.avatar_max_bytes));
  w.key("multipleAssignees").value(c.cfg.multiple_assignees);
  w.key("connected").begin_array();
  {
    auto rows = db.query("SELECT provider FROM git_connections WHERE space = ? ORDER BY provider", view.space);
    while (rows.step()) w.value(rows.text(0));
  }
  w.end_array();
  w.key("configured").begin_array();
  if (c.cfg.github_configured()) w.value("github");
  if (c.cfg.gitlab_configured()) w.value("gitlab");
  w.end_array();
  if (!c.cfg.public_url.empty()) {
    w.key("gitCallbacks").begin_object();
    for (auto* provider : {"github", "gitlab"})
      w.key(provider).value(c.cfg.public_url + "/api/oauth/" + provider + "/callback");
    w.end_object();
  }
}

void write_reader_part(context& c, const membership& m, const nlohmann::json& extra, json_writer& w) {
  auto& db = c.db;
  {
    auto row = db.query("SELECT name FROM spaces WHERE id = ?", m.space);
    row.step();
    w.key("space");
    space_record(w, m.space, row.text(0), m.role);
  }
  {
    auto row = db.query("SELECT name, email, mfa_secret IS NOT NULL, avatar_seed, avatar_thumb FROM users WHERE id = ?",
                        m.user);
    row.step();
    w.key("me").begin_object().key("id").value(m.user).key("name").value(row.text(0)).key("email").value(row.text(1));
    w.key("mfa").value(row.int64(2) != 0);
    avatar(w, row.opt_text(3), row.opt_text(4));
    w.end_object();
  }
  {
    w.key("spaces").begin_array();
    auto rows = db.query(
        "SELECT s.id, s.name, m.role FROM memberships m JOIN spaces s ON s.id = m.space WHERE m.user = ? ORDER BY s.id",
        m.user);
    while (rows.step()) space_record(w, rows.int64(0), rows.text(1), rows.text(2));
    w.end_array();
  }

  if (extra.is_object())
    for (auto& [k, v] : extra.items()) w.key(k).raw(v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  w.end_object();
}

std::string write_snapshot(context& c, const membership& m, const nlohmann::json& extra) {
  json_writer w;
  write_workspace_part(c, view_of(c.db, m), w);
  auto reader = json_writer::inside_object();
  write_reader_part(c, m, extra, reader);
  return w.text() + reader.text();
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
