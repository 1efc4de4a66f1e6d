#include "limits/record_text.hpp"

#include <charconv>
#include <vector>

namespace orbilo::limits {
namespace {

// The numbers of a record, separated by single spaces; nothing when any is not one.
std::optional<std::vector<std::int64_t>> numbers(std::string_view text) {
  std::vector<std::int64_t> out;
  if (text.empty()) return out;
  std::size_t at = 0;
  for (;;) {
    auto space = text.find(' ', at);
    auto part = text.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at);
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    out.push_back(v);
    if (space == std::string_view::npos) return out;
    at = space + 1;
  }
}

std::string joined(const std::vector<std::int64_t>& values) {
  std::string out;
  for (auto v : values) out += (out.empty() ? "" : " ") + std::to_string(v);
  return out;
}

}  // namespace

std::string to_text(const failures& r) { return joined({r.count, r.last, r.blocked_until}); }
std::string to_text(const success& r) { return joined({r.last}); }
std::string to_text(const registrations& r) {
  std::vector<std::int64_t> all{r.last};
  all.insert(all.end(), r.times.begin(), r.times.end());
  return joined(all);
}
std::string to_text(const request_pace& r) { return joined({r.due, r.last}); }

template <>
std::optional<failures> from_text<failures>(std::string_view text) {
  auto n = numbers(text);
  if (!n || n->size() != 3 || (*n)[0] < 0) return std::nullopt;
  return failures{static_cast<int>((*n)[0]), (*n)[1], (*n)[2]};
}

template <>
std::optional<success> from_text<success>(std::string_view text) {
  auto n = numbers(text);
  if (!n || n->size() != 1) return std::nullopt;
  return success{(*n)[0]};
}

template <>
std::optional<registrations> from_text<registrations>(std::string_view text) {
  auto n = numbers(text);
  if (!n || n->empty()) return std::nullopt;
  return registrations{std::vector<std::int64_t>(n->begin() + 1, n->end()), (*n)[0]};
}

template <>
std::optional<request_pace> from_text<request_pace>(std::string_view text) {
  auto n = numbers(text);
  if (!n || n->size() != 2) return std::nullopt;
  return request_pace{(*n)[0], (*n)[1]};
}

}  // namespace orbilo::limits
