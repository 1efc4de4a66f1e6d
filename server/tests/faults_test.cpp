// The router over a database whose disk fails on the n-th write: every failure is an
// answer (never a crash or a half-kept change), and the files folder stays in step with
// the rows.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "api/router.hpp"
#include "support/faulty_vfs.hpp"

using namespace orbilo;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct failing_disk : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("orbilo-faults-test-" + std::to_string(::getpid()));
  orbilo::testing::faulty_vfs vfs;  // before the pool, so its connections go through it
  settings cfg;
  auth::key key{};
  std::unique_ptr<store::pool> pool;
  std::unique_ptr<api::router> router;
  std::string token;
  std::int64_t space = 0, task = 0;

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    cfg.data_dir = dir.string();
    cfg.public_url = "https://localhost:1";
    pool = std::make_unique<store::pool>((dir / "orbilo.db").string());
    store::migrate(pool->local());
    router = std::make_unique<api::router>(cfg, *pool, key);
    auto login = post("login", {{"email", "disk@example.com"}, {"password", "secret-pass"}, {"register", true},
                                {"name", "Disk"}, {"workspace", "Disk"}});
    token = json::parse(login.body)["access"];
    space = json::parse(post("state", {{"space", nullptr}}).body)["space"]["id"];
    auto project = json::parse(post("project", {{"space", space}, {"name", "Ops"}, {"code", "OPS"}, {"color", "#6958da"}}).body);
    task = json::parse(post("task", {{"space", space}, {"project", project["projects"][0]["id"]}, {"title", "Holds files"}}).body)["savedTaskId"];
  }
  void TearDown() override {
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
    return router->handle(r);
  }
  net::http_response post(const std::string& action, const json& body) { return send(action, "application/json", body.dump()); }
  net::http_response upload(const std::string& name) {
    std::string body = "--b\r\nContent-Disposition: form-data; name=\"space\"\r\n\r\n" + std::to_string(space) +
                       "\r\n--b\r\nContent-Disposition: form-data; name=\"task\"\r\n\r\n" + std::to_string(task) +
                       "\r\n--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + name +
                       "\"\r\n\r\n" + std::string(100 * 1024, 'z') + "\r\n--b--\r\n";
    return send("upload-attachment", "multipart/form-data; boundary=b", body);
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
