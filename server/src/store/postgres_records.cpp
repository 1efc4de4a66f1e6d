#include "store/postgres_records.hpp"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

#include "store/database.hpp"

namespace orbilo::store {
namespace {

constexpr const char* connect_timeout_seconds = "10";
std::atomic<std::uint64_t> next_id{1};

struct closing {
  void operator()(PGconn* c) const { PQfinish(c); }
};
struct clearing {
  void operator()(PGresult* r) const { PQclear(r); }
};
using result = std::unique_ptr<PGresult, clearing>;

std::string trimmed(const char* message) {
  std::string out = message ? message : "";
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Bound values only; every one travels as text.
result run(PGconn* conn, const char* sql, std::vector<std::string> values = {}) {
  std::vector<const char*> pointers;
  for (auto& v : values) pointers.push_back(v.c_str());
  result r(PQexecParams(conn, sql, static_cast<int>(pointers.size()), nullptr, pointers.data(), nullptr, nullptr, 0));
  auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    auto message = trimmed(r ? PQresultErrorMessage(r.get()) : PQerrorMessage(conn));
    // A lost connection or a server going away: the caller may try again.
    auto kind = PQstatus(conn) == CONNECTION_BAD ? fault::busy : fault::other;
    if (PQtransactionStatus(conn) == PQTRANS_INERROR) PQclear(PQexec(conn, "ROLLBACK"));
    throw db_error("limit records: " + message, kind);
  }
  return r;
}

std::optional<postgres_records::record> row_of(PGresult* r) {
  if (PQntuples(r) == 0) return std::nullopt;
  return postgres_records::record{PQgetvalue(r, 0, 0), std::stoll(PQgetvalue(r, 0, 1))};
}

}  // namespace

postgres_records::postgres_records(std::string url) : url_(std::move(url)), id_(next_id++) {}

PGconn* postgres_records::connection() {
  thread_local std::unordered_map<std::uint64_t, std::unique_ptr<PGconn, closing>> connections;
  auto& slot = connections[id_];
  if (slot && PQstatus(slot.get()) == CONNECTION_BAD) slot.reset();
  if (!slot) {
    auto name = "orbilo-server " + std::to_string(::getpid()) + " limits";
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {connect_timeout_seconds, name.c_str(), url_.c_str(), nullptr};
    slot.reset(PQconnectdbParams(keys, values, 1));
    if (!slot || PQstatus(slot.get()) != CONNECTION_OK) {
      auto message = slot ? trimmed(PQerrorMessage(slot.get())) : "out of memory";
      slot.reset();
      throw db_error("limit records: " + message, fault::busy);
    }
  }
  return slot.get();
}

std::optional<postgres_records::record> postgres_records::find(std::string_view kind, std::string_view key) {
  auto r = run(connection(), "SELECT record, last FROM limit_records WHERE kind = $1 AND key = $2",
               {std::string(kind), std::string(key)});
  return row_of(r.get());
}

void postgres_records::update(std::string_view kind, std::string_view key, const change& apply) {
  auto* conn = connection();
  std::vector<std::string> named{std::string(kind), std::string(key)};
  // Read committed: a change that waited for the row lock reads the row as the
  // one before it left it, and goes on from there.
  run(conn, "BEGIN ISOLATION LEVEL READ COMMITTED");
  try {
    for (;;) {
      auto found = run(conn, "SELECT record, last FROM limit_records WHERE kind = $1 AND key = $2 FOR UPDATE", named);
      auto before = row_of(found.get());
      auto next = apply(before);
      if (before && next) {
        run(conn, "UPDATE limit_records SET record = $3, last = $4 WHERE kind = $1 AND key = $2",
            {named[0], named[1], next->text, std::to_string(next->last)});
      } else if (before) {
        run(conn, "DELETE FROM limit_records WHERE kind = $1 AND key = $2", named);
      } else if (next) {
        auto made = run(conn,
                        "INSERT INTO limit_records(kind, key, record, last) VALUES ($1, $2, $3, $4) "
                        "ON CONFLICT (kind, key) DO NOTHING",
                        {named[0], named[1], next->text, std::to_string(next->last)});
        // Another server made the record meanwhile: apply the change to its one.
        if (std::string_view(PQcmdTuples(made.get())) == "0") continue;
      }
      break;
    }
    run(conn, "COMMIT");
  } catch (...) {
    if (PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_IDLE) PQclear(PQexec(conn, "ROLLBACK"));
    throw;
  }
}

std::size_t postgres_records::size(std::string_view kind) {
  auto r = run(connection(), "SELECT count(*) FROM limit_records WHERE kind = $1", {std::string(kind)});
  return static_cast<std::size_t>(std::stoull(PQgetvalue(r.get(), 0, 0)));
}

void postgres_records::forget(std::string_view kind, std::int64_t before) {
  run(connection(), "DELETE FROM limit_records WHERE kind = $1 AND last < $2", {std::string(kind), std::to_string(before)});
}

}  // namespace orbilo::store
