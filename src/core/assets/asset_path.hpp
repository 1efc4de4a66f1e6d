#pragma once
// How a request URL of the app origin names an asset.

#include <array>
#include <string>
#include <string_view>

namespace orbilo::assets {

// Decodes %XX escapes; byte sequences that are not valid UTF-8 become U+FFFD.
std::string percent_decode(std::string_view text);

// The requested path of a URL: query and fragment cut off, the path after the origin,
// one trailing "/" removed, percent-decoded, one leading "/" removed; "index.html" when empty.
std::string requested_path(std::string_view url);

// Splits at "/" and "\", drops empty and "." segments and joins behind a leading "/".
// ".." stays a segment of its own, so it never names a key.
std::string to_key(std::string_view path);

inline constexpr int candidate_count = 4;

// The key of candidate `index` (0 to 3) for a requested path: the path, the path + ".html",
// the path + "/index.html", then the entry document.
std::string candidate_key(std::string_view path, int index);

std::array<std::string, candidate_count> candidate_keys(std::string_view path);

}  // namespace orbilo::assets
