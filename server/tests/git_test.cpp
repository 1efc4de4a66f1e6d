#include <gtest/gtest.h>

#include "git/links.hpp"
#include "git/oauth_page.hpp"
#include "git/provider.hpp"
#include "git/web_address.hpp"

namespace orbilo::git {

TEST(Git, IssueStateAndLabelFollowTheStatus) {
  struct row {
    const char* status;
    const char* state;
    const char* label;
  };
  for (auto [status, state, label] : {row{"Backlog", "open", "quil:backlog"}, row{"To Do", "open", "quil:to-do"},
                                      row{"In Progress", "open", "quil:in-progress"},
                                      row{"In Review", "open", "quil:in-review"}, row{"Blocked", "open", "quil:blocked"},
                                      row{"Done", "closed", "quil:done"}}) {
    EXPECT_EQ(issue_state_for(status), state) << status;
    EXPECT_EQ(issue_label_for(status), label) << status;
  }
}

TEST(Git, RepositoryNamesAreOneOwnerAndOneName) {
  for (auto* good : {"corvane/booking-api", "a/b", "Org.Name/repo_1", "octo/.github"}) EXPECT_TRUE(valid_repo_name(good)) << good;
  for (auto* bad : {"", "no-slash", "/x", "x/", "a/b/c", "../x", "a/..", "a/b?c", "a b/c", "a/%2e%2e", "a/b#"})
    EXPECT_FALSE(valid_repo_name(bad)) << bad;
}

TEST(Git, OnlyWebAddressesOfAProviderAreKept) {
  const std::pair<const char*, bool> rows[] = {
      {"https://github.com/acme/app", true},
      {"HTTPS://gitlab.example/a/b/-/issues/1", true},
      {"http://gitlab.local/a/b", true},
      {"javascript:alert(1)", false},
      {"data:text/html,hi", false},
      {"https://", false},
      {"https:///path", false},
      {"https://exa mple.com/", false},
      {"https://example.com/\n", false},
      {"//example.com/a", false},
      {"", false},
  };
  for (auto [text, kept] : rows) EXPECT_EQ(is_web_address(text), kept) << text;
  nlohmann::json answer{{"html_url", "javascript:alert(1)"}, {"web_url", "https://gitlab.example/a"}, {"number", 5}};
  EXPECT_EQ(web_address_field(answer, "html_url"), "");
  EXPECT_EQ(web_address_field(answer, "web_url"), "https://gitlab.example/a");
  EXPECT_EQ(web_address_field(answer, "number"), "");
  EXPECT_EQ(web_address_field(answer, "missing"), "");
}

TEST(Git, TheCallbackPageEscapesItsText) {
  auto page = oauth_page("<script>alert('x')</script> & more");
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; more"), std::string::npos);
  EXPECT_EQ(percent_decode("a%2Fb+c%zz"), "a/b c%zz");
}

}  // namespace orbilo::git
