#include "store/connect.hpp"

#include "store/postgres.hpp"
#include "store/sqlite.hpp"

namespace orbilo::store {

pool connect(const std::string& database, const std::string& data_dir) {
  if (is_postgres_url(database)) return postgres_pool(database);
  return sqlite_pool(data_dir + "/orbilo.db");
}

}  // namespace orbilo::store
