#include "domain/tasks.hpp"

#include <algorithm>
#include <array>
#include <set>

#include "domain/errors.hpp"
#include "domain/files.hpp"
#include "domain/text.hpp"

namespace orbilo::domain {
namespace {

using nlohmann::json;

constexpr std::array<const char*, 6> statuses{"Backlog", "To Do", "In Progress", "In Review", "Blocked", "Done"};
constexpr std::array<const char*, 3> priorities{"High", "Medium", "Low"};
constexpr std::size_t title_max = 180;
constexpr std::size_t tag_max = 28;
constexpr std::size_t description_max = 100'000;   // characters of plain text
constexpr std::size_t html_max = 400'000;          // bytes of rich text
constexpr std::size_t checks_max = 200;
constexpr std::size_t check_text_max = 500;
constexpr std::size_t comment_max = 5000;

bool in(const auto& list, const std::string& value) {
  return std::any_of(list.begin(), list.end(), [&](const char* s) { return value == s; });
}

std::optional<std::int64_t> optional_id(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_number_integer()) fail(400, std::string("The field ") + key + " must be a number.");
  return it->get<std::int64_t>();
}

std::string text_field(const json& body, const char* key, bool required) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) {
    if (required) fail(400, std::string("The field ") + key + " is missing.");
    return {};
  }
  if (!it->is_string()) fail(400, std::string("The field ") + key + " must be text.");
  return it->get<std::string>();
}

std::optional<std::string> day_field(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null() || (it->is_string() && it->get<std::string>().empty())) return std::nullopt;
  if (!it->is_string() || !valid_day(it->get<std::string>())) fail(422, "Enter dates as real days (YYYY-MM-DD).");
  return it->get<std::string>();
}

void feed(context& c, const membership& m, std::int64_t task, const char* kind, const std::string& body) {
  c.db.run("INSERT INTO feed(space, task, kind, author, body, created_at) VALUES (?, ?, ?, ?, ?, ?)", m.space, task,
           kind, m.user, body, iso_time(c.now));
}

std::string checks_json(const std::vector<check_item>& checks) {
  json out = json::array();
  for (auto& ch : checks) out.push_back({{"text", ch.text}, {"done", ch.done}});
  return out.dump();
}

void check_assignees(context& c, const membership& m, const task_input& t) {
  if (t.project && !c.cfg.multiple_assignees && t.assignees.size() > 1)
    fail(422, "A task takes one assignee in this workspace.");
  std::set<std::int64_t> seen;
  for (auto person : t.assignees) {
    if (!seen.insert(person).second) fail(422, "Each person can be assigned only once.");
    auto who = find_membership(c.db, m.space, person);
    if (!who) fail(422, "Assign only members of this workspace.");
    if (t.project && who->is_guest() &&
        !c.db.scalar("SELECT 1 FROM guest_projects WHERE project = ? AND user = ?", *t.project, person))
      fail(422, "Assign only people who can see this project.");
  }
}

}  // namespace

task_input parse_task(const json& body) {
  if (!body.is_object()) fail(400, "The task is missing.");
  task_input t;
  t.id = optional_id(body, "id").value_or(0);
  t.version = optional_id(body, "version").value_or(0);
  if (t.id < 0) fail(400, "The field id must not be negative.");
  t.project = optional_id(body, "project");

  t.title = trim(text_field(body, "title", false));
  if (t.title.empty()) fail(422, "Enter a title for the task.");
  if (char_count(t.title) > title_max) fail(422, "Keep the title to 180 characters or fewer.");

  t.description = text_field(body, "description", false);
  if (char_count(t.description) > description_max) fail(413, "The description is too long.");
  if (auto it = body.find("description_html"); it != body.end() && !it->is_null()) {
    if (!it->is_string()) fail(400, "The field description_html must be text.");
    if (it->get_ref<const std::string&>().size() > html_max) fail(413, "The description is too long.");
    t.description_html = it->get<std::string>();
  }

  t.priority = body.contains("priority") ? text_field(body, "priority", false) : "Medium";
  if (!in(priorities, t.priority)) fail(422, "Choose the priority High, Medium or Low.");
  t.status = body.contains("status") ? text_field(body, "status", false) : "To Do";
  if (!in(statuses, t.status))
    fail(422, "Choose a status: Backlog, To Do, In Progress, In Review, Blocked or Done.");

  if (auto it = body.find("assignees"); it != body.end() && !it->is_null()) {
    if (!it->is_array()) fail(400, "The field assignees must be a list of member ids.");
    for (auto& v : *it) {
      if (!v.is_number_integer()) fail(400, "The field assignees must be a list of member ids.");
      t.assignees.push_back(v.get<std::int64_t>());
    }
  } else if (auto one = optional_id(body, "assignee")) {
    t.assignees.push_back(*one);
  }

  t.start_date = day_field(body, "start_date");
  t.due = day_field(body, "due");
  if (t.start_date && t.due && *t.start_date > *t.due) fail(422, "The start date must be on or before the due date.");

  t.tag = trim(text_field(body, "tag", false));
  if (char_count(t.tag) > tag_max) fail(422, "Keep the label to 28 characters or fewer.");

  if (auto it = body.find("checks"); it != body.end() && !it->is_null()) {
    if (!it->is_array()) fail(400, "The field checks must be a list.");
    if (it->size() > checks_max) fail(422, "A checklist can hold at most 200 items.");
    for (auto& item : *it) {
      if (!item.is_object() || !item.contains("text") || !item["text"].is_string())
        fail(400, "Each checklist item needs a text.");
      auto text = trim(item["text"].get<std::string>());
      if (text.empty()) fail(422, "Checklist items can't be empty. Write something or remove the item.");
      if (char_count(text) > check_text_max) fail(422, "Keep checklist items to 500 characters or fewer.");
      bool done = item.contains("done") && item["done"].is_boolean() && item["done"].get<bool>();
      t.checks.push_back({text, done});
    }
  }
  if (auto it = body.find("art"); it != body.end() && it->is_string() && !it->get<std::string>().empty())
    t.art = it->get<std::string>().substr(0, 40);
  return t;
}

