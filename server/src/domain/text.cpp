/*
 * Text helpers for the domain code: UTC time formatting, trimming, counting and cutting UTF-8 by
 * code point, and checks for the formats users type. They keep no state apart from constant tables
 * and compiled patterns. The validators only answer yes or no; raising an error is left to the
 * caller.
 */
#include "domain/text.hpp"

#include <cstdio>
#include <ctime>
#include <regex>

#include "domain/context.hpp"

namespace orbilo::domain {

std::string utc_time(std::int64_t seconds, const char* format) {
  std::time_t t = seconds;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char out[64];
  std::strftime(out, sizeof out, format, &tm);
  return out;
}

std::string iso_time(std::int64_t seconds) { return utc_time(seconds, "%Y-%m-%dT%H:%M:%SZ"); }

std::string trim(std::string_view text) {
  auto b = text.find_first_not_of(" \t\r\n\f\v");
  if (b == std::string_view::npos) return {};
  auto e = text.find_last_not_of(" \t\r\n\f\v");
  return std::string(text.substr(b, e - b + 1));
}

// Changes only ASCII letters, independent of the locale; an accented capital stays as it is.
std::string lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", stored as C3 A9,
// counts once.
std::size_t char_count(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xc0) != 0x80) ++n;
  return n;
}

std::string truncate_chars(std::string text, std::size_t max_chars) {
  auto count = char_count(text);
  // Each round removes one character from the end: its continuation bytes first, then its lead
  // byte.
  while (count > max_chars && !text.empty()) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xc0) == 0x80) text.pop_back();
    if (!text.empty()) text.pop_back();
    --count;
  }
  return text;
}

std::string without_bidi_controls(std::string_view utf8) {
  // U+061C, U+200E-U+200F, U+202A-U+202E and U+2066-U+2069 in UTF-8.
  auto control_at = [&](std::size_t i) -> std::size_t {
    // Past the end this yields 0, which matches none of the patterns, so a sequence cut short is
    // copied as it is.
    auto at = [&](std::size_t k) { return i + k < utf8.size() ? static_cast<unsigned char>(utf8[i + k]) : 0u; };
    if (at(0) == 0xd8 && at(1) == 0x9c) return 2;
    if (at(0) != 0xe2) return 0;
    if (at(1) == 0x80 && (at(2) == 0x8e || at(2) == 0x8f || (at(2) >= 0xaa && at(2) <= 0xae))) return 3;
    if (at(1) == 0x81 && at(2) >= 0xa6 && at(2) <= 0xa9) return 3;
    return 0;
  };
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    if (auto n = control_at(i)) {
      i += n;
    } else {
      out += utf8[i++];
    }
  }
  return out;
}

bool valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many bytes follow: E2 shifted right by 4 is 14, so two. A stray
    // continuation byte such as 80 fits no case and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Refuses a character whose announced bytes run past the end, before the loop below reads
    // them.
    if (extra < 0 || i + extra >= text.size()) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

bool valid_email(std::string_view address) {
  static const std::regex rule(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)");
  if (char_count(address) > 190) return false;
  // Dots at the edge of the domain leave no characters on one side.
  auto at = address.find('@');
  if (at != std::string_view::npos) {
    auto domain = address.substr(at + 1);
    if (!domain.empty() && (domain.front() == '.' || domain.back() == '.')) return false;
  }
  return std::regex_match(address.begin(), address.end(), rule);
}

bool valid_day(std::string_view day) {
  static const std::regex shape(R"(^\d{4}-\d{2}-\d{2}$)");
  // With the shape settled first, the fixed positions below hold digits and stoi cannot throw.
  if (!std::regex_match(day.begin(), day.end(), shape)) return false;
  int y = std::stoi(std::string(day.substr(0, 4)));
  int m = std::stoi(std::string(day.substr(5, 2)));
  int d = std::stoi(std::string(day.substr(8, 2)));
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || d < 1) return false;
  // 2000 and 2024 are leap years, 1900 is not.
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

bool valid_project_code(std::string_view code) {
  static const std::regex rule(R"(^[A-Z][A-Z0-9]{1,7}$)");
  return std::regex_match(code.begin(), code.end(), rule);
}

bool valid_color(std::string_view color) {
  static const std::regex rule(R"(^#[0-9a-fA-F]{6}$)");
  return std::regex_match(color.begin(), color.end(), rule);
}

std::string readable_size(std::uint64_t bytes) {
  char out[32];
  double mb = static_cast<double>(bytes) / 1048576.0;
  std::snprintf(out, sizeof out, "%.2f", mb);
  // Trailing zeros go, but the point stops the loop: 10485760 bytes give "10.00", then "10.", then
  // "10", so the zero of the 10 survives.
  std::string s = out;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s + " MB";
}

}  // namespace orbilo::domain
