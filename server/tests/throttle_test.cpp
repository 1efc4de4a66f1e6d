#include <gtest/gtest.h>

#include "auth/throttle.hpp"

using orbilo::auth::login_throttle;

TEST(Throttle, AllowsAFewTyposThenMakesEachTryWaitLonger) {
  login_throttle t;
  std::int64_t now = 1000;
  for (int i = 0; i < login_throttle::free_failures - 1; ++i) {
    t.failed("a@b.co", now);
    EXPECT_FALSE(t.wait("a@b.co", now)) << i;
  }
  t.failed("a@b.co", now);
  EXPECT_EQ(t.wait("a@b.co", now), login_throttle::first_wait);
  now += login_throttle::first_wait;
  EXPECT_FALSE(t.wait("a@b.co", now));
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
  for (int i = 0; i < login_throttle::free_failures; ++i) t.failed("peer:10.0.0.1", 1000);
  EXPECT_FALSE(t.wait("peer:10.0.0.1", 1000));
}

TEST(Throttle, RegistrationsPerPeerInAnyHour) {
  login_throttle t;
  for (std::int64_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(t.registration_wait("1.2.3.4", 1000 + i, 3)) << i;
    t.registered("1.2.3.4", 1000 + i);
  }
  EXPECT_EQ(t.registration_wait("1.2.3.4", 1010, 3), 3600 - 10);
  EXPECT_FALSE(t.registration_wait("5.6.7.8", 1010, 3));
  // The oldest leaving the hour frees one place, not all.
  EXPECT_FALSE(t.registration_wait("1.2.3.4", 4600, 3));
  t.registered("1.2.3.4", 4600);
  EXPECT_EQ(t.registration_wait("1.2.3.4", 4600, 3), 1);
  EXPECT_FALSE(t.registration_wait("1.2.3.4", 4602 + 3600, 3));
}
