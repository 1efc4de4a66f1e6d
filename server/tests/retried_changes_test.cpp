// Changes that collide with a concurrent commit run again from the start (as
// on PostgreSQL): what they do outside the database happens once, and only
// for the run that was kept.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "api/router.hpp"
#include "auth/crypto.hpp"
#include "domain/mail.hpp"
#include "domain/spaces.hpp"
#include "store/sqlite.hpp"
#include "support/answer.hpp"
#include "support/colliding_db.hpp"

using namespace orbilo;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Drives the router against a database whose commits can be made to fail. Each connection the pool
// opens is handed `collisions`, so a test sets that number after SetUp, posts a request, and then
// reads the outbox directory and the invites table to see what the kept run left behind.
struct retried_change : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("orbilo-retried-test-" + std::to_string(::getpid()));
  settings cfg;
  auth::key_ring keys{auth::single_key({})};
  int collisions = 0;  // write commits still to fail
  std::unique_ptr<store::pool> pool;
  std::unique_ptr<api::router> router;
  std::string token;
  std::int64_t space = 0, project = 0;
  int registered = 0;

  void SetUp() override {
    auth::crypto_init();
    fs::remove_all(dir);
    fs::create_directories(dir);
    cfg.data_dir = dir.string();
    cfg.outbox_dir = (dir / "outbox").string();
    cfg.public_url = "https://localhost:1";
    cfg.registrations_per_hour = 3;
    auto path = (dir / "orbilo.db").string();
    // The factory captures `this`, so connections opened later still share the one counter. `path`
    // is copied because the local ends with SetUp.
    pool = std::make_unique<store::pool>(
        [this, path]() -> std::unique_ptr<store::database> {
          return std::make_unique<orbilo::testing::colliding_db>(store::sqlite_database::open(path), collisions);
        },
        store::dialect::sqlite);
    store::migrate(pool->local());
    router = std::make_unique<api::router>(cfg, *pool, keys);
    token = json::parse(signup().body)["access"];
    space = json::parse(post("state", {{"space", nullptr}}).body)["space"]["id"];
    project = json::parse(post("project", {{"space", space}, {"name", "Ops"}, {"code", "OPS"}, {"color", "#6958da"}}).body)
                  ["projects"][0]["id"];
  }
  void TearDown() override {
    router.reset();
    fs::remove_all(dir);
  }

  net::http_response post(const std::string& action, const json& body) {
    net::http_request r;
    r.method = "POST";
    r.target = "/device/" + action;
    r.content_type = "application/json";
    r.body = body.dump();
    if (!token.empty()) r.authorization = "Bearer " + token;
    // One fixed peer puts all registrations under the same hourly limit.
    r.peer = "192.0.2.7";
    return orbilo::testing::as_text(router->handle(r));
  }
  // The counter gives each call a new email, person1 in SetUp and person2 next, so a refusal
  // cannot come from an email already taken.
  net::http_response signup() {
    return post("login", {{"email", "person" + std::to_string(++registered) + "@example.com"},
                          {"password", "secret-pass"}, {"register", true}, {"name", "Person"}});
  }

  // Matching the end of the name keeps a `.staged.part` file out of the `.staged` list. A
  // directory not yet created gives an empty list, not an exception.
  std::vector<std::string> outbox(const std::string& ending) {
    std::vector<std::string> out;
    if (fs::exists(cfg.outbox_dir))
      for (auto& e : fs::directory_iterator(cfg.outbox_dir))
        if (e.path().filename().string().ends_with(ending)) out.push_back(e.path().string());
    return out;
  }
  // The code must follow four spaces and end its line with CRLF, in four groups of four such as
  // ABCD-EFGH-2345-WXYZ. When nothing matches, the test is marked failed and an empty string comes
  // back.
  std::string code_in(const std::string& path) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::smatch m;
    EXPECT_TRUE(std::regex_search(text, m, std::regex("    ([A-Z2-7]{4}-[A-Z2-7]{4}-[A-Z2-7]{4}-[A-Z2-7]{4})\r\n")));
    return m[1];
  }
  // Invitations are found by the hash of the normalized code, so a code read from a mail takes the
  // same two steps before the query.
  bool stored(const std::string& code) {
    return pool->local().scalar("SELECT 1 FROM invites WHERE hash = ?", auth::hash_token(domain::normalize_code(code)))
        .has_value();
  }
};

}  // namespace

