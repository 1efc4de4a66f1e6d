#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "domain/access.hpp"
#include "domain/context.hpp"

namespace orbilo::git {

class service;

// `connect`: disconnects, or answers the provider's authorization address.
nlohmann::json connect(domain::context& c, const domain::membership& m, const nlohmann::json& body);

// Queues linking an existing GitHub repository from the picker to a project.
void link_github(domain::context& c, const domain::membership& m, std::int64_t project, std::int64_t installation,
                 std::int64_t repository, std::int64_t page);

// The Git part of a new project: a repository to create or one to link.
void link_new_project(domain::context& c, const domain::membership& m, std::int64_t project,
                      const nlohmann::json& body);

// `createIssue` / `updateIssue` of a saved task.
void queue_issue_change(domain::context& c, const domain::membership& m, std::int64_t task, bool create, bool update);

void retry(domain::context& c, const domain::membership& m, std::int64_t id, const std::string& kind);

// Checks `github-repositories` inside the request; the listing itself runs
// after the transaction, since it waits on GitHub.
struct listing_request {
  std::int64_t space = 0;
  std::optional<std::int64_t> installation;
  int page = 1;
};
listing_request check_listing(domain::context& c, const domain::membership& m, const nlohmann::json& body);
nlohmann::json list_github(const service& git, store::database& db, const listing_request& request, std::int64_t now);

bool valid_repo_name(const std::string& full_name);

}  // namespace orbilo::git
