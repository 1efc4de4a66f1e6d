#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/https_client.hpp"
#include "settings.hpp"

namespace orbilo::git {

// What a workspace's connection holds; stored sealed, never sent out.
struct tokens {
  std::string access;
  std::string refresh;
  std::int64_t expires_at = 0;  // seconds since the epoch; 0: does not expire
};

struct account {
  std::int64_t id = 0;
  std::string name;
};

struct repository {
  std::int64_t id = 0;
  std::string name;  // owner/name
  std::string visibility;
  bool unavailable = false;  // archived, disabled or without issues
  std::string url;
  std::int64_t installation = 0;  // GitHub: the App installation that reaches it
};

template <class T>
struct page {
  std::vector<T> items;
  bool more = false;
};

struct repo_link {
  std::string repo;  // owner/name
  std::int64_t repo_id = 0;
  std::int64_t installation = 0;
};

struct issue {
  std::int64_t number = 0;
  std::string url;
};

// The provider answered with a refusal or an error. The message is fit to
// show; `retry` says whether trying again later may help.
struct provider_error : std::runtime_error {
  provider_error(const std::string& message, int status_, bool retry_)
      : std::runtime_error(message), status(status_), retry(retry_) {}
  int status;
  bool retry;
};

// One Git provider's REST API. Calls block; transport failures raise
// net::transport_error, refusals provider_error.
class provider {
 public:
  virtual ~provider() = default;
  virtual std::string id() const = 0;  // "github" or "gitlab"
  virtual std::string authorize_url(const std::string& redirect, const std::string& state) const = 0;
  virtual tokens exchange_code(const std::string& code, const std::string& redirect) const = 0;
  virtual tokens refresh(const tokens& t, const std::string& redirect) const = 0;
  virtual std::string account_name(const tokens& t) const = 0;

  virtual page<account> accounts(const tokens& t, int page_number) const = 0;
  virtual page<repository> repositories(const tokens& t, std::int64_t installation, int page_number) const = 0;
  virtual repository create_repository(const tokens& t, const std::string& owner, const std::string& name,
                                       const std::string& visibility) const = 0;
  virtual std::optional<repository> find_repository(const tokens& t, const std::string& owner,
                                                    const std::string& name) const = 0;

  virtual issue create_issue(const tokens& t, const repo_link& link, const std::string& title,
                             const std::string& body, const std::string& label) const = 0;
  // The issue whose body carries `marker`, among the repository's recent ones.
  virtual std::optional<issue> find_issue(const tokens& t, const repo_link& link, const std::string& marker) const = 0;
  virtual void update_issue(const tokens& t, const repo_link& link, std::int64_t number, const std::string& state,
                            const std::string& label) const = 0;
};

std::unique_ptr<provider> make_github(const settings& cfg, const net::https_client& http);
std::unique_ptr<provider> make_gitlab(const settings& cfg, const net::https_client& http);

std::string display_name(const std::string& provider);  // GitHub, GitLab

// The issue state and label a task status stands for.
std::string issue_state_for(const std::string& status);
std::string issue_label_for(const std::string& status);

}  // namespace orbilo::git
