#include "git/links.hpp"

#include "auth/crypto.hpp"
#include "domain/errors.hpp"
#include "git/service.hpp"

namespace orbilo::git {
namespace {

using domain::fail;
using nlohmann::json;

std::string provider_field(const json& body) {
  auto it = body.find("provider");
  if (it == body.end() || !it->is_string() || (*it != "github" && *it != "gitlab"))
    fail(422, "Choose the provider github or gitlab.");
  return it->get<std::string>();
}

std::optional<std::int64_t> int_field(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_number_integer()) fail(400, std::string("The field ") + key + " must be a number.");
  return it->get<std::int64_t>();
}

bool is_connected(domain::context& c, std::int64_t space, const std::string& provider) {
  return c.db.scalar("SELECT 1 FROM git_connections WHERE space = ? AND provider = ?", space, provider).has_value();
}

void require_connected(domain::context& c, std::int64_t space, const std::string& provider) {
  if (!is_connected(c, space, provider))
    fail(422, "Connect " + display_name(provider) + " in Orbilo on the web or phone first.");
}

// A job per change; posting the same change again finds the job it already has
// and only starts it over when it had failed.
void queue(domain::context& c, std::int64_t space, std::int64_t project, std::optional<std::int64_t> task,
           const char* kind, const json& payload, const std::string& idempotency) {
  c.db.run(
      "INSERT INTO git_jobs(space, project, task, kind, payload, idempotency, created_at) VALUES (?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT(idempotency) DO UPDATE SET state = 'queued', attempts = 0, next_at = 0 WHERE git_jobs.state = 'failed'",
      space, project, task, kind, payload.dump(), idempotency, domain::iso_time(c.now));
  c.git_work = true;
}

struct project_row {
  std::optional<std::string> provider;
  std::optional<std::string> sync;
};

project_row require_project(domain::context& c, const domain::membership& m, std::int64_t project) {
  auto row = c.db.query("SELECT provider, sync FROM projects WHERE id = ? AND space = ?", project, m.space);
  if (!row.step() || !domain::sees_project(c.db, m, project)) fail(404, "This project no longer exists.");
  return {row.opt_text(0), row.opt_text(1)};
}

bool pending(const std::optional<std::string>& sync) { return sync && (*sync == "pending" || *sync == "uncertain"); }

}  // namespace

bool valid_repo_name(const std::string& full_name) {
  auto slash = full_name.find('/');
  if (slash == std::string::npos || full_name.find('/', slash + 1) != std::string::npos) return false;
  for (auto part : {full_name.substr(0, slash), full_name.substr(slash + 1)}) {
    if (part.empty() || part.size() > 100 || part == "." || part == "..") return false;
    for (unsigned char ch : part)
      if (!std::isalnum(ch) && ch != '-' && ch != '_' && ch != '.') return false;
  }
  return true;
}

json connect(domain::context& c, const domain::membership& m, const json& body) {
  auto provider = provider_field(body);
  domain::require_owner(m, "connect or disconnect Git providers");
  auto it = body.find("disconnect");
  if (it != body.end() && it->is_boolean() && it->get<bool>()) {
    c.db.run("DELETE FROM git_connections WHERE space = ? AND provider = ?", m.space, provider);
    c.changed_spaces.push_back(m.space);
    return json::object();
  }
  auto* p = c.git ? c.git->find(provider) : nullptr;
  if (!p) fail(422, display_name(provider) + " is not set up on this server.");
  auto state = c.git->make_state(c.db, m.space, m.user, provider, c.now);
  return {{"url", p->authorize_url(c.git->callback_address(provider), state)}};
}

void link_github(domain::context& c, const domain::membership& m, std::int64_t project, std::int64_t installation,
                 std::int64_t repository, std::int64_t page) {
  domain::require_owner(m, "link repositories");
  auto current = require_project(c, m, project);
  if (current.provider) fail(409, "This project is already linked to a repository.");
  require_connected(c, m.space, "github");
  if (installation <= 0 || repository <= 0 || page < 1) fail(422, "Choose a repository in the list.");
  c.db.run("UPDATE projects SET provider = 'github', installation = ?, repo_id = ?, repo = NULL, url = NULL, "
           "sync = 'pending', sync_error = NULL WHERE id = ?",
           installation, repository, project);
  queue(c, m.space, project, std::nullopt, "link", {{"installation", installation}, {"repository", repository}, {"page", page}},
        "link:" + std::to_string(project) + ":" + auth::random_token(9));
}

void link_new_project(domain::context& c, const domain::membership& m, std::int64_t project, const json& body) {
  auto installation = int_field(body, "installation");
  if (installation) {
    auto repository = int_field(body, "githubId");
    if (!repository) fail(422, "Choose a repository in the list.");
    link_github(c, m, project, *installation, *repository, int_field(body, "page").value_or(1));
    return;
  }
  if (!body.contains("provider") || body["provider"].is_null()) return;
  auto provider = provider_field(body);
  domain::require_owner(m, "link repositories");
  require_connected(c, m.space, provider);
  auto repo = body.contains("repo") && body["repo"].is_string() ? body["repo"].get<std::string>() : "";
  if (!valid_repo_name(repo))
    fail(422, "Enter the owner and repository as owner/name, using letters, digits, '.', '-' and '_'.");
  auto visibility = body.contains("visibility") && body["visibility"].is_string() ? body["visibility"].get<std::string>()
                                                                                  : "private";
  if (visibility != "private" && visibility != "public") fail(422, "Choose the visibility private or public.");
  c.db.run("UPDATE projects SET provider = ?, repo = ?, sync = 'pending', sync_error = NULL WHERE id = ?", provider,
           repo, project);
  queue(c, m.space, project, std::nullopt, "create-repo", {{"visibility", visibility}},
        "create-repo:" + std::to_string(project) + ":" + auth::random_token(9));
}

