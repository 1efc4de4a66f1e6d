#include "core/assets/policy.hpp"

#include <algorithm>
#include <vector>

namespace orbilo::assets {
namespace {

struct directive {
  std::string_view name;
  std::vector<std::string_view> sources;
};

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < text.size() && !(text[j] == ' ' || text[j] == '\t' || text[j] == '\n' || text[j] == '\r')) ++j;
    if (j > i) words.push_back(text.substr(i, j - i));
    i = j;
  }
  return words;
}

std::vector<directive> parse(std::string_view policy) {
  std::vector<directive> directives;
  std::size_t start = 0;
  while (start <= policy.size()) {
    const auto end = policy.find(';', start);
    auto words = split_words(policy.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (!words.empty()) directives.push_back({words.front(), {words.begin() + 1, words.end()}});
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return directives;
}

void merge(std::vector<directive>& directives, std::string_view name, const std::vector<std::string_view>& hashes) {
  if (hashes.empty()) return;
  auto it = std::find_if(directives.begin(), directives.end(), [&](const directive& d) { return d.name == name; });
  if (it == directives.end()) {
    directives.push_back({name, {}});
    it = directives.end() - 1;
  }
  if (std::find(it->sources.begin(), it->sources.end(), "'self'") == it->sources.end()) it->sources.push_back("'self'");
  it->sources.insert(it->sources.end(), hashes.begin(), hashes.end());
}

}  // namespace

std::string build_policy(std::string_view policy, std::span<const std::string_view> global_script_hashes,
                         std::span<const hash_source> document_hashes) {
  std::vector<std::string_view> scripts(global_script_hashes.begin(), global_script_hashes.end());
  std::vector<std::string_view> styles;
  for (const auto& h : document_hashes) (h.type == hash_source::kind::script ? scripts : styles).push_back(h.source);

  auto directives = parse(policy);
  merge(directives, "script-src", scripts);
  merge(directives, "style-src", styles);

  std::size_t size = 0;
  for (const auto& d : directives) {
    size += d.name.size() + 2;
    for (const auto& s : d.sources) size += s.size() + 1;
  }
  std::string out;
  out.reserve(size);
  for (const auto& d : directives) {
    if (!out.empty()) out += "; ";
    out += d.name;
    for (const auto& s : d.sources) out.append(" ").append(s);
  }
  return out;
}

}  // namespace orbilo::assets
