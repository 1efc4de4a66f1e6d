#pragma once
#include <string>
#include <string_view>

namespace orbilo::store {

// The domain's SQL as PostgreSQL reads it: `?` placeholders become `$1`, `$2`…
// in order and `?N` becomes `$N`; the column name `user`, a reserved word
// there, is quoted. Nothing inside quotes is touched.
std::string postgres_sql(std::string_view sql);

}  // namespace orbilo::store
