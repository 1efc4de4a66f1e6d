#pragma once
// The client's build output, compiled into the program as Brotli-compressed values.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace orbilo::assets {

struct asset_entry {
  std::string_view key;  // "/index.html": leading slash, "/" between segments, exact case
  std::span<const std::uint8_t> compressed;
  std::size_t original_size = 0;
};

// One 'sha256-…' source expression of an inline script or style element.
struct hash_source {
  enum class kind { script, style };
  kind type = kind::script;
  std::string_view source;
};

struct document_hashes {
  std::string_view key;
  std::span<const hash_source> hashes;
};

struct asset_table {
  std::span<const asset_entry> entries;           // sorted by key
  std::span<const std::string_view> global_script_hashes;
  std::span<const document_hashes> documents;     // sorted by key

  const asset_entry* find(std::string_view key) const;
  std::span<const hash_source> document_hash_list(std::string_view key) const;
};

// The table generated from the client build; defined by the generated source.
const asset_table& embedded_assets();

}  // namespace orbilo::assets
