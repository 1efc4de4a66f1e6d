#pragma once
#include <cstddef>
#include <memory>

#include "limits/registrations.hpp"
#include "limits/requests.hpp"
#include "limits/sign_in_rules.hpp"
#include "limits/store.hpp"
#include "store/postgres_records.hpp"

namespace orbilo::limits {

// The state of every limit, each in a store of its own. Instances that serve
// one database together would share these; one instance keeps them in memory.
struct stores {
  std::unique_ptr<store<failures>> sign_in_failures;
  std::unique_ptr<store<success>> sign_in_successes;
  std::unique_ptr<store<limits::registrations>> new_accounts;
  std::unique_ptr<store<request_pace>> requests;
};

// Keys each in-memory table holds at most: many senders at once make it
// forget the quietest first, never grow without end.
constexpr std::size_t default_capacity = 100000;

stores memory_stores(std::size_t capacity = default_capacity);
// The same, kept in the database that several servers share.
stores shared_stores(orbilo::store::postgres_records& records);

}  // namespace orbilo::limits
