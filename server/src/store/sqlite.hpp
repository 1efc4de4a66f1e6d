#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "store/database.hpp"

struct sqlite3;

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
  // Grows at once with each commit through a connection of this process, and
  // with a commit of another process when this connection next asks. Asked
  // outside a transaction, before the one whose reads it stands for, every
  // commit that ended before the call is in those reads. Empty inside a
  // transaction or when the file is not in WAL mode.
  std::optional<std::uint64_t> content_version() override;
  bool writing() const override;
  void begin(bool write) override;
  void commit() override;
  void rollback() override;
  dialect kind() const override { return dialect::sqlite; }

 protected:
  std::unique_ptr<cursor> prepare(std::string_view sql) override;

 private:
  explicit sqlite_database(sqlite3* db) : db_(db) {}
  sqlite3* db_;
  bool wal_ = false;
  std::optional<std::int64_t> seen_data_version_;
};

// A pool of connections to one database file.
pool sqlite_pool(const std::string& path, std::chrono::milliseconds busy_wait = default_busy_wait);

}  // namespace orbilo::store
