#include <chrono>
#include <map>
#include <mutex>

#include "git/jwt.hpp"
#include "git/provider.hpp"
#include "git/rest.hpp"
#include "git/web_address.hpp"

namespace orbilo::git {
namespace {

using nlohmann::json;

// GitHub's timestamps: 2026-12-18T21:48:10Z.
std::int64_t parse_time(const std::string& text) {
  std::tm tm{};
  if (!strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm)) return 0;
  return timegm(&tm);
}

bool has_next(const net::incoming_response& raw) {
  auto it = raw.headers.find("link");
  return it != raw.headers.end() && it->second.find("rel=\"next\"") != std::string::npos;
}

std::string repo_path(const std::string& full_name) {
  auto slash = full_name.find('/');
  return url_encode(full_name.substr(0, slash)) + "/" + url_encode(full_name.substr(slash + 1));
}

repository read_repository(const json& r) {
  repository out;
  out.id = r.at("id").get<std::int64_t>();
  out.name = r.at("full_name").get<std::string>();
  out.visibility = r.value("visibility", r.value("private", false) ? "private" : "public");
  out.unavailable = r.value("archived", false) || r.value("disabled", false) || !r.value("has_issues", true);
  out.url = web_address_field(r, "html_url");
  return out;
}

class github : public provider {
 public:
  github(const settings& cfg, const net::https_client& http)
      : cfg_(cfg), http_(http), key_(signing_key::load(cfg.github_private_key_file)) {}

  std::string id() const override { return "github"; }

  std::string authorize_url(const std::string& redirect, const std::string& state) const override {
    return cfg_.github_url + "/login/oauth/authorize?" +
           form_encode({{"client_id", cfg_.github_client_id}, {"redirect_uri", redirect}, {"state", state}});
  }

  tokens exchange_code(const std::string& code, const std::string& redirect) const override {
    return sign_in({{"client_id", cfg_.github_client_id},
                    {"client_secret", cfg_.github_client_secret},
                    {"code", code},
                    {"redirect_uri", redirect}});
  }

  tokens refresh(const tokens& t, const std::string&) const override {
    return sign_in({{"client_id", cfg_.github_client_id},
                    {"client_secret", cfg_.github_client_secret},
                    {"grant_type", "refresh_token"},
                    {"refresh_token", t.refresh}});
  }

  std::string account_name(const tokens& t) const override {
    return api("GET", "/user", "Bearer " + t.access).body.at("login").get<std::string>();
  }

  page<account> accounts(const tokens& t, int page_number) const override {
    auto answer = api("GET", "/user/installations?per_page=30&page=" + std::to_string(page_number), "Bearer " + t.access);
    page<account> out;
    for (auto& i : answer.body.at("installations"))
      out.items.push_back({i.at("id").get<std::int64_t>(), i.at("account").at("login").get<std::string>()});
    out.more = has_next(answer.raw);
    return out;
  }

  page<repository> repositories(const tokens& t, std::int64_t installation, int page_number) const override {
    auto answer = api("GET",
                      "/user/installations/" + std::to_string(installation) + "/repositories?per_page=30&page=" +
                          std::to_string(page_number),
                      "Bearer " + t.access);
    page<repository> out;
    for (auto& r : answer.body.at("repositories")) {
      out.items.push_back(read_repository(r));
      out.items.back().installation = installation;
    }
    out.more = has_next(answer.raw);
    return out;
  }

  repository create_repository(const tokens& t, const std::string& owner, const std::string& name,
                               const std::string& visibility) const override {
    auto login = account_name(t);
    json body{{"name", name}, {"private", visibility != "public"}, {"has_issues", true}};
    auto path = login == owner ? std::string("/user/repos") : "/orgs/" + url_encode(owner) + "/repos";
    auto repo = read_repository(api("POST", path, "Bearer " + t.access, body.dump()).body);
    repo.installation = installation_of(repo.name);
    return repo;
  }

  std::optional<repository> find_repository(const tokens& t, const std::string& owner,
                                            const std::string& name) const override {
    try {
      auto repo = read_repository(api("GET", "/repos/" + repo_path(owner + "/" + name), "Bearer " + t.access).body);
      repo.installation = installation_of(repo.name);
      return repo;
    } catch (const provider_error& e) {
      if (e.status == 404) return std::nullopt;
      throw;
    }
  }

