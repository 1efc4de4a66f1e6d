#include <gtest/gtest.h>

#include "live/hub.hpp"

namespace orbilo::live {
namespace {

struct recorder : subscriber {
  std::vector<std::string> got;
  void deliver(std::shared_ptr<const std::string> message) override { got.push_back(*message); }
};

settings limits(std::size_t total, std::size_t per_peer) {
  settings s;
  s.live_max_connections = total;
  s.live_max_per_peer = per_peer;
  return s;
}

TEST(LiveHub, PublishesChangedToEverySubscriberOfTheWorkspace) {
  auto cfg = limits(10, 10);
  hub h(cfg);
  auto a = std::make_shared<recorder>(), b = std::make_shared<recorder>(), other = std::make_shared<recorder>();
  h.join("private-quil.7", a);
  h.join("private-quil.7", b);
  h.join("private-quil.8", other);
  h.publish(7);
  ASSERT_EQ(a->got.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(a->got[0]),
            (nlohmann::json{{"event", "changed"}, {"channel", "private-quil.7"}, {"data", "{}"}}));
  EXPECT_EQ(b->got.size(), 1u);
  EXPECT_TRUE(other->got.empty());

  h.part("private-quil.7", a.get());
  b.reset();  // a session that ended without parting
  h.publish(7);
  EXPECT_EQ(a->got.size(), 1u);
}

TEST(LiveHub, AdmitsConnectionsUpToItsLimits) {
  auto cfg = limits(3, 2);
  hub h(cfg);
  EXPECT_FALSE(h.admit("10.0.0.1"));
  EXPECT_FALSE(h.admit("10.0.0.1"));
  auto refused = h.admit("10.0.0.1");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, over_capacity);
  EXPECT_FALSE(h.admit("10.0.0.2"));
  EXPECT_TRUE(h.admit("10.0.0.3"));
  h.leave("10.0.0.1");
  EXPECT_FALSE(h.admit("10.0.0.3"));
  EXPECT_EQ(h.connections(), 3u);
}

TEST(LiveHub, AllowsListedOriginsAndClientsThatSendNone) {
  settings cfg;
  cfg.origins = {"orbilo://orbilo.localhost"};
  hub h(cfg);
  EXPECT_TRUE(h.origin_allowed("orbilo://orbilo.localhost"));
  EXPECT_TRUE(h.origin_allowed(""));
  EXPECT_FALSE(h.origin_allowed("https://evil.example"));
}

}  // namespace
}  // namespace orbilo::live
