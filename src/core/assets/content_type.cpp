#include "core/assets/content_type.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace orbilo::assets {
namespace {

bool starts_with(std::span<const std::uint8_t> body, std::string_view signature) {
  return body.size() >= signature.size() &&
         std::equal(signature.begin(), signature.end(), body.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

constexpr std::string_view png_signature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::string_view woff2_signature = "wOF2";
constexpr std::string_view woff_signature = "wOFF";
constexpr std::string_view octet_stream = "application/octet-stream";

// Files this client does not ship get their common types; anything unknown is served as
// HTML, as the manifest is.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> by_extension{{
    {"html", "text/html"},
    {"htm", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"svg", "image/svg+xml"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"txt", "text/plain"},
    {"wasm", "application/wasm"},
}};

}  // namespace

std::string_view content_type(std::string_view requested_path, std::span<const std::uint8_t> body) {
  const auto name = requested_path.substr(requested_path.find_last_of("/\\") + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return octet_stream;
  const auto ext_is = [ext = name.substr(dot + 1)](std::string_view known) {
    return ext.size() == known.size() && std::equal(ext.begin(), ext.end(), known.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == b;
           });
  };

  if (ext_is("png")) return starts_with(body, png_signature) ? "image/png" : octet_stream;
  if (ext_is("woff2") || ext_is("woff")) {
    if (starts_with(body, woff2_signature)) return "font/woff2";
    if (starts_with(body, woff_signature)) return "font/woff";
    return octet_stream;
  }
  for (const auto& [known, type] : by_extension)
    if (ext_is(known)) return type;
  return "text/html";
}

}  // namespace orbilo::assets
