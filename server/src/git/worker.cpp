#include "git/worker.hpp"

#include "git/rest.hpp"

#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>

namespace orbilo::git {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The lock that makes one worker of all the servers on a database the one at work.
constexpr std::int64_t worker_lock = 0x6f72626967697477;  // "orbigitw"
// A worker without the lock asks for it again this often, so that it takes
// over soon after the one at work stopped.
constexpr auto takeover_check = 1s;

struct job {
  std::int64_t id = 0;
  std::int64_t space = 0;
  std::int64_t project = 0;
  std::optional<std::int64_t> task;
  std::string kind;
  json payload;
  std::string idempotency;
  bool sent = false;
  std::int64_t attempts = 0;
  std::optional<std::string> marker;  // kept when the post was sent
};

struct target {
  std::string provider;
  std::string repo;
  std::int64_t repo_id = 0;
  std::int64_t installation = 0;
  std::string title, description, status;
  std::optional<std::int64_t> issue;
};

struct outcome {
  enum kind_t { done, retry, uncertain, failed } kind = done;
  std::string error;
  std::optional<repository> repo;
  std::optional<git::issue> posted;
};

outcome fail_with(std::string text) { return {outcome::failed, std::move(text)}; }

// Jobs already sent wait while `sent_settled` is false: a post that the worker
// at work before this one sent may still land.
std::optional<job> next_job(store::database& db, std::int64_t now, bool sent_settled) {
  store::transaction tx(db, false);
  auto row = db.query(
      "SELECT id, space, project, task, kind, payload, idempotency, sent, attempts, marker FROM git_jobs "
      "WHERE state = 'queued' AND next_at <= ? AND (sent = 0 OR ? = 1) ORDER BY next_at, id LIMIT 1",
      now, sent_settled);
  if (!row.step()) return std::nullopt;
  job j{row.int64(0), row.int64(1), row.int64(2), row.opt_int64(3), row.text(4),
        json::parse(row.text(5), nullptr, false), row.text(6), row.int64(7) != 0, row.int64(8), row.opt_text(9)};
  return j;
}

std::optional<target> load_target(store::database& db, const job& j) {
  store::transaction tx(db, false);
  target t;
  auto p = db.query("SELECT provider, repo, repo_id, installation FROM projects WHERE id = ?", j.project);
  if (!p.step() || p.is_null(0)) return std::nullopt;
  t.provider = p.text(0);
  t.repo = p.opt_text(1).value_or("");
  t.repo_id = p.opt_int64(2).value_or(0);
  t.installation = p.opt_int64(3).value_or(0);
  if (j.task) {
    auto row = db.query("SELECT title, description, status, issue FROM tasks WHERE id = ?", *j.task);
    if (!row.step()) return std::nullopt;
    t.title = row.text(0);
    t.description = row.text(1);
    t.status = row.text(2);
    t.issue = row.opt_int64(3);
  }
  return t;
}

// Kept before the post goes out, with the marker it carries: whoever looks
// for it later (after a lost answer, a restart or a takeover) looks for this one.
void mark_sent(store::database& db, const job& j, const std::optional<std::string>& marker = std::nullopt) {
  store::retry_conflicts([&] {
    store::transaction tx(db, true);
    db.run("UPDATE git_jobs SET sent = 1, marker = COALESCE(marker, ?) WHERE id = ?", marker, j.id);
    tx.commit();
  });
}

outcome perform(const service& git, store::database& db, const job& j, const target& t, std::int64_t now) {
  auto name = display_name(t.provider);
  auto* p = git.find(t.provider);
  if (!p) return fail_with(name + " is not set up on this server.");
  try {
    auto tokens = git.tokens_for(db, j.space, t.provider, now);
    if (!tokens) return fail_with("Reconnect " + name + " in Integrations.");
    repo_link link{t.repo, t.repo_id, t.installation};
    outcome out;
    if (j.kind == "link") {
      auto id = j.payload.value("repository", std::int64_t{0});
      auto found = p->repositories(*tokens, j.payload.value("installation", std::int64_t{0}),
                                   static_cast<int>(j.payload.value("page", std::int64_t{1})));
      for (auto& r : found.items)
        if (r.id == id) out.repo = r;
      if (!out.repo) return fail_with("This repository is no longer available to the GitHub App. Link another one.");
      if (out.repo->unavailable)
        return fail_with("This repository is archived, disabled or has Issues turned off. Link another one.");
    } else if (j.kind == "create-repo") {
      auto slash = t.repo.find('/');
      auto owner = t.repo.substr(0, slash), repo = t.repo.substr(slash + 1);
      if (j.sent) out.repo = p->find_repository(*tokens, owner, repo);
      if (!out.repo) {
        mark_sent(db, j);
        out.repo = p->create_repository(*tokens, owner, repo, j.payload.value("visibility", "private"));
      }
    } else if (j.kind == "create-issue") {
      if (t.issue) return out;  // an earlier attempt got through
      auto marker = j.marker.value_or(git.marker(j.idempotency));
      if (j.sent) out.posted = p->find_issue(*tokens, link, marker);
      if (!out.posted) {
        mark_sent(db, j, marker);
        auto body = t.description + (t.description.empty() ? "" : "\n\n") + "<!-- " + marker + " -->";
        out.posted = p->create_issue(*tokens, link, t.title, body, issue_label_for(t.status));
      }
    } else if (j.kind == "update-issue") {
      if (!t.issue) return fail_with("This task has no linked issue.");
      mark_sent(db, j);
      p->update_issue(*tokens, link, *t.issue, issue_state_for(t.status), issue_label_for(t.status));
    }
    return out;
  } catch (const provider_error& e) {
    return {e.retry ? outcome::retry : outcome::failed, e.what()};
  } catch (const net::transport_error& e) {
    if (e.sent) return {outcome::uncertain, name + " did not confirm the change in time. Checking again."};
    return {outcome::retry, name + " could not be reached. Trying again."};
  } catch (const json::exception&) {
    return {outcome::retry, name + " sent an answer that could not be read."};
  }
}

void record(store::database& db, const settings& cfg, const cluster::relay* relay, const job& j, outcome o,
            std::int64_t now) {
  store::transaction tx(db, true);
  auto attempts = j.attempts + 1;
  if ((o.kind == outcome::retry || o.kind == outcome::uncertain) && attempts >= cfg.git_attempts) {
    if (o.kind == outcome::uncertain) o.error = "The provider did not confirm the change. Check the repository, then retry.";
    o.kind = outcome::failed;
  }
  const char* sync = o.kind == outcome::done        ? "synced"
                     : o.kind == outcome::failed    ? "failed"
                     : o.kind == outcome::uncertain ? "uncertain"
                                                    : "pending";
  if (o.kind == outcome::retry || o.kind == outcome::uncertain) {
    db.run("UPDATE git_jobs SET attempts = ?, next_at = ? WHERE id = ?", attempts,
           now + std::min<std::int64_t>(60, std::int64_t{1} << j.attempts), j.id);
  } else {
    db.run("UPDATE git_jobs SET attempts = ?, state = ? WHERE id = ?", attempts, o.kind == outcome::done ? "done" : "failed",
           j.id);
  }
  std::optional<std::string> error;
  if (o.kind != outcome::done) error = o.error;
  if (j.task) {
    if (o.posted)
      db.run("UPDATE tasks SET issue = ?, issue_url = ? WHERE id = ?", o.posted->number, o.posted->url, *j.task);
    db.run("UPDATE tasks SET sync = ?, sync_error = ? WHERE id = ?", sync, error, *j.task);
  } else {
    if (o.repo)
      db.run("UPDATE projects SET repo = ?, repo_id = ?, url = ?, installation = CASE WHEN ? > 0 THEN ? ELSE installation END "
             "WHERE id = ?",
             o.repo->name, o.repo->id, o.repo->url, o.repo->installation, o.repo->installation, j.project);
    db.run("UPDATE projects SET sync = ?, sync_error = ? WHERE id = ?", sync, error, j.project);
  }
  if (relay) relay->announce(db, {{cluster::notice_kind::changed, j.space}});
  tx.commit();
}

}  // namespace

