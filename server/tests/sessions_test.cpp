#include <gtest/gtest.h>

#include <filesystem>

#include "auth/sessions.hpp"
#include "store/sqlite.hpp"

using namespace orbilo;

namespace {

struct fixture : ::testing::Test {
  void SetUp() override {
    auth::crypto_init();
    path = std::filesystem::temp_directory_path() / ("orbilo-sessions-" + auth::hex(auth::random_bytes(6)) + ".db");
    db = store::sqlite_database::open(path.string());
    store::migrate(*db);
    db->run("INSERT INTO users(email, name, password_hash, created_at) VALUES ('a@b.co', 'A', 'x', 'now')");
    k.accepted[0][0] = 7;
  }
  void TearDown() override {
    db.reset();
    for (auto suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
  }
  std::filesystem::path path;
  std::unique_ptr<store::database> db;
  auth::keys k = auth::single_key({});
};

}  // namespace

TEST_F(fixture, RefreshRotatesAndAReusedTokenEndsTheSession) {
  auto first = auth::open_session(*db, k, 1, "Orbilo native", 1000, 900);
  auto second = auth::rotate_session(*db, k, first.refresh, 1010, 900);
  ASSERT_TRUE(second);
  EXPECT_NE(second->refresh, first.refresh);
  EXPECT_TRUE(auth::check_access(*db, k, second->access, 1020));

  // The old token again: someone else holds a copy, so the device is signed out.
  EXPECT_FALSE(auth::rotate_session(*db, k, first.refresh, 1030, 900));
  EXPECT_FALSE(auth::rotate_session(*db, k, second->refresh, 1040, 900));
  EXPECT_FALSE(auth::check_access(*db, k, second->access, 1050));
}

TEST_F(fixture, RefreshTokensAreStoredOnlyAsHashes) {
  auto pair = auth::open_session(*db, k, 1, "Phone", 1000, 900);
  EXPECT_FALSE(db->scalar("SELECT 1 FROM refresh_tokens WHERE hash = ?", pair.refresh));
  EXPECT_TRUE(db->scalar("SELECT 1 FROM refresh_tokens WHERE hash = ?", auth::hash_token(pair.refresh)));
}

TEST_F(fixture, AccessTokensExpireAndCannotBeForged) {
  auto pair = auth::open_session(*db, k, 1, "Phone", 1000, 900);
  EXPECT_TRUE(auth::check_access(*db, k, pair.access, 1899));
  EXPECT_FALSE(auth::check_access(*db, k, pair.access, 1900));
  auth::keys other = auth::single_key({});
  EXPECT_FALSE(auth::check_access(*db, k, auth::make_access(other, 1, 1, 5000), 1000));
  for (auto* junk : {"", ".", "abc", "abc.def", "MToxOjE.x"}) EXPECT_FALSE(auth::check_access(*db, k, junk, 1000)) << junk;
}

TEST_F(fixture, WhatTheKeyBeforeARotationSignedOrSealedStaysGood) {
  auto before = k;
  auto pair = auth::open_session(*db, before, 1, "Phone", 1000, 900);
  auto sealed = auth::seal(before, "two-factor secret");
  auth::key fresh{};
  fresh[0] = 8;
  auth::keys rotated{{fresh, before.signing()}};
  EXPECT_TRUE(auth::check_access(*db, rotated, pair.access, 1001));
  EXPECT_EQ(auth::open_sealed(rotated, sealed), "two-factor secret");
  // The new key signs; a server still on the keys before cannot read it, one that has the new key can.
  auto next = auth::open_session(*db, rotated, 1, "Laptop", 1000, 900);
  EXPECT_FALSE(auth::check_access(*db, before, next.access, 1001));
  EXPECT_TRUE(auth::check_access(*db, auth::keys{{before.signing(), fresh}}, next.access, 1001));
  // Once the key before has gone, what it signed is refused.
  EXPECT_FALSE(auth::check_access(*db, auth::single_key(fresh), pair.access, 1001));
  EXPECT_FALSE(auth::open_sealed(auth::single_key(fresh), sealed));
}

TEST_F(fixture, SigningOutStopsAccessAtOnce) {
  auto pair = auth::open_session(*db, k, 1, "Phone", 1000, 900);
  auto other = auth::open_session(*db, k, 1, "Laptop", 1000, 900);
  auth::end_session(*db, auth::check_access(*db, k, pair.access, 1001)->session);
  EXPECT_FALSE(auth::check_access(*db, k, pair.access, 1002));
  EXPECT_TRUE(auth::check_access(*db, k, other.access, 1002));
  auth::end_all_sessions(*db, 1);
  EXPECT_FALSE(auth::check_access(*db, k, other.access, 1003));
  EXPECT_FALSE(auth::rotate_session(*db, k, other.refresh, 1004, 900));
}

TEST_F(fixture, MigrationsRunOnce) {
  auto applied = db->scalar("SELECT count(*) FROM schema_version");
  store::migrate(*db);
  EXPECT_EQ(db->scalar("SELECT count(*) FROM schema_version"), applied);
}
