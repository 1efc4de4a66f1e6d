// The rules that slow down guessing and flooding, and the guards that keep
// their state in stores: nobody's failures but the trying address's own may
// make a try wait.
#include <gtest/gtest.h>

#include "limits/address.hpp"
#include "limits/record_text.hpp"
#include "limits/registrations.hpp"
#include "limits/requests.hpp"
#include "limits/sign_in_guard.hpp"
#include "limits/stores.hpp"

namespace orbilo::limits {
namespace {

TEST(Failures, AFewAreFreeThenEachWaitDoublesUpToItsCap) {
  struct row {
    pacing p;
    int count;
    std::optional<std::int64_t> wait;
  };
  for (auto& [p, count, wait] : {
           row{own_pacing, 4, std::nullopt},
           row{own_pacing, 5, 30},
           row{own_pacing, 6, 60},
           row{own_pacing, 10, 900},
           row{own_pacing, 200, 900},
           row{spread_pacing, 1, 30},
           row{address_pacing, 49, std::nullopt},
           row{address_pacing, 50, 30},
           row{address_pacing, 51, 60},
           row{address_pacing, 5000, 60},
       }) {
    std::optional<failures> f;
    for (int i = 0; i < count; ++i) f = after_failure(f, 1000, p);
    EXPECT_EQ(wait_of(f, 1000), wait) << count << " failures, " << p.free_failures << " free";
    if (wait) EXPECT_FALSE(wait_of(f, 1000 + *wait));
  }
}

TEST(Attempts, OnlyTheTryingAddressesOwnFailuresMakeItWait) {
  auto blocked = [](std::int64_t until) { return failures{1, 1000, until}; };
  auto counted = [](int count) { return failures{count, 1000, 0}; };
  struct row {
    const char* what;
    attempt_view v;
    std::optional<std::int64_t> wait;
    const pacing* next;
  };
  const row rows[] = {
      {"nothing failed", {}, std::nullopt, &own_pacing},
      {"its own failures", {blocked(1030), {}, {}, false}, 30, &own_pacing},
      {"its own failures, from an address it signed in from", {blocked(1030), {}, {}, true}, 30, &own_pacing},
      {"a busy address, on an account it never signed in to", {{}, blocked(1060), {}, false}, 60, &own_pacing},
      {"a busy address, on an account it signed in to before", {{}, blocked(1060), {}, true}, std::nullopt, &own_pacing},
      {"an account strangers fail on: never a wait by itself", {{}, {}, counted(10000), false}, std::nullopt,
       &spread_pacing},
      {"an account strangers fail on, from a known address", {{}, {}, counted(10000), true}, std::nullopt, &own_pacing},
      {"an account a few strangers failed on", {{}, {}, counted(spread_failures - 1), false}, std::nullopt, &own_pacing},
  };
  for (auto& r : rows) {
    EXPECT_EQ(attempt_wait(r.v, 1000), r.wait) << r.what;
    EXPECT_EQ(&pair_pacing(r.v), r.next) << r.what;
  }
}

struct guard : ::testing::Test {
  stores kept = memory_stores(1000);
  sign_in_guard g{*kept.sign_in_failures, *kept.sign_in_successes};
  std::int64_t now = 1000;
  void fail(const std::string& who, const std::string& from, int times = 1) {
    for (int i = 0; i < times; ++i) g.failed(who, from, now);
  }
};

TEST_F(guard, WrongPasswordsFromOneAddressNeverRefuseTheRightOneFromAnother) {
  fail("maya@example.com", "203.0.113.9", 8);
  EXPECT_TRUE(g.wait("maya@example.com", "203.0.113.9", now));
  EXPECT_FALSE(g.wait("maya@example.com", "198.51.100.4", now));
  EXPECT_FALSE(g.wait("leo@example.com", "203.0.113.9", now));
}

TEST_F(guard, AnOfficeAddressFailingOnMadeUpAccountsKeepsColleaguesSigningIn) {
  const std::string office = "192.0.2.10";
  g.succeeded("priya@example.com", office, now);
  for (int i = 0; i < 60; ++i) fail("nobody" + std::to_string(i) + "@example.com", office);
  EXPECT_FALSE(g.wait("priya@example.com", office, now)) << "signed in from the office before";
  auto newcomer = g.wait("jonas@example.com", office, now);
  ASSERT_TRUE(newcomer) << "the list is slowed down";
  EXPECT_LE(*newcomer, address_pacing.longest_wait) << "and a first sign-in from there waits a bounded time";
  EXPECT_FALSE(g.wait("jonas@example.com", "198.51.100.4", now));
}

TEST_F(guard, AnAccountUnderASpreadAttackGivesStrangersOneTryEachAndItsOwnerNoWait) {
  g.succeeded("maya@example.com", "192.0.2.1", now);
  for (int i = 0; i < 2 * spread_failures; ++i) fail("maya@example.com", "10.0.0." + std::to_string(i));
  EXPECT_FALSE(g.wait("maya@example.com", "10.0.0.1", now)) << "the first strangers had their own allowance";
  EXPECT_TRUE(g.wait("maya@example.com", "10.0.0.99", now)) << "the later ones tried once and wait";
  EXPECT_FALSE(g.wait("maya@example.com", "198.51.100.4", now)) << "a new address is weighed at once";
  fail("maya@example.com", "198.51.100.4");
  EXPECT_EQ(g.wait("maya@example.com", "198.51.100.4", now), spread_pacing.first_wait) << "then waits for itself";
  // Her own address keeps her own allowance of typos.
  fail("maya@example.com", "192.0.2.1", own_pacing.free_failures - 1);
  EXPECT_FALSE(g.wait("maya@example.com", "192.0.2.1", now));
}

TEST_F(guard, SuccessClearsOnlyItsOwnAddressAndQuietFailuresAreForgotten) {
  fail("maya@example.com", "203.0.113.9", 8);
  fail("maya@example.com", "198.51.100.4", 8);
  g.succeeded("maya@example.com", "198.51.100.4", now);
  EXPECT_FALSE(g.wait("maya@example.com", "198.51.100.4", now));
  EXPECT_TRUE(g.wait("maya@example.com", "203.0.113.9", now));
  EXPECT_FALSE(g.wait("maya@example.com", "203.0.113.9", now + forget_failures_after + 1));
}

TEST(AddressKey, IPv6CountsByItsNetworkAndMappedIPv4AsIPv4) {
  const std::pair<std::string, std::string> rows[] = {
      {"203.0.113.9", "203.0.113.9"},
      {"::ffff:203.0.113.9", "203.0.113.9"},
      {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
      {"2001:db8:1:2::99", "2001:db8:1:2::/64"},
      {"::1", "0:0:0:0::/64"},
      {"", ""},
  };
  for (auto& [peer, key] : rows) EXPECT_EQ(address_key(peer), key) << peer;
}

TEST(Registrations, AtMostSoManyFromOneAddressInAnyHour) {
  std::optional<registrations> r;
  for (std::int64_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(registration_wait(r, 1000 + i, 3)) << i;
    r = after_registration(r, 1000 + i);
  }
  EXPECT_EQ(registration_wait(r, 1010, 3), 3600 - 10);
  // The oldest leaving the hour frees one place, not all.
  EXPECT_FALSE(registration_wait(r, 4600, 3));
  r = after_registration(r, 4600);
  EXPECT_EQ(registration_wait(r, 4600, 3), 1);
  EXPECT_EQ(r->times.size(), 3u) << "times older than the hour are dropped";
  EXPECT_FALSE(registration_wait(r, 4602 + 3600, 3));

  stores kept = memory_stores(100);
  registration_limit limit(*kept.new_accounts, 1);
  limit.registered("1.2.3.4", 1000);
  EXPECT_TRUE(limit.wait("1.2.3.4", 1000));
  EXPECT_FALSE(limit.wait("5.6.7.8", 1000));
}

TEST(Requests, ABurstPassesThenOnePerIntervalWithTheExactWait) {
  auto rule = request_rule_for(10, 3);  // one every 100 ms, three at once
  EXPECT_EQ(rule.interval, 100000);
  struct row {
    std::int64_t at;  // milliseconds
    std::optional<std::int64_t> wait_ms;
  };
  const row rows[] = {
      {0, std::nullopt}, {0, std::nullopt}, {0, std::nullopt}, {0, 100}, {50, 50},
      {100, std::nullopt}, {100, 100}, {450, std::nullopt}, {450, std::nullopt}, {450, std::nullopt}, {450, 100},
  };
  std::optional<request_pace> pace;
  for (auto& r : rows) {
    auto a = admit(pace, r.at * 1000, rule);
    EXPECT_EQ(a.wait ? std::optional(*a.wait / 1000) : std::nullopt, r.wait_ms) << "at " << r.at << " ms";
    pace = a.next;
  }
}

TEST(Requests, EachAddressHasItsOwnShareAndNoRateIsNoLimit) {
  stores kept = memory_stores(100);
  request_limit limit(*kept.requests, request_rule_for(1, 2));
  EXPECT_FALSE(limit.take("10.0.0.1", 0));
  EXPECT_FALSE(limit.take("10.0.0.1", 0));
  EXPECT_EQ(limit.take("10.0.0.1", 0), 1000000);
  EXPECT_FALSE(limit.take("10.0.0.2", 0));
  EXPECT_FALSE(limit.take("10.0.0.1", 1000000));
  // A full bucket is as good as none: nothing of it is kept.
  EXPECT_FALSE(limit.take("10.0.0.3", 0));
  EXPECT_FALSE(kept.requests->find("10.0.0.3", 5000000));

  request_limit open(*kept.requests, request_rule_for(0, 2));
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(open.take("10.0.0.9", 0));
}

TEST(MemoryStore, ForgetsQuietRecordsAndNeverOutgrowsItsCapacity) {
  memory_store<failures> s(100, 60);
  auto add = [&](const std::string& key, std::int64_t at) {
    s.update(key, at, [&](auto before) { return after_failure(before, at, own_pacing); });
  };
  for (int i = 0; i < 80; ++i) add("old" + std::to_string(i), 1000);
  EXPECT_EQ(s.size(), 80u);
  EXPECT_FALSE(s.find("old1", 1061));
  // Many new keys at once: the forgotten go first, then the quietest.
  for (int i = 0; i < 500; ++i) add("new" + std::to_string(i), 1061 + i);
  EXPECT_LE(s.size(), 100u);
  EXPECT_TRUE(s.find("new499", 1561)) << "the latest is kept";
  EXPECT_FALSE(s.find("new0", 1561));
  // A change that returns nothing drops the key.
  s.update("new499", 1561, [](auto) { return std::optional<failures>(); });
  EXPECT_FALSE(s.find("new499", 1561));
}

}  // namespace
}  // namespace orbilo::limits

namespace orbilo::limits {
namespace {

TEST(RecordText, EachRecordTravelsAsTextAndBack) {
  failures f{7, 1767225600, 1767225630};
  EXPECT_EQ(to_text(f), "7 1767225600 1767225630");
  auto back = from_text<failures>(to_text(f));
  ASSERT_TRUE(back);
  EXPECT_EQ(std::tie(back->count, back->last, back->blocked_until), std::tie(f.count, f.last, f.blocked_until));
  EXPECT_EQ(from_text<success>(to_text(success{42}))->last, 42);
  registrations r{{10, 20, 30}, 30};
  EXPECT_EQ(to_text(r), "30 10 20 30");
  EXPECT_EQ(from_text<registrations>(to_text(r))->times, r.times);
  EXPECT_EQ(from_text<registrations>("5")->times.size(), 0u);
  auto pace = from_text<request_pace>(to_text(request_pace{-5, 9}));
  EXPECT_EQ(pace->due, -5);
  EXPECT_EQ(pace->last, 9);
}

TEST(RecordText, TextOfNoKnownFormIsNoRecord) {
  for (auto* text : {"", "1 2", "1 2 3 4", "a b c", "1  2 3", " 1 2 3", "-1 2 3"})
    EXPECT_FALSE(from_text<failures>(text)) << '"' << text << '"';
  for (auto* text : {"", "1 2", "x"}) EXPECT_FALSE(from_text<success>(text)) << '"' << text << '"';
  for (auto* text : {"", "1 x"}) EXPECT_FALSE(from_text<registrations>(text)) << '"' << text << '"';
  for (auto* text : {"", "1", "1 2 3"}) EXPECT_FALSE(from_text<request_pace>(text)) << '"' << text << '"';
}

}  // namespace
}  // namespace orbilo::limits
