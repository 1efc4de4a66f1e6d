#include "cluster/notice.hpp"

#include <array>
#include <charconv>

namespace orbilo::cluster {
namespace {

struct form {
  notice_kind kind;
  const char* word;
};
constexpr std::array<form, 7> forms{{
    {notice_kind::changed, "changed"},
    {notice_kind::member_dropped, "member"},
    {notice_kind::user_dropped, "user"},
    {notice_kind::session_dropped, "session"},
    {notice_kind::claim, "claim"},
    {notice_kind::git_work, "git"},
    {notice_kind::keys_changed, "keys"},
}};

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at <= text.size()) {
    auto space = text.find(' ', at);
    out.push_back(text.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at));
    if (space == std::string_view::npos) break;
    at = space + 1;
  }
  return out;
}

std::optional<std::int64_t> id(std::string_view text) {
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < 0) return std::nullopt;
  return v;
}

// The number of ids each kind carries after its socket id (claims) or word.
std::size_t ids_of(notice_kind kind) {
  switch (kind) {
    case notice_kind::changed: return 1;
    case notice_kind::member_dropped: return 2;
    case notice_kind::user_dropped: return 1;
    case notice_kind::session_dropped: return 1;
    case notice_kind::claim: return 3;
    default: return 0;
  }
}

}  // namespace

std::string to_payload(const notice& n) {
  std::string out;
  for (auto& f : forms)
    if (f.kind == n.kind) out = f.word;
  auto add = [&](std::int64_t v) { out += " " + std::to_string(v); };
  switch (n.kind) {
    case notice_kind::changed: add(n.space); break;
    case notice_kind::member_dropped: add(n.space), add(n.user); break;
    case notice_kind::user_dropped: add(n.user); break;
    case notice_kind::session_dropped: add(n.session); break;
    case notice_kind::claim: out += " " + n.socket_id, add(n.user), add(n.session), add(n.space); break;
    default: break;
  }
  return out;
}

std::optional<notice> from_payload(std::string_view payload) {
  auto parts = words(payload);
  const form* found = nullptr;
  for (auto& f : forms)
    if (parts[0] == f.word) found = &f;
  if (!found) return std::nullopt;
  notice n{found->kind};
  std::size_t first = 1;
  if (n.kind == notice_kind::claim) {
    if (parts.size() < 2 || parts[1].empty()) return std::nullopt;
    n.socket_id = std::string(parts[1]);
    first = 2;
  }
  if (parts.size() != first + ids_of(n.kind)) return std::nullopt;
  std::vector<std::int64_t> ids;
  for (auto i = first; i < parts.size(); ++i) {
    auto v = id(parts[i]);
    if (!v) return std::nullopt;
    ids.push_back(*v);
  }
  switch (n.kind) {
    case notice_kind::changed: n.space = ids[0]; break;
    case notice_kind::member_dropped: n.space = ids[0], n.user = ids[1]; break;
    case notice_kind::user_dropped: n.user = ids[0]; break;
    case notice_kind::session_dropped: n.session = ids[0]; break;
    case notice_kind::claim: n.user = ids[0], n.session = ids[1], n.space = ids[2]; break;
    default: break;
  }
  return n;
}

}  // namespace orbilo::cluster
