#include "store/sqlite.hpp"

#include <sqlite3.h>

#include <atomic>
#include <unordered_map>

namespace orbilo::store {
namespace {

[[noreturn]] void raise(sqlite3* db, const char* what) {
  throw db_error(std::string(what) + ": " + sqlite3_errmsg(db), sqlite3_extended_errcode(db));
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

}  // namespace

bool db_error::busy() const {
  int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

statement::statement(sqlite3* db, std::string_view sql) : db_(db) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
    raise(db, "prepare");
}

statement::statement(statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }

statement::~statement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

statement& statement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) raise(db_, "bind");
  return *this;
}

statement& statement::bind(int index, std::string_view value) {
  if (sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
    raise(db_, "bind");
  return *this;
}

statement& statement::bind(int index, std::nullptr_t) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) raise(db_, "bind");
  return *this;
}

bool statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  raise(db_, "step");
}

void statement::run() {
  while (step()) {
  }
}

std::int64_t statement::int64(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string statement::text(int column) const {
  auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return p ? std::string(p, sqlite3_column_bytes(stmt_, column)) : std::string();
}

std::string_view statement::view(int column) const {
  auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return p ? std::string_view(p, sqlite3_column_bytes(stmt_, column)) : std::string_view();
}

bool statement::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::optional<std::int64_t> statement::opt_int64(int column) const {
  if (is_null(column)) return std::nullopt;
  return int64(column);
}

std::optional<std::string> statement::opt_text(int column) const {
  if (is_null(column)) return std::nullopt;
  return text(column);
}

std::unique_ptr<database> database::open(const std::string& path, std::chrono::milliseconds busy_wait) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    sqlite3_close(db);
    throw db_error("open " + path + ": " + message, code);
  }
  std::unique_ptr<database> out(new database(db));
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

database::~database() { sqlite3_close(db_); }

void database::exec(const std::string& script) {
  char* error = nullptr;
  if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw db_error(message, sqlite3_extended_errcode(db_));
  }
}

std::int64_t database::last_id() const { return sqlite3_last_insert_rowid(db_); }
int database::changes() const { return sqlite3_changes(db_); }

std::optional<std::uint64_t> database::content_version() {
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

bool database::writing() const { return sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_WRITE; }

transaction::transaction(database& db, bool write) : db_(db) { db_.exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }

transaction::~transaction() {
  if (open_) {
    try {
      db_.exec("ROLLBACK");
    } catch (...) {
    }
  }
}

void transaction::commit() {
  db_.exec("COMMIT");
  open_ = false;
}

namespace {
std::atomic<std::uint64_t> next_pool_id{1};
}

pool::pool(std::string path, std::chrono::milliseconds busy_wait)
    : path_(std::move(path)), busy_wait_(busy_wait), id_(next_pool_id++) {}

database& pool::local() {
  thread_local std::unordered_map<std::uint64_t, std::unique_ptr<database>> connections;
  auto& slot = connections[id_];
  if (!slot) slot = database::open(path_, busy_wait_);
  return *slot;
}

}  // namespace orbilo::store
