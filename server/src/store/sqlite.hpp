#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace orbilo::store {

struct db_error : std::runtime_error {
  db_error(const std::string& what, int code) : std::runtime_error(what), code(code) {}
  int code;  // SQLite's extended result code
  // Another connection held the lock longer than the wait allows.
  bool busy() const;
};

// How long a connection waits for another one's lock before it gives up.
constexpr std::chrono::milliseconds default_busy_wait{10000};

// One prepared statement. Values are always bound, never spliced into SQL.
class statement {
 public:
  statement(sqlite3* db, std::string_view sql);
  statement(statement&&) noexcept;
  statement(const statement&) = delete;
  ~statement();

  statement& bind(int index, std::int64_t value);
  statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value)); }
  statement& bind(int index, std::string_view value);
  statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  statement& bind(int index, std::nullptr_t);
  template <class T>
  statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, nullptr);
  }

  bool step();  // true while a row is available
  void run();   // steps to the end

  std::int64_t int64(int column) const;
  std::string text(int column) const;
  // The column's text without a copy: valid until the next step or until the
  // column is read as another type.
  std::string_view view(int column) const;
  bool is_null(int column) const;
  std::optional<std::int64_t> opt_int64(int column) const;
  std::optional<std::string> opt_text(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class database {
 public:
  static std::unique_ptr<database> open(const std::string& path,
                                        std::chrono::milliseconds busy_wait = default_busy_wait);
  ~database();
  database(const database&) = delete;

  template <class... A>
  statement query(std::string_view sql, const A&... args) {
    statement st(db_, sql);
    int i = 0;
    (st.bind(++i, args), ...);
    return st;
  }
  template <class... A>
  void run(std::string_view sql, const A&... args) {
    query(sql, args...).run();
  }
  template <class... A>
  std::optional<std::int64_t> scalar(std::string_view sql, const A&... args) {
    auto st = query(sql, args...);
    if (!st.step() || st.is_null(0)) return std::nullopt;
    return st.int64(0);
  }
  void exec(const std::string& script);
  std::int64_t last_id() const;
  int changes() const;

  // A number that grows with every commit to the file: at once with each commit
  // through a connection of this process, and with a commit of another process
  // when this connection next asks. Asked outside a transaction, before the one
  // whose reads it stands for, every commit that ended before the call is in
  // those reads. Empty inside a transaction or when the file is not in WAL mode.
  std::optional<std::uint64_t> content_version();
  // The open transaction holds the write lock (it wrote, or began as a write).
  bool writing() const;

 private:
  explicit database(sqlite3* db) : db_(db) {}
  sqlite3* db_;
  bool wal_ = false;
  std::optional<std::int64_t> seen_data_version_;
};

// A transaction that rolls back unless committed.
class transaction {
 public:
  transaction(database& db, bool write);
  ~transaction();
  void commit();

 private:
  database& db_;
  bool open_ = true;
};

// Hands every thread its own connection to one database file (WAL lets
// readers run beside the one writer).
class pool {
 public:
  explicit pool(std::string path, std::chrono::milliseconds busy_wait = default_busy_wait);
  database& local();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::chrono::milliseconds busy_wait_;
  std::uint64_t id_;
};

void migrate(database& db);

}  // namespace orbilo::store
