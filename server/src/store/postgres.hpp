#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "store/database.hpp"

typedef struct pg_conn PGconn;

namespace orbilo::store {

// PostgreSQL through libpq. The domain was written for SQLite's single writer,
// where a write transaction runs alone. Here many run at once, so:
//
// - A write transaction is SERIALIZABLE. It is the one level at which every
//   interleaving of the domain's transactions ends as some order of them run
//   one by one, which is what the domain's checks assume: an invitation code
//   read as unused is used once, a refresh token read as current rotates once,
//   an assignee checked as a member is still one at commit. Explicit row locks
//   would have to be found and kept right at every such check; serializable
//   finds them all and fails the loser with a serialization failure
//   (SQLSTATE 40001, or a deadlock 40P01), raised as fault::conflict so that
//   the caller runs the whole transaction again (store::conflict_attempts).
// - A read transaction is REPEATABLE READ, READ ONLY: one snapshot for all its
//   reads, as SQLite's, without adding to the conflicts of the writers. One
//   that tries to write fails as fault::read_only and is run again as a write.
// - Work outside the database that a transaction must order with a later
//   commit (a live channel's claim against a removal) reads the row it
//   depends on with FOR SHARE: a row that a transaction committed after this
//   one's snapshot then fails it as a conflict, so the retry reads it anew.
// - A lock held longer than the busy wait (lock_timeout), a server that
//   refuses or drops connections, and a shutdown are fault::busy. A lost
//   connection is opened again: at once when a transaction begins on it, or by
//   the pool on the next request.
//
// Values travel as text, integers typed as int8; `?` placeholders and the
// column name `user` are translated (store/postgres_sql.hpp).
class postgres_database : public database {
 public:
  // `url` is a libpq connection URI (postgresql://user@host:port/name?...).
  static std::unique_ptr<postgres_database> open(const std::string& url,
                                                 std::chrono::milliseconds busy_wait = default_busy_wait);
  ~postgres_database() override;

  void exec(const std::string& script) override;
  int changes() const override { return changes_; }
  bool writing() const override { return wrote_; }
  void begin(bool write) override;
  void commit() override;
  void rollback() override;
  dialect kind() const override { return dialect::postgres; }
  bool lost() const override;
  // Session advisory locks: PostgreSQL lets go of them when the connection ends.
  void lock(std::int64_t key) override;
  bool try_lock(std::int64_t key) override;
  void unlock(std::int64_t key) override;

  // For the backend's cursors: runs one statement, keeps its counts.
  struct result;
  std::shared_ptr<result> run_params(const std::string& sql, int count, const unsigned* types,
                                     const char* const* values);

 protected:
  std::unique_ptr<cursor> prepare(std::string_view sql) override;

 private:
  postgres_database(PGconn* conn, std::chrono::milliseconds busy_wait) : conn_(conn), busy_wait_(busy_wait) {}
  void set_up();
  PGconn* conn_;
  std::chrono::milliseconds busy_wait_;
  int changes_ = 0;
  bool wrote_ = false;
  std::set<std::int64_t> locks_;  // held by this session; gone with a reconnection
};

pool postgres_pool(const std::string& url, std::chrono::milliseconds busy_wait = default_busy_wait);

// Whether a --database value names a PostgreSQL server.
bool is_postgres_url(const std::string& url);

}  // namespace orbilo::store
