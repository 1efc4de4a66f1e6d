// The router over a database whose disk fails on the n-th write or whose locks another
// connection holds, and over a files folder that cannot take a file: every failure is a
// clear answer (never a crash or a half-kept change), the files folder stays in step
// with the rows, and the next request works.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "store/sqlite.hpp"
#include "api/router.hpp"
#include "support/answer.hpp"
#include "store/durable_file.hpp"
#include "support/faulty_vfs.hpp"
#include "support/images.hpp"

using namespace orbilo;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

using orbilo::testing::as_text;

using namespace std::chrono_literals;

const char* busy_message = "The server is busy. Please try again in a moment.";

struct failing_disk : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("orbilo-faults-test-" + std::to_string(::getpid()));
  orbilo::testing::faulty_vfs vfs;  // before the pool, so its connections go through it
  settings cfg;
  auth::key_ring keys{auth::single_key({})};
  std::unique_ptr<store::pool> pool;
  std::unique_ptr<api::router> router;
  std::string token;
  std::int64_t space = 0, task = 0;

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    cfg.data_dir = dir.string();
    cfg.public_url = "https://localhost:1";
    // Short enough for a test to outwait, long enough to outlast a brief hold.
    pool = std::make_unique<store::pool>(store::sqlite_pool((dir / "orbilo.db").string(), 2s));
    store::migrate(pool->local());
    router = std::make_unique<api::router>(cfg, *pool, keys);
    auto login = post("login", {{"email", "disk@example.com"}, {"password", "secret-pass"}, {"register", true},
                                {"name", "Disk"}, {"workspace", "Disk"}});
    token = json::parse(login.body)["access"];
    space = json::parse(post("state", {{"space", nullptr}}).body)["space"]["id"];
    auto project = json::parse(post("project", {{"space", space}, {"name", "Ops"}, {"code", "OPS"}, {"color", "#6958da"}}).body);
    task = json::parse(post("task", {{"space", space}, {"project", project["projects"][0]["id"]}, {"title", "Holds files"}}).body)["savedTaskId"];
  }
  void TearDown() override {
    store::set_file_fault(nullptr);
    router.reset();
    fs::remove_all(dir);
  }

  net::http_response send(const std::string& action, const std::string& content_type, const std::string& body) {
    net::http_request r;
    r.method = "POST";
    r.target = "/device/" + action;
    r.content_type = content_type;
    r.body = body;
    if (!token.empty()) r.authorization = "Bearer " + token;
    r.peer = "127.0.0.1";
    return as_text(router->handle(r));
  }
  net::http_response post(const std::string& action, const json& body) { return send(action, "application/json", body.dump()); }
  net::http_response upload(const std::string& name) {
    std::string body = "--b\r\nContent-Disposition: form-data; name=\"space\"\r\n\r\n" + std::to_string(space) +
                       "\r\n--b\r\nContent-Disposition: form-data; name=\"task\"\r\n\r\n" + std::to_string(task) +
                       "\r\n--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + name +
                       "\"\r\n\r\n" + std::string(100 * 1024, 'z') + "\r\n--b--\r\n";
    return send("upload-attachment", "multipart/form-data; boundary=b", body);
  }

  net::http_response upload_photo() {
    std::string body = "--b\r\nContent-Disposition: form-data; name=\"space\"\r\n\r\n" + std::to_string(space) +
                       "\r\n--b\r\nContent-Disposition: form-data; name=\"avatar\"; filename=\"me.png\"\r\n\r\n" +
                       orbilo::testing::encode_image(300, 200, "png") + "\r\n--b--\r\n";
    return send("upload-avatar", "multipart/form-data; boundary=b", body);
  }
  bool has_photo() { return pool->local().scalar("SELECT 1 FROM users WHERE avatar_thumb IS NOT NULL").has_value(); }
  net::http_response save(const std::string& title) { return post("task", {{"space", space}, {"title", title}}); }
  std::multiset<std::string> task_titles() {
    auto state = json::parse(post("state", {{"space", space}}).body);
    std::multiset<std::string> titles;
    for (auto& t : state["tasks"]) titles.insert(t["title"].get<std::string>());
    return titles;
  }
  // Rows in every table: a refused action must leave each count as it was.
  std::map<std::string, std::int64_t> row_counts() {
    std::vector<std::string> tables;
    auto names = pool->local().query("SELECT name FROM sqlite_master WHERE type = 'table'");
    while (names.step()) tables.push_back(names.text(0));
    std::map<std::string, std::int64_t> counts;
    for (auto& t : tables) counts[t] = *pool->local().scalar("SELECT count(*) FROM \"" + t + "\"");
    return counts;
  }
  std::set<std::string> attachment_names() {
    auto state = json::parse(post("state", {{"space", space}}).body);
    std::set<std::string> names;
    for (auto& t : state["tasks"])
      if (t["id"] == task)
        for (auto& a : t["attachments"]) names.insert(a["name"].get<std::string>());
    return names;
  }
  void expect_files_match_rows() {
    std::set<std::string> on_disk, named;
    if (fs::exists(dir / "files"))
      for (auto& e : fs::directory_iterator(dir / "files")) on_disk.insert(e.path().filename().string());
    auto rows = pool->local().query("SELECT file FROM attachments");
    while (rows.step()) named.insert(rows.text(0));
    EXPECT_EQ(on_disk, named);
    auto check = pool->local().query("PRAGMA integrity_check");
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.text(0), "ok");
  }
};

}  // namespace

