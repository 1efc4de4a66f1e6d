// Profile photos through the router with a decoder that holds each picture
// until the test lets it go: requests of other people are answered meanwhile,
// a few decodes run at once, a few more wait, and the rest hear that the
// server is busy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/router.hpp"
#include "store/sqlite.hpp"
#include "support/images.hpp"
#include "support/answer.hpp"

using namespace orbilo;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const std::string held_thumbnail = "data:image/jpeg;base64,/9j/";

class held_decoder final : public media::thumbnailer {
 public:
  media::thumbnail_result make(const std::string&, media::image_kind) const override {
    std::unique_lock lock(mutex_);
    ++decoding_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
    return {media::thumbnail_result::outcome::made, held_thumbnail};
  }
  void await_decoding(int n) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return decoding_ == n; });
  }
  int decoding() const {
    std::lock_guard lock(mutex_);
    return decoding_;
  }
  void release() const {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  mutable int decoding_ = 0;
  mutable bool open_ = false;
};

// Answers that arrive later, from the decode threads.
struct answers {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<net::http_response> got;

  net::answer_callback take() {
    return [this](net::http_response r) {
      std::lock_guard lock(mutex);
      got.push_back(std::move(r));
      changed.notify_all();
    };
  }
  std::size_t count() {
    std::lock_guard lock(mutex);
    return got.size();
  }
  void await(std::size_t n) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return got.size() == n; });
  }
};

struct photo_queue : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("orbilo-photo-queue-test-" + std::to_string(::getpid()));
  settings cfg;
  auth::key_ring keys{auth::single_key({})};
  std::unique_ptr<store::pool> pool;
  held_decoder* decoder = nullptr;
  std::unique_ptr<api::router> router;

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    cfg.data_dir = dir.string();
    cfg.public_url = "https://localhost:1";
    pool = std::make_unique<store::pool>(store::sqlite_pool((dir / "orbilo.db").string()));
    store::migrate(pool->local());
    auto held = std::make_unique<held_decoder>();
    decoder = held.get();
    router = std::make_unique<api::router>(cfg, *pool, keys, nullptr, nullptr, nullptr, std::move(held));
  }
  void TearDown() override {
    decoder->release();
    router.reset();
    fs::remove_all(dir);
  }

  static net::http_request request(const std::string& action, const std::string& token, const std::string& type,
                                   std::string body) {
    net::http_request r;
    r.method = "POST";
    r.target = "/device/" + action;
    r.content_type = type;
    r.body = std::move(body);
    if (!token.empty()) r.authorization = "Bearer " + token;
    r.peer = "127.0.0.1";
    return r;
  }
  json post(const std::string& action, const json& body, const std::string& token = {}) {
    auto answer = orbilo::testing::as_text(router->handle(request(action, token, "application/json", body.dump())));
    EXPECT_EQ(answer.status, 200) << action << ": " << answer.body;
    return json::parse(answer.body);
  }
  struct person {
    std::string token;
    std::int64_t space;
  };
  person registered(const std::string& email) {
    auto login = post("login", {{"email", email}, {"password", "secret-pass"}, {"register", true}, {"name", "P"}, {"workspace", "W"}});
    std::string token = login["access"];
    return {token, post("state", {{"space", nullptr}}, token)["space"]["id"]};
  }
  net::http_request photo(const person& p, const std::string& bytes) {
    return request("upload-avatar", p.token, "multipart/form-data; boundary=b",
                   "--b\r\nContent-Disposition: form-data; name=\"space\"\r\n\r\n" + std::to_string(p.space) +
                       "\r\n--b\r\nContent-Disposition: form-data; name=\"avatar\"; filename=\"me.png\"\r\n\r\n" + bytes +
                       "\r\n--b--\r\n");
  }
};

}  // namespace

TEST_F(photo_queue, OthersAreAnsweredWhileDecodesRunAndPastTheLineTheServerIsBusy) {
  auto alice = registered("alice@example.com"), bob = registered("bob@example.com");
  auto picture = orbilo::testing::encode_image(300, 200, "png");
  answers later;
  constexpr int taken = media::decodes_at_once + media::decodes_waiting;
  for (int i = 0; i < taken; ++i) router->handle_async(photo(alice, picture), later.take());
  decoder->await_decoding(media::decodes_at_once);
  EXPECT_EQ(later.count(), 0u);

  // Bob is answered at once, on this thread, while every decode thread is held.
  EXPECT_EQ(post("state", {{"space", bob.space}}, bob.token)["space"]["id"], bob.space);
  // Past the line: answered at once, without a decode.
  auto busy = router->handle(photo(bob, picture));
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(json::parse(busy.body)["message"], "The server is busy. Please try again in a moment.");
  EXPECT_EQ(decoder->decoding(), media::decodes_at_once);

  decoder->release();
  later.await(taken);
  for (auto& answer : later.got) EXPECT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(post("state", {{"space", alice.space}}, alice.token)["me"]["avatar_url"], held_thumbnail);
}

TEST_F(photo_queue, WhatIsRefusedWithoutDecodingNeverWaitsForADecoder) {
  auto alice = registered("alice@example.com");
  auto arithmetic = orbilo::testing::encode_image(64, 64, "jpeg");
  arithmetic[arithmetic.find("\xff\xc0")+1] = '\xc9';  // the frame header now says arithmetic coding
  struct row {
    const char* what;
    net::http_request request;
    int status;
  } rows[] = {
      {"not signed in", photo({"", alice.space}, orbilo::testing::encode_image(30, 20, "png")), 401},
      {"not a picture", photo(alice, "GIF89a"), 422},
      {"an arithmetic-coded jpeg", photo(alice, arithmetic), 422},
  };
  for (auto& r : rows) {
    answers now;
    router->handle_async(r.request, now.take());
    ASSERT_EQ(now.count(), 1u) << r.what;  // answered before handle_async returned
    EXPECT_EQ(now.got[0].status, r.status) << r.what;
  }
  EXPECT_EQ(decoder->decoding(), 0);
}
