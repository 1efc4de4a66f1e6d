#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "live/hub.hpp"

namespace orbilo::live {
namespace {

struct recorder : subscriber {
  std::vector<std::string> got;
  std::optional<refusal> ended;
  void deliver(std::shared_ptr<const std::string> message) override { got.push_back(*message); }
  void end(refusal why) override { ended = why; }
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

TEST(LiveHub, ClosesTheConnectionsOfAccessThatEnded) {
  // Sockets of user 1 (sessions 10 and 11) and user 2 (session 20).
  struct sock {
    const char* id;
    std::int64_t user, session, space;
  };
  const std::vector<sock> sockets{{"1.1", 1, 10, 7}, {"1.2", 1, 11, 8}, {"2.1", 2, 20, 7}};
  struct drop {
    const char* what;
    std::function<void(hub&)> act;
    std::vector<std::string> closed;
    std::uint16_t code;
  };
  const std::vector<drop> drops{
      {"removed from workspace 7", [](hub& h) { h.drop_member(7, 1); }, {"1.1"}, reconnect_now},
      {"workspace 9 it never claimed", [](hub& h) { h.drop_member(9, 1); }, {}, 0},
      {"signed out everywhere", [](hub& h) { h.drop_user(1); }, {"1.1", "1.2"}, unauthorized},
      {"one device revoked", [](hub& h) { h.drop_session(11); }, {"1.2"}, unauthorized},
  };
  for (auto& d : drops) {
    auto cfg = limits(10, 10);
    hub h(cfg);
    std::map<std::string, std::shared_ptr<recorder>> open;
    for (auto& s : sockets) {
      open[s.id] = std::make_shared<recorder>();
      h.attach(s.id, open[s.id]);
      h.claim(s.id, s.user, s.session, s.space);
    }
    d.act(h);
    for (auto& [id, r] : open) {
      bool want = std::find(d.closed.begin(), d.closed.end(), id) != d.closed.end();
      EXPECT_EQ(r->ended.has_value(), want) << d.what << ": " << id;
      if (want && r->ended) EXPECT_EQ(r->ended->code, d.code) << d.what;
    }
  }
}

TEST(LiveHub, CatchingUpAfterAGapSignalsEveryChannelThenAsksEverySocketBack) {
  auto cfg = limits(10, 10);
  hub h(cfg);
  auto joined = std::make_shared<recorder>(), other = std::make_shared<recorder>(), idle = std::make_shared<recorder>();
  h.attach("1.1", joined);
  h.attach("1.2", other);
  h.attach("1.3", idle);  // connected, subscribed to nothing, claimed by nobody
  h.join("private-quil.7", joined);
  h.join("private-quil.8", other);
  h.catch_up();
  for (auto& [who, channel] : {std::pair{joined, "private-quil.7"}, std::pair{other, "private-quil.8"}}) {
    ASSERT_EQ(who->got.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(who->got[0])["channel"], channel);
  }
  EXPECT_TRUE(idle->got.empty());
  for (auto& who : {joined, other, idle}) {
    ASSERT_TRUE(who->ended);
    EXPECT_EQ(who->ended->code, reconnect_now);
  }
}

TEST(LiveHub, EveryClaimOnASocketCountsAndClosedSocketsAreForgotten) {
  auto cfg = limits(10, 10);
  hub h(cfg);
  auto a = std::make_shared<recorder>();
  h.attach("1.1", a);
  h.claim("1.1", 1, 10, 7);
  h.claim("1.1", 2, 20, 7);  // another account naming the same socket id
  h.claim("9.9", 1, 10, 7);  // no such connection: nothing kept
  h.drop_session(10);
  ASSERT_TRUE(a->ended);

  auto b = std::make_shared<recorder>();
  h.attach("1.2", b);
  h.claim("1.2", 3, 30, 7);
  h.detach("1.2");
  h.drop_user(3);
  EXPECT_FALSE(b->ended);
}

TEST(LiveHub, ClosesASocketThatCollectsTooManyClaims) {
  auto cfg = limits(10, 10);
  hub h(cfg);
  auto a = std::make_shared<recorder>();
  h.attach("1.1", a);
  for (std::size_t i = 0; i < hub::max_claims_per_socket; ++i) h.claim("1.1", 1, 10, static_cast<std::int64_t>(i));
  EXPECT_FALSE(a->ended);
  h.claim("1.1", 1, 10, 100000);
  ASSERT_TRUE(a->ended);
  EXPECT_EQ(a->ended->code, rate_limited);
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
