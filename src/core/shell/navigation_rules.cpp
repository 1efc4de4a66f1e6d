#include "core/shell/navigation_rules.hpp"

#include <algorithm>
#include <cctype>

#include "core/bridge/origin_check.hpp"

namespace orbilo::shell {
namespace {

// The scheme in lower case, or empty when the text has none.
std::string scheme_of(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme;
}

// File systems refuse names past 255 bytes (Linux) or 255 UTF-16 units (Windows); this
// leaves room for the " (12)" a second copy of the name gets.
constexpr std::size_t max_name_bytes = 240;
constexpr std::size_t max_kept_extension = 16;

// Shortens a long name in its stem, keeping a short extension, and never cuts inside a
// UTF-8 sequence.
std::string fit_file_name(std::string name) {
  if (name.size() <= max_name_bytes) return name;
  const auto dot = name.rfind('.');
  const std::string ext = dot != std::string::npos && dot > 0 && name.size() - dot <= max_kept_extension
                              ? name.substr(dot)
                              : std::string{};
  std::size_t cut = max_name_bytes - ext.size();
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  name.resize(cut);
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  return name + ext;
}

}  // namespace

bool may_show_in_window(std::string_view url, std::string_view app_origin) {
  return bridge::is_on_origin(url, app_origin) || scheme_of(url) == "https";
}

bool may_navigate(std::string_view url, std::string_view app_origin) {
  if (may_show_in_window(url, app_origin)) return true;
  const std::string scheme = scheme_of(url);
  return scheme == "about" || scheme == "data" || scheme == "blob";
}

bool opens_in_system_browser(std::string_view url) {
  const std::string scheme = scheme_of(url);
  return (scheme == "http" || scheme == "https") && url.substr(scheme.size()).starts_with("://");
}

namespace {

// File systems take 255 bytes per name; the rest is room for " (n)".
constexpr std::size_t max_download_name_bytes = 240;
// A longer ending is no extension worth keeping whole.
constexpr std::size_t max_extension_bytes = 16;

// The longest prefix of at most `bytes` that ends between UTF-8 characters.
std::string utf8_prefix(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

void trim_end(std::string& name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
}

// Shortens the stem and keeps a short extension, so the file still opens with its program.
std::string capped(const std::string& name) {
  if (name.size() <= max_download_name_bytes) return name;
  auto dot = name.rfind('.');
  std::string ext = dot != std::string::npos && dot > 0 && name.size() - dot <= max_extension_bytes ? name.substr(dot) : "";
  std::string stem = utf8_prefix(name.substr(0, name.size() - ext.size()), max_download_name_bytes - ext.size());
  trim_end(stem);
  return stem + ext;
}

}  // namespace

std::string safe_download_name(std::string_view suggested) {
  const auto cut = suggested.find_last_of("/\\");
  if (cut != std::string_view::npos) suggested.remove_prefix(cut + 1);
  std::string name;
  for (char c : suggested)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) name += c;
  name = fit_file_name(std::move(name));
  // Trailing dots and spaces and leading dots would make hidden or odd files.
  trim_end(name);
  const auto first = name.find_first_not_of(". ");
  name = first == std::string::npos ? std::string{} : capped(name.substr(first));
  return name.empty() ? "download" : name;
}

std::string unused_name(const std::string& name, const std::function<bool(const std::string&)>& taken) {
  if (!taken(name)) return name;
  auto dot = name.rfind('.');
  if (dot == 0 || dot == std::string::npos) dot = name.size();
  const std::string stem = name.substr(0, dot), ext = name.substr(dot);
  for (int n = 1;; ++n) {
    std::string candidate = stem + " (" + std::to_string(n) + ")" + ext;
    if (!taken(candidate)) return candidate;
  }
}

}  // namespace orbilo::shell
