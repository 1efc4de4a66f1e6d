#pragma once
#include <string>

#include "store/database.hpp"

namespace orbilo::store {

// The pool for a --database value: "sqlite:" is the file orbilo.db in the data
// folder, a postgresql:// address a PostgreSQL database.
pool connect(const std::string& database, const std::string& data_dir);

}  // namespace orbilo::store
