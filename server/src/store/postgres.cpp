#include "store/postgres.hpp"

#include <libpq-fe.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include "store/postgres_sql.hpp"

namespace orbilo::store {

struct postgres_database::result {
  explicit result(PGresult* r) : res(r) {}
  ~result() { PQclear(res); }
  PGresult* res;
};

namespace {

constexpr unsigned int8_type = 20;  // PostgreSQL's type id of int8
constexpr unsigned bool_type = 16;
// A connection attempt to a server that does not answer gives up after this long.
constexpr const char* connect_timeout_seconds = "10";

fault fault_of(const char* state) {
  if (!state) return fault::busy;  // no answer at all: the connection is gone
  std::string_view s(state);
  if (s == "40001" || s == "40P01") return fault::conflict;
  if (s == "25006") return fault::read_only;
  // Connection faults, shutdowns, too many connections, a lock or statement past its wait.
  if (s.starts_with("08") || s == "57P01" || s == "57P02" || s == "57P03" || s == "53300" || s == "55P03" ||
      s == "57014")
    return fault::busy;
  return fault::other;
}

std::string trimmed(const char* message) {
  std::string out = message ? message : "";
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

[[noreturn]] void raise(PGconn* conn, PGresult* res, const char* what) {
  const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
  auto kind = PQstatus(conn) == CONNECTION_BAD ? fault::busy : fault_of(state);
  std::string message = trimmed(res ? PQresultErrorMessage(res) : PQerrorMessage(conn));
  if (message.empty()) message = trimmed(PQerrorMessage(conn));
  throw db_error(std::string(what) + ": " + message, kind);
}

bool succeeded(PGresult* res) {
  auto status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

void ignore_notice(void*, const char*) {}

class postgres_cursor : public cursor {
 public:
  postgres_cursor(postgres_database& db, std::string sql) : db_(db), sql_(std::move(sql)) {}

  void bind(int index, std::int64_t value) override { set(index, std::to_string(value), int8_type); }
  void bind(int index, std::string_view value) override { set(index, std::string(value), 0); }
  void bind_null(int index) override {
    slot(index);
    values_[index - 1].reset();
    types_[index - 1] = 0;
  }

  bool step() override {
    if (!result_) {
      std::vector<const char*> values;
      for (auto& v : values_) values.push_back(v ? v->c_str() : nullptr);
      result_ = db_.run_params(sql_, static_cast<int>(values.size()), types_.data(), values.data());
      rows_ = PQntuples(result_->res);
      row_ = -1;
    }
    return ++row_ < rows_;
  }

  std::int64_t int64(int column) const override {
    if (is_null(column)) return 0;
    auto text = view(column);
    if (PQftype(result_->res, column) == bool_type) return text == "t";
    std::int64_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
  }
  std::string_view view(int column) const override {
    if (is_null(column)) return {};
    return {PQgetvalue(result_->res, row_, column),
            static_cast<std::size_t>(PQgetlength(result_->res, row_, column))};
  }
  bool is_null(int column) const override { return PQgetisnull(result_->res, row_, column) != 0; }

 private:
  void slot(int index) {
    if (static_cast<std::size_t>(index) > values_.size()) {
      values_.resize(index);
      types_.resize(index, 0);
    }
  }
  void set(int index, std::string value, unsigned type) {
    slot(index);
    values_[index - 1] = std::move(value);
    types_[index - 1] = type;
  }

  postgres_database& db_;
  std::string sql_;
  std::vector<std::optional<std::string>> values_;
  std::vector<unsigned> types_;
  std::shared_ptr<postgres_database::result> result_;
  int rows_ = 0;
  int row_ = -1;
};

}  // namespace

bool is_postgres_url(const std::string& url) {
  return url.starts_with("postgresql://") || url.starts_with("postgres://");
}

std::unique_ptr<postgres_database> postgres_database::open(const std::string& url,
                                                           std::chrono::milliseconds busy_wait) {
  // The address's own settings come last, so they win over these defaults.
  // The process id tells an operator which server holds a connection (and its locks).
  auto name = "orbilo-server " + std::to_string(::getpid());
  const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {connect_timeout_seconds, name.c_str(), url.c_str(), nullptr};
  PGconn* conn = PQconnectdbParams(keys, values, 1);
  if (!conn) throw db_error("PostgreSQL: out of memory", fault::busy);
  if (PQstatus(conn) != CONNECTION_OK) {
    auto message = trimmed(PQerrorMessage(conn));
    PQfinish(conn);
    throw db_error("PostgreSQL: " + message, fault::busy);
  }
  std::unique_ptr<postgres_database> out(new postgres_database(conn, busy_wait));
  out->set_up();
  return out;
}

void postgres_database::set_up() {
  PQsetNoticeProcessor(conn_, ignore_notice, nullptr);
  if (PQsetClientEncoding(conn_, "UTF8") != 0) raise(conn_, nullptr, "client encoding");
  // Waiting for another transaction's row lock is bounded as SQLite's busy wait is.
  exec("SET lock_timeout = " + std::to_string(busy_wait_.count()));
}

postgres_database::~postgres_database() { PQfinish(conn_); }

bool postgres_database::lost() const { return PQstatus(conn_) == CONNECTION_BAD; }

std::unique_ptr<cursor> postgres_database::prepare(std::string_view sql) {
  return std::make_unique<postgres_cursor>(*this, postgres_sql(sql));
}

std::shared_ptr<postgres_database::result> postgres_database::run_params(const std::string& sql, int count,
                                                                          const unsigned* types,
                                                                          const char* const* values) {
  auto out = std::make_shared<result>(PQexecParams(conn_, sql.c_str(), count, types, values, nullptr, nullptr, 0));
  if (!succeeded(out->res)) raise(conn_, out->res, "query");
  const char* status = PQcmdStatus(out->res);
  if (std::strncmp(status, "INSERT", 6) == 0 || std::strncmp(status, "UPDATE", 6) == 0 ||
      std::strncmp(status, "DELETE", 6) == 0) {
    changes_ = std::atoi(PQcmdTuples(out->res));
    wrote_ = true;
  }
  return out;
}

void postgres_database::exec(const std::string& script) {
  result r(PQexec(conn_, script.c_str()));
  if (!succeeded(r.res)) raise(conn_, r.res, "exec");
}

void postgres_database::begin(bool write) {
  const char* sql = write ? "BEGIN ISOLATION LEVEL SERIALIZABLE" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
  wrote_ = false;
  result first(PQexec(conn_, sql));
  if (succeeded(first.res)) return;
  // A connection the server dropped (a restart) is opened again once: nothing
  // of the transaction has run yet.
  if (PQstatus(conn_) != CONNECTION_BAD) raise(conn_, first.res, "begin");
  PQreset(conn_);
  locks_.clear();
  if (PQstatus(conn_) != CONNECTION_OK) raise(conn_, nullptr, "reconnect");
  set_up();
  exec(sql);
}

void postgres_database::lock(std::int64_t key) {
  if (locks_.contains(key)) return;
  query("SELECT pg_advisory_lock(?)", key).run();
  locks_.insert(key);
}

bool postgres_database::try_lock(std::int64_t key) {
  if (locks_.contains(key)) return true;
  if (!scalar("SELECT pg_try_advisory_lock(?)", key).value_or(0)) return false;
  locks_.insert(key);
  return true;
}

void postgres_database::unlock(std::int64_t key) {
  if (!locks_.erase(key)) return;
  query("SELECT pg_advisory_unlock(?)", key).run();
}

void postgres_database::commit() { exec("COMMIT"); }
void postgres_database::rollback() { exec("ROLLBACK"); }

pool postgres_pool(const std::string& url, std::chrono::milliseconds busy_wait) {
  return pool([url, busy_wait]() -> std::unique_ptr<database> { return postgres_database::open(url, busy_wait); },
              dialect::postgres);
}

}  // namespace orbilo::store
