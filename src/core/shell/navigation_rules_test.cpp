#include "core/shell/navigation_rules.hpp"

#include <gtest/gtest.h>

#include <set>

namespace orbilo::shell {
namespace {

constexpr std::string_view origin = "orbilo://orbilo.localhost";

std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(Navigation, TheWindowShowsTheAppOriginAndHttpsAndFramesAlsoTheirOwnDocuments) {
  struct row {
    std::string_view url;
    bool in_window, in_a_frame;
  };
  const row rows[] = {
      {"orbilo://orbilo.localhost/index.html", true, true},
      {"https://github.com/login/oauth", true, true},
      {"HTTPS://example.com/file.zip", true, true},
      // Documents of frames, never the window's page:
      {"about:blank", false, true},
      {"about:srcdoc", false, true},
      {"data:text/html,hi", false, true},
      {"blob:orbilo://orbilo.localhost/8d1c", false, true},
      // Refused everywhere:
      {"http://example.com/", false, false},
      {"http://orbilo.localhost/", false, false},
      {"orbilo://orbilo.localhost.evil.test/", false, false},
      {"orbilo://other/", false, false},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"ftp://example.com/", false, false},
      {"", false, false},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(may_show_in_window(r.url, origin), r.in_window) << r.url;
    EXPECT_EQ(may_navigate(r.url, origin), r.in_a_frame) << r.url;
  }
}

TEST(OpensInSystemBrowser, OnlyHttpAndHttps) {
  const std::pair<std::string_view, bool> rows[] = {
      {"https://github.com/org/repo/issues/1", true},
      {"http://example.com", true},
      {"HTTP://example.com", true},
      {"https:example.com", false},
      {"orbilo://orbilo.localhost/index.html", false},
      {"file:///home/user/secret", false},
      {"javascript:alert(1)", false},
      {"mailto:a@b.c", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& [url, opens] : rows) EXPECT_EQ(opens_in_system_browser(url), opens) << url;
}

TEST(SafeDownloadName, KeepsTheFileInsideTheDownloadFolder) {
  const std::pair<std::string, std::string> rows[] = {
      {"report.pdf", "report.pdf"},
      {"../../.bashrc", "bashrc"},
      {"..\\..\\evil.exe", "evil.exe"},
      {"/etc/passwd", "passwd"},
      {"a\nb\tc.txt", "abc.txt"},
      {"..", "download"},
      {"", "download"},
      {"notes. ", "notes"},
      {"Über résumé.txt", "Über résumé.txt"},
      // Names past what a file system takes are shortened in the stem, whole characters only.
      {std::string(300, 'a') + ".pdf", std::string(236, 'a') + ".pdf"},
      {"x" + repeat("é", 150) + ".txt", "x" + repeat("é", 117) + ".txt"},
      {std::string(300, 'b'), std::string(240, 'b')},
      {std::string(230, 'c') + std::string(20, '.') + "d", std::string(230, 'c') + ".d"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(safe_download_name(in), out) << in;
}

TEST(SafeDownloadName, FitsAFileSystemNameEvenWithACounter) {
  auto times = [](std::string_view part, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += part;
    return s;
  };
  const std::pair<std::string, std::string> rows[] = {
      {times("a", 240), times("a", 240)},
      {times("a", 300) + ".pdf", times("a", 236) + ".pdf"},
      {times("é", 200), times("é", 120)},
      {times("€", 100) + ".txt", times("€", 78) + ".txt"},
      {times("a", 300) + ".not-an-extension-at-all", times("a", 240)},
      {times("a", 235) + times(" ", 10) + ".pdf", times("a", 235) + ".pdf"},
  };
  for (const auto& [in, out] : rows) {
    const std::string name = safe_download_name(in);
    EXPECT_EQ(name, out) << in.size() << " bytes";
    const auto taken = [&](const std::string& n) { return n.find("(9") == std::string::npos; };
    EXPECT_LE(unused_name(name, taken).size(), 255u);
  }
}

TEST(UnusedName, NeverOverwritesAnExistingFile) {
  const std::set<std::string> existing = {"report.pdf", "report (1).pdf", "archive", "x.tar.gz"};
  const auto taken = [&](const std::string& n) { return existing.count(n) > 0; };
  EXPECT_EQ(unused_name("new.pdf", taken), "new.pdf");
  EXPECT_EQ(unused_name("report.pdf", taken), "report (2).pdf");
  EXPECT_EQ(unused_name("archive", taken), "archive (1)");
  EXPECT_EQ(unused_name("x.tar.gz", taken), "x.tar (1).gz");
}

}  // namespace
}  // namespace orbilo::shell