worker::worker(const service& git, const settings& cfg, store::pool& pool, const cluster::relay* relay)
    : git_(git), cfg_(cfg), pool_(pool), relay_(relay) {}

worker::~worker() { stop(); }

void worker::start() {
  thread_ = std::thread([this] { loop(); });
}

void worker::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void worker::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  cv_.notify_all();
}

void worker::loop() {
  std::string last_failure;
  // Since when this worker holds the lock; empty while another one does.
  std::optional<std::chrono::steady_clock::time_point> leading;
  for (;;) {
    bool worked = false;
    auto wait = 500ms;
    try {
      // Asked each time, so a connection lost with the database is opened
      // again, and then the lock is asked for again with it.
      auto& db = pool_.local();
      if (!db.try_lock(worker_lock)) {
        leading.reset();
        wait = takeover_check;
      } else {
        auto now = std::chrono::steady_clock::now();
        if (!leading) leading = now;
        // By then a post from the worker before has landed or failed: each step
        // of a provider call is bounded by the timeout.
        bool settled = now - *leading >= std::chrono::seconds(cfg_.git_timeout_seconds);
        worked = run_one(db, settled);
      }
      last_failure.clear();
    } catch (const std::exception& e) {
      leading.reset();  // the lock may have gone with the connection
      // Said once, not every half second while the database is away.
      if (e.what() != last_failure) std::cerr << "orbilo-server: git worker: " << e.what() << "\n";
      last_failure = e.what();
    }
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    if (!worked) cv_.wait_for(lock, wait, [this] { return stopping_ || woken_; });
    woken_ = false;
    if (stopping_) return;
  }
}

bool worker::run_one(store::database& db, bool sent_settled) {
  auto now = unix_now();
  auto j = next_job(db, now, sent_settled);
  if (!j) return false;
  auto t = load_target(db, *j);
  outcome o;
  if (!t) o = fail_with("The project is no longer linked to a repository.");
  else o = perform(git_, db, *j, *t, now);
  if (o.kind != outcome::done)
    std::cerr << "orbilo-server: git job " << j->id << " (" << j->kind << "): " << o.error << "\n";
  store::retry_conflicts([&] { record(db, cfg_, relay_, *j, o, unix_now()); });
  if (relay_) relay_->committed({{cluster::notice_kind::changed, j->space}});
  return true;
}

}  // namespace orbilo::git
