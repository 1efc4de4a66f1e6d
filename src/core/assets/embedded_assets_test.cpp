// The table the build generated from the client's output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "core/assets/asset_table.hpp"
#include "core/assets/brotli.hpp"

namespace orbilo::assets {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(EmbeddedAssets, HoldEveryFileOfTheClientBuildUnderItsKey) {
  const asset_table& table = embedded_assets();
  const fs::path dist = ORBILO_WEB_DIST;
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dist))
    if (e.is_regular_file()) files.insert("/" + fs::relative(e.path(), dist).generic_string());

  std::set<std::string> keys;
  for (const auto& entry : table.entries) keys.emplace(entry.key);
  EXPECT_EQ(keys, files);
  EXPECT_TRUE(std::is_sorted(table.entries.begin(), table.entries.end(),
                             [](const asset_entry& a, const asset_entry& b) { return a.key < b.key; }));

  for (const auto& entry : table.entries) {
    const auto bytes = brotli_decode(entry.compressed, entry.original_size);
    ASSERT_TRUE(bytes) << entry.key;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), read(dist / std::string(entry.key.substr(1)))) << entry.key;
  }
}

TEST(EmbeddedAssets, TheEntryDocumentHasNoInlineScriptsOrStyles) {
  const asset_table& table = embedded_assets();
  ASSERT_NE(table.find("/index.html"), nullptr);
  EXPECT_TRUE(table.document_hash_list("/index.html").empty());
  // The host's own page script is the one global hash.
  ASSERT_EQ(table.global_script_hashes.size(), 1u);
  EXPECT_TRUE(table.global_script_hashes[0].starts_with("'sha256-"));
}

}  // namespace
}  // namespace orbilo::assets
