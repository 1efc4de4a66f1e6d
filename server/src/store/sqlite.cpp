#include "store/sqlite.hpp"

#include <sqlite3.h>

#include <atomic>

namespace orbilo::store {
namespace {

fault fault_of(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? fault::busy : fault::other;
}

[[noreturn]] void raise(sqlite3* db, const char* what) {
  int code = sqlite3_extended_errcode(db);
  throw db_error(std::string(what) + ": " + sqlite3_errmsg(db), fault_of(code), code);
}

// Commits through any connection of this process, counted once each has ended.
std::atomic<std::uint64_t> commits{0};

// SQLite calls this after a commit, with the write lock released. Taking the
// hook replaces SQLite's own checkpoint hook, so this does its work too (the
// same threshold).
int on_commit(void*, sqlite3* db, const char* name, int frames) {
  commits.fetch_add(1);
  if (frames >= 1000) sqlite3_wal_checkpoint(db, name);
  return SQLITE_OK;
}

class sqlite_cursor : public cursor {
 public:
  sqlite_cursor(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
      raise(db, "prepare");
  }
  ~sqlite_cursor() override { sqlite3_finalize(stmt_); }

  void bind(int index, std::int64_t value) override {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) raise(db_, "bind");
  }
  void bind(int index, std::string_view value) override {
    if (sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
      raise(db_, "bind");
  }
  void bind_null(int index) override {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) raise(db_, "bind");
  }
  bool step() override {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    raise(db_, "step");
  }
  std::int64_t int64(int column) const override { return sqlite3_column_int64(stmt_, column); }
  std::string_view view(int column) const override {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string_view(p, sqlite3_column_bytes(stmt_, column)) : std::string_view();
  }
  bool is_null(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

std::unique_ptr<sqlite_database> sqlite_database::open(const std::string& path, std::chrono::milliseconds busy_wait) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    sqlite3_close(db);
    throw db_error("open " + path + ": " + message, fault_of(code), code);
  }
  std::unique_ptr<sqlite_database> out(new sqlite_database(db));
  // Writers wait for each other instead of failing at once.
  sqlite3_busy_timeout(db, static_cast<int>(busy_wait.count()));
  // A page cache that holds a large workspace: with SQLite's 2 MB default every
  // snapshot of 5,000 tasks read most pages from the file again.
  out->exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-16384;");
  {
    auto mode = out->query("PRAGMA journal_mode");
    out->wal_ = mode.step() && mode.text(0) == "wal";
  }
  if (out->wal_) sqlite3_wal_hook(db, on_commit, nullptr);
  return out;
}

sqlite_database::~sqlite_database() { sqlite3_close(db_); }

std::unique_ptr<cursor> sqlite_database::prepare(std::string_view sql) {
  // Row locks are for databases with many writers; a write transaction here
  // already holds the only write lock.
  constexpr std::string_view row_lock = " FOR SHARE";
  if (sql.ends_with(row_lock)) sql.remove_suffix(row_lock.size());
  return std::make_unique<sqlite_cursor>(db_, sql);
}

void sqlite_database::exec(const std::string& script) {
  char* error = nullptr;
  if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    int code = sqlite3_extended_errcode(db_);
    throw db_error(message, fault_of(code), code);
  }
}

int sqlite_database::changes() const { return sqlite3_changes(db_); }

std::optional<std::uint64_t> sqlite_database::content_version() {
  if (!wal_ || !sqlite3_get_autocommit(db_)) return std::nullopt;
  // Changes when another connection (of any process) committed since this one last asked.
  auto seen = scalar("PRAGMA data_version");
  if (!seen) return std::nullopt;
  if (seen != seen_data_version_) {
    seen_data_version_ = seen;
    commits.fetch_add(1);
  }
  return commits.load();
}

bool sqlite_database::writing() const { return sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_WRITE; }

void sqlite_database::begin(bool write) { exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
void sqlite_database::commit() { exec("COMMIT"); }
void sqlite_database::rollback() { exec("ROLLBACK"); }

pool sqlite_pool(const std::string& path, std::chrono::milliseconds busy_wait) {
  return pool([path, busy_wait]() -> std::unique_ptr<database> { return sqlite_database::open(path, busy_wait); },
              dialect::sqlite);
}

}  // namespace orbilo::store
