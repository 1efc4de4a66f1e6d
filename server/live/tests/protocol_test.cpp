#include <gtest/gtest.h>
#include <sodium.h>

#include "live/protocol.hpp"

namespace orbilo::live {
namespace {

using nlohmann::json;
using clock = connection::clock;

const credentials creds{"app-key", "a-secret-of-the-app"};

json parsed(const std::string& text) { return json::parse(text); }

TEST(LiveChannels, NameAndParseWorkspaceChannels) {
  EXPECT_EQ(channel_of_space(12), "private-quil.12");
  EXPECT_EQ(space_of_channel("private-quil.12"), 12);
  for (const char* bad : {"private-quil.", "private-quil.012", "private-quil.1x", "presence-quil.1", "quil.1",
                          "private-quil.-1", "private-quil.1234567890123456789"})
    EXPECT_EQ(space_of_channel(bad), std::nullopt) << bad;
}

TEST(LiveSocketIds, AreTwoNumbersJoinedByADot) {
  ASSERT_EQ(sodium_init() >= 0, true);
  auto id = new_socket_id();
  EXPECT_TRUE(valid_socket_id(id)) << id;
  EXPECT_NE(id, new_socket_id());
  for (const char* bad : {"", "1", "1.", ".1", "1.2.3", "a.b", "1.2 ", "1.2:private-x"})
    EXPECT_FALSE(valid_socket_id(bad)) << bad;
}

TEST(LiveSignature, IsTheHexHmacOfSocketAndChannel) {
  // The protocol's published example.
  EXPECT_EQ(sign_channel("278d425bdf160c739803", "7ad3773142a6692b25b8", "1234.1234", "private-foobar"),
            "278d425bdf160c739803:58df8b0c36d6982b82c3ecf6b4662e34fe8c25bba48f5369f135bf843651c3a4");
}

TEST(LiveAddress, RefusesWithTheProtocolsCodes) {
  struct row {
    const char* target;
    std::optional<std::uint16_t> code;
  };
  for (auto [target, code] : std::initializer_list<row>{
           {"/app/app-key?protocol=7&client=js&version=8.6.0&flash=false", std::nullopt},
           {"/app/app-key?client=js&protocol=7", std::nullopt},
           {"/app/other?protocol=7", app_does_not_exist},
           {"/app/app-key/more?protocol=7", app_does_not_exist},
           {"/app/?protocol=7", app_does_not_exist},
           {"/app/app-key", no_protocol_version},
           {"/app/app-key?protocol=6", unsupported_protocol},
           {"/app/app-key?protocol=77", unsupported_protocol},
       }) {
    auto refused = check_address(target, "app-key");
    EXPECT_EQ(refused ? std::optional(refused->code) : std::nullopt, code) << target;
  }
}

class LiveConnection : public ::testing::Test {
 protected:
  connection conn{creds, "123.456"};
  clock::time_point now = clock::now();

