#include "git/web_address.hpp"

#include <algorithm>
#include <cctype>

namespace orbilo::git {
namespace {

bool starts_with_lower(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char p, char t) { return p == std::tolower(static_cast<unsigned char>(t)); });
}

}  // namespace

bool is_web_address(std::string_view text) {
  std::string_view rest;
  if (starts_with_lower(text, "https://")) rest = text.substr(8);
  else if (starts_with_lower(text, "http://")) rest = text.substr(7);
  else return false;
  if (rest.empty() || rest.front() == '/') return false;
  return std::none_of(text.begin(), text.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c <= 0x20 || c == 0x7f;
  });
}

std::string web_address_field(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return {};
  auto& text = it->get_ref<const std::string&>();
  return is_web_address(text) ? text : std::string();
}

}  // namespace orbilo::git
