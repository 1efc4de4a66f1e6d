#include <chrono>

#include "git/provider.hpp"
#include "git/rest.hpp"
#include "git/web_address.hpp"

namespace orbilo::git {
namespace {

using nlohmann::json;

repository read_project(const json& p) {
  repository out;
  out.id = p.at("id").get<std::int64_t>();
  out.name = p.at("path_with_namespace").get<std::string>();
  out.visibility = p.value("visibility", "private");
  out.unavailable = p.value("archived", false) || !p.value("issues_enabled", true);
  out.url = web_address_field(p, "web_url");
  return out;
}

class gitlab : public provider {
 public:
  gitlab(const settings& cfg, const net::https_client& http) : cfg_(cfg), http_(http) {}

  std::string id() const override { return "gitlab"; }

  std::string authorize_url(const std::string& redirect, const std::string& state) const override {
    return cfg_.gitlab_url + "/oauth/authorize?" +
           form_encode({{"client_id", cfg_.gitlab_client_id},
                        {"redirect_uri", redirect},
                        {"response_type", "code"},
                        {"state", state},
                        {"scope", "api"}});
  }

  tokens exchange_code(const std::string& code, const std::string& redirect) const override {
    return sign_in({{"client_id", cfg_.gitlab_client_id},
                                {"client_secret", cfg_.gitlab_client_secret},
                                {"code", code},
                                {"grant_type", "authorization_code"},
                                {"redirect_uri", redirect}});
  }

  tokens refresh(const tokens& t, const std::string& redirect) const override {
    return sign_in({{"client_id", cfg_.gitlab_client_id},
                                {"client_secret", cfg_.gitlab_client_secret},
                                {"refresh_token", t.refresh},
                                {"grant_type", "refresh_token"},
                                {"redirect_uri", redirect}});
  }

  std::string account_name(const tokens& t) const override {
    return api(t, "GET", "/user").body.at("username").get<std::string>();
  }

  page<account> accounts(const tokens&, int) const override { return {}; }
  page<repository> repositories(const tokens&, std::int64_t, int) const override { return {}; }

  repository create_repository(const tokens& t, const std::string& owner, const std::string& name,
                               const std::string& visibility) const override {
    auto space = api(t, "GET", "/namespaces/" + url_encode(owner)).body.at("id").get<std::int64_t>();
    json body{{"name", name}, {"path", name}, {"namespace_id", space}, {"visibility", visibility},
              {"issues_enabled", true}};
    return read_project(api(t, "POST", "/projects", body.dump()).body);
  }

  std::optional<repository> find_repository(const tokens& t, const std::string& owner,
                                            const std::string& name) const override {
    try {
      return read_project(api(t, "GET", "/projects/" + url_encode(owner + "/" + name)).body);
    } catch (const provider_error& e) {
      if (e.status == 404) return std::nullopt;
      throw;
    }
  }

  issue create_issue(const tokens& t, const repo_link& link, const std::string& title, const std::string& body,
                     const std::string& label) const override {
    json request{{"title", title}, {"description", body}, {"labels", label}};
    auto answer = api(t, "POST", issues_path(link), request.dump());
    return {answer.body.at("iid").get<std::int64_t>(), web_address_field(answer.body, "web_url")};
  }

  std::optional<issue> find_issue(const tokens& t, const repo_link& link, const std::string& marker) const override {
    auto answer = api(t, "GET", issues_path(link) + "?in=description&per_page=20&search=" + url_encode(marker));
    for (auto& i : answer.body)
      if (i.contains("description") && i["description"].is_string() &&
          i["description"].get<std::string>().find(marker) != std::string::npos)
        return issue{i.at("iid").get<std::int64_t>(), web_address_field(i, "web_url")};
    return std::nullopt;
  }

  void update_issue(const tokens& t, const repo_link& link, std::int64_t number, const std::string& state,
                    const std::string& label) const override {
    auto path = issues_path(link) + "/" + std::to_string(number);
    // Only the status labels this server sets are taken off.
    std::string others;
    for (auto& l : api(t, "GET", path).body.value("labels", json::array()))
      if (l.is_string() && l.get<std::string>().rfind("quil:", 0) == 0 && l.get<std::string>() != label) {
        if (!others.empty()) others += ',';
        others += l.get<std::string>();
      }
    json body{{"state_event", state == "closed" ? "close" : "reopen"}, {"add_labels", label}};
    if (!others.empty()) body["remove_labels"] = others;
    api(t, "PUT", path, body.dump());
  }

 private:
  static std::string issues_path(const repo_link& link) {
    return "/projects/" + std::to_string(link.repo_id) + "/issues";
  }

  rest_answer api(const tokens& t, const std::string& method, const std::string& path,
                  const std::string& body = {}) const {
    return call_json(http_, "GitLab", method, cfg_.gitlab_url + "/api/v4" + path,
                     {{"Accept", "application/json"}, {"Authorization", "Bearer " + t.access}}, body);
  }

  tokens sign_in(const std::vector<std::pair<std::string, std::string>>& fields) const {
    return request_tokens(http_, "GitLab", cfg_.gitlab_url + "/oauth/token", fields);
  }

  const settings& cfg_;
  const net::https_client& http_;
};

}  // namespace

std::unique_ptr<provider> make_gitlab(const settings& cfg, const net::https_client& http) {
  return std::make_unique<gitlab>(cfg, http);
}

}  // namespace orbilo::git