  outcome send(const json& message) { return conn.on_message(message.dump(), now); }
  json subscribe_data(const std::string& channel, const std::string& auth) {
    return {{"event", "pusher:subscribe"}, {"data", {{"channel", channel}, {"auth", auth}}}};
  }
};

TEST_F(LiveConnection, OpensWithItsSocketIdAndActivityTimeout) {
  auto hello = parsed(conn.handshake());
  EXPECT_EQ(hello["event"], "pusher:connection_established");
  auto data = parsed(hello["data"].get<std::string>());
  EXPECT_EQ(data, (json{{"socket_id", "123.456"}, {"activity_timeout", 120}}));
}

TEST_F(LiveConnection, JoinsAPrivateChannelWithAValidSignature) {
  auto out = send(subscribe_data("private-quil.7", sign_channel("app-key", creds.secret, "123.456", "private-quil.7")));
  EXPECT_EQ(out.joined, std::vector<std::string>{"private-quil.7"});
  ASSERT_EQ(out.replies.size(), 1u);
  EXPECT_EQ(parsed(out.replies[0])["event"], "pusher_internal:subscription_succeeded");
  EXPECT_EQ(parsed(out.replies[0])["channel"], "private-quil.7");
  // The same subscription again is confirmed but not joined twice.
  EXPECT_TRUE(send(subscribe_data("private-quil.7", sign_channel("app-key", creds.secret, "123.456", "private-quil.7")))
                  .joined.empty());
}

TEST_F(LiveConnection, RefusesSignaturesForAnotherSocketChannelOrSecret) {
  for (const auto& auth : {sign_channel("app-key", creds.secret, "999.999", "private-quil.7"),
                           sign_channel("app-key", creds.secret, "123.456", "private-quil.8"),
                           sign_channel("app-key", "another-secret-entirely", "123.456", "private-quil.7"),
                           std::string("app-key:"), std::string()}) {
    auto out = send(subscribe_data("private-quil.7", auth));
    EXPECT_TRUE(out.joined.empty()) << auth;
    ASSERT_EQ(out.replies.size(), 1u);
    auto error = parsed(out.replies[0]);
    EXPECT_EQ(error["event"], "pusher:error");
    EXPECT_EQ(error["data"]["code"], unauthorized);
    EXPECT_FALSE(out.close);
  }
  EXPECT_TRUE(conn.channels().empty());
}

TEST_F(LiveConnection, TakesSubscribeDataAsJsonText) {
  json message{{"event", "pusher:subscribe"},
               {"data", json{{"channel", "private-quil.7"},
                             {"auth", sign_channel("app-key", creds.secret, "123.456", "private-quil.7")}}
                            .dump()}};
  EXPECT_EQ(send(message).joined.size(), 1u);
}

TEST_F(LiveConnection, AnswersPingsAndRefusesWhatItDoesNotServe) {
  EXPECT_EQ(parsed(send({{"event", "pusher:ping"}, {"data", json::object()}}).replies.at(0))["event"], "pusher:pong");
  EXPECT_TRUE(send({{"event", "pusher:pong"}}).replies.empty());
  for (const auto& message : {json{{"event", "pusher:subscribe"}, {"data", {{"channel", "public-news"}}}},
                              json{{"event", "client-typing"}, {"channel", "private-quil.7"}}, json{{"data", 1}}}) {
    auto out = send(message);
    ASSERT_EQ(out.replies.size(), 1u) << message;
    EXPECT_EQ(parsed(out.replies[0])["event"], "pusher:error");
  }
  auto garbage = conn.on_message("not json", now);
  EXPECT_EQ(parsed(garbage.replies.at(0))["event"], "pusher:error");
}

TEST_F(LiveConnection, LeavesOnUnsubscribe) {
  send(subscribe_data("private-quil.7", sign_channel("app-key", creds.secret, "123.456", "private-quil.7")));
  auto out = send({{"event", "pusher:unsubscribe"}, {"data", {{"channel", "private-quil.7"}}}});
  EXPECT_EQ(out.left, std::vector<std::string>{"private-quil.7"});
  EXPECT_TRUE(conn.channels().empty());
}

TEST_F(LiveConnection, ClosesAClientThatSendsTooFast) {
  for (int i = 0; i < max_messages_per_window; ++i) ASSERT_FALSE(send({{"event", "pusher:pong"}}).close) << i;
  auto out = send({{"event", "pusher:pong"}});
  ASSERT_TRUE(out.close);
  EXPECT_EQ(out.close->code, rate_limited);
  // A new window starts afresh.
  connection later{creds, "1.2"};
  for (int i = 0; i < max_messages_per_window; ++i) later.on_message(R"({"event":"pusher:pong"})", now);
  EXPECT_FALSE(later.on_message(R"({"event":"pusher:pong"})", now + rate_window).close);
}

}  // namespace
}  // namespace orbilo::live
