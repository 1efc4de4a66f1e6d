/*
 * Declares the task as it travels from parse_task to save_task, with the calls that delete a task
 * or comment on it.
 */
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "domain/access.hpp"
#include "domain/context.hpp"

namespace orbilo::domain {

struct check_item {
  std::string text;
  bool done = false;
};

// A task as the client sends it, checked and normalised.
struct task_input {
  std::int64_t id = 0;
  // The version the client last saw; an edit is refused if the stored one differs.
  std::int64_t version = 0;
  // Empty for a personal task.
  std::optional<std::int64_t> project;
  std::string title;
  std::string description;
  std::optional<std::string> description_html;
  std::string priority;
  std::string status;
  // Order is kept and stored as each person's position.
  std::vector<std::int64_t> assignees;
  std::optional<std::string> start_date;
  std::optional<std::string> due;
  std::string tag;
  std::vector<check_item> checks;
  std::optional<std::string> art;
};

// Field rules, mirroring the client's editor. Raises 400 or 422.
task_input parse_task(const nlohmann::json& body);

std::int64_t save_task(context& c, const membership& m, const task_input& t, const nlohmann::json& body);
void delete_task(context& c, const membership& m, std::int64_t task);
void add_comment(context& c, const membership& m, std::int64_t task, const std::string& text);

}  // namespace orbilo::domain
