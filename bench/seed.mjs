// Fills a workspace to the size teams have, straight in the database: saving
// thousands of tasks one by one would measure the writes, not what reads them.
// `database` is the SQLite file or a postgresql:// address; the SQL serves both.
import { execFileSync } from "node:child_process";
import { PRIORITIES, STATUSES, TAGS, checklist, comment, html, paragraphs, personName, randomSource, title } from "./seed/text.mjs";

const quote = (value) => (value === null || value === undefined ? "NULL" : typeof value === "number" ? String(value) : `'${String(value).replace(/'/g, "''")}'`);
const rowsOf = (values) => values.map((row) => `(${row.map(quote).join(",")})`).join(",\n");
// One INSERT per this many rows keeps each statement small for the sqlite3 shell.
const ROWS_PER_INSERT = 500;

function inserts(table, columns, rows) {
  const out = [];
  for (let i = 0; i < rows.length; i += ROWS_PER_INSERT)
    out.push(`INSERT INTO ${table}(${columns}) VALUES\n${rowsOf(rows.slice(i, i + ROWS_PER_INSERT))};`);
  return out.join("\n");
}

const day = (offset) => new Date(Date.UTC(2026, 0, 1) + offset * 86_400_000).toISOString().slice(0, 10);
const stamp = (minutes) => new Date(Date.UTC(2026, 0, 1) + minutes * 60_000).toISOString().replace(/\.\d+Z$/, "Z");

const isPostgres = (database) => /^postgres(ql)?:\/\//.test(database);

function runSql(database, sql) {
  return isPostgres(database)
    ? execFileSync("psql", [database, "-v", "ON_ERROR_STOP=1", "-qAt"], { input: sql, encoding: "utf8", maxBuffer: 1 << 30 })
    : execFileSync("sqlite3", [database], { input: sql, encoding: "utf8", maxBuffer: 1 << 30 });
}

/**
 * Adds `members` members, `projects` projects and `tasks` tasks to the workspace `space` owned
 * by user `owner`: varied titles, descriptions (plain and rich text), checklists, tags, dates,
 * every status and priority; one or two assignees on most tasks, a created entry in the feed
 * each and about one comment on every second task, written over some months by everyone.
 * `seed` picks another text of the same kind.
 */
export function growWorkspace(database, { space, owner, tasks, members = 50, projects = 8, seed = 1 }) {
  const r = randomSource(seed * 7919 + space);
  const [userBase, taskBase, feedBase] = query(database, "SELECT coalesce(max(id), 0) FROM users; SELECT coalesce(max(id), 0) FROM tasks; SELECT coalesce(max(id), 0) FROM feed;").map(Number);
  const users = Array.from({ length: members - 1 }, (_, i) => [userBase + i + 1, `member${i + 1}.${space}@bench.example`, personName(r), "x", r.chance(0.3) ? `seed-${r.between(1, 1e6)}` : null, "2026-01-01T00:00:00Z"]);
  const people = [owner, ...users.map((u) => u[0])];
  const colours = ["#6958da", "#28ad82", "#ef9b39", "#4385ea", "#da606d", "#858699"];
  const projectRows = Array.from({ length: projects }, (_, i) => [space, title(r).slice(0, 60), `B${i + 1}`, colours[i % colours.length], "2026-01-01T00:00:00Z"]);
  const taskRows = [];
  const assigneeRows = [];
  const feedRows = [];
  let feedId = feedBase;
  for (let i = 1; i <= tasks; i++) {
    const id = taskBase + i;
    const paras = paragraphs(r);
    const rich = paras.length > 0 && r.chance(0.6);
    const start = r.chance(0.6) ? r.between(0, 300) : null;
    const due = r.chance(0.7) ? (start ?? r.between(0, 300)) + r.between(0, 30) : null;
    const creator = r.skewed(people);
    const created = r.between(0, 200_000);
    taskRows.push([id, space, i % projects, creator, title(r), paras.join("\n\n"), rich ? html(r, paras) : null, r.pick(PRIORITIES), r.pick(STATUSES),
      start === null ? null : day(start), due === null ? null : day(due), r.skewed(TAGS), JSON.stringify(checklist(r)), r.between(1, 12), stamp(created), stamp(created + r.between(0, 9000))]);
    const crew = r.chance(0.15) ? 0 : r.chance(0.8) ? 1 : r.between(2, 3);
    const chosen = new Set(Array.from({ length: crew }, () => r.skewed(people)));
    [...chosen].forEach((user, position) => assigneeRows.push([id, user, position]));
    feedRows.push([++feedId, space, id, "created", creator, "created this task", stamp(created)]);
    const comments = r.chance(0.6) ? 0 : r.between(1, r.chance(0.8) ? 1 : 4);
    for (let c = 0; c < comments; c++) feedRows.push([++feedId, space, id, "comment", r.skewed(people), comment(r), stamp(created + r.between(1, 20_000))]);
  }
  const sql = [
    "BEGIN;",
    inserts("users", "id, email, name, password_hash, avatar_seed, created_at", users),
    inserts("memberships", 'space, "user", role, joined_at', users.map(([id], i) => [space, id, i % 10 === 9 ? "viewer" : "member", "2026-01-01T00:00:00Z"])),
    inserts("projects", "space, name, code, color, created_at", projectRows),
    // The projects just made, in order: a task's project is the (i % projects)-th of them.
    "CREATE TEMP TABLE grown_projects(n BIGINT PRIMARY KEY, id BIGINT);",
    `INSERT INTO grown_projects(n, id) SELECT ROW_NUMBER() OVER (ORDER BY id), id FROM projects WHERE space = ${space} AND code LIKE 'B%';`,
    "CREATE TEMP TABLE grown(id BIGINT, space BIGINT, n BIGINT, creator BIGINT, title TEXT, description TEXT, description_html TEXT, priority TEXT, status TEXT, start_date TEXT, due TEXT, tag TEXT, checks TEXT, version BIGINT, created_at TEXT, updated_at TEXT);",
    inserts("grown", "id, space, n, creator, title, description, description_html, priority, status, start_date, due, tag, checks, version, created_at, updated_at", taskRows),
    `INSERT INTO tasks(id, space, project, creator, title, description, description_html, priority, status, start_date, due, tag, checks, version, created_at, updated_at)
       SELECT g.id, g.space, p.id, g.creator, g.title, g.description, g.description_html, g.priority, g.status, g.start_date, g.due, g.tag, g.checks, g.version, g.created_at, g.updated_at
       FROM grown g JOIN grown_projects p ON p.n = g.n + 1 ORDER BY g.id;`,
    inserts("task_assignees", 'task, "user", position', assigneeRows),
    inserts("feed", "id, space, task, kind, author, body, created_at", feedRows),
    // PostgreSQL hands out ids from a sequence, which rows given their ids do not move on.
    ...(isPostgres(database) ? ["users", "tasks", "feed"].map((t) => `SELECT setval(pg_get_serial_sequence('${t}', 'id'), (SELECT max(id) FROM ${t}));`) : []),
    "COMMIT;",
  ].join("\n");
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
