#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbilo::api {

struct form_part {
  std::string name;
  std::optional<std::string> file_name;  // set for file fields
  std::string content_type;
  std::string data;
};

// RFC 7578 multipart/form-data. Nothing when the body does not parse.
std::optional<std::string> boundary_of(std::string_view content_type);
std::optional<std::vector<form_part>> parse_multipart(std::string_view body, std::string_view boundary);

}  // namespace orbilo::api
