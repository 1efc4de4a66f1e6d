#include <gtest/gtest.h>

#include "cluster/notice.hpp"
#include "cluster/relay.hpp"
#include "store/sqlite.hpp"

using namespace orbilo::cluster;

TEST(Notices, TravelAsPayloadsAndBack) {
  struct row {
    notice n;
    const char* payload;
  };
  const std::vector<row> rows{
      {{notice_kind::changed, 12}, "changed 12"},
      {{notice_kind::member_dropped, 12, 7}, "member 12 7"},
      {{notice_kind::user_dropped, 0, 7}, "user 7"},
      {{notice_kind::session_dropped, 0, 0, 9}, "session 9"},
      {{notice_kind::claim, 12, 7, 9, "123.456"}, "claim 123.456 7 9 12"},
      {{notice_kind::git_work}, "git"},
      {{notice_kind::keys_changed}, "keys"},
  };
  for (auto& r : rows) {
    EXPECT_EQ(to_payload(r.n), r.payload);
    EXPECT_EQ(from_payload(r.payload), r.n) << r.payload;
  }
}

TEST(Notices, PayloadsOfNoKnownFormAreIgnored) {
  for (auto* payload : {"", " ", "changed", "changed ", "changed x", "changed 12 13", "changed -1", "member 12",
                        "claim  7 9 12", "claim 1.2 7 9", "user 99999999999999999999", "git 1", "keys please",
                        "Changed 12", "changed 12\n"})
    EXPECT_FALSE(from_payload(payload)) << '"' << payload << '"';
}

TEST(Notices, ARequestTellsClaimsBeforeRemovalsAndEachWorkspaceOnce) {
  orbilo::settings cfg;
  auto keys = orbilo::auth::single_key({});
  auto db = orbilo::store::sqlite_database::open(":memory:");
  orbilo::domain::context c{*db, cfg, keys, 0, {}};
  c.changed_spaces = {4, 5, 4};
  c.lost_memberships = {{4, 7}};
  c.claims = {{"1.2", 7, 9, 4}};
  c.git_work = true;
  std::vector<notice> expected{{notice_kind::claim, 4, 7, 9, "1.2"},
                               {notice_kind::member_dropped, 4, 7},
                               {notice_kind::changed, 4},
                               {notice_kind::changed, 5},
                               {notice_kind::git_work}};
  EXPECT_EQ(notices_of(c), expected);
}
