/*
 * Decides from an Accept-Encoding value whether Brotli may be used, and encodes a body with it in
 * one call. The header is split at commas into codings and each coding at semicolons into
 * parameters, all as views into the caller's string. The two entry points share no state, so
 * threads may call them at once.
 */
#include "net/compression.hpp"

#include <brotli/encode.h>

#include <cctype>

namespace orbilo::net {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A q-value of zero in any spelling (0, 0.0, 0.000) refuses the coding.
bool refused(std::string_view params) {
  // The rest is cut off before the checks below, so each `continue` moves on to the next parameter
  // and the loop ends.
  while (!params.empty()) {
    auto semi = params.find(';');
    auto param = trim(params.substr(0, semi));
    params = semi == std::string_view::npos ? std::string_view{} : params.substr(semi + 1);
    if (param.size() < 2 || std::tolower(static_cast<unsigned char>(param[0])) != 'q') continue;
    auto value = trim(param.substr(1));
    if (value.empty() || value.front() != '=') continue;
    value = trim(value.substr(1));
    if (value.empty() || value.front() != '0') return false;
    value.remove_prefix(1);
    if (value.empty()) return true;
    if (value.front() != '.') return false;
    value.remove_prefix(1);
    // "0.000" leaves "000" here and refuses; "0.05" leaves "05", where the 5 makes it a low
    // preference, not a refusal.
    return value.find_first_not_of('0') == std::string_view::npos;
  }
  return false;
}

}  // namespace

bool accepts_brotli(std::string_view header) {
  while (!header.empty()) {
    auto comma = header.find(',');
    auto item = header.substr(0, comma);
    header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    auto semi = item.find(';');
    auto coding = trim(item.substr(0, semi));
    // The first "br" decides: "gzip, br;q=0.0" gives false, "BR;q=0.5" gives true.
    if (iequal(coding, "br")) return semi == std::string_view::npos || !refused(item.substr(semi + 1));
  }
  return false;
}

std::optional<std::string> brotli_compress(std::string_view body) {
  // Quality 4 keeps a 3 MB snapshot to a few milliseconds while still shrinking it
  // several times; the answer is made per request, so speed wins over size.
  constexpr int quality = 4;
  std::string out(BrotliEncoderMaxCompressedSize(body.size()), '\0');
  // Goes in as the room available and comes back as the bytes written. A bound of 0 means the
  // length overflowed, hence the empty check.
  auto size = out.size();
  if (out.empty() ||
      !BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, body.size(),
                             reinterpret_cast<const std::uint8_t*>(body.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data())))
    return std::nullopt;
  out.resize(size);
  return out;
}

}  // namespace orbilo::net