void queue_issue_change(domain::context& c, const domain::membership& m, std::int64_t task, bool create, bool update) {
  if (!create && !update) return;
  if (create && update) fail(422, "Choose either a new issue or an update of the linked one.");
  domain::require_not_guest(m, "post tasks as issues");
  auto row = c.db.query(
      "SELECT t.project, t.issue, t.sync, t.version, p.provider, p.sync FROM tasks t LEFT JOIN projects p ON p.id = t.project "
      "WHERE t.id = ?",
      task);
  row.step();
  auto project = row.opt_int64(0);
  auto issue = row.opt_int64(1);
  auto sync = row.opt_text(2);
  auto version = row.int64(3);
  auto provider = row.opt_text(4);
  auto project_sync = row.opt_text(5);
  if (!project || !provider) fail(422, "This project has no linked Git repository.");
  if (project_sync.value_or("") != "synced") fail(409, "The repository link is not ready yet. Check repository details.");
  if (!is_connected(c, m.space, *provider)) fail(422, "Reconnect " + display_name(*provider) + " in Integrations.");
  if (pending(sync)) fail(409, "This task's issue is still being synced. Try again in a moment.");
  if (create && issue) fail(409, "This task already has a linked issue.");
  if (update && !issue) fail(422, "This task has no linked issue yet.");
  c.db.run("UPDATE tasks SET sync = 'pending', sync_error = NULL WHERE id = ?", task);
  if (create) queue(c, m.space, *project, task, "create-issue", json::object(), "create-issue:" + std::to_string(task));
  else
    queue(c, m.space, *project, task, "update-issue", json::object(),
          "update-issue:" + std::to_string(task) + ":" + std::to_string(version));
}

void retry(domain::context& c, const domain::membership& m, std::int64_t id, const std::string& kind) {
  if (kind != "task" && kind != "project") fail(422, "Choose the kind task or project.");
  domain::require_owner(m, "retry failed syncs");
  std::optional<std::int64_t> job;
  if (kind == "project") {
    auto project = require_project(c, m, id);
    if (project.sync.value_or("") == "failed")
      job = c.db.scalar("SELECT id FROM git_jobs WHERE project = ? AND task IS NULL AND state = 'failed' "
                        "ORDER BY id DESC LIMIT 1",
                        id);
    if (!job) fail(409, "This project's repository has nothing to retry.");
    c.db.run("UPDATE projects SET sync = 'pending', sync_error = NULL WHERE id = ?", id);
  } else {
    domain::require_visible_task(c.db, m, id);
    if (c.db.scalar("SELECT 1 FROM tasks WHERE id = ? AND sync = 'failed'", id))
      job = c.db.scalar("SELECT id FROM git_jobs WHERE task = ? AND state = 'failed' ORDER BY id DESC LIMIT 1", id);
    if (!job) fail(409, "This task has no failed change to retry.");
    c.db.run("UPDATE tasks SET sync = 'pending', sync_error = NULL WHERE id = ?", id);
  }
  c.db.run("UPDATE git_jobs SET state = 'queued', attempts = 0, next_at = 0 WHERE id = ?", *job);
  c.git_work = true;
}

listing_request check_listing(domain::context& c, const domain::membership& m, const json& body) {
  domain::require_owner(m, "link repositories");
  require_connected(c, m.space, "github");
  if (!c.git || !c.git->find("github")) fail(422, "GitHub is not set up on this server.");
  listing_request out;
  out.space = m.space;
  out.installation = int_field(body, "installation");
  if (out.installation && *out.installation <= 0) fail(400, "The field installation must name a GitHub account.");
  auto page = int_field(body, "page").value_or(1);
  if (page < 1 || page > 1000) fail(400, "The field page must be a page number from 1.");
  out.page = static_cast<int>(page);
  return out;
}

json list_github(const service& git, store::database& db, const listing_request& request, std::int64_t now) {
  try {
    auto t = git.tokens_for(db, request.space, "github", now);
    auto* p = git.find("github");
    if (!t || !p) fail(422, "Connect GitHub in Orbilo on the web or phone first.");
    json items = json::array();
    bool more = false;
    if (!request.installation) {
      auto found = p->accounts(*t, request.page);
      for (auto& a : found.items) items.push_back({{"id", a.id}, {"name", a.name}});
      more = found.more;
    } else {
      auto found = p->repositories(*t, *request.installation, request.page);
      for (auto& r : found.items)
        items.push_back({{"id", r.id}, {"name", r.name}, {"visibility", r.visibility}, {"unavailable", r.unavailable}});
      more = found.more;
    }
    return {{"items", items}, {"more", more}};
  } catch (const provider_error& e) {
    fail(502, e.what());
  } catch (const net::transport_error&) {
    fail(504, "GitHub did not answer. Try again.");
  } catch (const json::exception&) {
    fail(502, "GitHub sent an answer that could not be read.");
  }
}

}  // namespace orbilo::git
