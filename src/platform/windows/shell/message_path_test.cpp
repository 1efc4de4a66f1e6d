#include "platform/windows/shell/message_path.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace orbilo::shell {
namespace {

constexpr std::string_view origin = "http://orbilo.localhost";
constexpr std::string_view key = "6b1f0c2e9a";
const std::string app_page = "http://orbilo.localhost/index.html";

// The window's web view as the message path sees it: the page it shows, and what was
// posted to that page.
struct fake_web_view final : web_view_port {
  std::string uri;
  std::vector<std::string> posted;
  std::string top_level_uri() const override { return uri; }
  void post_json(std::string_view json) override { posted.emplace_back(json); }
};

// Records the calls that reached the command table and answers as the credential command would.
struct recording_commands {
  std::vector<std::pair<std::string, std::string>> calls;
  command_handler handler() {
    return [this](std::string_view command, std::string_view args) -> std::optional<command_reply> {
      calls.emplace_back(command, args);
      if (command != "quil_credential") return std::nullopt;
      return command_reply{true, R"("stored-token")"};
    };
  }
};

std::string call_text(std::string_view with_key, int id = 1) {
  return R"({"key":")" + std::string(with_key) + R"(","id":)" + std::to_string(id) +
         R"(,"command":"quil_credential","args":{"value":null}})";
}

struct window {
  fake_web_view view;
  recording_commands commands;
  command_handler handler = commands.handler();
  message_path path{view, origin, std::string(key), handler};

  window() {
    view.uri = app_page;
    path.page_shown(app_page);
  }
};

TEST(MessagePath, RunsTheAppPagesCallAndAnswersWithItsId) {
  window w;
  w.path.receive({app_page, true, call_text(key, 41)});
  ASSERT_EQ(w.commands.calls.size(), 1u);
  EXPECT_EQ(w.commands.calls[0].first, "quil_credential");
  EXPECT_EQ(w.commands.calls[0].second, R"({"value":null})");
  ASSERT_EQ(w.view.posted.size(), 1u);
  EXPECT_EQ(w.view.posted[0], R"({"id":41,"ok":true,"value":"stored-token"})");
}

TEST(MessagePath, AnswersAnUnknownCommandWithAnError) {
  const struct {
    const char* call;
    const char* answer;
  } rows[] = {
      {R"({"key":"6b1f0c2e9a","id":2,"command":"plugin:fs|read"})", R"({"id":2,"ok":false,"value":"command plugin:fs|read not found"})"},
      // The name's control characters stay escaped, so the page can read the answer.
      {R"({"key":"6b1f0c2e9a","id":3,"command":"a\n\u0001\"b"})", R"({"id":3,"ok":false,"value":"command a\n\u0001\"b not found"})"},
  };
  for (const auto& row : rows) {
    window w;
    w.path.receive({app_page, true, row.call});
    ASSERT_EQ(w.view.posted.size(), 1u) << row.call;
    EXPECT_EQ(w.view.posted[0], row.answer);
  }
}

TEST(MessagePath, RefusesEveryCallThatIsNotTheAppPages) {
  const struct {
    const char* why;
    web_message message;
  } rows[] = {
      {"another origin", {"https://evil.test/", true, call_text(key)}},
      {"a longer host name", {"http://orbilo.localhost.evil.test/", true, call_text(key)}},
      {"another port", {"http://orbilo.localhost:8080/index.html", true, call_text(key)}},
      {"user info", {"http://orbilo.localhost@evil.test/", true, call_text(key)}},
      {"https instead of http", {"https://orbilo.localhost/index.html", true, call_text(key)}},
      {"a data document", {"data:text/html,<script>", true, call_text(key)}},
      {"an iframe of another origin", {"https://evil.test/frame.html", false, call_text(key)}},
      {"an iframe on the app origin", {app_page, false, call_text(key)}},
      {"no run key", {app_page, true, R"({"id":1,"command":"quil_credential","args":{}})"}},
      {"another run key", {app_page, true, call_text("6b1f0c2e9b")}},
      {"not a string message", {app_page, true, std::nullopt}},
      {"not a call", {app_page, true, R"(["quil_credential"])"}},
  };
  for (const auto& row : rows) {
    window w;
    w.path.receive(row.message);
    EXPECT_TRUE(w.commands.calls.empty()) << row.why;
    EXPECT_TRUE(w.view.posted.empty()) << row.why;
  }
}

TEST(MessagePath, RefusesCallsOnceTheWindowHasLeftTheAppOrigin) {
  window w;
  // Calls the app page sent, which reach the host after the window went on to another page.
  w.path.page_shown("https://github.com/login/oauth/authorize");
  w.path.receive({app_page, true, call_text(key)});
  w.view.uri = "https://github.com/login/oauth/authorize";
  w.path.receive({app_page, true, call_text(key)});
  // And the other page's own.
  w.path.receive({"https://github.com/login/oauth/authorize", true, call_text(key)});
  EXPECT_TRUE(w.commands.calls.empty());
  EXPECT_TRUE(w.view.posted.empty());

  // Back on the app origin, the app page may call again.
  w.path.page_shown(app_page);
  w.view.uri = app_page;
  w.path.receive({app_page, true, call_text(key)});
  EXPECT_EQ(w.commands.calls.size(), 1u);
}

TEST(MessagePath, RefusesCallsBeforeTheFirstPageOfTheAppOrigin) {
  fake_web_view view;
  view.uri = app_page;
  recording_commands commands;
  const command_handler handler = commands.handler();
  message_path path(view, origin, std::string(key), handler);
  path.receive({app_page, true, call_text(key)});
  EXPECT_TRUE(commands.calls.empty());
}

TEST(MessagePath, RefusesEverythingWithoutARunKey) {
  fake_web_view view;
  view.uri = app_page;
  recording_commands commands;
  const command_handler handler = commands.handler();
  message_path path(view, origin, "", handler);
  path.page_shown(app_page);
  path.receive({app_page, true, R"({"key":"","id":1,"command":"quil_credential"})"});
  EXPECT_TRUE(commands.calls.empty());
}

}  // namespace
}  // namespace orbilo::shell
