#pragma once
// Answers the web view's requests to the app origin from the asset table.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/assets/asset_table.hpp"

namespace orbilo::assets {

struct response {
  int status = 200;
  std::vector<std::uint8_t> body;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type
  std::string matched_key;
};

struct serve_options {
  std::string_view app_origin;  // for Access-Control-Allow-Origin
  std::string_view policy;      // the content policy before the hashes are merged in
};

// The first candidate key that decodes wins. The entry document is always present, so
// every request gets an answer; a table without it (a broken build) yields status 404.
response serve(const asset_table& table, std::string_view url, const serve_options& options);

}  // namespace orbilo::assets
