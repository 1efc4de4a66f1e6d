// Fills a workspace to the size teams have, straight in the database: saving
// thousands of tasks one by one would measure the writes, not what reads them.
// `database` is the SQLite file or a postgresql:// address; the SQL serves both.
import { execFileSync } from "node:child_process";

function runSql(database, sql) {
  return /^postgres(ql)?:\/\//.test(database)
    ? execFileSync("psql", [database, "-v", "ON_ERROR_STOP=1", "-qAt"], { input: sql, encoding: "utf8" })
    : execFileSync("sqlite3", [database], { input: sql, encoding: "utf8" });
}

/**
 * Adds `members` members, `projects` projects and `tasks` tasks (every status, priority and
 * a checklist; one assignee and a created entry in the feed each, a comment on every
 * fourth) to the workspace `space` owned by user `owner`.
 */
export function growWorkspace(database, { space, owner, tasks, members = 50, projects = 8 }) {
  const sql = `
    BEGIN;
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${members - 1})
      INSERT INTO users(email, name, password_hash, created_at)
      SELECT 'member' || i || '.' || ${space} || '@bench.example', 'Member ' || i, 'x', '2026-01-01T00:00:00Z' FROM n;
    INSERT INTO memberships(space, "user", role, joined_at)
      SELECT ${space}, id, CASE WHEN id % 10 = 0 THEN 'viewer' ELSE 'member' END, '2026-01-01T00:00:00Z'
      FROM users WHERE email LIKE '%.' || ${space} || '@bench.example';
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${projects})
      INSERT INTO projects(space, name, code, color, created_at)
      SELECT ${space}, 'Project ' || i, 'B' || i, '#6958da', '2026-01-01T00:00:00Z' FROM n;
    CREATE TEMP TABLE grown(id BIGINT PRIMARY KEY);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${tasks})
      INSERT INTO tasks(space, project, creator, title, description, description_html, priority, status,
                        start_date, due, tag, checks, version, created_at, updated_at)
      SELECT ${space}, (SELECT min(id) FROM projects WHERE space = ${space} AND code LIKE 'B%') + i % ${projects}, ${owner},
             'Task number ' || i, 'Plain description of task ' || i, '<p>Rich <b>description</b> ' || i || '</p>',
             CASE i % 3 WHEN 0 THEN 'High' WHEN 1 THEN 'Medium' ELSE 'Low' END,
             CASE i % 6 WHEN 0 THEN 'Backlog' WHEN 1 THEN 'To Do' WHEN 2 THEN 'In Progress'
                        WHEN 3 THEN 'In Review' WHEN 4 THEN 'Blocked' ELSE 'Done' END,
             '2026-03-01', '2026-03-15', 'Design',
             '[{"text":"First step","done":true},{"text":"Second step","done":false}]', 1,
             '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z' FROM n;
    INSERT INTO grown SELECT id FROM tasks WHERE space = ${space} AND title LIKE 'Task number %';
    CREATE TEMP TABLE crew(n BIGINT PRIMARY KEY, person BIGINT);
    INSERT INTO crew(n, person) SELECT ROW_NUMBER() OVER (ORDER BY "user"), "user" FROM memberships WHERE space = ${space};
    INSERT INTO task_assignees(task, "user", position)
      SELECT g.id, (SELECT person FROM crew WHERE n = 1 + g.id % (SELECT count(*) FROM crew)), 0 FROM grown g;
    INSERT INTO feed(space, task, kind, author, body, created_at)
      SELECT ${space}, id, 'created', ${owner}, 'created this task', '2026-01-01T00:00:00Z' FROM grown;
    INSERT INTO feed(space, task, kind, author, body, created_at)
      SELECT ${space}, id, 'comment', ${owner}, 'A comment on task ' || id, '2026-01-01T00:00:00Z' FROM grown WHERE id % 4 = 0;
    COMMIT;`;
  runSql(database, sql);
}

/** Makes an empty workspace owned by `owner`, the one the owner's next sign-in opens; returns its id. */
export function addWorkspace(database, { owner, name }) {
  const [id] = query(
    database,
    `INSERT INTO spaces(name, created_at) VALUES ('${name.replace(/'/g, "''")}', '2026-01-01T00:00:00Z');
     INSERT INTO memberships(space, "user", role, joined_at) SELECT max(id), ${Number(owner)}, 'owner', '2026-01-01T00:00:00Z' FROM spaces;
     UPDATE users SET default_space = (SELECT max(id) FROM spaces) WHERE id = ${Number(owner)};
     SELECT max(id) FROM spaces;`,
  );
  return Number(id);
}

/** Runs one query and returns its first column's values. */
export function query(database, sql) {
  return runSql(database, sql).split("\n").filter(Boolean);
}
