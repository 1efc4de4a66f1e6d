#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "store/database.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace orbilo::store {

// SQLite, the embedded default: one file in WAL mode, so readers run beside
// the one writer. A write transaction takes the write lock at its start
// (BEGIN IMMEDIATE) and so runs alone: nothing else commits between its reads
// and its writes.
class sqlite_database : public database {
 public:
  static std::unique_ptr<sqlite_database> open(const std::string& path,
                                               std::chrono::milliseconds busy_wait = default_busy_wait);
  ~sqlite_database() override;

  void exec(const std::string& script) override;
  int changes() const override;
  bool writing() const override;
  void begin(bool write) override;
  void commit() override;
  void rollback() override;
  dialect kind() const override { return dialect::sqlite; }
  // A lock is a file beside the database, held with flock, so that it holds
  // against every process on the machine as well as this one's other connections.
  void lock(std::int64_t key) override;
  bool try_lock(std::int64_t key) override;
  void unlock(std::int64_t key) override;


  // Idle prepared statements this connection keeps for their next use.
  std::size_t kept_statements() const;
  // For its cursors: a prepared statement of `sql`, and back when done with it.
  sqlite3_stmt* take_prepared(std::string_view sql);
  void give_back(sqlite3_stmt* stmt);

 protected:
  std::unique_ptr<cursor> prepare(std::string_view sql) override;

 private:
  sqlite_database(sqlite3* db, std::string path, std::chrono::milliseconds busy_wait)
      : db_(db), path_(std::move(path)), busy_wait_(busy_wait) {}
  bool take(std::int64_t key, bool wait);
  sqlite3* db_;
  // Idle prepared statements by their SQL text. Every query of the server is
  // one of a few dozen fixed texts; preparing each afresh was a third of a
  // snapshot's time.
  std::unordered_map<std::string, sqlite3_stmt*> prepared_;
  std::string path_;
  std::chrono::milliseconds busy_wait_;
  std::map<std::int64_t, int> locks_;  // key: descriptor of its lock file
};

// A pool of connections to one database file.
pool sqlite_pool(const std::string& path, std::chrono::milliseconds busy_wait = default_busy_wait);

}  // namespace orbilo::store
