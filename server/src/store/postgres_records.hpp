#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

typedef struct pg_conn PGconn;

namespace orbilo::store {

// Small records that servers sharing one PostgreSQL database keep together
// (the state of the sign-in and request limits), in the table limit_records,
// one per kind and key. Each change reads and writes one record under its row
// lock, so two servers never lose each other's count. They run outside any
// request's transaction, on connections of their own: a refused sign-in rolls
// its request back, never the failure it counted.
class postgres_records {
 public:
  struct record {
    std::string text;
    std::int64_t last = 0;  // when it last changed, in the unit its kind counts in
  };
  // Gets the record (none when absent) and returns the one to keep (none drops it).
  using change = std::function<std::optional<record>(std::optional<record>)>;

  explicit postgres_records(std::string url);

  std::optional<record> find(std::string_view kind, std::string_view key);
  void update(std::string_view kind, std::string_view key, const change& apply);
  std::size_t size(std::string_view kind);
  // Drops the kind's records that last changed before `before`.
  void forget(std::string_view kind, std::int64_t before);

 private:
  PGconn* connection();  // this thread's own, opened on first use and again when lost

  std::string url_;
  std::uint64_t id_;
};

}  // namespace orbilo::store
