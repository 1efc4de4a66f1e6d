#include "core/assets/policy.hpp"

#include <algorithm>
#include <vector>

namespace orbilo::assets {
namespace {

struct directive {
  std::string name;
  std::vector<std::string> sources;
};

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < text.size() && !(text[j] == ' ' || text[j] == '\t' || text[j] == '\n' || text[j] == '\r')) ++j;
    if (j > i) words.emplace_back(text.substr(i, j - i));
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
    if (!words.empty()) {
      directive d{std::move(words.front()), {}};
      d.sources.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
      directives.push_back(std::move(d));
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return directives;
}

void merge(std::vector<directive>& directives, std::string_view name, const std::vector<std::string_view>& hashes) {
  if (hashes.empty()) return;
  auto it = std::find_if(directives.begin(), directives.end(), [&](const directive& d) { return d.name == name; });
  if (it == directives.end()) {
    directives.push_back({std::string(name), {}});
    it = directives.end() - 1;
  }
  if (std::find(it->sources.begin(), it->sources.end(), "'self'") == it->sources.end()) it->sources.emplace_back("'self'");
  for (auto hash : hashes) it->sources.emplace_back(hash);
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

  std::string out;
  for (const auto& d : directives) {
    if (!out.empty()) out += "; ";
    out += d.name;
    for (const auto& s : d.sources) out += ' ' + s;
  }
  return out;
}

}  // namespace orbilo::assets
