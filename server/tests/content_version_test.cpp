// The content version a kept snapshot is filed under, and the cache that keeps
// them: a snapshot may only ever be found again for the data it was read from.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "auth/crypto.hpp"
#include "domain/snapshot_cache.hpp"
#include "store/sqlite.hpp"

using namespace orbilo;

namespace {

struct content_version : ::testing::Test {
  void SetUp() override {
    auth::crypto_init();
    path = std::filesystem::temp_directory_path() / ("orbilo-version-" + auth::hex(auth::random_bytes(6)) + ".db");
    writer = store::sqlite_database::open(path.string());
    writer->exec("CREATE TABLE t(x)");
    reader = store::sqlite_database::open(path.string());
  }
  void TearDown() override {
    writer.reset();
    reader.reset();
    for (auto suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
  }
  std::filesystem::path path;
  std::unique_ptr<store::database> writer, reader;
};

TEST_F(content_version, EveryCommitMovesItOnForEveryConnectionAndReadsDoNot) {
  auto before = reader->content_version();
  ASSERT_TRUE(before);
  EXPECT_EQ(reader->content_version(), before);
  {
    store::transaction tx(*reader, false);
    reader->scalar("SELECT count(*) FROM t");
    EXPECT_FALSE(reader->writing());
    EXPECT_FALSE(reader->content_version()) << "inside a transaction it stands for nothing";
    tx.commit();
  }
  EXPECT_EQ(reader->content_version(), before) << "a read-only transaction changes nothing";

  // A commit through this process, without a transaction of its own and within one.
  writer->run("INSERT INTO t VALUES (1)");
  auto after_insert = reader->content_version();
  EXPECT_GT(*after_insert, *before);
  EXPECT_GE(*writer->content_version(), *after_insert) << "the writer's own connection counts it too";
  {
    store::transaction tx(*writer, true);
    writer->run("INSERT INTO t VALUES (2)");
    EXPECT_TRUE(writer->writing());
    tx.commit();
  }
  auto after_transaction = writer->content_version();
  EXPECT_GT(*after_transaction, *after_insert);

  // A connection SQLite opened without this store stands for another process.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "UPDATE t SET x = 3", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  auto after_other = reader->content_version();
  EXPECT_GT(*after_other, *after_transaction);
  EXPECT_GT(*writer->content_version(), *after_transaction);
}

TEST_F(content_version, TakingTheCommitHookKeepsTheLogCheckpointed) {
  for (int i = 0; i < 3000; ++i) writer->run("INSERT INTO t VALUES (?)", i);
  // Without checkpoints the log would hold all 3000 commits' pages.
  EXPECT_LT(std::filesystem::file_size(path.string() + "-wal"), 1500u * 4096u);
}

TEST(snapshot_cache, FindsATextOnlyForItsReaderAtItsVersion) {
  domain::snapshot_cache cache(1024);
  auto text = [](const char* s) { return std::make_shared<const std::string>(s); };
  cache.keep(1, 10, 5, text("ann in 10"));
  EXPECT_EQ(*cache.find(1, 10, 5), "ann in 10");
  EXPECT_FALSE(cache.find(1, 10, 6)) << "a later version";
  EXPECT_FALSE(cache.find(2, 10, 5)) << "another reader";
  EXPECT_FALSE(cache.find(1, 11, 5)) << "another workspace";

  cache.keep(1, 10, 7, text("newer"));
  cache.keep(1, 10, 6, text("read before the last commit"));
  EXPECT_FALSE(cache.find(1, 10, 6));
  EXPECT_EQ(*cache.find(1, 10, 7), "newer");
}

TEST(snapshot_cache, LeastRecentlyUsedGoFirstAndZeroRoomKeepsNone) {
  domain::snapshot_cache cache(400);
  auto text = std::make_shared<const std::string>(100, 'x');
  for (std::int64_t user = 1; user <= 4; ++user) cache.keep(user, 1, 1, text);
  cache.find(1, 1, 1);
  cache.keep(5, 1, 1, text);
  EXPECT_TRUE(cache.find(1, 1, 1));
  EXPECT_FALSE(cache.find(2, 1, 1));
  EXPECT_EQ(cache.size().bytes, 400u);
  cache.keep(6, 1, 1, std::make_shared<const std::string>(101, 'x'));
  EXPECT_FALSE(cache.find(6, 1, 1)) << "more than a quarter of the room";

  domain::snapshot_cache none(0);
  none.keep(1, 1, 1, std::make_shared<const std::string>("{}"));
  EXPECT_FALSE(none.find(1, 1, 1));
}

}  // namespace
