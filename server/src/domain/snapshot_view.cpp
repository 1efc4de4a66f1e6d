#include "domain/snapshot_view.hpp"

#include <algorithm>

namespace orbilo::domain {

bool snapshot_view::sees_project(std::int64_t project) const {
  return !guest || std::binary_search(projects.begin(), projects.end(), project);
}

std::string snapshot_view::key() const {
  std::string out = guest ? "g" : "a";
  for (auto p : projects) out += "," + std::to_string(p);
  out += "/" + std::to_string(personal);
  return out;
}

snapshot_view view_of(store::database& db, const membership& m) {
  snapshot_view v;
  v.space = m.space;
  v.guest = m.is_guest();
  if (v.guest) {
    auto set = guest_project_ids(db, m.space, m.user);
    v.projects.assign(set.begin(), set.end());
  }
  if (db.scalar("SELECT 1 FROM tasks WHERE space = ? AND creator = ? AND project IS NULL LIMIT 1", m.space, m.user))
    v.personal = m.user;
  return v;
}

std::int64_t space_version(store::database& db, std::int64_t space) {
  return db.scalar("SELECT version FROM space_versions WHERE space = ?", space).value_or(0);
}

}  // namespace orbilo::domain
