#include "store/sqlite.hpp"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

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

// A connection keeps at most this many idle statements: the server's queries
// are fixed texts, so more would only be texts built at run time.
constexpr std::size_t prepared_limit = 256;
// A lock held by another connection is tried again this often while waiting.
constexpr auto lock_poll = std::chrono::milliseconds(20);

// Process-wide settings SQLite takes only before its first connection.
void configure_once() {
  static std::once_flag done;
  std::call_once(done, [] {
    // SQLite's memory statistics take one global mutex on every allocation and
    // free; under load from many threads that mutex was most of the server's
    // time. The server reads none of the figures.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  });
}

// A statement of the connection's cache, given back to it when done.
class sqlite_cursor : public cursor {
 public:
  sqlite_cursor(sqlite_database& owner, sqlite3* db, std::string_view sql)
      : owner_(owner), db_(db), stmt_(owner.take_prepared(sql)) {}
  ~sqlite_cursor() override { owner_.give_back(stmt_); }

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
  sqlite_database& owner_;
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

sqlite3_stmt* sqlite_database::take_prepared(std::string_view sql) {
  if (auto it = prepared_.find(std::string(sql)); it != prepared_.end() && it->second)
    return std::exchange(it->second, nullptr);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
    raise(db_, "prepare");
  return stmt;
}

// Reset, so that it holds no read lock and no bound text while it waits.
void sqlite_database::give_back(sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  std::string sql = sqlite3_sql(stmt);
  auto it = prepared_.find(sql);
  if (it == prepared_.end() && prepared_.size() < prepared_limit) it = prepared_.emplace(std::move(sql), nullptr).first;
  // A second statement of the same text (one query inside another's loop) is not kept.
  if (it == prepared_.end() || it->second) {
    sqlite3_finalize(stmt);
    return;
  }
  it->second = stmt;
}

std::size_t sqlite_database::kept_statements() const {
  std::size_t n = 0;
  for (auto& [sql, stmt] : prepared_) n += stmt != nullptr;
  return n;
}

std::unique_ptr<sqlite_database> sqlite_database::open(const std::string& path, std::chrono::milliseconds busy_wait) {
  configure_once();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    sqlite3_close(db);
    throw db_error("open " + path + ": " + message, fault_of(code), code);
  }
  std::unique_ptr<sqlite_database> out(new sqlite_database(db, path, busy_wait));
  // Writers wait for each other instead of failing at once.
  sqlite3_busy_timeout(db, static_cast<int>(busy_wait.count()));
  // A page cache that holds a large workspace: with SQLite's 2 MB default every
  // snapshot of 5,000 tasks read most pages from the file again.
  out->exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-16384;");
  return out;
}

sqlite_database::~sqlite_database() {
  for (auto& [key, fd] : locks_) ::close(fd);
  for (auto& [sql, stmt] : prepared_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

bool sqlite_database::take(std::int64_t key, bool wait) {
  if (locks_.contains(key)) return true;
  auto path = path_ + ".lock-" + std::to_string(key);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw db_error("lock file " + path + ": " + std::strerror(errno), fault::other);
  auto until = std::chrono::steady_clock::now() + busy_wait_;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      ::close(fd);
      throw db_error("lock file " + path + ": " + std::strerror(errno), fault::other);
    }
    if (!wait || std::chrono::steady_clock::now() >= until) {
      ::close(fd);
      if (!wait) return false;
      throw db_error("lock " + std::to_string(key) + " is held past the wait", fault::busy);
    }
    std::this_thread::sleep_for(lock_poll);
  }
  locks_[key] = fd;
  return true;
}

void sqlite_database::lock(std::int64_t key) { take(key, true); }
bool sqlite_database::try_lock(std::int64_t key) { return take(key, false); }

void sqlite_database::unlock(std::int64_t key) {
  auto it = locks_.find(key);
  if (it == locks_.end()) return;
  ::close(it->second);  // closing the descriptor lets go of its flock
  locks_.erase(it);
}

std::unique_ptr<cursor> sqlite_database::prepare(std::string_view sql) {
  // Row locks are for databases with many writers; a write transaction here
  // already holds the only write lock.
  constexpr std::string_view row_lock = " FOR SHARE";
  if (sql.ends_with(row_lock)) sql.remove_suffix(row_lock.size());
  return std::make_unique<sqlite_cursor>(*this, db_, sql);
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

bool sqlite_database::writing() const { return sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_WRITE; }

void sqlite_database::begin(bool write) { run(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
void sqlite_database::commit() { run("COMMIT"); }
void sqlite_database::rollback() { run("ROLLBACK"); }

pool sqlite_pool(const std::string& path, std::chrono::milliseconds busy_wait) {
  return pool([path, busy_wait]() -> std::unique_ptr<database> { return sqlite_database::open(path, busy_wait); },
              dialect::sqlite);
}

}  // namespace orbilo::store