TEST_F(failing_disk, EachFailingWriteOfAnUploadIsAnErrorAnswerWithNothingHalfKept) {
  vfs.clear();
  ASSERT_EQ(upload("clean.bin").status, 200);
  int writes = vfs.calls();
  ASSERT_GT(writes, 0);

  for (int error : {SQLITE_IOERR_WRITE, SQLITE_FULL}) {
    for (int n = 1; n <= writes + 1; ++n) {
      auto name = "try-" + std::to_string(error) + "-" + std::to_string(n) + ".bin";
      vfs.fail_from(n, error);
      auto answer = upload(name);
      vfs.clear();
      ASSERT_TRUE(answer.status == 200 || answer.status == 500) << name << ": " << answer.status << " " << answer.body;
      EXPECT_EQ(attachment_names().count(name), answer.status == 200 ? 1u : 0u) << name;
      expect_files_match_rows();
    }
  }
  // The disk is back: the next upload is kept.
  EXPECT_EQ(upload("after.bin").status, 200);
  EXPECT_EQ(attachment_names().count("after.bin"), 1u);
}

TEST_F(failing_disk, EachFailingWriteOfAProfilePhotoIsAnErrorAnswerAndLeavesTheOldPicture) {
  vfs.clear();
  ASSERT_EQ(upload_photo().status, 200);
  int writes = vfs.calls();
  ASSERT_GT(writes, 0);
  for (int n = 1; n <= writes + 1; ++n) {
    vfs.clear();
    ASSERT_EQ(post("reset-avatar", {{"space", space}}).status, 200);
    vfs.fail_from(n, SQLITE_FULL);
    auto answer = upload_photo();
    vfs.clear();
    ASSERT_TRUE(answer.status == 200 || answer.status == 500) << n << ": " << answer.status << " " << answer.body;
    if (answer.status == 500)
      EXPECT_EQ(json::parse(answer.body)["message"], "Something went wrong on the server. Please try again.");
    EXPECT_EQ(has_photo(), answer.status == 200) << n;
  }
  EXPECT_EQ(upload_photo().status, 200);
  EXPECT_TRUE(has_photo());
}