  issue create_issue(const tokens&, const repo_link& link, const std::string& title, const std::string& body,
                     const std::string& label) const override {
    json request{{"title", title}, {"body", body}, {"labels", json::array({label})}};
    auto answer = api("POST", "/repos/" + repo_path(link.repo) + "/issues", installation_auth(link.installation),
                      request.dump());
    return {answer.body.at("number").get<std::int64_t>(), web_address_field(answer.body, "html_url")};
  }

  std::optional<issue> find_issue(const tokens&, const repo_link& link, const std::string& marker) const override {
    auto answer = api("GET", "/repos/" + repo_path(link.repo) + "/issues?state=all&sort=created&direction=desc&per_page=100",
                      installation_auth(link.installation));
    for (auto& i : answer.body)
      if (i.contains("body") && i["body"].is_string() && i["body"].get<std::string>().find(marker) != std::string::npos)
        return issue{i.at("number").get<std::int64_t>(), web_address_field(i, "html_url")};
    return std::nullopt;
  }

  void update_issue(const tokens&, const repo_link& link, std::int64_t number, const std::string& state,
                    const std::string& label) const override {
    auto path = "/repos/" + repo_path(link.repo) + "/issues/" + std::to_string(number);
    auto auth = installation_auth(link.installation);
    // Labels are replaced as a whole, so the ones people added stay.
    json labels = json::array({label});
    for (auto& l : api("GET", path, auth).body.value("labels", json::array())) {
      auto name = l.is_object() ? l.value("name", "") : "";
      if (!name.empty() && name.rfind("quil:", 0) != 0) labels.push_back(name);
    }
    api("PATCH", path, auth, json{{"state", state}, {"labels", labels}}.dump());
  }

 private:
  rest_answer api(const std::string& method, const std::string& path, const std::string& auth,
                  const std::string& body = {}) const {
    return call_json(http_, "GitHub", method, cfg_.github_api_url + path,
                     {{"Accept", "application/vnd.github+json"}, {"X-GitHub-Api-Version", "2022-11-28"}, {"Authorization", auth}},
                     body);
  }

  tokens sign_in(const std::vector<std::pair<std::string, std::string>>& fields) const {
    return request_tokens(http_, "GitHub", cfg_.github_url + "/login/oauth/access_token", fields);
  }

  std::string app_auth() const { return "Bearer " + app_jwt(key_, cfg_.github_app_id, unix_now()); }

  std::int64_t installation_of(const std::string& full_name) const {
    try {
      return api("GET", "/repos/" + repo_path(full_name) + "/installation", app_auth()).body.at("id").get<std::int64_t>();
    } catch (const provider_error& e) {
      if (e.status != 404) throw;
      throw provider_error("Install the GitHub App on " + full_name + ", then retry.", 404, false);
    }
  }

  // Installation tokens live an hour; one is reused until shortly before it ends.
  std::string installation_auth(std::int64_t installation) const {
    std::lock_guard lock(mutex_);
    auto now = unix_now();
    auto it = cache_.find(installation);
    if (it == cache_.end() || it->second.expires_at - 120 < now) {
      auto answer = api("POST", "/app/installations/" + std::to_string(installation) + "/access_tokens", app_auth());
      tokens t;
      t.access = answer.body.at("token").get<std::string>();
      t.expires_at = parse_time(answer.body.value("expires_at", ""));
      if (t.expires_at == 0) t.expires_at = now + 600;
      it = cache_.insert_or_assign(installation, t).first;
    }
    return "Bearer " + it->second.access;
  }

  const settings& cfg_;
  const net::https_client& http_;
  signing_key key_;
  mutable std::mutex mutex_;
  mutable std::map<std::int64_t, tokens> cache_;
};

}  // namespace

std::unique_ptr<provider> make_github(const settings& cfg, const net::https_client& http) {
  return std::make_unique<github>(cfg, http);
}

std::string display_name(const std::string& provider) { return provider == "github" ? "GitHub" : "GitLab"; }

std::string issue_state_for(const std::string& status) { return status == "Done" ? "closed" : "open"; }

std::string issue_label_for(const std::string& status) {
  std::string label = "quil:";
  for (char ch : status) label += ch == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return label;
}

}  // namespace orbilo::git
