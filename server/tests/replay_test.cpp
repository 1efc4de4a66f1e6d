// A change sent again under the same request id (a browser's own re-send after a
// cut connection) answers as the first time and changes nothing more.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "store/sqlite.hpp"
#include "api/replay.hpp"
#include "api/router.hpp"
#include "support/answer.hpp"

using namespace orbilo;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

using orbilo::testing::as_text;

const std::string first_id = "0f8fad5b-d9cb-469f-a165-70867728950e";

struct replay : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("orbilo-replay-test-" + std::to_string(::getpid()));
  settings cfg;
  auth::key_ring keys{auth::single_key({})};
  std::unique_ptr<store::pool> pool;
  std::unique_ptr<api::router> router;

  struct account {
    std::string token;
    std::int64_t space = 0;
  } ann, bob;

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    cfg.data_dir = dir.string();
    cfg.public_url = "https://localhost:1";
    pool = std::make_unique<store::pool>(store::sqlite_pool((dir / "orbilo.db").string()));
    store::migrate(pool->local());
    router = std::make_unique<api::router>(cfg, *pool, keys);
    ann = sign_up("ann@example.com");
    bob = sign_up("bob@example.com");
  }
  void TearDown() override {
    router.reset();
    fs::remove_all(dir);
  }

  net::http_response post(const account& who, const std::string& action, const json& body,
                          const std::string& id = {}) {
    net::http_request r;
    r.method = "POST";
    r.target = "/device/" + action;
    r.content_type = "application/json";
    r.body = body.dump();
    r.request_id = id;
    if (!who.token.empty()) r.authorization = "Bearer " + who.token;
    r.peer = "127.0.0.1";
    return as_text(router->handle(r));
  }
  account sign_up(const std::string& email) {
    account a;
    auto login = post(a, "login", {{"email", email}, {"password", "secret-pass"}, {"register", true},
                                   {"name", "Someone"}, {"workspace", "Home"}});
    a.token = json::parse(login.body)["access"];
    a.space = json::parse(post(a, "state", {{"space", nullptr}}).body)["space"]["id"];
    return a;
  }
  net::http_response save(const account& who, const std::string& title, const std::string& id) {
    return post(who, "task", {{"space", who.space}, {"title", title}}, id);
  }
  std::int64_t tasks_titled(const std::string& title) {
    return *pool->local().scalar("SELECT count(*) FROM tasks WHERE title = ?", title);
  }
};

}  // namespace

TEST(request_ids, OnlyBoundedPlainIdsAreTaken) {
  using api::request_id_check;
  struct row {
    std::string header;
    request_id_check check;
  };
  for (auto& [header, check] : {
           row{"", request_id_check::absent},
           row{first_id, request_id_check::valid},
           row{"0123456789abcdef", request_id_check::valid},
           row{std::string(64, 'A'), request_id_check::valid},
           row{"0123456789abcde", request_id_check::invalid},
           row{std::string(65, 'a'), request_id_check::invalid},
           row{"0123456789abcdef'--", request_id_check::invalid},
           row{"0123456789 abcdef", request_id_check::invalid},
       })
    EXPECT_EQ(api::check_request_id(header), check) << header;
}

TEST_F(replay, TheSameIdTwiceSavesOneTaskAndAnswersAlike) {
  auto first = save(ann, "Once", first_id);
  auto again = save(ann, "Once", first_id);
  ASSERT_EQ(first.status, 200) << first.body;
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_EQ(tasks_titled("Once"), 1);
  auto a = json::parse(first.body), b = json::parse(again.body);
  EXPECT_EQ(a["savedTaskId"], b["savedTaskId"]);
  EXPECT_EQ(a["tasks"], b["tasks"]);
}

TEST_F(replay, ChangesWithoutTheSameIdRunEachTime) {
  save(ann, "Twice", "");
  save(ann, "Twice", "");
  save(ann, "Twice", first_id);
  save(ann, "Twice", "1f8fad5b-d9cb-469f-a165-70867728950e");
  EXPECT_EQ(tasks_titled("Twice"), 4);
}

TEST_F(replay, AnotherAccountsIdIsItsOwn) {
  save(ann, "Ann's", first_id);
  auto bobs = save(bob, "Bob's", first_id);
  ASSERT_EQ(bobs.status, 200) << bobs.body;
  EXPECT_EQ(tasks_titled("Bob's"), 1);
  for (auto& t : json::parse(bobs.body)["tasks"]) EXPECT_NE(t["title"], "Ann's");
}

TEST_F(replay, ABadIdIsRefusedAndChangesNothing) {
  auto refused = save(ann, "Never", "not an id");
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(tasks_titled("Never"), 0);
}

TEST_F(replay, AnIdUsedForAnotherActionIsRefused) {
  save(ann, "First", first_id);
  auto other = post(ann, "project", {{"space", ann.space}, {"name", "Ops"}, {"code", "OPS"}, {"color", "#6958da"}},
                    first_id);
  EXPECT_EQ(other.status, 409);
  EXPECT_FALSE(pool->local().scalar("SELECT 1 FROM projects WHERE code = 'OPS'").has_value());
}

