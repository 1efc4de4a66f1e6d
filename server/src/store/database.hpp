#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orbilo::store {

// The storage the domain talks to, the same for every database behind it. SQL
// is written once, with `?` (or `?N`) placeholders; values are always bound,
// never spliced in. What differs between the databases stays in the backends:
// SQLite (store/sqlite.*) and PostgreSQL (store/postgres.*).

enum class fault {
  other,
  busy,       // the database is locked past the wait, overloaded or out of reach
  conflict,   // a concurrent commit made this transaction's reads stale
  read_only,  // a read transaction tried to write
};

struct db_error : std::runtime_error {
  db_error(const std::string& what, fault kind, int code = 0) : std::runtime_error(what), kind(kind), code(code) {}
  fault kind;
  int code;  // SQLite's extended result code; 0 for PostgreSQL
  // Another connection held the lock longer than the wait allows, or the
  // database cannot be reached: the sender may simply try again.
  bool busy() const { return kind == fault::busy; }
  // Running the whole transaction again from the start is the remedy.
  bool conflict() const { return kind == fault::conflict; }
  bool read_only() const { return kind == fault::read_only; }
};

// How long a connection waits for another one's lock before it gives up.
constexpr std::chrono::milliseconds default_busy_wait{10000};
// Tries of one transaction that keeps meeting concurrent commits before the
// request is answered as busy: small tables share index pages, so PostgreSQL
// sees overlapping transactions collide more often than their rows do.
constexpr int conflict_attempts = 12;

// A backend's prepared statement.
class cursor {
 public:
  virtual ~cursor() = default;
  virtual void bind(int index, std::int64_t value) = 0;
  virtual void bind(int index, std::string_view value) = 0;
  virtual void bind_null(int index) = 0;
  virtual bool step() = 0;
  virtual std::int64_t int64(int column) const = 0;
  virtual std::string_view view(int column) const = 0;
  virtual bool is_null(int column) const = 0;
};

// One statement with its values bound.
class statement {
 public:
  explicit statement(std::unique_ptr<cursor> c) : c_(std::move(c)) {}

  statement& bind(int index, std::int64_t value) {
    c_->bind(index, value);
    return *this;
  }
  statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value)); }
  statement& bind(int index, std::string_view value) {
    c_->bind(index, value);
    return *this;
  }
  statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  statement& bind(int index, std::nullptr_t) {
    c_->bind_null(index);
    return *this;
  }
  template <class T>
  statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, nullptr);
  }

  bool step() { return c_->step(); }  // true while a row is available
  void run() {
    while (step()) {
    }
  }

  std::int64_t int64(int column) const { return c_->int64(column); }
  std::string text(int column) const { return std::string(view(column)); }
  // The column's text without a copy: valid until the next step.
  std::string_view view(int column) const { return c_->view(column); }
  bool is_null(int column) const { return c_->is_null(column); }
  std::optional<std::int64_t> opt_int64(int column) const {
    if (is_null(column)) return std::nullopt;
    return int64(column);
  }
  std::optional<std::string> opt_text(int column) const {
    if (is_null(column)) return std::nullopt;
    return text(column);
  }

 private:
  std::unique_ptr<cursor> c_;
};

enum class dialect { sqlite, postgres };

// One connection, used by one thread at a time.
class database {
 public:
  virtual ~database() = default;
  database() = default;
  database(const database&) = delete;

  template <class... A>
  statement query(std::string_view sql, const A&... args) {
    statement st(prepare(sql));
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
  // Runs an INSERT into a table with an `id` key and answers the new row's id.
  template <class... A>
  std::int64_t insert(std::string_view sql, const A&... args) {
    auto st = query(std::string(sql) + " RETURNING id", args...);
    if (!st.step()) throw db_error("insert returned no id", fault::other);
    return st.int64(0);
  }

  // Runs statements without values (schema steps).
  virtual void exec(const std::string& script) = 0;
  // Rows the last INSERT, UPDATE or DELETE changed.
  virtual int changes() const = 0;

  // The open transaction has written (or began as a write, on SQLite).
  virtual bool writing() const = 0;

  virtual void begin(bool write) = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;

  // Locks that every server on the database sees, named by a number and held
  // by this connection until it lets go or ends: a server that dies lets go of
  // its own. `lock` waits as long as the busy wait allows (busy past it);
  // `try_lock` does not wait, and is true while this connection holds the lock.
  virtual void lock(std::int64_t key) = 0;
  virtual bool try_lock(std::int64_t key) = 0;
  virtual void unlock(std::int64_t key) = 0;

  // For the store's own code (schema steps); the domain never asks.
  virtual dialect kind() const = 0;
  // The connection is gone and must be opened again.
  virtual bool lost() const { return false; }

  // The statement behind query(): for the backends, and for a connection that
  // stands in front of another one.
  virtual std::unique_ptr<cursor> prepare(std::string_view sql) = 0;
};

// A transaction that rolls back unless committed. A write transaction sees
// every change committed before it and is isolated as if it ran alone.
class transaction {
 public:
  transaction(database& db, bool write) : db_(db) { db_.begin(write); }
  ~transaction() {
    if (open_) {
      try {
        db_.rollback();
      } catch (...) {
      }
    }
  }
  transaction(const transaction&) = delete;
  void commit() {
    db_.commit();
    open_ = false;
  }

 private:
  database& db_;
  bool open_ = true;
};

// A short random wait that grows with each attempt, so that transactions
// which keep colliding drift apart.
void conflict_pause(int attempt);

// Runs `work` (which opens and commits its own transaction) again while it
// meets concurrent commits, at most `conflict_attempts` times.
template <class F>
auto retry_conflicts(F&& work) {
  for (int attempt = 1;; ++attempt) {
    try {
      return work();
    } catch (const db_error& e) {
      if (!e.conflict() || attempt >= conflict_attempts) throw;
      conflict_pause(attempt);
    }
  }
}

// Hands every thread its own connection, opened on first use and opened
// again when the database was lost.
class pool {
 public:
  using opener = std::function<std::unique_ptr<database>()>;
  pool(opener open, dialect kind);
  database& local();
  dialect kind() const { return kind_; }

 private:
  opener open_;
  dialect kind_;
  std::uint64_t id_;
};

void migrate(database& db);

}  // namespace orbilo::store
