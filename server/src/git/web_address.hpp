#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace orbilo::git {

// An absolute http or https address with a host and no blanks or control
// characters: the only kind of provider address that is stored, since
// clients render it as a link.
bool is_web_address(std::string_view text);

// The provider's address under `key`, or empty when it is missing or not a web address.
std::string web_address_field(const nlohmann::json& object, const char* key);

}  // namespace orbilo::git