TEST_F(replay, ARefusedChangeIsNotKeptAndMayBeSentAgain) {
  EXPECT_EQ(save(ann, "   ", first_id).status, 422);
  EXPECT_EQ(save(ann, "Fixed", first_id).status, 200);
  EXPECT_EQ(tasks_titled("Fixed"), 1);
}

TEST_F(replay, AnswersPastTheirKeepingTimeAreGone) {
  save(ann, "Old", first_id);
  pool->local().run("UPDATE kept_answers SET created_at = created_at - ?", api::kept_answer_seconds + 1);
  save(ann, "Old", first_id);
  EXPECT_EQ(tasks_titled("Old"), 2);
  EXPECT_EQ(*pool->local().scalar("SELECT count(*) FROM kept_answers"), 1);
}

TEST_F(replay, TokenAndSecretAnswersAreNeverKept) {
  post(ann, "invite", {{"space", ann.space}}, first_id);
  EXPECT_EQ(*pool->local().scalar("SELECT count(*) FROM kept_answers"), 0);
  for (auto* action : {"login", "refresh", "security", "invite", "channel", "state"})
    EXPECT_EQ(api::keeps_answer(action), api::kept_form::none) << action;
}

TEST_F(replay, AUsedIdWithAnotherWorkspaceBodyOrActionIsRefusedAndChangesNothing) {
  auto second = json::parse(post(ann, "space", {{"name", "Second"}}).body)["space"]["id"].get<std::int64_t>();
  ASSERT_EQ(save(ann, "First", first_id).status, 200);
  struct row {
    const char* what;
    std::string action;
    json body;
  };
  const row rows[] = {
      {"a task for another workspace", "task", {{"space", second}, {"title", "First"}}},
      {"another task", "task", {{"space", ann.space}, {"title", "Other"}}},
      {"the same task with one more field", "task", {{"space", ann.space}, {"title", "First"}, {"tag", "x"}}},
      {"an action whose answers are never kept", "invite", {{"space", ann.space}}},
  };
  for (auto& r : rows) {
    auto again = post(ann, r.action, r.body, first_id);
    EXPECT_EQ(again.status, 409) << r.what << ": " << again.body;
  }
  EXPECT_EQ(tasks_titled("First"), 1);
  EXPECT_EQ(tasks_titled("Other"), 0);
  EXPECT_EQ(*pool->local().scalar("SELECT count(*) FROM invites"), 0);
  // The very same change, its keys in another order, is a re-send.
  auto resent = post(ann, "task", json::parse(R"({"title": "First", "space": )" + std::to_string(ann.space) + "}"),
                     first_id);
  EXPECT_EQ(resent.status, 200) << resent.body;
  EXPECT_EQ(tasks_titled("First"), 1);
}

TEST_F(replay, AReSentUploadWithAnotherBoundaryIsTheSameChange) {
  auto task = json::parse(save(ann, "Files", "").body)["savedTaskId"].get<std::int64_t>();
  auto upload = [&](const std::string& boundary, const std::string& data) {
    net::http_request r;
    r.method = "POST";
    r.target = "/device/upload-attachment";
    r.content_type = "multipart/form-data; boundary=" + boundary;
    for (auto [name, value] : {std::pair<std::string, std::string>{"space", std::to_string(ann.space)},
                               {"task", std::to_string(task)}})
      r.body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    r.body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"notes.txt\"\r\n\r\n" +
              data + "\r\n--" + boundary + "--\r\n";
    r.request_id = first_id;
    r.authorization = "Bearer " + ann.token;
    r.peer = "127.0.0.1";
    return router->handle(r);
  };
  ASSERT_EQ(upload("one", "hello").status, 200);
  EXPECT_EQ(upload("two", "hello").status, 200);
  EXPECT_EQ(*pool->local().scalar("SELECT count(*) FROM attachments"), 1);
  EXPECT_EQ(upload("three", "other bytes").status, 409);
  EXPECT_EQ(*pool->local().scalar("SELECT count(*) FROM attachments"), 1);
}

TEST_F(replay, AReSentDeviceRevocationAnswersTheDevicesAsTheyAreNow) {
  auto devices = [&](const std::string& id, const json& body) { return post(ann, "devices", body, id); };
  auto listed = json::parse(devices("", json::object()).body)["devices"];
  ASSERT_EQ(listed.size(), 1u);
  // A second device, revoked under an id, then a third signing in.
  post({}, "login", {{"email", "ann@example.com"}, {"password", "secret-pass"}, {"device", "Laptop"}});
  auto laptop = json::parse(devices("", json::object()).body)["devices"][0]["id"];
  ASSERT_EQ(devices(first_id, {{"id", laptop}}).status, 200);
  post({}, "login", {{"email", "ann@example.com"}, {"password", "secret-pass"}, {"device", "Phone"}});
  auto again = devices(first_id, {{"id", laptop}});
  ASSERT_EQ(again.status, 200) << again.body;
  auto answer = json::parse(again.body);
  std::vector<std::string> names;
  for (auto& d : answer["devices"]) names.push_back(d["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"Phone", "Unnamed device"}));
}
