#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "store/database.hpp"

namespace orbilo::domain {

// The signed-in user's standing in one workspace.
struct membership {
  std::int64_t space = 0;
  std::int64_t user = 0;
  std::string role;  // owner, member, viewer, guest
  bool is_owner() const { return role == "owner"; }
  bool is_guest() const { return role == "guest"; }
  bool is_viewer() const { return role == "viewer"; }
};

std::optional<membership> find_membership(store::database& db, std::int64_t space, std::int64_t user);
membership require_member(store::database& db, std::int64_t space, std::int64_t user);
// The same, read as committed now rather than as of the transaction's start,
// for work outside the database that a later removal must find.
membership require_member_now(store::database& db, std::int64_t space, std::int64_t user);
void require_writer(const membership& m);                 // everyone but viewers
void require_owner(const membership& m, const char* what);  // "Only the workspace owner can {what}."
void require_not_guest(const membership& m, const char* what);

std::set<std::int64_t> guest_project_ids(store::database& db, std::int64_t space, std::int64_t user);

// Whether the member sees (and, for writers, edits) the tasks of a project:
// guests only those they were invited to.
bool sees_project(store::database& db, const membership& m, std::int64_t project);

struct task_ref {
  std::int64_t id = 0;
  std::optional<std::int64_t> project;
  std::int64_t creator = 0;
  std::int64_t version = 0;
};

// A task of this workspace the member may see; 404 otherwise, so that the
// answer tells nothing about tasks the member may not see.
task_ref require_visible_task(store::database& db, const membership& m, std::int64_t task);

}  // namespace orbilo::domain
