/*
 * Scans HTML for script and style elements and turns each inline body into a quoted SHA-256
 * source. Searches run on a lower-cased copy, but the hashed bytes come from the original text,
 * since a change of case would change the digest. A missing end of tag or closing tag stops the
 * scan and keeps the earlier results.
 */
#include "html_hashes.hpp"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cctype>

namespace orbilo::tools {
namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// True when the open tag `tag` (lower case, without "<" and ">") has the attribute `name`.
bool has_attribute(const std::string& tag, const std::string& name) {
  for (std::size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
    // For src, the element name at the front of the tag guarantees a character before the match;
    // in data-src it is '-', so the search moves on.
    const char before = tag[at - 1];
    const std::size_t end = at + name.size();
    const char after = end < tag.size() ? tag[end] : ' ';
    if (std::isspace(static_cast<unsigned char>(before)) && (after == '=' || std::isspace(static_cast<unsigned char>(after)) || after == '/'))
      return true;
  }
  return false;
}

}  // namespace

std::string sha256_source(const std::string& text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  // 32 bytes encode to 4 * 11 = 44 characters, plus the NUL that ends the string built below.
  unsigned char b64[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
  EVP_EncodeBlock(b64, digest, SHA256_DIGEST_LENGTH);
  return "'sha256-" + std::string(reinterpret_cast<char*>(b64)) + "'";
}

std::vector<inline_hash> inline_hashes(const std::string& html) {
  std::vector<inline_hash> found;
  // Lower-casing byte by byte keeps the length, so offsets found here also fit html.
  const std::string low = lower(html);
  std::size_t pos = 0;
  while (true) {
    const auto script = low.find("<script", pos);
    const auto style = low.find("<style", pos);
    // npos is the largest value, so min picks the earlier match and gives npos when neither is
    // left.
    const auto start = std::min(script, style);
    if (start == std::string::npos) break;
    const bool is_script = start == script;
    const auto name_end = start + (is_script ? 7 : 6);
    // "<scripts>" or "<styles>" are other elements.
    if (name_end < low.size() && !std::isspace(static_cast<unsigned char>(low[name_end])) && low[name_end] != '>') {
      pos = name_end;
      continue;
    }
    const auto open_end = low.find('>', start);
    if (open_end == std::string::npos) break;
    const auto close = low.find(is_script ? "</script" : "</style", open_end);
    if (close == std::string::npos) break;
    const std::string tag = low.substr(start + 1, open_end - start - 1);
    const std::string body = html.substr(open_end + 1, close - open_end - 1);
    if (!(is_script && has_attribute(tag, "src"))) found.push_back({is_script, sha256_source(body)});
    pos = close;
  }
  return found;
}

}  // namespace orbilo::tools
