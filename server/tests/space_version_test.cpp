// The version a kept snapshot part is filed under, and the cache that keeps
// them: a part may only ever be found again for the data it was written from.
#include <gtest/gtest.h>

#include <filesystem>

#include "auth/crypto.hpp"
#include "domain/snapshot_cache.hpp"
#include "domain/snapshot_view.hpp"
#include "store/sqlite.hpp"

using namespace orbilo;

namespace {

// Ann, user 1, owns workspace 10 and is a member of 20; Ben, user 2, is a guest of 10 admitted to
// project 100 only; Cy, user 3, owns 20. Ann's place in both is what lets a change to one person
// be expected in two workspaces. Ids are fixed so that the tests can name rows directly.
struct space_version : ::testing::Test {
  void SetUp() override {
    auth::crypto_init();
    path = std::filesystem::temp_directory_path() / ("orbilo-version-" + auth::hex(auth::random_bytes(6)) + ".db");
    db = store::sqlite_database::open(path.string());
    store::migrate(*db);
    db->exec(R"sql(
      INSERT INTO users(id, email, name, password_hash, created_at) VALUES
        (1, 'ann@x', 'Ann', 'x', 't'), (2, 'ben@x', 'Ben', 'x', 't'), (3, 'cy@x', 'Cy', 'x', 't');
      INSERT INTO spaces(id, name, created_at) VALUES (10, 'Ours', 't'), (20, 'Theirs', 't');
      INSERT INTO memberships(space, user, role, joined_at) VALUES
        (10, 1, 'owner', 't'), (10, 2, 'guest', 't'), (20, 3, 'owner', 't'), (20, 1, 'member', 't');
      INSERT INTO projects(id, space, name, code, color, created_at) VALUES
        (100, 10, 'Web', 'WEB', '#000', 't'), (101, 10, 'App', 'APP', '#000', 't'), (200, 20, 'Ops', 'OPS', '#000', 't');
      INSERT INTO guest_projects(project, user) VALUES (100, 2);
      INSERT INTO tasks(id, space, project, creator, title, priority, status, created_at, updated_at) VALUES
        (1000, 10, 100, 1, 'One', 'Low', 'To Do', 't', 't'), (2000, 20, 200, 3, 'Two', 'Low', 'To Do', 't', 't');
      INSERT INTO sessions(id, user, name, created_at, updated_at) VALUES (7, 1, 'laptop', 't', 't');
      INSERT INTO refresh_tokens(hash, session) VALUES ('h1', 7);
    )sql");
  }
  void TearDown() override {
    db.reset();
    for (auto suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
  }
  std::int64_t version(std::int64_t space) { return domain::space_version(*db, space); }
  std::filesystem::path path;
  std::unique_ptr<store::sqlite_database> db;
};

TEST_F(space_version, MovesWithEveryChangeASnapshotShowsAndOnlyInItsWorkspace) {
  // `ours` is workspace 10 and `theirs` is 20; each flag says whether that version must rise.
  struct row {
    const char* change;
    bool ours, theirs;
  };
  // The rows share one database and build on those above. The assignee deleted near the end and
  // the git connection whose tokens are refreshed were both inserted earlier, and task 1000 goes
  // only after the rows that use it. A row moved elsewhere may touch nothing and prove nothing.
  const row rows[] = {
      {"INSERT INTO tasks(space, project, creator, title, priority, status, created_at, updated_at) "
       "VALUES (10, NULL, 1, 'Mine', 'Low', 'To Do', 't', 't')", true, false},
      {"UPDATE tasks SET status = 'Done' WHERE id = 1000", true, false},
      {"UPDATE tasks SET sync = 'failed' WHERE id = 2000", false, true},
      {"INSERT INTO task_assignees(task, user, position) VALUES (1000, 1, 0)", true, false},
      {"INSERT INTO attachments(task, name, uploader, size, file, created_at) VALUES (1000, 'a', 1, 1, 'f', 't')", true, false},
      {"INSERT INTO feed(space, task, kind, author, body, created_at) VALUES (10, 1000, 'comment', 1, 'Hi', 't')", true, false},
      {"UPDATE projects SET name = 'Site' WHERE id = 100", true, false},
      {"INSERT INTO guest_projects(project, user) VALUES (101, 2)", true, false},
      {"UPDATE memberships SET role = 'viewer' WHERE space = 20 AND user = 1", false, true},
      {"INSERT INTO git_connections(space, provider, tokens, account, created_at) VALUES (10, 'github', 's', 'a', 't')", true, false},
      {"UPDATE spaces SET name = 'Renamed' WHERE id = 20", false, true},
      // A member's name and picture show in every workspace they belong to.
      {"UPDATE users SET name = 'Ann B' WHERE id = 1", true, true},
      {"UPDATE users SET avatar_thumb = 'p.webp' WHERE id = 3", false, true},
      {"DELETE FROM task_assignees WHERE task = 1000", true, false},
      {"DELETE FROM tasks WHERE id = 1000", true, false},
      // What no snapshot shows moves nothing: sign-ins, token refreshes, the last workspace opened.
      {"UPDATE refresh_tokens SET retired = 1 WHERE hash = 'h1'", false, false},
      {"INSERT INTO refresh_tokens(hash, session) VALUES ('h2', 7)", false, false},
      {"UPDATE sessions SET updated_at = 'later' WHERE id = 7", false, false},
      {"UPDATE users SET default_space = 20, mfa_last_step = 5 WHERE id = 1", false, false},
      {"UPDATE git_connections SET tokens = 'refreshed' WHERE space = 10", false, false},
  };
  for (auto& r : rows) {
    auto ours = version(10), theirs = version(20);
    {
      store::transaction tx(*db, true);
      db->run(r.change);
      // The version has to rise before the commit. Otherwise a part written inside this
      // transaction from the new data would be filed under the old version, where readers of the
      // old data would find it.
      EXPECT_EQ(version(10) > ours, r.ours) << r.change << ": seen in the same transaction";
      tx.commit();
    }
    EXPECT_EQ(version(10) > ours, r.ours) << r.change;
    EXPECT_EQ(version(20) > theirs, r.theirs) << r.change;
  }
}

TEST_F(space_version, ARolledBackChangeLeavesItAndAReusedIdGoesOnCounting) {
  auto before = version(20);
  {
    // Nothing commits this transaction, so leaving the block rolls back the update and the version
    // with it.
    store::transaction tx(*db, true);
    db->run("UPDATE tasks SET title = 'Gone' WHERE id = 2000");
  }
  EXPECT_EQ(version(20), before);
  // SQLite hands the highest id out again once its row is gone.
  db->run("DELETE FROM spaces WHERE id = 20");
  // The count must outlive the workspace row. If the new workspace 20 started again from the
  // beginning, it could reach a version under which a part of the old one is still kept, and be
  // shown that text.
  db->run("INSERT INTO spaces(id, name, created_at) VALUES (20, 'New', 't')");
  EXPECT_GT(version(20), before);
}

TEST_F(space_version, ReadersWhoSeeTheSameShareAViewAndOthersDoNot) {
  // Readers with equal keys are served the same kept part, so keys must differ wherever what they
  // see differs.
  auto view = [&](std::int64_t space, std::int64_t user) {
    return domain::view_of(*db, *domain::find_membership(*db, space, user)).key();
  };
  db->run("INSERT INTO memberships(space, user, role, joined_at) VALUES (10, 3, 'viewer', 't')");
  EXPECT_EQ(view(10, 1), view(10, 3)) << "owner and viewer see every project";
  EXPECT_NE(view(10, 1), view(10, 2)) << "a guest sees only their projects";
  db->run("INSERT INTO memberships(space, user, role, joined_at) VALUES (20, 2, 'guest', 't')");
  EXPECT_NE(view(10, 2), view(20, 2));
  db->run("INSERT INTO tasks(space, project, creator, title, priority, status, created_at, updated_at) "
          "VALUES (10, NULL, 3, 'Mine', 'Low', 'To Do', 't', 't')");
  EXPECT_NE(view(10, 1), view(10, 3)) << "personal tasks are their creator's alone";
  // Cy's personal task is in 10, so it splits the views there and leaves those of 20 shared.
  EXPECT_EQ(view(20, 1), view(20, 3));
}

TEST_F(space_version, PreparedStatementsAreKeptPerTextAndNestedUseStillWorks) {
  auto kept = db->kept_statements();
  // Three runs of one text keep a single statement, so the count rises by one and not by three.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(db->scalar("SELECT count(*) FROM tasks WHERE space = ?", 10), 1);
  EXPECT_EQ(db->kept_statements(), kept + 1);
  // The same text inside its own loop gets a statement of its own.
  auto outer = db->query("SELECT id FROM spaces ORDER BY id");
  int rows = 0;
  while (outer.step()) {
    auto inner = db->query("SELECT id FROM spaces ORDER BY id");
    ASSERT_TRUE(inner.step());
    // The inner query starts at the first id in each round. If it ran on the outer loop's own
    // statement, it would disturb that loop's position, and the count of two rows below could not
    // be relied on.
    EXPECT_EQ(inner.int64(0), 10);
    ++rows;
  }
  EXPECT_EQ(rows, 2);
  // A statement given back holds no lock: a writer on another connection goes ahead.
  auto other = store::sqlite_database::open(path.string(), std::chrono::milliseconds(0));
  // With no time to wait, a lock still held would make this write fail at once instead of delaying
  // it.
  other->run("UPDATE tasks SET title = 'Moved on' WHERE id = 2000");
  EXPECT_EQ(db->scalar("SELECT count(*) FROM tasks WHERE title = 'Moved on'"), 1);
}

TEST_F(space_version, TheLogStaysCheckpointed) {
  for (int i = 0; i < 3000; ++i) db->run("UPDATE tasks SET version = ? WHERE id = 1000", i);
  // Without checkpoints the log would hold all 3000 commits' pages.
  EXPECT_LT(std::filesystem::file_size(path.string() + "-wal"), 1500u * 4096u);
}

// Fills the text while it is still mutable and hands it out as const, so that holders share one
// copy they cannot change through this pointer. The size serves tests that count room, the fill
// those that tell parts apart.
auto part(std::size_t size, char fill = 'x') {
  auto p = std::make_shared<domain::workspace_text>();
  p->bytes.assign(size, fill);
  return std::shared_ptr<const domain::workspace_text>(p);
}

TEST(snapshot_cache, FindsAPartOnlyForItsViewAtItsVersion) {
  domain::snapshot_cache cache(1024);
  // The key reads workspace, view, version.
  cache.keep({10, "a/0", 5}, part(10, 'a'));
  ASSERT_TRUE(cache.find({10, "a/0", 5}));
  EXPECT_EQ(cache.find({10, "a/0", 5})->bytes, std::string(10, 'a'));
  EXPECT_FALSE(cache.find({10, "a/0", 6})) << "a later version";
  EXPECT_FALSE(cache.find({10, "a/1", 5})) << "another view";
  EXPECT_FALSE(cache.find({11, "a/0", 5})) << "another workspace";

  cache.keep({10, "a/0", 7}, part(10, 'n'));
  // A part that arrives late with an older version is dropped, or it would push out version 7.
  // That one had already replaced 5, so a single entry remains.
  cache.keep({10, "a/0", 6}, part(10, 'o'));  // read before the last commit
  EXPECT_FALSE(cache.find({10, "a/0", 6}));
  EXPECT_EQ(cache.find({10, "a/0", 7})->bytes, std::string(10, 'n'));
  EXPECT_EQ(cache.size().entries, 1u) << "one part per view";
}

TEST(snapshot_cache, AChangedWorkspaceGivesBackTheRoomOfEveryViewOfItAndOnlyOfIt) {
  domain::snapshot_cache cache(1024);
  for (auto* view : {"a/0", "a/1", "b/0"}) cache.keep({10, view, 3}, part(10));
  cache.keep({11, "a/0", 3}, part(10));
  // Workspaces 9 and 11 lie on either side of 10, so forgetting too wide a range would show at
  // either end.
  cache.keep({9, "a/0", 3}, part(10));
  cache.forget(10);
  for (auto* view : {"a/0", "a/1", "b/0"}) EXPECT_FALSE(cache.find({10, view, 3})) << view;
  EXPECT_TRUE(cache.find({11, "a/0", 3}));
  EXPECT_TRUE(cache.find({9, "a/0", 3}));
  EXPECT_EQ(cache.size().bytes, 20u);
  cache.forget(12);  // nothing kept of it
  EXPECT_EQ(cache.size().entries, 2u);
}

TEST(snapshot_cache, LeastRecentlyUsedGoFirstAndZeroRoomKeepsNone) {
  // One part may take at most a quarter of the room, here 100 of 400, so four parts of 100 fill it
  // exactly.
  domain::snapshot_cache cache(400);
  for (std::int64_t space = 1; space <= 4; ++space) cache.keep({space, "a/0", 1}, part(100));
  // Finding a part counts as using it. Workspace 2 is now the least recently used, and makes way
  // when the fifth part would bring the total to 500.
  cache.find({1, "a/0", 1});
  cache.keep({5, "a/0", 1}, part(100));
  EXPECT_TRUE(cache.find({1, "a/0", 1}));
  EXPECT_FALSE(cache.find({2, "a/0", 1}));
  EXPECT_EQ(cache.size().bytes, 400u);
  cache.keep({6, "a/0", 1}, part(101));
  EXPECT_FALSE(cache.find({6, "a/0", 1})) << "more than a quarter of the room";

  // With no room the cache is off: `keep` and `find` can still be called, but the part is not
  // held.
  domain::snapshot_cache none(0);
  EXPECT_FALSE(none.enabled());
  none.keep({1, "a/0", 1}, part(2));
  EXPECT_FALSE(none.find({1, "a/0", 1}));
}

}  // namespace
