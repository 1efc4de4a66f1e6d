#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "store/sqlite.hpp"
#include "domain/errors.hpp"
#include "domain/files.hpp"

using namespace orbilo;
namespace fs = std::filesystem;

namespace {

struct stored_files : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("orbilo-files-test-" + std::to_string(::getpid()));
  settings cfg;
  auth::keys key = auth::single_key({});
  std::unique_ptr<store::database> db;

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir / "files");
    cfg.data_dir = dir.string();
    db = store::sqlite_database::open((dir / "orbilo.db").string());
    store::migrate(*db);
  }
  void TearDown() override {
    db.reset();
    fs::remove_all(dir);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& entry : fs::directory_iterator(dir / "files")) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  void touch(const std::string& name) const { std::ofstream(dir / "files" / name) << "bytes"; }
};

}  // namespace

TEST_F(stored_files, AWriteThatFailsLeavesNoPartialFile) {
  // A file size limit fails the write part-way, as a full disk does.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  domain::context c{*db, cfg, key, 0, {}};
  int status = 0;
  try {
    domain::store_file(c, std::string(64 * 1024, 'x'));
  } catch (const domain::api_error& e) {
    status = e.status;
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(status, 500);
  EXPECT_TRUE(names().empty());
  EXPECT_TRUE(c.new_files.empty());
}

TEST_F(stored_files, StartUpRemovesFilesNoRecordNamesAndKeepsTheRest) {
  db->exec("PRAGMA foreign_keys=OFF");
  db->run("INSERT INTO users(email, name, password_hash, avatar_file, created_at) VALUES ('a@b.c', 'A', 'x', ?, 'now')",
          "avatar1");
  db->run("INSERT INTO attachments(task, name, uploader, size, file, created_at) VALUES (1, 'a.txt', 1, 5, ?, 'now')",
          "attached1");
  for (auto* name : {"avatar1", "attached1", "orphan", "attached1.part", "upload.part"}) touch(name);

  EXPECT_EQ(domain::remove_unreferenced_files(*db, cfg), 3);
  EXPECT_EQ(names(), (std::vector<std::string>{"attached1", "avatar1"}));
  EXPECT_EQ(domain::remove_unreferenced_files(*db, cfg), 0);
}