std::int64_t save_task(context& c, const membership& m, const task_input& t, const json&) {
  require_writer(m);
  std::optional<task_ref> current;
  if (t.id != 0) current = require_visible_task(c.db, m, t.id);
  if (t.project && !sees_project(c.db, m, *t.project)) fail(422, "Choose a project you can see.");
  check_assignees(c, m, t);
  auto stamp = iso_time(c.now);
  std::int64_t id = t.id;
  if (id == 0) {
    id = c.db.insert(
        "INSERT INTO tasks(space, project, creator, title, description, description_html, priority, status, "
        "start_date, due, tag, checks, art, version, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)",
        m.space, t.project, m.user, t.title, t.description, t.description_html, t.priority, t.status, t.start_date,
        t.due, t.tag, checks_json(t.checks), t.art, stamp, stamp);
    feed(c, m, id, "created", "created this task");
  } else {
    if (t.version != current->version)
      fail(409, "Someone else changed this task in the meantime. Reopen the task to see the latest version, then "
                "make your change again.");
    if (!t.project && current->project && current->creator != m.user)
      fail(403, "Only the task's creator can make it a personal task.");
    auto old_status = c.db.query("SELECT status FROM tasks WHERE id = ?", id);
    old_status.step();
    auto before = old_status.text(0);
    c.db.run(
        "UPDATE tasks SET project = ?, title = ?, description = ?, description_html = ?, priority = ?, status = ?, "
        "start_date = ?, due = ?, tag = ?, checks = ?, art = ?, version = version + 1, updated_at = ? "
        "WHERE id = ? AND version = ?",
        t.project, t.title, t.description, t.description_html, t.priority, t.status, t.start_date, t.due, t.tag,
        checks_json(t.checks), t.art, stamp, id, t.version);
    if (before != t.status) feed(c, m, id, "status", "moved this task from " + before + " to " + t.status);
    else feed(c, m, id, "edited", "edited this task");
  }
  c.db.run("DELETE FROM task_assignees WHERE task = ?", id);
  for (std::size_t i = 0; i < t.assignees.size(); ++i)
    c.db.run("INSERT INTO task_assignees(task, user, position) VALUES (?, ?, ?)", id, t.assignees[i],
             static_cast<std::int64_t>(i));
  return id;
}

void delete_task(context& c, const membership& m, std::int64_t task) {
  require_writer(m);
  auto t = require_visible_task(c.db, m, task);
  if (t.creator != m.user && !m.is_owner())
    fail(403, "Only the task's creator or the workspace owner can delete this task.");
  forget_task_files(c, "SELECT file FROM attachments WHERE task = ?", task);
  c.db.run("DELETE FROM tasks WHERE id = ?", task);
}

void add_comment(context& c, const membership& m, std::int64_t task, const std::string& text) {
  if (m.is_viewer()) fail(403, "Viewers can read comments but not write them.");
  require_visible_task(c.db, m, task);
  auto body = trim(text);
  if (body.empty()) fail(422, "Write a comment first.");
  if (char_count(body) > comment_max) fail(422, "Keep comments to 5000 characters or fewer.");
  feed(c, m, task, "comment", body);
}

}  // namespace orbilo::domain
