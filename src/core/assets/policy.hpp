#pragma once
// The content policy header served with every HTML document.

#include <span>
#include <string>
#include <string_view>

#include "core/assets/asset_table.hpp"

namespace orbilo::assets {

// Merges the hashes into the policy: each kind goes into its own directive (script-src or
// style-src), which is created when missing and gets 'self' before the hashes.
std::string build_policy(std::string_view policy, std::span<const std::string_view> global_script_hashes,
                         std::span<const hash_source> document_hashes);

}  // namespace orbilo::assets