TEST_F(failing_disk, AFailedTaskSaveLeavesNoTaskAndTheNextSaveWorks) {
  auto count = [&] { return json::parse(post("state", {{"space", space}}).body)["tasks"].size(); };
  auto before = count();
  vfs.fail_from(1, SQLITE_IOERR_WRITE);
  auto failed = post("task", {{"space", space}, {"title", "Lost to the disk"}});
  vfs.clear();
  EXPECT_EQ(failed.status, 500);
  EXPECT_EQ(json::parse(failed.body)["message"], "Something went wrong on the server. Please try again.");
  EXPECT_EQ(count(), before);
  EXPECT_EQ(post("task", {{"space", space}, {"title", "Saved"}}).status, 200);
  EXPECT_EQ(count(), before + 1);
}

TEST_F(failing_disk, EachRefusedLockIsWaitedOutOrAnsweredBusyWithNothingHalfKept) {
  // Every case adds rows when it succeeds; `i` keeps names apart.
  struct action_case {
    const char* name;
    std::function<net::http_response(int i)> send;
  };
  const std::vector<action_case> actions{
      {"task", [&](int i) { return save("save " + std::to_string(i)); }},
      {"upload", [&](int i) { return upload("upload-" + std::to_string(i) + ".bin"); }},
      {"comment",
       [&](int i) { return post("comment", {{"space", space}, {"task", task}, {"body", "note " + std::to_string(i)}}); }},
      {"project",
       [&](int i) {
         return post("project", {{"space", space}, {"name", "P" + std::to_string(i)}, {"code", "P" + std::to_string(i)},
                                 {"color", "#6958da"}});
       }},
      {"login", [&](int) { return post("login", {{"email", "disk@example.com"}, {"password", "secret-pass"}}); }},
  };
  // A photo changes a row rather than adding one.
  vfs.clear();
  ASSERT_EQ(upload_photo().status, 200);
  int photo_locks = vfs.lock_calls();
  for (auto [error, times] : {std::pair{SQLITE_BUSY, 4}, std::pair{SQLITE_LOCKED, 1}})
    for (int n = 1; n <= photo_locks + 1; ++n) {
      ASSERT_EQ(post("reset-avatar", {{"space", space}}).status, 200);
      vfs.refuse_locks(n, error, times);
      auto answer = upload_photo();
      vfs.clear();
      EXPECT_TRUE(answer.status == 200 || (error == SQLITE_LOCKED && answer.status == 503)) << n << ": " << answer.body;
      // A busy answer may come from the read of the answer after the commit.
      if (answer.status == 200) EXPECT_TRUE(has_photo()) << n;
    }
  struct refusal {
    int error;
    int times;
  };
  int i = 0;
  for (auto& action : actions) {
    vfs.clear();
    ASSERT_EQ(action.send(++i).status, 200) << action.name;
    int locks = vfs.lock_calls();
    vfs.clear();
    ASSERT_GT(locks, 0) << action.name;
    for (auto [error, times] : {refusal{SQLITE_BUSY, 1}, refusal{SQLITE_BUSY, 4}, refusal{SQLITE_LOCKED, 1}}) {
      for (int n = 1; n <= locks + 1; ++n) {
        auto label = std::string(action.name) + " refused " + std::to_string(times) + "x with " +
                     std::to_string(error) + " from lock " + std::to_string(n);
        auto before = row_counts();
        vfs.refuse_locks(n, error, times);
        auto answer = action.send(++i);
        vfs.clear();
        if (answer.status == 200) {
          EXPECT_NE(row_counts(), before) << label;
        } else {
          // The busy handler waits out a refused lock; what it cannot wait for comes back
          // as busy. Refused in the change, nothing is kept; refused in the read of the
          // answer after the commit, the change is kept whole (and a re-send under its
          // request id is answered as it was).
          EXPECT_EQ(error, SQLITE_LOCKED) << label << ": " << answer.status << " " << answer.body;
          EXPECT_EQ(answer.status, 503) << label << ": " << answer.body;
          EXPECT_EQ(json::parse(answer.body)["message"], busy_message) << label;
        }
        expect_files_match_rows();
      }
    }
    EXPECT_EQ(action.send(++i).status, 200) << action.name << " after the refusals";
  }
}

