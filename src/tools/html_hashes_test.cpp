/*
 * Runs a table of HTML snippets through inline_hashes and compares the flags, sources and their
 * order with fixed digests, printing the snippet on a mismatch.
 */
#include "html_hashes.hpp"

#include <gtest/gtest.h>

namespace orbilo::tools {
namespace {

const std::string alert_hash = "'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='";  // alert(1)
const std::string style_hash = "'sha256-IAdwN3biDCQ3brrgp1m8kBEsPQYyqfREKOEfeoREopc='";  // body{margin:0}
// Digest of zero bytes: an empty script element still yields an entry.
const std::string empty_hash = "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='";

// The data-src row is still hashed because '-' rather than whitespace precedes src; the scripts
// row yields nothing because its element name runs on.
TEST(InlineHashes, HashesInlineScriptsAndStylesOnly) {
  const struct {
    std::string html;
    std::vector<std::pair<bool, std::string>> hashes;
  } rows[] = {
      {R"(<script type="module" crossorigin src="./assets/index.js"></script>)", {}},
      {R"(<link rel="stylesheet" href="a.css"><body style="margin: 0">)", {}},
      {"<script>alert(1)</script>", {{true, alert_hash}}},
      {"<SCRIPT type=module>alert(1)</Script>", {{true, alert_hash}}},
      {"<style>body{margin:0}</style><script>alert(1)</script>", {{false, style_hash}, {true, alert_hash}}},
      {"<script data-src=x>alert(1)</script>", {{true, alert_hash}}},
      {"<script></script>", {{true, empty_hash}}},
      {"<scripts>alert(1)</scripts>", {}},
  };
  for (const auto& row : rows) {
    // Pairs compare directly in EXPECT_EQ, while inline_hash defines no equality.
    std::vector<std::pair<bool, std::string>> got;
    for (const auto& h : inline_hashes(row.html)) got.emplace_back(h.script, h.source);
    EXPECT_EQ(got, row.hashes) << row.html;
  }
}

}  // namespace
}  // namespace orbilo::tools
