#include <array>

#include "store/sqlite.hpp"

namespace orbilo::store {
namespace {

// Numbered schema steps. A step is never edited once released; a change of
// the schema is a new step at the end.
constexpr std::array<const char*, 4> steps{
    R"sql(
CREATE TABLE users (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  name TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  avatar_seed TEXT,
  avatar_file TEXT,
  avatar_thumb TEXT,
  mfa_secret TEXT,
  mfa_recovery TEXT,
  mfa_last_step INTEGER NOT NULL DEFAULT 0,
  default_space INTEGER,
  created_at TEXT NOT NULL
);
CREATE TABLE spaces (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE memberships (
  space INTEGER NOT NULL REFERENCES spaces(id) ON DELETE CASCADE,
  user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  role TEXT NOT NULL CHECK (role IN ('owner', 'member', 'viewer', 'guest')),
  joined_at TEXT NOT NULL,
  PRIMARY KEY (space, user)
);
CREATE INDEX memberships_user ON memberships(user);
CREATE TABLE projects (
  id INTEGER PRIMARY KEY,
  space INTEGER NOT NULL REFERENCES spaces(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  code TEXT NOT NULL,
  color TEXT NOT NULL,
  created_at TEXT NOT NULL,
  UNIQUE (space, code)
);
CREATE TABLE guest_projects (
  project INTEGER NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  PRIMARY KEY (project, user)
);
CREATE TABLE tasks (
  id INTEGER PRIMARY KEY,
  space INTEGER NOT NULL REFERENCES spaces(id) ON DELETE CASCADE,
  project INTEGER REFERENCES projects(id) ON DELETE CASCADE,
  creator INTEGER NOT NULL,
  title TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  description_html TEXT,
  priority TEXT NOT NULL,
  status TEXT NOT NULL,
  start_date TEXT,
  due TEXT,
  tag TEXT NOT NULL DEFAULT '',
  checks TEXT NOT NULL DEFAULT '[]',
  art TEXT,
  version INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX tasks_space ON tasks(space);
CREATE TABLE task_assignees (
  task INTEGER NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
  user INTEGER NOT NULL,
  position INTEGER NOT NULL,
  PRIMARY KEY (task, user)
);
CREATE TABLE attachments (
  id INTEGER PRIMARY KEY,
  task INTEGER NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  uploader INTEGER NOT NULL,
  size INTEGER NOT NULL,
  file TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX attachments_task ON attachments(task);
CREATE TABLE feed (
  id INTEGER PRIMARY KEY,
  space INTEGER NOT NULL REFERENCES spaces(id) ON DELETE CASCADE,
  task INTEGER NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  author INTEGER NOT NULL,
  body TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX feed_space ON feed(space, id);
CREATE INDEX feed_task ON feed(task);
CREATE TABLE sessions (
  id INTEGER PRIMARY KEY,
  user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE refresh_tokens (
  hash TEXT PRIMARY KEY,
  session INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  retired INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX refresh_tokens_session ON refresh_tokens(session);
CREATE TABLE invites (
  hash TEXT PRIMARY KEY,
  space INTEGER NOT NULL REFERENCES spaces(id) ON DELETE CASCADE,
  project INTEGER REFERENCES projects(id) ON DELETE CASCADE,
  email TEXT,
  role TEXT NOT NULL,
  created_by INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  used_at TEXT
);
CREATE INDEX invites_email ON invites(email);
)sql",
    // The snapshot reads the feed newest first.
    R"sql(
CREATE INDEX feed_space_newest ON feed(space, created_at DESC, id DESC);
)sql",
    R"sql(
ALTER TABLE projects ADD COLUMN provider TEXT;
ALTER TABLE projects ADD COLUMN repo TEXT;
ALTER TABLE projects ADD COLUMN repo_id INTEGER;
ALTER TABLE projects ADD COLUMN installation INTEGER;
ALTER TABLE projects ADD COLUMN sync TEXT;
ALTER TABLE projects ADD COLUMN sync_error TEXT;
ALTER TABLE projects ADD COLUMN url TEXT;
ALTER TABLE tasks ADD COLUMN issue INTEGER;
ALTER TABLE tasks ADD COLUMN issue_url TEXT;
ALTER TABLE tasks ADD COLUMN sync TEXT;
ALTER TABLE tasks ADD COLUMN sync_error TEXT;
CREATE TABLE git_connections (
  space INTEGER NOT NULL REFERENCES spaces(id) ON DELETE CASCADE,
  provider TEXT NOT NULL CHECK (provider IN ('github', 'gitlab')),
  tokens TEXT NOT NULL,
  account TEXT NOT NULL,
  created_at TEXT NOT NULL,
  PRIMARY KEY (space, provider)
);
CREATE TABLE git_jobs (
  id INTEGER PRIMARY KEY,
  space INTEGER NOT NULL REFERENCES spaces(id) ON DELETE CASCADE,
  project INTEGER NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  task INTEGER REFERENCES tasks(id) ON DELETE CASCADE,
  kind TEXT NOT NULL CHECK (kind IN ('link', 'create-repo', 'create-issue', 'update-issue')),
  payload TEXT NOT NULL DEFAULT '{}',
  idempotency TEXT NOT NULL UNIQUE,
  state TEXT NOT NULL DEFAULT 'queued' CHECK (state IN ('queued', 'done', 'failed')),
  sent INTEGER NOT NULL DEFAULT 0,
  attempts INTEGER NOT NULL DEFAULT 0,
  next_at INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE INDEX git_jobs_due ON git_jobs(state, next_at);
)sql",
    // Answers to changes, kept a day under the sender's request id.
    R"sql(
CREATE TABLE kept_answers (
  user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  request TEXT NOT NULL,
  action TEXT NOT NULL,
  space INTEGER,
  fields TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (user, request)
);
CREATE INDEX kept_answers_age ON kept_answers(created_at);
)sql",
};

}  // namespace

void migrate(database& db) {
  db.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  transaction tx(db, true);
  auto current = db.scalar("SELECT max(version) FROM schema_version").value_or(0);
  for (auto i = static_cast<std::size_t>(current); i < steps.size(); ++i) {
    db.exec(steps[i]);
    db.run("INSERT INTO schema_version(version) VALUES (?)", static_cast<std::int64_t>(i + 1));
  }
  tx.commit();
}

}  // namespace orbilo::store
