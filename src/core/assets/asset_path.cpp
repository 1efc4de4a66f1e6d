/*
 * Turns a request URL into the keys under which an asset may be stored. The URL is first cut down
 * to its path and decoded, with broken UTF-8 replaced, and then up to four candidates are formed
 * from that path, each brought into the same "/a/b" shape. The candidates are meant to be tried in
 * order, and the last is the entry document whatever the path was.
 */
#include "core/assets/asset_path.hpp"

#include <cstdint>

namespace orbilo::assets {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at `pos`, or 0 when it is not one.
std::size_t utf8_sequence_length(const std::string& s, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = byte(pos);
  std::size_t len = 0;
  std::uint32_t cp = 0;
  if (lead < 0x80) return 1;
  // C0 and C1 could only begin overlong forms, and leads above F4 would pass U+10FFFF, so both
  // fall through to 0.
  if (lead >= 0xC2 && lead <= 0xDF) len = 2, cp = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) len = 3, cp = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) len = 4, cp = lead & 0x07;
  else return 0;
  // Must come before the loop, which reads the continuation bytes without checking the end.
  if (pos + len > s.size()) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  }
  // Refuses characters written longer than needed: E0 80 80 decodes to 0, though three bytes must
  // hold at least 0x800. Two-byte forms need no test, as their leads start at C2.
  const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  return overlong || surrogate || cp > 0x10FFFF ? 0 : len;
}

bool is_valid_utf8(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t len = utf8_sequence_length(bytes, i);
    if (!len) return false;
    i += len;
  }
  return true;
}

std::string replace_invalid_utf8(std::string bytes) {
  if (is_valid_utf8(bytes)) return bytes;
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    if (std::size_t len = utf8_sequence_length(bytes, i)) {
      out.append(bytes, i, len);
      i += len;
    } else {
      out += replacement;
      // Moves on by a single byte, so a cut-off sequence such as E2 82 becomes two replacement
      // characters.
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text. An escape that is cut off or not hexadecimal, such as
    // "%4" or "%zz", stays as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]);
      const int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes += static_cast<char>(hi * 16 + lo);
        // Together with the loop's own step this passes the whole escape, so its result is not
        // decoded again: "%2541" gives "%41".
        i += 2;
        continue;
      }
    }
    bytes += text[i];
  }
  // Checked only once everything is decoded, since one character can span several escapes, as
  // "%C3%A9" does for "é".
  return replace_invalid_utf8(std::move(bytes));
}

std::string requested_path(std::string_view url) {
  // Cut before decoding, so that an escaped "%3F" remains part of the path.
  url = url.substr(0, url.find_first_of("?#"));

  std::string_view path;
  if (const auto scheme_end = url.find("://"); scheme_end != std::string_view::npos) {
    const auto authority = url.substr(scheme_end + 3);
    const auto slash = authority.find('/');
    path = slash == std::string_view::npos ? std::string_view{} : authority.substr(slash);
  } else {
    path = url;  // already a path
  }
  // The trailing slash goes before decoding and the leading one after it, so "%2F" survives at the
  // end but not at the start.
  if (path.ends_with('/')) path.remove_suffix(1);

  std::string decoded = percent_decode(path);
  if (decoded.empty()) return "index.html";
  if (decoded.starts_with('/')) decoded.erase(0, 1);
  return decoded;
}

std::string to_key(std::string_view path) {
  std::string key;
  key.reserve(path.size() + 1);
  std::size_t start = 0;
  // start may equal the length after a final separator; substr then gives an empty segment and the
  // loop ends.
  while (start <= path.size()) {
    const auto end = path.find_first_of("/\\", start);
    const auto segment = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // "a//./b\c" therefore becomes "/a/b/c".
    if (!segment.empty() && segment != ".") {
      key += '/';
      key += segment;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

std::string candidate_key(std::string_view path, int index) {
  constexpr std::string_view suffixes[] = {"", ".html", "/index.html"};
  // For "docs" the order is "/docs", "/docs.html", "/docs/index.html" and "/index.html". Returning
  // here keeps larger indexes out of the three suffixes; a negative index is not caught and must
  // not be passed.
  if (index >= 3) return "/index.html";
  std::string candidate;
  candidate.reserve(path.size() + suffixes[index].size());
  candidate.append(path).append(suffixes[index]);
  return to_key(candidate);
}

std::array<std::string, candidate_count> candidate_keys(std::string_view path) {
  return {candidate_key(path, 0), candidate_key(path, 1), candidate_key(path, 2), candidate_key(path, 3)};
}

}  // namespace orbilo::assets
