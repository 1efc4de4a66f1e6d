#include "core/assets/serve.hpp"

#include <gtest/gtest.h>

#include "core/app/context.hpp"
#include "core/assets/test_table.hpp"

namespace orbilo::assets {
namespace {

const std::string png{"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16};
const std::string index_html = "<!doctype html><title>Orbilo</title>";
constexpr std::string_view origin = "orbilo://orbilo.localhost";

class ServeTest : public ::testing::Test {
 protected:
  ServeTest() {
    files.add("/index.html", index_html);
    files.add("/assets/app.js", "console.log(1)");
    files.add("/assets/app.css", "body{}");
    files.add("/assets/Case.js", "case");
    files.add("/assets/inter.woff2", "wOF2\0\1rest");
    files.add("/pwa/orbilo-32.png", png);
    files.add("/pwa/manifest.webmanifest", "{\"id\":\"/\"}");
    files.add("/docs.html", "<p>docs</p>");
    files.add("/guide/index.html", "<p>guide</p>");
    files.add("/Ω.txt", "omega");
    files.add_corrupt("/assets/broken.js", 10);
    files.add_global_hash("'sha256-AAA='");
    files.add_global_hash("'sha256-BBB='");
  }

  response get(std::string_view url) {
    return serve(files.table(), url, {.app_origin = origin, .policy = app::content_policy_for("https://localhost:8443", app::linux_bridge_sources)});
  }

  static std::string body(const response& r) { return {r.body.begin(), r.body.end()}; }

  test_table files;
};

struct serve_case {
  std::string url;
  std::string matched_key;
  std::string content_type;
};

TEST_F(ServeTest, FindsTheAssetAndItsType) {
  const serve_case cases[] = {
      {"orbilo://orbilo.localhost", "/index.html", "text/html"},
      {"orbilo://orbilo.localhost/", "/index.html", "text/html"},
      {"orbilo://orbilo.localhost/index.html", "/index.html", "text/html"},
      {"orbilo://orbilo.localhost/index.html?session=1#top", "/index.html", "text/html"},
      {"orbilo://orbilo.localhost/#/board", "/index.html", "text/html"},
      {"orbilo://orbilo.localhost/assets/", "/index.html", "application/octet-stream"},
      {"orbilo://orbilo.localhost/assets/app.js", "/assets/app.js", "text/javascript"},
      {"orbilo://orbilo.localhost/assets/app.css?v=2", "/assets/app.css", "text/css"},
      {"orbilo://orbilo.localhost/pwa/orbilo%2D32.png", "/pwa/orbilo-32.png", "image/png"},
      {"orbilo://orbilo.localhost/pwa/orbilo-32.png", "/pwa/orbilo-32.png", "image/png"},
      {"orbilo://orbilo.localhost/pwa\\orbilo-32.png", "/pwa/orbilo-32.png", "image/png"},
      {"orbilo://orbilo.localhost/./assets//app.js", "/assets/app.js", "text/javascript"},
      {"orbilo://orbilo.localhost/assets%2Fapp.js", "/assets/app.js", "text/javascript"},
      {"orbilo://orbilo.localhost/assets/inter.woff2", "/assets/inter.woff2", "font/woff2"},
      {"orbilo://orbilo.localhost/pwa/manifest.webmanifest", "/pwa/manifest.webmanifest", "text/html"},
      {"orbilo://orbilo.localhost/%CE%A9.txt", "/Ω.txt", "text/plain"},
      {"orbilo://orbilo.localhost/docs", "/docs.html", "application/octet-stream"},
      {"orbilo://orbilo.localhost/guide/", "/guide/index.html", "application/octet-stream"},
      // Fallbacks: each serves the entry document under the requested type.
      {"orbilo://orbilo.localhost/../assets/app.js", "/index.html", "text/javascript"},
      {"orbilo://orbilo.localhost/assets/../assets/app.js", "/index.html", "text/javascript"},
      {"orbilo://orbilo.localhost/assets/missing.css", "/index.html", "text/css"},
      {"orbilo://orbilo.localhost/assets/case.js", "/index.html", "text/javascript"},
      {"orbilo://orbilo.localhost/assets/broken.js", "/index.html", "text/javascript"},
      {"orbilo://orbilo.localhost/pwa/missing.png", "/index.html", "application/octet-stream"},
      {"orbilo://orbilo.localhost/%FF.js", "/index.html", "text/javascript"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto r = get(c.url);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.matched_key, c.matched_key);
    EXPECT_EQ(r.content_type, c.content_type);
  }
}

TEST_F(ServeTest, SendsTheDecompressedBytesUnchanged) {
  EXPECT_EQ(body(get("orbilo://orbilo.localhost/")), index_html);
  EXPECT_EQ(body(get("orbilo://orbilo.localhost/pwa/orbilo-32.png")), png);
}

TEST_F(ServeTest, PutsThePolicyOnHtmlDocumentsOnly) {
  const std::string served_policy =
      "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; font-src 'self' data:; "
      "connect-src 'self' https://localhost:8443 wss://localhost:8443; "
      "frame-src 'none'; child-src 'none'; script-src 'self' 'sha256-AAA=' 'sha256-BBB='";
  using headers = std::vector<std::pair<std::string, std::string>>;
  const headers html{{"Access-Control-Allow-Origin", std::string(origin)}, {"Content-Security-Policy", served_policy}};
  const headers other{{"Access-Control-Allow-Origin", std::string(origin)}};

  EXPECT_EQ(get("orbilo://orbilo.localhost/").headers, html);
  EXPECT_EQ(get("orbilo://orbilo.localhost/docs").headers, html);
  // A missing script is answered by the entry document, policy included.
  EXPECT_EQ(get("orbilo://orbilo.localhost/assets/missing.js").headers, html);
  EXPECT_EQ(get("orbilo://orbilo.localhost/assets/app.js").headers, other);
  EXPECT_EQ(get("orbilo://orbilo.localhost/pwa/manifest.webmanifest").headers, other);
}

TEST_F(ServeTest, AddsTheDocumentsOwnHashesAfterTheGlobalOnes) {
  files.add_document_hash("/docs.html", hash_source::kind::script, "'sha256-DOC='");
  files.add_document_hash("/docs.html", hash_source::kind::style, "'sha256-CSS='");
  const auto r = get("orbilo://orbilo.localhost/docs.html");
  ASSERT_EQ(r.headers.size(), 2u);
  EXPECT_NE(r.headers[1].second.find("style-src 'self' 'unsafe-inline' 'sha256-CSS='"), std::string::npos);
  EXPECT_NE(r.headers[1].second.find("script-src 'self' 'sha256-AAA=' 'sha256-BBB=' 'sha256-DOC='"), std::string::npos);
  // The entry document's own list is empty, so only the global hashes reach it.
  EXPECT_EQ(get("orbilo://orbilo.localhost/").headers[1].second.find("DOC"), std::string::npos);
}

TEST(ServeWithoutEntryDocument, AnswersNotFoundInsteadOfGuessing) {
  test_table files;
  files.add("/assets/app.js", "x");
  const auto r = serve(files.table(), "orbilo://orbilo.localhost/", {.app_origin = origin, .policy = ""});
  EXPECT_EQ(r.status, 404);
  EXPECT_TRUE(r.body.empty());
}

}  // namespace
}  // namespace orbilo::assets
