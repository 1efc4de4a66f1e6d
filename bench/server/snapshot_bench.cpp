// Times the workspace snapshot in-process against its two parts measured alone:
// the SQLite reads (every row and column the snapshot reads, copied out) and the
// JSON writing (the same rows written with the snapshot's writer). Prints figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "domain/access.hpp"
#include "domain/context.hpp"
#include "domain/json_writer.hpp"
#include "domain/snapshot.hpp"
#include "settings.hpp"
#include "store/sqlite.hpp"

using namespace orbilo;
using rows = std::vector<std::vector<std::string>>;

namespace {

struct query {
  const char* key;
  const char* sql;
  int columns;
};

// The snapshot's big reads; the small ones (space, me, projects) cost nothing here.
const query reads[] = {
    {"members", "SELECT u.id, u.name, m.role, u.avatar_seed, u.avatar_thumb FROM memberships m JOIN users u ON u.id = m.user WHERE m.space = ?1", 5},
    {"assignees", "SELECT a.task, a.user FROM task_assignees a JOIN tasks t ON t.id = a.task WHERE t.space = ?1 ORDER BY a.task, a.position", 2},
    {"tasks", "SELECT id, version, project, title, description, description_html, priority, status, start_date, due, tag, creator, checks, art FROM tasks WHERE space = ?1 ORDER BY id", 14},
    {"feed", "SELECT id, task, kind, author, body, created_at FROM feed WHERE space = ?1 AND (kind = 'comment' OR id IN (SELECT id FROM feed WHERE space = ?1 AND kind <> 'comment' ORDER BY created_at DESC, id DESC LIMIT 500)) ORDER BY created_at DESC, id DESC", 6},
};

std::vector<rows> read_all(store::database& db, std::int64_t space) {
  std::vector<rows> out;
  for (auto& q : reads) {
    auto& table = out.emplace_back();
    auto st = db.query(q.sql, space);
    while (st.step()) {
      auto& row = table.emplace_back();
      for (int c = 0; c < q.columns; ++c) row.push_back(st.is_null(c) ? std::string() : st.text(c));
    }
  }
  return out;
}

std::size_t write_all(const std::vector<rows>& tables) {
  domain::json_writer w;
  w.begin_object();
  for (std::size_t t = 0; t < tables.size(); ++t) {
    w.key(reads[t].key).begin_array();
    for (auto& row : tables[t]) {
      w.begin_object();
      for (std::size_t c = 0; c < row.size(); ++c) w.key("k" + std::to_string(c)).value(row[c]);
      w.end_object();
    }
    w.end_array();
  }
  w.end_object();
  return w.text().size();
}

template <class F>
double median_ms(int runs, F&& f) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    f();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(ms.begin(), ms.begin() + runs / 2, ms.end());
  return ms[runs / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s DATABASE SPACE USER [RUNS]\n", argv[0]);
    return 2;
  }
  auto db = store::sqlite_database::open(argv[1]);
  std::int64_t space = std::atoll(argv[2]), user = std::atoll(argv[3]);
  int runs = argc > 4 ? std::atoi(argv[4]) : 21;
  settings cfg;
  auth::key key{};
  domain::context c{*db, cfg, key, 0, {}};
  auto m = domain::require_member(*db, space, user);

  std::vector<rows> tables;
  double read_ms = median_ms(runs, [&] { tables = read_all(*db, space); });
  std::size_t parts_bytes = 0;
  double write_ms = median_ms(runs, [&] { parts_bytes = write_all(tables); });
  std::size_t bytes = 0;
  double snapshot_ms = median_ms(runs, [&] { bytes = domain::write_snapshot(c, m).size(); });
  std::printf("snapshot in-process: %.1f ms for %zu KiB\n", snapshot_ms, bytes / 1024);
  std::printf("parts alone: SQLite reads %.1f ms + JSON writing %.1f ms (%zu KiB) = %.1f ms\n", read_ms, write_ms,
              parts_bytes / 1024, read_ms + write_ms);
  std::printf("ratio snapshot / parts: %.2f (target <= 1.20)\n", snapshot_ms / (read_ms + write_ms));
}
