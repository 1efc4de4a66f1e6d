#pragma once
#include <string>

namespace orbilo::git {

// The small page a provider's authorization returns the browser to.
std::string oauth_page(const std::string& text);
std::string percent_decode(const std::string& text);  // a query value

}  // namespace orbilo::git
