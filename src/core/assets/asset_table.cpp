#include "core/assets/asset_table.hpp"

#include <algorithm>

namespace orbilo::assets {

const asset_entry* asset_table::find(std::string_view key) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), key,
                             [](const asset_entry& e, std::string_view k) { return e.key < k; });
  return it != entries.end() && it->key == key ? &*it : nullptr;
}

std::span<const hash_source> asset_table::document_hash_list(std::string_view key) const {
  auto it = std::lower_bound(documents.begin(), documents.end(), key,
                             [](const document_hashes& d, std::string_view k) { return d.key < k; });
  return it != documents.end() && it->key == key ? it->hashes : std::span<const hash_source>{};
}

}  // namespace orbilo::assets
