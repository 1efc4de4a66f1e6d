#include <gtest/gtest.h>

#include <filesystem>

#include "domain/errors.hpp"
#include "domain/members.hpp"
#include "domain/snapshot.hpp"
#include "domain/spaces.hpp"
#include "domain/tasks.hpp"
#include "store/sqlite.hpp"

using namespace orbilo;
using nlohmann::json;

namespace {

// A workspace with one user per role and two projects; the guest is invited
// to the first project only.
struct roles : ::testing::Test {
  void SetUp() override {
    auth::crypto_init();
    path = std::filesystem::temp_directory_path() / ("orbilo-roles-" + auth::hex(auth::random_bytes(6)) + ".db");
    db = store::sqlite_database::open(path.string());
    store::migrate(*db);
    for (auto* who : {"owner", "member", "viewer", "guest"})
      db->run("INSERT INTO users(email, name, password_hash, created_at) VALUES (?, ?, 'x', 'now')",
              std::string(who) + "@example.com", who);
    c = std::make_unique<domain::context>(domain::context{*db, cfg, key, 1'800'000'000, {}});
    space = domain::create_space(*c, 1, "Team");
    db->run("INSERT INTO memberships(space, user, role, joined_at) VALUES (?, 2, 'member', 'now'), (?, 3, 'viewer', 'now'), "
            "(?, 4, 'guest', 'now')",
            space, space, space);
    db->run("INSERT INTO projects(space, name, code, color, created_at) VALUES (?, 'Web', 'WEB', '#6958da', 'now'), "
            "(?, 'App', 'APP', '#6958da', 'now')",
            space, space);
    db->run("INSERT INTO guest_projects(project, user) VALUES (1, 4)");
  }
  void TearDown() override {
    c.reset();
    db.reset();
    for (auto suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
  }
  domain::membership as(std::int64_t user) { return domain::require_member(*db, space, user); }
  std::int64_t save(std::int64_t user, json patch) {
    json t = {{"id", 0}, {"version", 0}, {"project", 1}, {"title", "A task"}, {"priority", "Medium"},
              {"status", "To Do"}, {"checks", json::array()}};
    if (patch.is_object()) t.merge_patch(patch);  // `{}` arrives as null, which would replace everything
    return domain::save_task(*c, as(user), domain::parse_task(t), t);
  }
  int refusal(const std::function<void()>& action) { return refused(action).first; }
  std::pair<int, std::string> refused(const std::function<void()>& action) {
    try {
      action();
    } catch (const domain::api_error& e) {
      return {e.status, e.message};
    }
    return {0, ""};
  }

  std::filesystem::path path;
  std::unique_ptr<store::database> db;
  settings cfg;
  auth::keys key = auth::single_key({});
  std::unique_ptr<domain::context> c;
  std::int64_t space = 0;
};

}  // namespace

TEST_F(roles, WhoMaySaveWhat) {
  EXPECT_EQ(refusal([&] { save(3, {}); }), 403);                 // viewer
  EXPECT_EQ(refusal([&] { save(4, {{"project", 2}}); }), 422);   // guest outside its project
  EXPECT_EQ(refusal([&] { save(4, {{"project", 1}}); }), 0);     // guest inside it
  EXPECT_EQ(refusal([&] { save(2, {{"project", 2}, {"assignees", {4}}}); }), 422);  // guest not assignable there
  EXPECT_EQ(refusal([&] { save(9, {}); }), 403);                 // not a member at all
}

TEST_F(roles, StaleVersionsAreRefused) {
  auto id = save(2, {});
  EXPECT_EQ(refusal([&] { save(1, {{"id", id}, {"version", 1}, {"status", "Done"}}); }), 0);
  EXPECT_EQ(refusal([&] { save(2, {{"id", id}, {"version", 1}, {"title", "Late"}}); }), 409);
}

TEST_F(roles, DeletingNeedsTheCreatorOrTheOwner) {
  auto id = save(2, {});
  EXPECT_EQ(refusal([&] { domain::delete_task(*c, as(4), id); }), 403);
  EXPECT_EQ(refusal([&] { domain::delete_task(*c, as(1), id); }), 0);
}

TEST_F(roles, PersonalTasksAndHiddenProjectsStayOutOfOthersSnapshots) {
  auto personal = save(2, {{"project", nullptr}});
  auto hidden = save(1, {{"project", 2}});
  auto guest = json::parse(domain::write_snapshot(*c, as(4)));
  auto owner = json::parse(domain::write_snapshot(*c, as(1)));
  auto has = [](const json& s, std::int64_t id) {
    for (auto& t : s["tasks"])
      if (t["id"] == id) return true;
    return false;
  };
  EXPECT_FALSE(has(owner, personal));
  EXPECT_TRUE(has(json::parse(domain::write_snapshot(*c, as(2))), personal));
  EXPECT_FALSE(has(guest, hidden));
  EXPECT_EQ(guest["projects"].size(), 1u);
  EXPECT_EQ(refusal([&] { domain::add_comment(*c, as(4), hidden, "hi"); }), 404);
}

TEST_F(roles, DroppingAMemberTakesTheirAssignmentsAndPersonalTasks) {
  auto shared = save(1, {{"assignees", {2}}});
  save(2, {{"project", nullptr}});
  domain::drop_member(*c, space, 2);
  EXPECT_FALSE(domain::find_membership(*db, space, 2));
  EXPECT_FALSE(db->scalar("SELECT 1 FROM task_assignees WHERE task = ?", shared));
  EXPECT_EQ(db->scalar("SELECT count(*) FROM tasks WHERE creator = 2"), 0);
}

TEST_F(roles, InvitationCodesWorkOnceWithinTheirLifetime) {
  db->run("INSERT INTO users(email, name, password_hash, created_at) VALUES ('a@example.com', 'A', 'x', 'now'), "
          "('b@example.com', 'B', 'x', 'now')");
  auto fresh = domain::create_invite_code(*c, as(1), "member");
  auto stale = domain::create_invite_code(*c, as(1), "viewer");
  EXPECT_EQ(domain::join_with_code(*c, 5, fresh), space);

  // Each row: the code, when it is redeemed, and the refusal.
  struct row {
    std::string code;
    std::int64_t at;
    std::string message;
  };
  for (auto& r : std::vector<row>{
           {fresh, c->now, "This invitation code has already been used. Ask the workspace owner for a new one."},
           {stale, c->now + domain::invite_lifetime, "This invitation code has expired. Ask the workspace owner for a new one."},
           {"ZZZZ-ZZZZ-ZZZZ-ZZZZ", c->now, "This invitation code is not valid. Check the code and try again."},
       }) {
    domain::context later{*db, cfg, key, r.at, {}};
    EXPECT_EQ(refused([&] { domain::join_with_code(later, 6, r.code); }), std::make_pair(422, r.message)) << r.code;
  }
  EXPECT_FALSE(domain::find_membership(*db, space, 6));
}

TEST_F(roles, NoOneRemovesAnOwnerOrThemselves) {
  db->run("UPDATE memberships SET role = 'owner' WHERE space = ? AND user = 2", space);
  EXPECT_EQ(refusal([&] { domain::remove_member(*c, as(1), 1); }), 422);
  EXPECT_EQ(refusal([&] { domain::remove_member(*c, as(1), 2); }), 422);
  EXPECT_EQ(refusal([&] { domain::remove_member(*c, as(3), 4); }), 403);
  EXPECT_EQ(refusal([&] { domain::remove_member(*c, as(1), 4); }), 0);
  EXPECT_FALSE(domain::find_membership(*db, space, 4));
  EXPECT_TRUE(domain::find_membership(*db, space, 2));
}
