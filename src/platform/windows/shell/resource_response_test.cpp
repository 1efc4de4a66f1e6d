#include "platform/windows/shell/resource_response.hpp"

#include <gtest/gtest.h>

#include "core/assets/policy.hpp"
#include "core/assets/test_table.hpp"

namespace orbilo::shell {
namespace {

struct app_fixture {
  assets::test_table files;
  app::app_context app;
  app_fixture() {
    files.add("/index.html", "<!doctype html><div id=root></div>");
    files.add("/assets/app.js", "export {}");
    files.add_global_hash("'sha256-bridge'");
    app = app::build_context(files.table());
  }
};

TEST(ResourceResponse, ServesTheAssetWithItsHeadersAsOneText) {
  app_fixture f;
  const auto page = answer_request(f.app, "http://orbilo.localhost/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.reason, "OK");
  EXPECT_EQ(std::string(page.body.begin(), page.body.end()), "<!doctype html><div id=root></div>");
  EXPECT_EQ(page.headers,
            "Content-Type: text/html\r\n"
            "Access-Control-Allow-Origin: http://orbilo.localhost\r\n"
            "Content-Security-Policy: " +
                assets::build_policy(f.app.content_policy, f.app.assets->global_script_hashes, {}));
  EXPECT_NE(page.headers.find("script-src 'self' 'sha256-bridge'"), std::string::npos);

  const auto script = answer_request(f.app, "http://orbilo.localhost/assets/app.js?v=1");
  EXPECT_EQ(std::string(script.body.begin(), script.body.end()), "export {}");
  EXPECT_EQ(script.headers, "Content-Type: text/javascript\r\nAccess-Control-Allow-Origin: http://orbilo.localhost");
}

TEST(ResourceResponse, AnswersNothingOutsideTheAppOrigin) {
  app_fixture f;
  for (const std::string_view url : {"http://orbilo.localhost.evil.test/index.html", "http://orbilo.localhost:8080/",
                                     "https://orbilo.localhost/", "orbilo://orbilo.localhost/index.html"}) {
    const auto answer = answer_request(f.app, url);
    EXPECT_EQ(answer.status, 404) << url;
    EXPECT_TRUE(answer.body.empty()) << url;
  }
}

}  // namespace
}  // namespace orbilo::shell
