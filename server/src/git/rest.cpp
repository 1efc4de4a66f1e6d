#include "git/rest.hpp"

#include "git/provider.hpp"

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

}  // namespace orbilo::git