TEST_F(failing_disk, AnotherWritersLockIsWaitedForAndPastTheWaitAnsweredBusy) {
  auto other = store::sqlite_database::open((dir / "orbilo.db").string());
  other->exec("BEGIN IMMEDIATE");
  std::thread release([&] {
    std::this_thread::sleep_for(100ms);
    other->exec("COMMIT");
  });
  auto waited = save("Waited");
  release.join();
  EXPECT_EQ(waited.status, 200) << waited.body;

  other->exec("BEGIN IMMEDIATE");
  // Readers go on beside a writer.
  EXPECT_EQ(post("state", {{"space", space}}).status, 200);
  auto refused_save = save("Refused");
  auto refused_upload = upload("refused.bin");
  other->exec("COMMIT");
  for (auto* answer : {&refused_save, &refused_upload}) {
    EXPECT_EQ(answer->status, 503) << answer->body;
    EXPECT_EQ(json::parse(answer->body)["message"], busy_message);
  }

  auto titles = task_titles();
  EXPECT_EQ(titles.count("Waited"), 1u);
  EXPECT_EQ(titles.count("Refused"), 0u);
  EXPECT_EQ(attachment_names().count("refused.bin"), 0u);
  expect_files_match_rows();
  EXPECT_EQ(save("Next").status, 200);
  EXPECT_EQ(upload("next.bin").status, 200);
}

namespace {
store::file_step failing_step;
int failing_errno = 0;
std::error_code fail_one_step(store::file_step step) {
  return step == failing_step ? std::error_code(failing_errno, std::generic_category()) : std::error_code();
}
}  // namespace

TEST_F(failing_disk, AFileThatCannotBePutInPlaceLeavesNoFileNoRowAndTheNextUploadWorks) {
  using store::file_step;
  for (auto step : {file_step::write, file_step::sync, file_step::rename, file_step::sync_folder}) {
    for (int error : {ENOSPC, EIO}) {
      auto name = "step" + std::to_string(static_cast<int>(step)) + "-" + std::to_string(error) + ".bin";
      failing_step = step;
      failing_errno = error;
      store::set_file_fault(fail_one_step);
      auto answer = upload(name);
      store::set_file_fault(nullptr);
      EXPECT_EQ(answer.status, 500) << name;
      EXPECT_EQ(json::parse(answer.body)["message"], "The file could not be stored. Please try again.") << name;
      EXPECT_EQ(attachment_names().count(name), 0u) << name;
      expect_files_match_rows();  // no partial file either: every name on disk is a row's
    }
  }
  EXPECT_EQ(upload("after.bin").status, 200);
  EXPECT_EQ(attachment_names().count("after.bin"), 1u);
  expect_files_match_rows();
}

TEST(unopenable_database, EveryRouteAnswersInsteadOfThrowing) {
  // A connection is opened on a thread's first request; running out of descriptors
  // then must cost that request, not the server.
  auto dir = fs::temp_directory_path() / ("orbilo-unopenable-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  settings cfg;
  cfg.data_dir = dir.string();
  auth::key_ring keys{auth::single_key({})};
  auto pool = store::sqlite_pool((dir / "missing" / "orbilo.db").string());
  api::router router(cfg, pool, keys);
  for (auto* target : {"/device/state", "/device/task", "/files/1?expires=99999999999&signature=x",
                       "/api/oauth/github/callback?state=x&code=y"}) {
    net::http_request r;
    r.method = std::string(target).starts_with("/device/") ? "POST" : "GET";
    r.target = target;
    r.content_type = "application/json";
    r.body = "{}";
    r.authorization = "Bearer x";
    net::http_response answer;
    EXPECT_NO_THROW(answer = router.handle(r)) << target;
    EXPECT_GE(answer.status, 400) << target;
  }
}