TEST_F(retried_change, AnInvitationRunTwiceMailsEachAddressOnceWithTheCodeThatWasKept) {
  collisions = 2;
  auto answer = post("invite-project", {{"space", space}, {"project", project}, {"emails", {"a@example.com", "b@example.com"}}});
  ASSERT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(collisions, 0) << "the invitation ran three times";
  EXPECT_EQ(json::parse(answer.body)["sent"], 2);
  auto mails = outbox(".eml");
  ASSERT_EQ(mails.size(), 2u);
  for (auto& mail : mails) EXPECT_TRUE(stored(code_in(mail))) << mail << " names a code that was rolled back";
  EXPECT_EQ(outbox(".staged").size(), 0u);
  // Three runs for two addresses would leave six rows if the first two had not been rolled back.
  EXPECT_EQ(pool->local().scalar("SELECT count(*) FROM invites"), 2);
}

TEST_F(retried_change, AnInvitationThatFailsLeavesNoMail) {
  collisions = store::conflict_attempts;  // collides on every run: answered busy
  auto answer = post("invite-project", {{"space", space}, {"project", project}, {"emails", {"a@example.com"}}});
  EXPECT_EQ(answer.status, 503);
  EXPECT_EQ(outbox(".eml").size() + outbox(".staged").size(), 0u);
  EXPECT_EQ(pool->local().scalar("SELECT count(*) FROM invites"), 0);
}

TEST_F(retried_change, ARegistrationRunTwiceCountsOnceAgainstItsAddress) {
  // The owner's own registration counted one of the three an hour.
  collisions = 1;
  ASSERT_EQ(signup().status, 200);
  ASSERT_EQ(collisions, 0);
  // The first signup used its collision up. With SetUp's account the count stands at two, so this
  // one is the third and last allowed; had the first retry counted twice, it would be refused with
  // 429.
  collisions = 1;
  EXPECT_EQ(signup().status, 200) << "the retried registration counted twice";
  auto refused = signup();
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(json::parse(refused.body)["message"].get<std::string>().rfind("Too many new accounts from this address.", 0), 0u);
}

TEST_F(retried_change, StagedMailIsFinishedAtStartByWhetherItsInvitationWasKept) {
  auto now = std::int64_t{1767225600};
  fs::create_directories(cfg.outbox_dir);
  auto kept_hash = auth::hash_token("KEPT");
  pool->local().run(
      "INSERT INTO invites(hash, space, project, email, role, created_by, expires_at) VALUES (?, ?, ?, 'k@example.com', "
      "'guest', 1, ?)",
      kept_hash, space, project, now + 3600);
  struct row {
    std::string name;
    bool sent, kept;
  };
  // Names carry the time of staging, then the invitation's hash. Only the first hash has a row in
  // invites, so that mail is sent. FRESH has none but is only 10 old, inside the grace, and is
  // left alone; OLD and CUT are one past it and are removed.
  const std::vector<row> rows{
      {std::to_string(now - 10) + "-" + kept_hash + ".staged", true, false},  // committed, stopped before sending
      {std::to_string(now - 10) + "-" + auth::hash_token("FRESH") + ".staged", false, true},  // another server's, running
      {std::to_string(now - domain::staged_mail_grace - 1) + "-" + auth::hash_token("OLD") + ".staged", false, false},
      {std::to_string(now - domain::staged_mail_grace - 1) + "-" + auth::hash_token("CUT") + ".staged.part", false, false},
      {"relay-notes.txt", false, true},
  };
  for (auto& r : rows) std::ofstream(cfg.outbox_dir + "/" + r.name) << "mail";
  EXPECT_EQ(domain::finish_staged_mail(pool->local(), cfg, now), 1);
  for (auto& r : rows) {
    // Cutting at the first dot maps both `.staged` and `.staged.part` names to the message they
    // would have become.
    auto message = r.name.substr(0, r.name.find('.')) + ".eml";
    EXPECT_EQ(fs::exists(cfg.outbox_dir + "/" + message), r.sent) << r.name;
    EXPECT_EQ(fs::exists(cfg.outbox_dir + "/" + r.name), r.kept) << r.name;
  }
}
