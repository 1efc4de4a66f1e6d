#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "domain/access.hpp"
#include "store/sqlite.hpp"

namespace orbilo::domain {

// What one reader may see of a workspace's shared part (projects, members,
// tasks, feed): readers with equal views read the same text from it.
struct snapshot_view {
  std::int64_t space = 0;
  bool guest = false;
  std::vector<std::int64_t> projects;  // a guest's projects, ascending
  std::int64_t personal = 0;           // the reader, when they have personal tasks here; else nobody (0)

  bool sees_project(std::int64_t project) const;
  // Equal for equal views, and different otherwise.
  std::string key() const;
};

snapshot_view view_of(store::database& db, const membership& m);

// The workspace's version (bumped with every change a snapshot shows), read in
// the caller's transaction so that it stands for exactly what the same
// transaction reads.
std::int64_t space_version(store::database& db, std::int64_t space);

}  // namespace orbilo::domain
