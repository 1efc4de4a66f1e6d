#include "git/rest.hpp"

#include "git/provider.hpp"

#include <chrono>

namespace orbilo::git {

std::string url_encode(const std::string& text) {
  static const char* hexdigits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char ch : text) {
    if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~') out += static_cast<char>(ch);
    else {
      out += '%';
      out += hexdigits[ch >> 4];
      out += hexdigits[ch & 15];
    }
  }
  return out;
}

std::string form_encode(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (auto& [k, v] : fields) {
    if (!out.empty()) out += '&';
    out += url_encode(k) + "=" + url_encode(v);
  }
  return out;
}

rest_answer call(const net::https_client& http, const std::string& who, net::outgoing_request request) {
  rest_answer out;
  out.raw = http.send(request);
  out.body = out.raw.body.empty() ? nlohmann::json() : nlohmann::json::parse(out.raw.body, nullptr, false);
  auto status = out.raw.status;
  if (status >= 400) {
    std::string message;
    if (out.body.is_object()) {
      for (auto* key : {"message", "error_description", "error"})
        if (out.body.contains(key) && out.body[key].is_string()) {
          message = out.body[key].get<std::string>();
          break;
        }
    }
    if (message.empty()) message = "HTTP " + std::to_string(status);
    bool retry = status >= 500 || status == 429;
    throw provider_error(who + " answered: " + message.substr(0, 300), status, retry);
  }
  if (out.body.is_discarded()) throw provider_error(who + " sent an answer that could not be read.", status, true);
  return out;
}

rest_answer call_json(const net::https_client& http, const std::string& who, const std::string& method,
                      const std::string& url, std::vector<std::pair<std::string, std::string>> headers,
                      const std::string& body) {
  net::outgoing_request r;
  r.method = method;
  r.url = url;
  r.headers = std::move(headers);
  if (!body.empty()) {
    r.headers.emplace_back("Content-Type", "application/json");
    r.body = body;
  }
  return call(http, who, std::move(r));
}

tokens request_tokens(const net::https_client& http, const std::string& who, const std::string& url,
                      const std::vector<std::pair<std::string, std::string>>& fields) {
  net::outgoing_request r;
  r.method = "POST";
  r.url = url;
  r.headers = {{"Accept", "application/json"}, {"Content-Type", "application/x-www-form-urlencoded"}};
  r.body = form_encode(fields);
  auto body = call(http, who, std::move(r)).body;
  // GitHub answers a refused code with 200 and an error field.
  if (!body.is_object() || !body.contains("access_token") || !body["access_token"].is_string()) {
    std::string why = body.is_object() ? body.value("error_description", body.value("error", "")) : "";
    throw provider_error(who + " refused the sign-in" + (why.empty() ? std::string(".") : ": " + why), 400, false);
  }
  tokens t;
  t.access = body["access_token"].get<std::string>();
  t.refresh = body.value("refresh_token", "");
  if (body.contains("expires_in") && body["expires_in"].is_number_integer())
    t.expires_at = unix_now() + body["expires_in"].get<std::int64_t>();
  return t;
}

std::int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace orbilo::git
