#include "core/assets/serve.hpp"

#include "core/assets/asset_path.hpp"
#include "core/assets/brotli.hpp"
#include "core/assets/content_type.hpp"
#include "core/assets/policy.hpp"

namespace orbilo::assets {

response serve(const asset_table& table, std::string_view url, const serve_options& options) {
  const std::string path = requested_path(url);
  response out;
  // Later candidates are only built when the earlier ones missed: most requests hit the first.
  for (int i = 0; i < candidate_count; ++i) {
    std::string key = candidate_key(path, i);
    const asset_entry* entry = table.find(key);
    if (!entry) continue;
    // Each request decodes its own copy: nothing decompressed is kept between requests.
    auto bytes = brotli_decode(entry->compressed, entry->original_size);
    if (!bytes) continue;  // a damaged entry counts as missing
    out.body = std::move(*bytes);
    out.matched_key = std::move(key);
    break;
  }
  if (out.matched_key.empty()) {
    out.status = 404;
    out.content_type = "text/plain";
    return out;
  }

  out.content_type = content_type(path, out.body);
  out.headers.emplace_back("Access-Control-Allow-Origin", std::string(options.app_origin));
  if (out.matched_key.ends_with(".html")) {
    out.headers.emplace_back("Content-Security-Policy",
                             build_policy(options.policy, table.global_script_hashes,
                                          table.document_hash_list(out.matched_key)));
  }
  return out;
}

}  // namespace orbilo::assets
