/*
 * Drives the login throttle with times passed in as numbers, so hours go by without sleeping.
 * Failures build up a wait for each key until a success or a long quiet time clears it, while
 * registrations are limited separately by how many fall within the last hour. Callers ask for the
 * wait first and record the outcome afterwards; an empty answer means the attempt may go ahead.
 */
#include <gtest/gtest.h>

#include "auth/throttle.hpp"

using orbilo::auth::login_throttle;

TEST(Throttle, AllowsAFewTyposThenMakesEachTryWaitLonger) {
  login_throttle t;
  std::int64_t now = 1000;
  // Stops one failure short of the limit; the failure after the loop is the one that starts the
  // first wait.
  for (int i = 0; i < login_throttle::free_failures - 1; ++i) {
    t.failed("a@b.co", now);
    EXPECT_FALSE(t.wait("a@b.co", now)) << i;
  }
  t.failed("a@b.co", now);
  EXPECT_EQ(t.wait("a@b.co", now), login_throttle::first_wait);
  now += login_throttle::first_wait;
  EXPECT_FALSE(t.wait("a@b.co", now));
  // Sitting out the wait does not reset the count, so one more failure doubles the wait.
  t.failed("a@b.co", now);
  EXPECT_EQ(t.wait("a@b.co", now), 2 * login_throttle::first_wait);
  EXPECT_FALSE(t.wait("other@b.co", now));
}

TEST(Throttle, SuccessAndQuietTimeForget) {
  login_throttle t;
  for (int i = 0; i < 20; ++i) t.failed("a@b.co", 1000);
  EXPECT_LE(*t.wait("a@b.co", 1000), login_throttle::longest_wait);
  t.succeeded("a@b.co");
  EXPECT_FALSE(t.wait("a@b.co", 1000));
  for (int i = 0; i < 20; ++i) t.failed("c@d.co", 1000);
  EXPECT_FALSE(t.wait("c@d.co", 1000 + login_throttle::forget_after + 1));
}

TEST(Throttle, PeersGetMoreRoom) {
  login_throttle t;
  // The same number of failures makes a plain address wait, but not a key that starts with
  // "peer:".
  for (int i = 0; i < login_throttle::free_failures; ++i) t.failed("peer:10.0.0.1", 1000);
  EXPECT_FALSE(t.wait("peer:10.0.0.1", 1000));
}

TEST(Throttle, RegistrationsPerPeerInAnyHour) {
  login_throttle t;
  for (std::int64_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(t.registration_wait("1.2.3.4", 1000 + i, 3)) << i;
    t.registered("1.2.3.4", 1000 + i);
  }
  // The oldest registration, at 1000, leaves the window at 4600, so 3590 seconds remain at 1010.
  EXPECT_EQ(t.registration_wait("1.2.3.4", 1010, 3), 3600 - 10);
  EXPECT_FALSE(t.registration_wait("5.6.7.8", 1010, 3));
  // The oldest leaving the hour frees one place, not all.
  EXPECT_FALSE(t.registration_wait("1.2.3.4", 4600, 3));
  t.registered("1.2.3.4", 4600);
  // The places are now held by 1001, 1002 and 4600. The first of them frees up at 4601, one second
  // away.
  EXPECT_EQ(t.registration_wait("1.2.3.4", 4600, 3), 1);
  EXPECT_FALSE(t.registration_wait("1.2.3.4", 4602 + 3600, 3));
}

TEST(Throttle, TablesForgetExpiredKeysAndNeverOutgrowTheirCapacity) {
  login_throttle t(100);
  for (int i = 0; i < 80; ++i) {
    t.failed("user" + std::to_string(i) + "@b.co", 1000);
    t.registered("10.0.0." + std::to_string(i), 1000);
  }
  EXPECT_EQ(t.size().sign_ins, 80u);
  EXPECT_EQ(t.size().registrations, 80u);

  // An hour later the next caller's visit sweeps the quiet ones away, unasked.
  std::int64_t later = 1000 + login_throttle::forget_after + 1;
  t.failed("fresh@b.co", later);
  t.registered("10.0.1.1", later);
  EXPECT_EQ(t.size().sign_ins, 1u);
  EXPECT_EQ(t.size().registrations, 1u);

  // Many new keys at once: the quietest make room, the table stays at its capacity.
  for (int i = 0; i < 500; ++i) {
    t.failed("flood" + std::to_string(i) + "@b.co", later + 1 + i);
    t.registered("10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250), later + 1 + i);
  }
  EXPECT_EQ(t.size().sign_ins, 100u);
  EXPECT_EQ(t.size().registrations, 100u);
  // These failures are later than the last of the flood, at later + 500, so the new key is not the
  // quietest and must keep its count in a full table.
  for (int i = 0; i < login_throttle::free_failures; ++i) t.failed("target@b.co", later + 600);
  EXPECT_TRUE(t.wait("target@b.co", later + 600));
  EXPECT_LE(t.size().sign_ins, 100u);
}
