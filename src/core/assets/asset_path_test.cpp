#include "core/assets/asset_path.hpp"

#include <gtest/gtest.h>

namespace orbilo::assets {
namespace {

TEST(PercentDecode, DecodesEscapesAndReplacesInvalidUtf8) {
  const std::pair<std::string, std::string> rows[] = {
      {"orbilo%2D32.png", "orbilo-32.png"},
      {"a%20b", "a b"},
      {"%ce%a9", "Ω"},
      {"%F0%9F%98%80", "😀"},
      {"%FF", "\xEF\xBF\xBD"},
      {"%C3", "\xEF\xBF\xBD"},                  // cut-off sequence
      {"%C0%AF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong "/" stays harmless
      {"%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a lone surrogate
      {"100%", "100%"},
      {"%zz", "%zz"},
      {"%4", "%4"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(percent_decode(in), out) << in;
}

TEST(RequestedPath, CutsTheUrlDownToThePath) {
  const std::pair<std::string, std::string> rows[] = {
      {"orbilo://orbilo.localhost", "index.html"},
      {"orbilo://orbilo.localhost/", "index.html"},
      {"orbilo://orbilo.localhost?x=1", "index.html"},
      {"orbilo://orbilo.localhost/index.html", "index.html"},
      {"orbilo://orbilo.localhost/a/b.js?x=/y#z", "a/b.js"},
      {"orbilo://orbilo.localhost/a/b.js#z?x", "a/b.js"},
      {"orbilo://orbilo.localhost/assets/", "assets"},
      {"orbilo://orbilo.localhost//", ""},  // the leading "/" goes after the check for empty
      {"orbilo://orbilo.localhost/a%3Fb", "a?b"},
      {"http://orbilo.localhost/pwa/orbilo%2D32.png", "pwa/orbilo-32.png"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(requested_path(in), out) << in;
}

TEST(ToKey, SplitsAtBothSlashesAndKeepsDotDot) {
  const std::pair<std::string, std::string> rows[] = {
      {"index.html", "/index.html"},
      {"assets/app.js", "/assets/app.js"},
      {"assets\\app.js", "/assets/app.js"},
      {"./assets/./app.js", "/assets/app.js"},
      {"assets//app.js", "/assets/app.js"},
      {"../index.html", "/../index.html"},
      {"a/../b", "/a/../b"},
      {"Assets/App.JS", "/Assets/App.JS"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(to_key(in), out) << in;
}

TEST(CandidateKeys, TriesThePathThenHtmlThenFolderIndexThenTheEntryDocument) {
  using keys = std::array<std::string, 4>;
  EXPECT_EQ(candidate_keys("assets"), (keys{"/assets", "/assets.html", "/assets/index.html", "/index.html"}));
  EXPECT_EQ(candidate_keys("index.html"),
            (keys{"/index.html", "/index.html.html", "/index.html/index.html", "/index.html"}));
}

}  // namespace
}  // namespace orbilo::assets
